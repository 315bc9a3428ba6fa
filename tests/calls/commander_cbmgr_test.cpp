/*
 * Tests the manager that turns commander reports into messages posted to a GUI window. A report
 * with data stores a record under an id and posts a message whose lParam is that id. The window's
 * side takes the record once, by id and expected kind. Reports without data post with lParam 0 and
 * store nothing. The fixture's Next waits for the window's next message, and Quiet checks that
 * nothing more is queued. Other tests cover a null handle, the commander feeding the manager, a
 * manager deleted with records untaken, and a window that has gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"
#include "tests/calls/CmdrTestObjects.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/TestWindow.h"

namespace {

constexpr int kGenerousMs = 10000;

class CmdrCBMgrTest : public ::testing::Test {
protected:
    // The next message of the window, which must come.
    TestWindow::Msg Next()
    {
        TestWindow::Msg message;
        // kGenerousMs only bounds a hang; a message that is due arrives long before.
        EXPECT_TRUE(window_.WaitForMessage(message, kGenerousMs));
        return message;
    }

    // Reports post before they return, so a message not queued by then never comes.
    bool Quiet()
    {
        TestWindow::Msg message;
        // A zero wait only looks at what is already queued.
        return !window_.WaitForMessage(message, 0);
    }

    static std::uint32_t IdOf(const TestWindow::Msg& message) { return static_cast<std::uint32_t>(message.lParam); }

    ScopedDataHome home_;
    TestWindow window_;
};

TEST_F(CmdrCBMgrTest, NullWindowHandleIsRefused)
{
    // The optional shows that no manager came to exist when the constructor threw.
    std::optional<PhoneCtrlCmdrCBMgr> manager;
    try {
        manager.emplace(0);
        ADD_FAILURE() << "a manager was made for a null handle";
    } catch (const AppError& error) {
        EXPECT_EQ(error.GetMessage(), "Invalid handle to GUI");
        EXPECT_EQ(error.GetId(), 1234);
    }
    EXPECT_FALSE(manager.has_value());
}

TEST_F(CmdrCBMgrTest, EachReportReachesTheWindowWithItsRecord)
{
    PhoneCtrlCmdrCBMgr manager(window_.Handle());
    // The six reports post messages 0x8000 to 0x8005, in the order they are made, and the checks
    // below read them in that order.
    manager.CmdrRmCmdParam(kOwnerCallQueues, 0xFFFFFFF0u);
    manager.CmdrAddCmdParam(kOwnerMyCalls, 17);
    manager.UpdatedValidCmds(0x80000100u);
    manager.CmdrDeletedXfrCmd();
    {
        const std::string number = "5551234";
        manager.UpdatedDialNumber(number);
    }  // the record is a copy
    manager.ClearedDialNumber();

    TestWindow::Msg m = Next();
    ASSERT_EQ(m.msg, 0x8000u);
    EXPECT_EQ(m.wParam, 0u);
    // The message was posted, not sent, so the report did not wait for the window.
    EXPECT_FALSE(m.sent);
    auto removed = manager.TakeMsg<CmdrRmCmdParamParams>(IdOf(m));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->ownerKind, kOwnerCallQueues);
    EXPECT_EQ(removed->id, 0xFFFFFFF0u);

    m = Next();
    ASSERT_EQ(m.msg, 0x8001u);
    // A take names the kind it expects; a record of another kind stays for the right take.
    EXPECT_EQ(manager.TakeMsg<CmdrRmCmdParamParams>(IdOf(m)), nullptr);
    auto added = manager.TakeMsg<CmdrAddCmdParamParams>(IdOf(m));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->ownerKind, kOwnerMyCalls);
    EXPECT_EQ(added->id, 17u);

    m = Next();
    ASSERT_EQ(m.msg, 0x8002u);
    auto mask = manager.TakeMsg<UpdatedValidCmdsParams>(IdOf(m));
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->mask, 0x80000100u);

    m = Next();
    // The deleted-transfer report carries no data: both parameters are 0 and no record is stored.
    EXPECT_EQ(m.msg, 0x8003u);
    EXPECT_EQ(m.wParam, 0u);
    EXPECT_EQ(m.lParam, 0);

    m = Next();
    ASSERT_EQ(m.msg, 0x8004u);
    auto dial = manager.TakeMsg<UpdatedDialNumberParams>(IdOf(m));
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(dial->dialNumber, "5551234");
    // A second take by the same id finds nothing.
    EXPECT_EQ(manager.TakeMsg(IdOf(m)), nullptr);  // taken once

    m = Next();
    EXPECT_EQ(m.msg, 0x8005u);
    EXPECT_EQ(m.lParam, 0);
    // Id 0 is what the data-less messages carry, and no record answers to it.
    EXPECT_EQ(manager.TakeMsg(0), nullptr);
    EXPECT_TRUE(Quiet());
    // Every record was taken, so none is left stored.
    EXPECT_EQ(manager.StoredCount(), 0u);
}

TEST_F(CmdrCBMgrTest, RemovalFromTheStackPostsRemovedThenDialNumberCleared)
{
    PhoneCtrlCmdr_impl cmdr;
    PhoneCtrlCmdrCBMgr manager(window_.Handle());
    Journal journal;
    FakeParam first("first", journal, 0x3);
    FakeParam second("second", journal, 0x4);
    cmdr.SetCallback(&manager);
    // SetCallback reports the current mask at once.
    EXPECT_EQ(Next().msg, 0x8002u);

    cmdr.AddCmdParam(&first, kOwnerMyCalls, first.GetID());
    EXPECT_EQ(Next().msg, 0x8002u);
    // second replaces first on the stack. The window therefore sees first's removal, then the
    // cleared dial number, then the mask of second alone (0x4).
    cmdr.AddCmdParam(&second, kOwnerExtensions, second.GetID());
    const TestWindow::Msg removed = Next();
    ASSERT_EQ(removed.msg, 0x8000u);
    EXPECT_EQ(manager.TakeMsg<CmdrRmCmdParamParams>(IdOf(removed))->id, first.GetID());
    EXPECT_EQ(Next().msg, 0x8005u);
    const TestWindow::Msg mask = Next();
    ASSERT_EQ(mask.msg, 0x8002u);
    EXPECT_EQ(manager.TakeMsg<UpdatedValidCmdsParams>(IdOf(mask))->mask, 0x4u);
    EXPECT_TRUE(Quiet());
}

TEST_F(CmdrCBMgrTest, DeletedManagerIsForgottenByTheCommanderWithItsUntakenRecords)
{
    PhoneCtrlCmdr_impl cmdr;
    Journal journal;
    FakeParam call("call", journal, 0x3);
    {
        PhoneCtrlCmdrCBMgr manager(window_.Handle());
        cmdr.SetCallback(&manager);
        cmdr.AddCmdParam(&call, kOwnerMyCalls, call.GetID());
        // As while the main window ignores its messages: nothing is taken.
        EXPECT_EQ(manager.StoredCount(), 2u);
    }
    // Both messages are still in the window's queue after the manager is gone.
    Next();
    Next();
    // This removal would report, but the commander no longer holds the deleted manager, so nothing
    // is posted.
    cmdr.RemoveCmdParam(&call, kOwnerMyCalls, call.GetID());
    EXPECT_TRUE(Quiet());
}

TEST_F(CmdrCBMgrTest, ReportToAWindowThatIsGoneIsDroppedAndLogged)
{
    std::optional<TestWindow> window(std::in_place);
    PhoneCtrlCmdrCBMgr manager(window->Handle());
    const platform::WindowHandle handle = window->Handle();
    // The manager keeps the handle of a window that no longer exists.
    window.reset();

    manager.UpdatedValidCmds(3);
    manager.ClearedDialNumber();
    // Each report found no window, so no record was kept for it.
    EXPECT_EQ(manager.StoredCount(), 0u);
    char line[100];
    // Each dropped message is logged once, with the handle in hex and the message number.
    std::snprintf(line, sizeof line, "PhoneCtrlCmdrCBMgr: window 0x%x is gone -- message 0x8002 dropped\n", handle);
    EXPECT_EQ(CountLogged(home_.DataDir(), "Cmdr", "Error", line), 1);
    std::snprintf(line, sizeof line, "PhoneCtrlCmdrCBMgr: window 0x%x is gone -- message 0x8005 dropped\n", handle);
    EXPECT_EQ(CountLogged(home_.DataDir(), "Cmdr", "Error", line), 1);
}

}  // namespace
