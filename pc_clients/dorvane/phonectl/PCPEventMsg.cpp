/*
 * Gives queued link messages a default Execute that only logs the event name of their code.
 */
#include "pc_clients/dorvane/phonectl/PCPEventMsg.h"

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"

void PCPEventMsg::Execute()
{
    AppLogger log;
    log.Debug("PCP", "PCP network executing command %s\n", pcpEventName(code_));
}
