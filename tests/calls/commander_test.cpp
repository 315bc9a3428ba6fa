/*
 * Tests the commander, which keeps a stack of selected objects and at most one pending command. A
 * one-parameter command runs on the selected object at once. A two-parameter command waits for a
 * second object, which is added and taken off again, and then runs the lower object with it. Each
 * change to the stack, the dial number, a pending transfer and the mask of available commands is
 * reported to a callback. Bench gives a commander on a settable clock whose reports become short
 * texts in a journal, so a test compares whole journals in order. Table rows run each command bit
 * with success and failure, and log lines are counted in the test's data folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "tests/calls/CmdrTestObjects.h"
#include "tests/support/BootClockLeap.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TimeNamespace.h"

namespace {

// Everything the predicates can put into the mask: no cancel transfer (256), no default (1024).
constexpr std::uint32_t kEveryPredicateMask = 0x3FAFF;
// With every bit allowed, a fake answers yes to each predicate. The mask keeps only the predicate
// bits 0x3FFFF, less 0x100 and 0x400, which gives 0x3FAFF.
constexpr std::uint32_t kEverything = 0xFFFFFFFF;

// A commander with a test clock whose reports go to the journal; the report of the mask that
// SetCallback makes is taken out again.
struct Bench {
    // The clock reads the now field on each call, so a test moves the commander's time by changing
    // bench.now. Members are built in declaration order, so the journal and the callback exist
    // before cmdr.
    Bench() : cmdr([this] { return now; })
    {
        cmdr.SetCallback(&callback);
        // This drops the mask report that SetCallback makes at once.
        journal.clear();
    }

    Journal Take()
    {
        // swap hands over the entries and leaves the journal empty for the next step.
        Journal taken;
        taken.swap(journal);
        return taken;
    }

    std::int64_t now = 1'700'000'000;
    Journal journal;
    JournalCallback callback{journal};
    PhoneCtrlCmdr_impl cmdr;
};

class CommanderTest : public ::testing::Test {
protected:
    int Logged(const std::string& level, const std::string& message) const
    {
        return CountLogged(home_.DataDir(), "Cmdr", level, message);
    }

    ScopedDataHome home_;
};

// The commander's log lines of a failed operation and of a command without its objects.
std::string FailedLine(const std::string& runBy, const std::string& operation)
{
    // For example, ("tryAnswer", "Answer") gives "PhoneCtrlCmdr_impl::tryAnswer(): Answer()
    // failed\n".
    return "PhoneCtrlCmdr_impl::" + runBy + "(): " + operation + "() failed\n";
}

std::string WrongCountLine(const std::string& runBy, const std::string& commandWord)
{
    // The count is 0 because these tests give the command with nothing selected.
    return "PhoneCtrlCmdr_impl::" + runBy + "(): Unexpected num params (0) for " + commandWord + " command\n";
}

Journal Concat(std::initializer_list<Journal> parts)
{
    Journal all;
    for (const Journal& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// One row per one-parameter command. removesEntry: the run also takes the object off the stack.
// runBy: the method named in the log lines. failureWord: the operation as the failure line writes
// it, which can differ from operation. commandWord: the command's name in the wrong-count line.
struct OneParamRow {
    std::uint32_t bit;
    const char* operation;
    bool removesEntry;
    const char* runBy;
    const char* failureWord;
    const char* commandWord;
};

const OneParamRow kOneParamRows[] = {
    {0x1, "Answer", false, "tryAnswer", "Answer", "Answer"},
    {0x2, "End", false, "tryEnd", "End", "End"},
    {0x4, "Hold", false, "tryHold", "Hold", "Hold"},
    {0x8, "Resume", false, "tryResume", "Resume", "Resume"},
    {0x10, "HoldOrResume", false, "tryHoldOrResume", "HoldOrResume", "HoldOrResume"},
    {0x20, "Park", false, "tryPark", "Park", "Park"},
    {0x200, "Intercom", true, "tryDSS", "Intercom", "DSS"},
    {0x400, "PerformDefaultAction", false, "tryDefault", "PeformDefaultAction", "Default"},
    {0x2000, "Seize", true, "trySeize", "Seize", "Seize"},
    {0x4000, "CreateCall", true, "tryCreateCall", "CreateCall", "CreateCall"},
    {0x8000, "RecordOn", false, "tryStartRecordCall", "RecordOn", "RecordOn"},
    {0x10000, "RecordOff", false, "tryStopRecordCall", "RecordOff", "RecordOff"},
    {0x20000, "RecordOnOff", false, "tryStartOrStopRecordCall", "RecordOnOff", "RecordOnOff"},
};

TEST_F(CommanderTest, OneParameterCommandRunsOnTheSelectedObjectAtOnce)
{
    // Each row's failure line is counted over its two runs, of which only the failing one writes
    // it, so the count must be exactly 1.
    for (const OneParamRow& row : kOneParamRows) {
        SCOPED_TRACE(row.runBy);
        for (const bool succeeds : {true, false}) {
            Bench bench;
            // With every bit allowed and dial number "201", adding the object reports its dial
            // number, then the mask.
            FakeParam call("call", bench.journal, kEverything, "201");
            call.SetResult(succeeds);
            bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
            EXPECT_EQ(bench.Take(), (Journal{DialText("201"), MaskText(kEveryPredicateMask)}));

            bench.cmdr.AddCommand(row.bit);
            const Journal ran{std::string(row.operation) + " call"};
            const Journal removed{RmText(kOwnerMyCalls, call.GetID()), kClearDialText, MaskText(0)};
            // For Intercom, Seize and CreateCall, the object leaves the stack after running,
            // whatever the result. That gives its removal, the cleared dial number and mask 0. The
            // other commands leave it selected with its full mask.
            EXPECT_EQ(bench.Take(), row.removesEntry ? Concat({ran, removed}) : ran);
            EXPECT_EQ(bench.cmdr.GetAvailableCommands(), row.removesEntry ? 0u : kEveryPredicateMask);

            // Never left pending: a new selection simply replaces the old one.
            FakeParam other("other", bench.journal);
            bench.cmdr.AddCmdParam(&other, kOwnerExtensions, other.GetID());
            // No entry may name the operation, so the command ran once only.
            for (const std::string& entry : bench.Take()) {
                EXPECT_EQ(entry.find(row.operation), std::string::npos) << entry;
            }
        }
        EXPECT_EQ(Logged("Debug", FailedLine(row.runBy, row.failureWord)), 1);
    }
}

TEST_F(CommanderTest, OneParameterCommandWithoutASelectionIsLoggedAndDeleted)
{
    for (const OneParamRow& row : kOneParamRows) {
        SCOPED_TRACE(row.runBy);
        Bench bench;
        // With nothing selected the command cannot run. Nothing is reported, the mask stays 0, and
        // one error line gives the count 0.
        bench.cmdr.AddCommand(row.bit);
        EXPECT_EQ(bench.Take(), Journal{});
        EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0u);
        EXPECT_EQ(Logged("Error", WrongCountLine(row.runBy, row.commandWord)), 1);

        // The command is gone: selecting something now runs nothing.
        FakeParam call("call", bench.journal, kEverything);
        bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
        // Only the new mask is reported, so the command was not kept waiting for this object.
        EXPECT_EQ(bench.Take(), Journal{MaskText(kEveryPredicateMask)});
    }
}

// One row per two-parameter command. removesLower: after running, the lower object also leaves the
// stack. topOwner: the owner kind under which the second object arrives.
struct TwoParamRow {
    std::uint32_t bit;
    const char* operation;
    bool removesLower;
    const char* runBy;
    const char* commandWord;
    std::int8_t topOwner;
};

const TwoParamRow kTwoParamRows[] = {
    {0x40, "Transfer", false, "tryXfr", "Xfr", kOwnerExtensions},
    {0x80, "TransferToVoicemail", false, "tryXfrToVmail", "XfrToVmail", kOwnerExtensions},
    {0x800, "DialNumber", true, "tryDialNumber", "DialNumber", kOwnerDialMenu},
    {0x1000, "SpeedDial", false, "trySpeedDial", "SpeedDial", kOwnerDialMenu},
};

bool IsTransfer(std::uint32_t bit) { return bit == 0x40 || bit == 0x80; }

TEST_F(CommanderTest, TwoParameterCommandRunsTheLowerObjectWithTheTopOne)
{
    for (const TwoParamRow& row : kTwoParamRows) {
        SCOPED_TRACE(row.runBy);
        for (const bool succeeds : {true, false}) {
            Bench bench;
            FakeParam call("call", bench.journal, kEverything);
            call.SetResult(succeeds);
            // top answers only to dial number and has "201", so its arrival first reports that
            // number.
            FakeParam top("top", bench.journal, 0x800, "201");
            bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
            bench.Take();

            // A transfer waits with cancel transfer as the only command; the others keep the mask.
            bench.cmdr.AddCommand(row.bit);
            // 0x100 is cancel transfer, left out of kEveryPredicateMask because only a pending
            // transfer offers it. Dial number and speed dial wait without any report.
            EXPECT_EQ(bench.Take(), IsTransfer(row.bit) ? Journal{MaskText(0x100)} : Journal{});
            EXPECT_EQ(bench.cmdr.GetAvailableCommands(), IsTransfer(row.bit) ? 0x100u : kEveryPredicateMask);

            bench.cmdr.AddCmdParam(&top, row.topOwner, top.GetID());
            // The top object is taken off the stack again, and its number cleared, before the
            // lower object runs the operation with it as argument: "<operation> call top".
            Journal expected{DialText("201"), RmText(row.topOwner, top.GetID()), kClearDialText,
                             std::string(row.operation) + " call top"};
            if (row.removesLower) {
                // Dial number then also removes the lower object, which empties the stack and the
                // mask.
                expected = Concat({expected, {RmText(kOwnerMyCalls, call.GetID()), kClearDialText, MaskText(0)}});
            }
            if (IsTransfer(row.bit)) {
                // A transfer ends with its deletion and the lower object's full mask back.
                expected = Concat({expected, {kXfrDeletedText, MaskText(kEveryPredicateMask)}});
            }
            EXPECT_EQ(bench.Take(), expected);
            EXPECT_EQ(bench.cmdr.GetAvailableCommands(), row.removesLower ? 0u : kEveryPredicateMask);
        }
        EXPECT_EQ(Logged("Debug", FailedLine(row.runBy, row.operation)), 1);
    }
}

TEST_F(CommanderTest, TwoParameterCommandWithNothingSelectedNeverRunsOnTheObjectsThatFollow)
{
    for (const TwoParamRow& row : kTwoParamRows) {
        SCOPED_TRACE(row.runBy);
        Bench bench;
        bench.cmdr.AddCommand(row.bit);
        // A transfer command is still reported as deleted. The others leave no trace but the log.
        EXPECT_EQ(bench.Take(), IsTransfer(row.bit) ? Journal{kXfrDeletedText} : Journal{});
        EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0u);
        EXPECT_EQ(Logged("Error", WrongCountLine(row.runBy, row.commandWord)), 1);

        FakeParam first("first", bench.journal, kEverything);
        FakeParam second("second", bench.journal, kEverything);
        bench.cmdr.AddCmdParam(&first, row.topOwner, first.GetID());
        bench.cmdr.AddCmdParam(&second, kOwnerMyCalls, second.GetID());
        // The command was dropped, so first is a plain selection and second replaces it. Their
        // masks are equal, so no second mask report follows: the mask is reported only when it
        // changes.
        EXPECT_EQ(bench.Take(),
                  (Journal{MaskText(kEveryPredicateMask), RmText(row.topOwner, first.GetID()), kClearDialText}));
        EXPECT_EQ(bench.cmdr.GetAvailableCommands(), kEveryPredicateMask);
    }
}

TEST_F(CommanderTest, MaskComesFromTheOnlySelectedObjectAndShowsNeitherCancelNorDefault)
{
    Bench bench;
    FakeParam param("p", bench.journal, 0x1 | 0x400 | 0x100 | 0x4000);
    bench.cmdr.AddCmdParam(&param, kOwnerExtensions, param.GetID());
    // 0x1 | 0x400 | 0x100 | 0x4000 is 0x4501. Dropping default and cancel transfer leaves 0x4001.
    EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0x4001u);

    param.Allow(kEverything);
    bench.Take();
    // Changed makes the commander ask the object again and report the new mask.
    param.Changed();
    EXPECT_EQ(bench.Take(), Journal{MaskText(kEveryPredicateMask)});
    param.Changed();  // nothing changed, nothing reported
    EXPECT_EQ(bench.Take(), Journal{});
}

TEST_F(CommanderTest, ChangesOfObjectsNoLongerSelectedAreNotHeard)
{
    Bench bench;
    FakeParam old("old", bench.journal, 0x1);
    FakeParam current("current", bench.journal, 0x2);
    bench.cmdr.AddCmdParam(&old, kOwnerMyCalls, old.GetID());
    bench.cmdr.AddCmdParam(&current, kOwnerMyCalls, current.GetID());
    bench.Take();

    // A replaced object loses the commander as its viewer, so its later changes reach nothing.
    EXPECT_EQ(old.GetViewer(), nullptr);
    old.Allow(kEverything);
    old.Changed();
    EXPECT_EQ(bench.Take(), Journal{});
    EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0x2u);
}

TEST_F(CommanderTest, NewSelectionReplacesTheOldWithItsDialNumber)
{
    Bench bench;
    FakeParam ext("ext", bench.journal, 0x800, "201");
    FakeParam call("call", bench.journal, 0x3);
    bench.cmdr.AddCmdParam(&ext, kOwnerExtensions, ext.GetID());
    EXPECT_EQ(bench.Take(), (Journal{DialText("201"), MaskText(0x800)}));
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    // Replacement order: the old entry's removal, then its dial number cleared, then the new mask.
    EXPECT_EQ(bench.Take(), (Journal{RmText(kOwnerExtensions, ext.GetID()), kClearDialText, MaskText(0x3)}));
}

TEST_F(CommanderTest, SelectingTheTopObjectAgainChangesNothing)
{
    Bench bench;
    FakeParam call("call", bench.journal, kEverything, "201");
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.cmdr.AddCommand(0x40);
    bench.Take();

    // Same object, owner kind and id: this is only logged, and the pending transfer and its 0x100
    // mask stay.
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    EXPECT_EQ(bench.Take(), Journal{});
    EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0x100u);
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::AddCmdParam(): Added command param is aleady on paramStack\n"), 1);

    // The same object under another owner kind is another entry, and completes the transfer.
    bench.cmdr.AddCmdParam(&call, kOwnerFavourites, call.GetID());
    EXPECT_EQ(bench.Take(), (Journal{DialText("201"), RmText(kOwnerFavourites, call.GetID()), kClearDialText,
                                     "Transfer call call", kXfrDeletedText, MaskText(kEveryPredicateMask)}));
    // The lower entry is still on the stack, so the object still has the commander as its viewer.
    EXPECT_EQ(call.GetViewer(), &bench.cmdr);
}

TEST_F(CommanderTest, TransferGivenTwiceReplacesTheFirstWithoutAMaskReport)
{
    Bench bench;
    FakeParam call("call", bench.journal, kEverything);
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.cmdr.AddCommand(0x40);
    bench.Take();
    bench.cmdr.AddCommand(0x80);
    // The pending transfer is deleted and replaced. The mask is already 0x100, so no mask report
    // follows.
    EXPECT_EQ(bench.Take(), Journal{kXfrDeletedText});
    EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0x100u);
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::deleteCommand(): Deleted xfr command\n"), 1);
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::AddCommand(): Added xfrToVmail command\n"), 1);

    FakeParam ext("ext", bench.journal);
    bench.cmdr.AddCmdParam(&ext, kOwnerExtensions, ext.GetID());
    const Journal journal = bench.Take();
    // The replacing command, transfer to voice mail, is the one that runs.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "TransferToVoicemail call ext"), journal.end());
}

TEST_F(CommanderTest, CancelTransferDeletesOnlyAPendingTransfer)
{
    Bench bench;
    FakeParam call("call", bench.journal, kEverything);
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.Take();

    bench.cmdr.AddCommand(0x100);  // nothing pending: only the log
    EXPECT_EQ(bench.Take(), Journal{});
    EXPECT_EQ(bench.cmdr.GetAvailableCommands(), kEveryPredicateMask);

    bench.cmdr.AddCommand(0x40);
    bench.Take();
    bench.cmdr.AddCommand(0x100);
    EXPECT_EQ(bench.Take(), (Journal{kXfrDeletedText, MaskText(kEveryPredicateMask)}));

    // A waiting dial number is no transfer: it stays and runs when its appearance comes.
    FakeParam appearance("appearance", bench.journal);
    bench.cmdr.AddCommand(0x800);
    bench.cmdr.AddCommand(0x100);
    // Cancel transfer leaves a pending dial number alone, and nothing is reported.
    EXPECT_EQ(bench.Take(), Journal{});
    bench.cmdr.AddCmdParam(&appearance, kOwnerDialMenu, appearance.GetID());
    const Journal journal = bench.Take();
    EXPECT_NE(std::find(journal.begin(), journal.end(), "DialNumber call appearance"), journal.end());
    // Every cancel logs, whether or not a transfer was pending, which gives 3.
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::AddCommand(): Processing cancel xfr command\n"), 3);
}

TEST_F(CommanderTest, DeselectingTheOnlyObjectRemovesItAndCancelsTheTransfer)
{
    Bench bench;
    FakeParam call("call", bench.journal, kEverything);
    FakeParam other("other", bench.journal);
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.cmdr.AddCommand(0x40);
    bench.Take();

    // Only the selected entry, named by owner kind and id, is removed.
    bench.cmdr.RemoveCmdParam(&other, kOwnerMyCalls, other.GetID());
    bench.cmdr.RemoveCmdParam(&call, kOwnerExtensions, call.GetID());
    EXPECT_EQ(bench.Take(), Journal{});

    bench.cmdr.RemoveCmdParam(&call, kOwnerMyCalls, call.GetID());
    // Emptying the stack reports, in this order: the removal, the cleared dial number, the
    // deletion of the pending transfer, then mask 0.
    EXPECT_EQ(bench.Take(),
              (Journal{RmText(kOwnerMyCalls, call.GetID()), kClearDialText, kXfrDeletedText, MaskText(0)}));
    // Removal also detaches the object.
    EXPECT_EQ(call.GetViewer(), nullptr);
}

TEST_F(CommanderTest, UnrecognizedCommandIsDeletedAndLogged)
{
    Bench bench;
    FakeParam call("call", bench.journal, kEverything);
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.Take();
    // 0x40000 is a bit with no command, 262144 in decimal. It is added, found unrecognized and
    // deleted, and nothing is reported. The addition's log line shows kOwnerMyCalls as owner=0.
    bench.cmdr.AddCommand(0x40000);
    EXPECT_EQ(bench.Take(), Journal{});
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::AddCommand(): Added undefined command\n"), 1);
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::deleteCommand(): Deleted undefined command\n"), 1);
    EXPECT_EQ(Logged("Error", "PhoneCtrlCmdr_impl::tryToExecute(): Unrecognized command=262144\n"), 1);
    EXPECT_EQ(Logged("Debug", "PhoneCtrlCmdr_impl::AddCmdParam(): Added command param owner=0 id=" +
                                  std::to_string(call.GetID()) + "\n"),
              1);
}

// selectedOwner: the owner kind of the current selection. ageSeconds: how long ago it was
// selected. taken: whether the offer replaces it.
struct OfferRow {
    std::int8_t selectedOwner;
    std::int64_t ageSeconds;
    bool taken;
};

TEST_F(CommanderTest, OfferReplacesOnlyADirectorySelectionOlderThanThreeSeconds)
{
    // A directory selection gives way only when older than three seconds: 4 is taken, while 3 and
    // 0 are not. Selections from my calls, call history and the dial menu never give way, even at
    // 100 seconds.
    const OfferRow rows[] = {
        {kOwnerExtensions, 4, true},   {kOwnerExtensions, 3, false},    {kOwnerExtensions, 0, false},
        {kOwnerAutoAtts, 4, true},     {kOwnerParkingOrbits, 4, true},  {kOwnerCallQueues, 4, true},
        {kOwnerCallMonitors, 4, true}, {kOwnerFavourites, 4, true},     {kOwnerFavourites, 3, false},
        {kOwnerMyCalls, 100, false},   {kOwnerCallHistory, 100, false}, {kOwnerDialMenu, 100, false},
    };
    for (const OfferRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "owner " << int{row.selectedOwner} << " age " << row.ageSeconds);
        Bench bench;
        FakeParam selected("selected", bench.journal, 0x4000);
        FakeParam call("call", bench.journal, 0x3);
        bench.cmdr.AddCmdParam(&selected, row.selectedOwner, selected.GetID());
        bench.Take();

        // This moves only the commander's settable clock; nothing else is touched.
        bench.now += row.ageSeconds;
        bench.cmdr.OfferCmdParam(&call, kOwnerMyCalls, call.GetID());
        if (row.taken) {
            // A taken offer replaces the selection and is reported as added last, after the new
            // mask.
            EXPECT_EQ(bench.Take(), (Journal{RmText(row.selectedOwner, selected.GetID()), kClearDialText, MaskText(0x3),
                                             AddText(kOwnerMyCalls, call.GetID())}));
        } else {
            EXPECT_EQ(bench.Take(), Journal{});
            EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0x4000u);
        }
    }
}

// A selection's age is read on the boot clock, so a sleep of the PC counts. Here only the boot
// clock moves on (the monotonic clock, which the steady clock reads, and the calendar stand), so
// an offer is taken only by a commander that reads the boot clock.
TEST_F(CommanderTest, OfferReadsTheSelectionsAgeOnTheBootClock)
{
    CheckInTimeNamespace([] {
        Journal journal;
        JournalCallback callback(journal);
        PhoneCtrlCmdr_impl cmdr;
        cmdr.SetCallback(&callback);
        FakeParam selected("selected", journal, 0x4000);
        FakeParam call("call", journal, 0x3);
        cmdr.AddCmdParam(&selected, kOwnerExtensions, selected.GetID());
        cmdr.OfferCmdParam(&call, kOwnerMyCalls, call.GetID());
        ASSERT_EQ(cmdr.GetAvailableCommands(), 0x4000u) << "a fresh selection stays";
        journal.clear();

        // One second past the grace, on the boot clock only.
        const BootClockLeap leap(PhoneCtrlCmdr_impl::kOfferGraceSeconds + 1);
        ASSERT_TRUE(leap.Made()) << leap.Problem();
        // The same offer that was refused before is now taken, which holds only if the commander
        // reads the boot clock.
        cmdr.OfferCmdParam(&call, kOwnerMyCalls, call.GetID());
        EXPECT_EQ(journal, (Journal{RmText(kOwnerExtensions, selected.GetID()), kClearDialText, MaskText(0x3),
                                    AddText(kOwnerMyCalls, call.GetID())}));
        cmdr.ClearCallback();
    });
}

TEST_F(CommanderTest, OfferIsTakenWhenNothingIsSelected)
{
    Bench bench;
    FakeParam call("call", bench.journal, 0x3);
    bench.cmdr.OfferCmdParam(&call, kOwnerMyCalls, call.GetID());
    // With nothing selected the offer is taken at once: the mask first, then the added report.
    EXPECT_EQ(bench.Take(), (Journal{MaskText(0x3), AddText(kOwnerMyCalls, call.GetID())}));
}

TEST_F(CommanderTest, CallbackHearsTheMaskAtOnceAndNothingOnceCleared)
{
    Bench bench;
    FakeParam call("call", bench.journal, 0x3);
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    // ClearCallback stops the reports while the commander goes on working, so the change to mask
    // 0x800 goes unreported.
    bench.cmdr.ClearCallback();
    bench.Take();

    FakeParam ext("ext", bench.journal, 0x800, "201");
    bench.cmdr.AddCmdParam(&ext, kOwnerExtensions, ext.GetID());
    EXPECT_EQ(bench.Take(), Journal{});
    EXPECT_EQ(bench.cmdr.GetAvailableCommands(), 0x800u);

    Journal other;
    JournalCallback second(other);
    bench.cmdr.SetCallback(&second);
    bench.cmdr.SetCallback(nullptr);  // ignored: the target stays
    bench.cmdr.AddCommand(0x40);
    // The new callback hears the current mask on being set. The null call left it in place, so the
    // transfer's 0x100 mask reaches it too.
    EXPECT_EQ(other, (Journal{MaskText(0x800), MaskText(0x100)}));
    EXPECT_EQ(bench.Take(), Journal{});
}

// An object the commander holds leaves its stack when it is deleted, whoever deletes it.
TEST_F(CommanderTest, DeletedObjectIsTakenOffTheStackAndNeverUsedAgain)
{
    Bench bench;
    auto call = std::make_unique<FakeParam>("call", bench.journal, kEverything);
    const std::uint32_t callId = call->GetID();
    bench.cmdr.AddCmdParam(call.get(), kOwnerMyCalls, callId);
    bench.cmdr.AddCommand(0x40);
    bench.Take();

    // Destroying the object tells its viewer, the commander, which undoes the selection and the
    // pending transfer as a removal does.
    call.reset();
    EXPECT_EQ(bench.Take(), (Journal{RmText(kOwnerMyCalls, callId), kClearDialText, kXfrDeletedText, MaskText(0)}));

    // Nothing is left to run on: the next objects are a plain selection.
    FakeParam ext("ext", bench.journal);
    bench.cmdr.AddCommand(0x1);
    bench.cmdr.AddCmdParam(&ext, kOwnerExtensions, ext.GetID());
    // The transfer went with the object and the answer had nothing to run on. ext offers no
    // command, so its mask equals the empty one and nothing is reported; above all, no Answer
    // runs.
    EXPECT_EQ(bench.Take(), Journal{});
}

TEST_F(CommanderTest, DeletingACopyLeavesTheSelectedOriginal)
{
    Bench bench;
    FakeParam call("call", bench.journal, 0x3);
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.Take();
    {
        // The copy has no viewer, so its destruction tells the commander nothing.
        FakeParam copy(call);
    }
    EXPECT_EQ(bench.Take(), Journal{});
    EXPECT_EQ(call.GetViewer(), &bench.cmdr);
    bench.cmdr.AddCommand(0x1);
    // The original is still selected and runs the next one-parameter command.
    EXPECT_EQ(bench.Take(), Journal{"Answer call"});
}

// A pane asks whether the commander holds its row's element: by owner kind and id, or by the very
// object too, which a copy answering to the same id is not.
TEST_F(CommanderTest, HoldsTellsTheSelectedObjectFromACopyWithItsId)
{
    Bench bench;
    FakeParam ext("ext", bench.journal, 0x800, "201");
    const FakeParam copy(ext);
    bench.cmdr.AddCmdParam(&ext, kOwnerExtensions, ext.GetID());
    struct Case {
        const char* what;
        const CommandParam* param;  // null: asked by owner kind and id alone
        std::int8_t ownerKind;
        bool held;
    };
    const Case cases[] = {
        {"owner kind and id", nullptr, kOwnerExtensions, true},
        {"another owner kind", nullptr, kOwnerFavourites, false},
        {"the object", &ext, kOwnerExtensions, true},
        {"a copy with the same id", &copy, kOwnerExtensions, false},
        {"the object under another owner kind", &ext, kOwnerFavourites, false},
    };
    for (const Case& c : cases) {
        // With a null object the question goes by owner kind and id alone; otherwise the object's
        // address must match as well.
        const bool held = c.param == nullptr ? bench.cmdr.HoldsCmdParam(c.ownerKind, ext.GetID())
                                             : bench.cmdr.HoldsCmdParam(*c.param, c.ownerKind, ext.GetID());
        EXPECT_EQ(held, c.held) << c.what;
    }
    bench.cmdr.RemoveCmdParam(&ext, kOwnerExtensions, ext.GetID());
    // After removal, not even the object itself is held.
    EXPECT_FALSE(bench.cmdr.HoldsCmdParam(ext, kOwnerExtensions, ext.GetID()));
}

TEST_F(CommanderTest, NoReportReachesADeletedCallback)
{
    Bench bench;
    FakeParam call("call", bench.journal, 0x3);
    Journal lost;
    {
        JournalCallback gone(lost);
        bench.cmdr.SetCallback(&gone);
    }
    bench.cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    bench.cmdr.AddCommand(0x1);
    // The destroyed callback heard only the mask from SetCallback. Afterwards the commander
    // reports to no one but still runs commands.
    EXPECT_EQ(lost, Journal{MaskText(0)});
    EXPECT_EQ(bench.Take(), Journal{"Answer call"});
}

TEST_F(CommanderTest, ObjectsOutliveTheCommanderWithoutReachingIt)
{
    Journal journal;
    FakeParam call("call", journal, 0x3);
    JournalCallback callback(journal);
    {
        PhoneCtrlCmdr_impl cmdr;
        cmdr.SetCallback(&callback);
        cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    }
    EXPECT_EQ(call.GetViewer(), nullptr);
    call.Changed();
    // Mask 0 comes from SetCallback and 0x3 from the addition. Neither the commander's destruction
    // nor the later change adds anything.
    EXPECT_EQ(journal, (Journal{MaskText(0), MaskText(0x3)}));
}

TEST_F(CommanderTest, HandlesShareOneCommanderThatTheLastReleaseDeletes)
{
    Journal journal;
    FakeParam call("call", journal, 0x3);
    {
        PhoneCtrlCmdr first;
        PhoneCtrlCmdr second;
        // Both handles reach one counted instance, so the second sees the first one's selection.
        first->AddCmdParam(&call, kOwnerMyCalls, call.GetID());
        EXPECT_EQ(second->GetAvailableCommands(), 0x3u);
    }
    // Releasing both handles deleted the instance, which detached the object.
    EXPECT_EQ(call.GetViewer(), nullptr);

    // A release too many leaves the count at 0: the next handle gets a fresh commander, which its
    // own release deletes again.
    PhoneCtrlCmdr_impl::ReleaseInstance();
    {
        PhoneCtrlCmdr fresh;
        // The fresh instance starts with an empty stack and mask 0.
        EXPECT_EQ(fresh->GetAvailableCommands(), 0u);
        fresh->AddCmdParam(&call, kOwnerMyCalls, call.GetID());
    }
    // Its own release deletes it again and detaches the object once more.
    EXPECT_EQ(call.GetViewer(), nullptr);
}

}  // namespace
