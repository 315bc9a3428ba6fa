/*
 * Reads the phone description from a new station configuration object and returns its appearance
 * name.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"

#include "pc_clients/dorvane/phonectl/StationConfig.h"

std::string OwnAppearanceName()
{
    PhoneDesc desc;
    StationConfig config;
    config->GetPhoneDesc(desc);
    return desc.appearanceName;
}
