// The server search against the simulator's beacons and crafted packets: what it shows for a
// server, for a packet naming another address than its source and for an invalid address; the
// count-down and the time-out on a test clock; and how each state is left.
#include "pc_clients/dorvane/presentation/dialogs/TSvrSearchForm.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "tests/blf/BlfTestBytes.h"
#include "tests/blf/BlfUdpPeer.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tools/sim/BlfServer.h"

namespace {

// A time limit for each qWaitFor. If it is reached the wait returns false and the surrounding
// ASSERT fails.
constexpr int kPatienceMs = 10000;

class SvrSearchTest : public ::testing::Test {
protected:
    std::unique_ptr<TSvrSearchForm> Open(int port)
    {
        // The form takes its timers from timers_, so the tests fire time-outs and ticks themselves
        // instead of waiting.
        auto form = std::make_unique<TSvrSearchForm>(nullptr, false, port, timers_.Factory());
        form->show();
        return form;
    }

    // The indexes follow the order the form creates its timers: the search time-out first, the
    // count-down tick second. The interval checks below confirm which is which.
    FakeDialogTimers::Timer& SearchTimer() { return timers_[0]; }
    FakeDialogTimers::Timer& TickTimer() { return timers_[1]; }

    static bool Shown(const TSvrSearchForm& form, const char* button)
    {
        return Part<QPushButton>(form, button)->isVisible();
    }

    // Sends the datagram to the search until the dialog has heard something.
    static bool Detect(TSvrSearchForm& form, const std::string& from, const blftest::Bytes& packet)
    {
        // Binding the peer to from makes the datagram's source that address. The packet is sent
        // again on each poll until Cancel is hidden or the port reads 0, either of which shows the
        // dialog heard something.
        blftest::UdpPeer peer(from.c_str());
        return QTest::qWaitFor(
            [&] {
                if (!Shown(form, "btnCancel") || form.SearchPort() == 0)
                    return true;
                peer.SendTo("127.0.0.1", form.SearchPort(), packet);
                return false;
            },
            kPatienceMs);
    }

    LoginDialogsEnv env_;
    FakeDialogTimers timers_;
};

TEST_F(SvrSearchTest, FindsTheSimulatorsBeaconOnPort2088AndWaitsForTheUserAfterTheCountDown)
{
    constexpr const char* kServer = "127.0.0.93";
    dvsim::BlfServerOptions options;
    options.address = kServer;
    options.beaconAddress = "127.255.255.255";  // port 2088 may be shared: every searcher hears it
    dvsim::BlfServer server({}, options);
    server.Start();
    std::unique_ptr<TSvrSearchForm> form;
    std::vector<std::string> pieces;
    // Other tests may announce servers on port 2088 too: search again until ours is the one found.
    for (int attempt = 0; attempt < 5 && pieces.empty(); ++attempt) {
        // Each attempt opens a new form on the fixed search port. Assigning it destroys the
        // previous attempt's form.
        form = Open(BLFServerDetector::kSearchPort);
        ASSERT_EQ(SearchTimer().Interval(), TSvrSearchForm::kSearchTimeoutMs);
        ASSERT_NE(form->SearchPort(), 0);
        // The beacon is sent again on every poll until the search shows its OK button.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                server.SendBeacon();
                return Shown(*form, "btnOk");
            },
            kPatienceMs));
        // GetFoundServer returns the address and fills pieces. A server other than kServer clears
        // pieces, so the loop tries again, up to 5 attempts.
        if (form->GetFoundServer(pieces) != kServer)
            pieces.clear();
    }
    ASSERT_EQ(pieces, (std::vector<std::string>{"127", "0", "0", "93"}));
    EXPECT_EQ(form->SearchPort(), 0) << "the first detection ends the listening";
    // The shipped text is followed directly by the address, with no separator.
    EXPECT_EQ(LabelText(*form, "lbSuccessOrFailure"), Shipped("SVRSRCH_FoundServer_Str") + kServer);
    EXPECT_EQ(LabelText(*form, "lbSearching"), Shipped("SVRSRCH_SentFrom_Str") + kServer);
    EXPECT_FALSE(Part(*form, "lbWarning")->isVisible());
    EXPECT_TRUE(Shown(*form, "btnCancelWithOk"));
    EXPECT_FALSE(Shown(*form, "btnCancel"));
    auto* ok = Part<QPushButton>(*form, "btnOk");
    // OK starts a 15-step count-down shown in brackets, padded with two spaces on each side.
    EXPECT_EQ(ok->text(), "  " + Shipped("SVRSRCH_Ok_Str") + " [15]  ");
    Snapshot(*form, "server_search_found");

    ASSERT_EQ(TickTimer().Interval(), TSvrSearchForm::kCountdownTickMs);
    EXPECT_FALSE(SearchTimer().IsActive());
    // Each tick lowers the number by one. 15 ticks in all reach the end, which stops the tick
    // timer and removes the brackets without accepting.
    TickTimer().Fire();
    EXPECT_EQ(ok->text(), "  " + Shipped("SVRSRCH_Ok_Str") + " [14]  ");
    for (int tick = 2; tick <= 14; ++tick)
        TickTimer().Fire();
    EXPECT_EQ(ok->text(), "  " + Shipped("SVRSRCH_Ok_Str") + " [1]  ");
    TickTimer().Fire();
    EXPECT_FALSE(TickTimer().IsActive());
    EXPECT_TRUE(form->isVisible()) << "the server is not taken without the user";
    EXPECT_EQ(ok->text(), "  " + Shipped("SVRSRCH_Ok_Str") + "  ");
    EXPECT_EQ(FocusName(*form), "btnOk");
    // Only the user's click accepts, and the found server is still returned afterwards.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->GetFoundServer(pieces), kServer);
}

