#pragma once
#include <cstdint>

// The phone commander's command bits with the names its log lines use, and the owner kinds that
// say which pane or menu selected an object. Free functions only; any thread.

#define PHONE_CTRL_CMDR_COMMAND_LIST(X)                        \
    X(0x1, Answer, "answer")                                   \
    X(0x2, End, "end")                                         \
    X(0x4, Hold, "hold")                                       \
    X(0x8, Resume, "resume")                                   \
    X(0x10, HoldOrResume, "hold/resume")                       \
    X(0x20, Park, "park")                                      \
    X(0x40, Transfer, "xfr")                                   \
    X(0x80, TransferToVoicemail, "xfrToVmail")                 \
    X(0x100, CancelTransfer, "cancelXfr")                      \
    X(0x200, Intercom, "dss")                                  \
    X(0x400, DefaultAction, "default")                         \
    X(0x800, DialNumber, "dialNumber")                         \
    X(0x1000, SpeedDial, "speedDial")                          \
    X(0x2000, Seize, "seize")                                  \
    X(0x4000, CreateCall, "createCall")                        \
    X(0x8000, StartRecordCall, "startRecordCall")              \
    X(0x10000, StopRecordCall, "stopRecordCall")               \
    X(0x20000, StartOrStopRecordCall, "startOrStopRecordCall") \
    X(0x80000000, NoCommand, "none")

#define CMDR_COMMAND_ENUMERATOR(bit, name, text) kCmdr##name = (bit),
// Plain bits, so that masks combine; AddCommand takes any 32-bit value.
enum PhoneCtrlCmdrCommand : std::uint32_t { PHONE_CTRL_CMDR_COMMAND_LIST(CMDR_COMMAND_ENUMERATOR) };
#undef CMDR_COMMAND_ENUMERATOR

// The command's name, "undefined" for a value that is not a command.
const char* PhoneCtrlCmdrCommandName(std::uint32_t command);

// Who selected an object, passed to the commander with it.
enum CmdrOwnerKind : std::int8_t {
    kOwnerMyCalls = 0,
    kOwnerExtensions = 1,
    kOwnerAutoAtts = 2,
    kOwnerParkingOrbits = 3,
    kOwnerCallQueues = 4,
    kOwnerCallMonitors = 5,
    kOwnerCallHistory = 6,
    kOwnerFavourites = 7,
    kOwnerDialMenu = 8,  // the dial menus and the dial pad
};
