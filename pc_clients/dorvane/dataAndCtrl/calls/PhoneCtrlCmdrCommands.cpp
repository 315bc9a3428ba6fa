/*
 * Names a command for log lines, with one switch case per entry of the command list.
 */
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"

const char* PhoneCtrlCmdrCommandName(std::uint32_t command)
{
    switch (command) {
#define CMDR_COMMAND_NAME_CASE(bit, name, text) \
    case (bit):                                 \
        return (text);
        PHONE_CTRL_CMDR_COMMAND_LIST(CMDR_COMMAND_NAME_CASE)
#undef CMDR_COMMAND_NAME_CASE
    }
    return "undefined";
}