TEST_F(SvrSearchTest, APacketNamingAnotherAddressThanItsSourceIsShownWithAWarning)
{
    auto form = Open(0);
    ASSERT_TRUE(Detect(*form, "127.0.0.94", blftest::Packet(0x01, {10, 1, 1, 3}, {})));
    std::vector<std::string> pieces;
    // The named address wins, while lbSearching shows the source, and a warning says the two
    // differ.
    EXPECT_EQ(form->GetFoundServer(pieces), "10.1.1.3");
    EXPECT_EQ(LabelText(*form, "lbSuccessOrFailure"), Shipped("SVRSRCH_FoundServer_Str") + "10.1.1.3");
    EXPECT_EQ(LabelText(*form, "lbSearching"), Shipped("SVRSRCH_SentFrom_Str") + "127.0.0.94");
    EXPECT_TRUE(Part(*form, "lbWarning")->isVisible());
    EXPECT_EQ(LabelText(*form, "lbWarning"), Shipped("SVRSRCH_SourceDiffers_Str"));
    Snapshot(*form, "server_search_source_differs");
    // Cancel during the count-down leaves the caller nothing.
    QTest::mouseClick(Part<QPushButton>(*form, "btnCancelWithOk"), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
    // After a rejection nothing is returned, and pieces is emptied as well.
    EXPECT_EQ(form->GetFoundServer(pieces), "");
    EXPECT_TRUE(pieces.empty());
}

TEST_F(SvrSearchTest, AnInvalidAddressIsReportedAndCancelStillEndsTheDialog)
{
    auto form = Open(0);
    ASSERT_TRUE(Detect(*form, "127.0.0.95", blftest::Packet(0x01, {255, 255, 255, 255}, {})));
    std::vector<std::string> pieces;
    EXPECT_EQ(form->GetFoundServer(pieces), "");
    EXPECT_EQ(LabelText(*form, "lbSuccessOrFailure"), Shipped("SVRSRCH_Error_Str"));
    EXPECT_FALSE(Shown(*form, "btnOk"));
    // Both timers stop, so no count-down or time-out follows the error, and Cancel is left with
    // the focus.
    EXPECT_FALSE(SearchTimer().IsActive());
    EXPECT_FALSE(TickTimer().IsActive());
    ASSERT_TRUE(Shown(*form, "btnCancel"));
    EXPECT_EQ(FocusName(*form), "btnCancel");
    Snapshot(*form, "server_search_invalid");
    QTest::mouseClick(Part<QPushButton>(*form, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(SvrSearchTest, NoServerAfterTheTimeOutLeavesOnlyCancel)
{
    auto form = Open(0);
    // Before anything is heard, the labels show the searching and time-warning texts, with the
    // focus on Cancel.
    EXPECT_EQ(LabelText(*form, "lbSearching"), Shipped("SVRSRCH_Searching_Str"));
    EXPECT_EQ(LabelText(*form, "lbSuccessOrFailure"), Shipped("SVRSRCH_TimeWarn_Str"));
    EXPECT_EQ(FocusName(*form), "btnCancel");
    Snapshot(*form, "server_search_searching");
    // Firing the fake search timer plays the time-out.
    SearchTimer().Fire();
    EXPECT_EQ(form->SearchPort(), 0) << "the search stopped listening";
    EXPECT_EQ(LabelText(*form, "lbSuccessOrFailure"), Shipped("SVRSRCH_NoServer_Str"));
    EXPECT_TRUE(Shown(*form, "btnCancel"));
    EXPECT_FALSE(Shown(*form, "btnOk"));
    EXPECT_FALSE(Shown(*form, "btnCancelWithOk"));
    EXPECT_FALSE(SearchTimer().IsActive());
    form->reject();  // Esc
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(SvrSearchTest, ASearchThatCannotListenSaysSoAndOffersCancel)
{
    // The peer holds the port, so the form cannot listen on it.
    blftest::UdpPeer taken("0.0.0.0");
    ASSERT_TRUE(taken.IsBound());
    TSvrSearchForm form(nullptr, true, taken.Port(), timers_.Factory());
    form.show();
    // A failed listen is reported at once, and the search timer is never started.
    EXPECT_EQ(LabelText(form, "lbSuccessOrFailure"), Shipped("SVRSRCH_ListenFail_Str"));
    EXPECT_TRUE(Shown(form, "btnCancel"));
    EXPECT_FALSE(SearchTimer().IsActive());
}

}  // namespace
