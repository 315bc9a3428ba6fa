/*
 * Tests the base command parameter and the command names. It checks the id counter's start and
 * wrap, that a plain object offers and performs no command, and that a viewer hears changes and
 * the destruction only of the object it is attached to. CountingViewer records the objects it is
 * told about. ChangingParam only exposes the protected change notification, so a test can raise a
 * change as a derived kind would.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"

namespace {

// Counts what reaches it.
class CountingViewer : public CmdParamViewer {
public:
    void CmdParamChanged(CommandParam& param) override { changed.push_back(&param); }
    void CmdParamDestroyed(CommandParam& param) override { destroyed.push_back(&param); }

    std::vector<CommandParam*> changed;
    std::vector<CommandParam*> destroyed;
};

// Lets a test raise a change the way a derived kind does.
class ChangingParam : public CommandParam {
public:
    void Changed() { NotifyViewer(); }
};

TEST(CmdParamIdCounter, StartsAtOneAndWrapsPastTheLargestIdToOne)
{
    CmdParamIdCounter fresh;
    EXPECT_EQ(fresh.Next(), 1u);
    EXPECT_EQ(fresh.Next(), 2u);

    // Started near the top, the counter hands out its start, then the largest id, then wraps to 1,
    // so 0 is skipped.
    CmdParamIdCounter nearEnd(0xFFFFFFFEu);
    EXPECT_EQ(nearEnd.Next(), 0xFFFFFFFEu);
    EXPECT_EQ(nearEnd.Next(), 0xFFFFFFFFu);
    EXPECT_EQ(nearEnd.Next(), 1u);

    // Next never returns 0, even when 0 is the start.
    CmdParamIdCounter fromZero(0);
    EXPECT_EQ(fromZero.Next(), 1u);
}

TEST(CommandParam, ObjectsTakeConsecutiveIdsAndACopyAnswersToTheSameId)
{
    const CommandParam first;
    const CommandParam second;
    EXPECT_NE(first.GetID(), 0u);
    // Objects draw from one shared counter, so consecutive constructions differ by one.
    EXPECT_EQ(second.GetID(), first.GetID() + 1);

    // A copy draws no new id: next follows second directly.
    const CommandParam copy(second);
    EXPECT_EQ(copy.GetID(), second.GetID());
    const CommandParam next;
    EXPECT_EQ(next.GetID(), second.GetID() + 1);
}

TEST(CommandParam, PlainObjectCanDoNothing)
{
    CommandParam param;
    CommandParam other;
    using Predicate = bool (CommandParam::*)() const;
    // Member-function pointers let one loop check every predicate. Each must be false on a plain
    // object, and likewise each operation below.
    const Predicate predicates[] = {
        &CommandParam::CanAnswer,        &CommandParam::CanEnd,
        &CommandParam::CanIgnore,        &CommandParam::CanHold,
        &CommandParam::CanResume,        &CommandParam::CanHoldOrResume,
        &CommandParam::CanTransfer,      &CommandParam::CanTransferToVoicemail,
        &CommandParam::SupportsBlindXfr, &CommandParam::CanPark,
        &CommandParam::CanIntercom,      &CommandParam::CanDialNumber,
        &CommandParam::CanCreateCall,    &CommandParam::CanPerformDefaultAction,
        &CommandParam::CanSpeedDial,     &CommandParam::CanSeize,
        &CommandParam::CanRecordOn,      &CommandParam::CanRecordOff,
        &CommandParam::CanRecordOnOff,
    };
    for (const Predicate predicate : predicates) {
        EXPECT_FALSE((param.*predicate)());
    }
    using Operation = bool (CommandParam::*)();
    const Operation operations[] = {
        &CommandParam::Answer,     &CommandParam::End,
        &CommandParam::Ignore,     &CommandParam::Hold,
        &CommandParam::Resume,     &CommandParam::HoldOrResume,
        &CommandParam::Intercom,   &CommandParam::Park,
        &CommandParam::CreateCall, &CommandParam::PerformDefaultAction,
        &CommandParam::Seize,      &CommandParam::RecordOn,
        &CommandParam::RecordOff,  &CommandParam::RecordOnOff,
    };
    for (const Operation operation : operations) {
        EXPECT_FALSE((param.*operation)());
    }
    EXPECT_FALSE(param.Transfer(other));
    EXPECT_FALSE(param.TransferToVoicemail(other));
    EXPECT_FALSE(param.DialNumber(other));
    EXPECT_FALSE(param.SpeedDial(other));
    EXPECT_EQ(param.GetBlindXfrDialString(), "");
    // GetDialNumber leaves its out parameter as it was when it has no number.
    std::string number = "untouched";
    EXPECT_FALSE(param.GetDialNumber(number));
    EXPECT_EQ(number, "untouched");
}

TEST(CommandParam, ViewerHearsChangesAndTheDestructionOnlyWhileAttached)
{
    CountingViewer viewer;
    {
        ChangingParam param;
        param.Changed();  // no viewer: nothing to tell
        param.SetViewer(&viewer);
        // Only after SetViewer does a change reach the viewer.
        param.Changed();
        EXPECT_EQ(viewer.changed, std::vector<CommandParam*>{&param});

        // A copy is not the object the viewer watches.
        ChangingParam copy(param);
        EXPECT_EQ(copy.GetViewer(), nullptr);
        copy.Changed();
        EXPECT_EQ(viewer.changed.size(), 1u);

        // Setting and then clearing the viewer detaches this object, so of the three objects only
        // param's destruction is heard, which gives the count of 1 below.
        ChangingParam detached;
        detached.SetViewer(&viewer);
        detached.SetViewer(nullptr);
    }
    EXPECT_EQ(viewer.destroyed.size(), 1u);
}

TEST(PhoneCtrlCmdrCommandName, NamesEveryCommandAndCallsTheRestUndefined)
{
    // Each single known bit has its own name, and 0x80000000 is "none". Zero, the next bit after
    // the known ones (0x40000), two bits together (0x3) and all bits are "undefined".
    const std::pair<std::uint32_t, const char*> names[] = {
        {0x1, "answer"},
        {0x2, "end"},
        {0x4, "hold"},
        {0x8, "resume"},
        {0x10, "hold/resume"},
        {0x20, "park"},
        {0x40, "xfr"},
        {0x80, "xfrToVmail"},
        {0x100, "cancelXfr"},
        {0x200, "dss"},
        {0x400, "default"},
        {0x800, "dialNumber"},
        {0x1000, "speedDial"},
        {0x2000, "seize"},
        {0x4000, "createCall"},
        {0x8000, "startRecordCall"},
        {0x10000, "stopRecordCall"},
        {0x20000, "startOrStopRecordCall"},
        {0x80000000, "none"},
        {0, "undefined"},
        {0x40000, "undefined"},
        {0x3, "undefined"},
        {0xFFFFFFFF, "undefined"},
    };
    for (const auto& [bit, name] : names) {
        EXPECT_STREQ(PhoneCtrlCmdrCommandName(bit), name) << std::hex << bit;
    }
}

}  // namespace
