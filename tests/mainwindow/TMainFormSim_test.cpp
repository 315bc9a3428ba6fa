// The main window against the simulated phone system, after a real login: the start-up fills every
// pane from a generated site, the switchboard shows the chosen tabs, the close takes everything
// down in its order, and start-up failures show their message and leave nothing running or half
// written.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"
#include "pc_clients/dorvane/presentation/dialogs/TSwbOptsForm.h"
#include "pc_clients/dorvane/presentation/frames/PageCtlTab.h"
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "pc_clients/dorvane/presentation/gui/TBorderFrame.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "tests/mainwindow/MainWindowSite.h"
#include "tests/mainwindow/ProcessThreads.h"
#include "tests/mainwindow/TestPanes.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogLines.h"

namespace {

using namespace SWBTABOPTS;

// Returns the position of the first entry equal to the given text; when it is absent, a non-fatal
// failure is recorded and journal.size() is returned, so an order comparison built on it still
// runs but the test has already failed.
std::size_t IndexOf(const Journal& journal, const std::string& entry)
{
    // std::find stops at the first match, so an entry logged twice is ordered by its earliest
    // occurrence.
    const auto found = std::find(journal.begin(), journal.end(), entry);
    EXPECT_NE(found, journal.end()) << "no \"" << entry << "\" in the journal";
    return static_cast<std::size_t>(found - journal.begin());
}

// Reads the whole config.ini from the site's home into one string; if the file cannot be opened
// the result is empty, so later find() checks report npos rather than throwing.
std::string ConfigText(const MainWindowSite& site)
{
    std::ifstream in(site.Env().Home().File("config.ini"));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Gives counts small enough to start quickly; the start-up test compares pane list sizes against
// these fields, e.g. parkingOrbits = 4 expects the pkgOrbs pane to list 4.
dvsim::SiteShape SmallSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 12;
    shape.users = 2;
    shape.outsideLines = 3;
    shape.parkingOrbits = 4;
    shape.callQueues = 2;
    shape.agentsPerQueue = 3;
    shape.callMonitors = 2;
    shape.autoAttendants = 3;
    shape.pagingZones = 2;
    return shape;
}

// Each test gets a fresh site, journal and pane map; form_ is declared last, so it is destroyed
// first, before the journal and the callbacks in site_ that it was handed.
class MainFormSimTest : public ::testing::Test {
protected:
    // Builds the form with test panes that log into journal_ and register in panes_; withCallbacks
    // = false leaves the callback manager unset, for the test where start-up must fail. The wait
    // uses EXPECT, so on timeout the form is still returned and the test carries on.
    TMainForm& Open(bool withCallbacks = true)
    {
        form_ = std::make_unique<TMainForm>(nullptr, TestPanes(journal_, panes_));
        if (withCallbacks)
            form_->SetPhoneControlCBMgr(&site_.Callbacks());
        form_->SetNoBlfSockReuse(true);
        form_->show();
        // The ACD status comes from the server while the window already shows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form_->IsStarting(); }, MainWindowSite::kPatienceMs));
        return *form_;
    }

    // map::at throws std::out_of_range for a pane that was never built, so tests check
    // panes_.count first where a pane may be missing.
    TestPane& Pane(const std::string& name) { return *panes_.at(name); }

    // Looks the fatal box up by object name among the form's children; nullptr means start-up
    // showed no fatal error.
    QMessageBox* FatalBox() const { return form_->findChild<QMessageBox*>(QStringLiteral("FatalErrorBox")); }

    MainWindowSite site_;
    Journal journal_;
    std::map<std::string, TestPane*> panes_;
    std::unique_ptr<TMainForm> form_;
};

TEST_F(MainFormSimTest, StartUpFillsEveryPaneFromTheSite)
{
    const dvsim::SiteShape shape = SmallSite();
    // The site must be started and logged in before Open, since the form pulls every pane's
    // contents from it.
    site_.Start(shape);
    ASSERT_TRUE(site_.Login());
    // History from earlier runs.
    for (int i = 0; i < 3; ++i) {
        // IDs come from the store's own counter, so the three calls stay distinct and the history
        // pane is expected to list exactly 3.
        HCStore::HCall call;
        call.id = HistCallsStore()->GetNextID();
        call.name = "Caller " + std::to_string(i);
        call.number = std::to_string(200 + i);
        HistCallsStore()->Add(call);
    }
    TMainForm& form = Open();
    // gtest evaluates the streamed message only when the assertion fails, so FatalBox()->text() is
    // dereferenced only when a box really exists.
    ASSERT_EQ(FatalBox(), nullptr) << FatalBox()->text().toStdString();
    EXPECT_TRUE(form.IsActive());
    EXPECT_EQ(form.StartFailure(), "");

    // Every pane exists, started before its model told it the list.
    // (The ACD agents pane is the queue pane's to start.)
    for (const char* name :
         {"myCalls", "lines", "phoneExts", "autoAtts", "pkgOrbs", "callQs", "callMons", "histCalls", "actCalls"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(panes_.count(name), 1u);
        EXPECT_TRUE(Pane(name).Started());
        // For every pane in the list, the "start" entry must come before its "addViewer" entry,
        // i.e. the pane runs before its model first reports the list to it.
        EXPECT_LT(IndexOf(journal_, std::string("start ") + name), IndexOf(journal_, std::string("addViewer ") + name));
    }
    // The agents pane is made before the queue pane is told it has agents, yet it is never started
    // itself; its viewer is added only after the queue pane's.
    EXPECT_LT(IndexOf(journal_, "make acdAgents"), IndexOf(journal_, "callQs with agents"));
    EXPECT_FALSE(Pane("acdAgents").Started());
    EXPECT_LT(IndexOf(journal_, "addViewer callQs"), IndexOf(journal_, "addViewer acdAgents"));
    // The extensions pane lists exactly what the form's model holds, and at least the number of
    // extensions generated.
    EXPECT_EQ(Pane("phoneExts").Listed(), static_cast<int>(form.PhoneExts().Elements().size()));
    EXPECT_GE(Pane("phoneExts").Listed(), static_cast<int>(shape.extensions));
    EXPECT_EQ(Pane("autoAtts").Listed(), static_cast<int>(shape.autoAttendants));
    EXPECT_EQ(Pane("pkgOrbs").Listed(), static_cast<int>(shape.parkingOrbits));
    EXPECT_EQ(Pane("callQs").Listed(), static_cast<int>(shape.callQueues));
    EXPECT_EQ(Pane("callMons").Listed(), static_cast<int>(shape.callMonitors));
    EXPECT_EQ(Pane("histCalls").Listed(), 3);
    EXPECT_GT(Pane("acdAgents").Listed(), 0);
    EXPECT_GT(Pane("lines").Listed(), 0);
    EXPECT_TRUE(form.HasOutsideLines());
    EXPECT_TRUE(form.Layout()->OutsideLinesGroup()->isVisible());

    // Every available tab that has a pane (the favourites pane is still to come), the first selected.
    EXPECT_EQ(form.TabMap().size(), 7u);
    // Seven tabs are expected here; the favourites tab has no pane, so it must be absent from the
    // map.
    EXPECT_EQ(form.TabMap().count(kTabFav), 0u);
    EXPECT_EQ(form.Switchboard()->SelectedIndex(), 0);
    EXPECT_EQ(form.TabMap().at(kTabDir)->Caption(), Shipped("MNFRM_SwbdDirTab"));
    EXPECT_EQ(form.TabMap().at(kTabCallQ)->ContentFrame(), &Pane("callQs"));

    // Texts, status bar, menus and the dial-number field.
    EXPECT_EQ(form.windowTitle(), Shipped("MNFRM_Caption"));
    EXPECT_EQ(form.Button("barbtnAnswer")->text(), Shipped("MNFRM_Answer"));
    EXPECT_EQ(form.Button("barbtnClearDialNum")->toolTip(), Shipped("MNFRM_ClearDialNumHint"));
    const QString status = form.StatusPanel()->text();
    // The status text must begin with the user prefix and also contain the extension prefix
    // somewhere after it.
    EXPECT_TRUE(status.startsWith(Shipped("MNFRM_CurrentUserPrfx"))) << status.toStdString();
    EXPECT_TRUE(status.contains(Shipped("MNFRM_ExtensionPrfx"))) << status.toStdString();
    // One page-menu action per generated paging zone, e.g. two for SmallSite.
    EXPECT_EQ(form.PageMenu()->actions().size(), static_cast<int>(shape.pagingZones));
    EXPECT_GE(form.DialMenu()->actions().size(), 1);
    // No number has been typed yet, so the clear button checked below must be disabled.
    EXPECT_FALSE(form.DialNumberPresent());
    EXPECT_EQ(form.DialNumberItem()->accessibleName(), Shipped("MNFRM_NewCall"));
    EXPECT_FALSE(form.Button("barbtnClearDialNum")->isEnabled());
    EXPECT_NE(form.Legend(), nullptr);
    EXPECT_FALSE(form.Legend()->isVisible());

    // The commander's first mask report reaches the toolbar: nothing selected, nothing to answer.
    QApplication::processEvents();
    EXPECT_FALSE(form.Button("barbtnAnswer")->isEnabled());
    EXPECT_TRUE(HasThread("BLFListener"));
    // SaveArtefact returns the path it wrote; an empty result means no image was saved.
    EXPECT_FALSE(SaveArtefact(form, QStringLiteral("main_window_populated")).isEmpty());
}

TEST_F(MainFormSimTest, BothToolbarsFitInRowZeroAtTheDefaultWidthInTheBarFont)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    TMainForm& form = Open();
    ASSERT_EQ(FatalBox(), nullptr);
    // After resizing to the default client size, the assertion confirms the window really took
    // that width, so the row checks below measure the intended layout.
    form.resize(TMainForm::kClientWidth, TMainForm::kClientHeight);
    QApplication::processEvents();
    ASSERT_EQ(form.width(), TMainForm::kClientWidth);

    auto* general = form.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    auto* dialing = form.findChild<QToolBar*>(QStringLiteral("DialingToolbar"));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(dialing, nullptr);
    for (QToolBar* bar : {general, dialing}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        EXPECT_EQ(form.toolBarArea(bar), Qt::TopToolBarArea);
        EXPECT_FALSE(form.toolBarBreak(bar));
        // Both bars must share the general bar's y, i.e. sit in one row with no toolbar break.
        EXPECT_EQ(bar->y(), general->y()) << "one row";
        EXPECT_EQ(bar->font().pixelSize(), 11);
        EXPECT_EQ(bar->font().family(), look::BarFont().family());
        // Nothing sits behind an overflow button.
        for (auto* extension : bar->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(extension->isVisible());
        for (QAction* action : bar->actions()) {
            if (!action->isSeparator()) {
                EXPECT_TRUE(bar->widgetForAction(action)->isVisible()) << action->objectName().toStdString();
            }
        }
    }
    const QWidget* answer = general->widgetForAction(form.Button("barbtnAnswer"));
    EXPECT_EQ(answer->font().pixelSize(), 11);
    // QFontInfo reports the font actually resolved, so this catches a requested 11-pixel size that
    // the platform substitutes.
    EXPECT_EQ(QFontInfo(answer->font()).pixelSize(), 11);
    EXPECT_TRUE(form.DialNumberItem()->isVisible()) << "the receptionist sees the number Dial dials";
    EXPECT_TRUE(dialing->widgetForAction(form.Button("barbtnClearDialNum"))->isVisible());
    // The dialing bar's right edge must lie inside the window, e.g. at most 1015 when the width is
    // 1016.
    EXPECT_LE(dialing->geometry().right(), form.width() - 1);
    EXPECT_FALSE(SaveArtefact(form, QStringLiteral("main_window_toolbars_1016")).isEmpty());
}

TEST_F(MainFormSimTest, EscapeFoldsAnUnfoldedToolbarOverflowBack)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    TMainForm& form = Open();
    ASSERT_EQ(FatalBox(), nullptr);
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // A width of 420 is too narrow for the general bar, which forces its overflow button to
    // appear.
    form.resize(420, TMainForm::kClientHeight);
    QApplication::processEvents();
    auto* bar = form.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    ASSERT_NE(bar, nullptr);
    auto* overflow = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(overflow, nullptr);
    ASSERT_TRUE(overflow->isVisible()) << "the bar is too narrow for its buttons";

    // Clicking the overflow button unfolds the hidden actions, which shows as the button being
    // checked.
    QTest::mouseClick(overflow, Qt::LeftButton);
    ASSERT_TRUE(overflow->isChecked()) << "unfolded";
    // Escape is sent to the form rather than to the button, so the form itself must fold the
    // overflow back.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(overflow->isChecked()) << "folded back";
    // Folded, Escape unfolds nothing.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(overflow->isChecked());
}

TEST_F(MainFormSimTest, CloseTakesEverythingDownInOrderAndSavesTheLayout)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    TMainForm& form = Open();
    ASSERT_EQ(FatalBox(), nullptr);
    // Opening About gives one child dialog, so the close can be checked for closing open dialogs
    // first.
    form.barbtnAboutClick();
    EXPECT_EQ(form.OpenChildDialogs(), 1u);
    // The journal length before the close marks where the close's own entries begin.
    const std::size_t closing = journal_.size();
    form.close();

    EXPECT_FALSE(form.IsActive());
    EXPECT_EQ(form.OpenChildDialogs(), 0u) << "open dialogs are closed first";
    EXPECT_FALSE(HasThread("BLFListener")) << "the busy-lamp client's threads are joined";
    EXPECT_FALSE(HasThread("BLFUserInfoDeco"));
    EXPECT_EQ(form.Legend(), nullptr);
    const Journal closed(journal_.begin() + static_cast<long>(closing), journal_.end());
    // Each pane has its viewer removed and is stopped in pane order; myCalls and lines are deleted
    // straight away, the others have their model cleared and are deleted only at the end. The
    // agents viewer goes before the queue pane's, and its model is cleared after the queues model.
    const Journal expected = {
        "removeViewer myCalls",   "stop myCalls",         "delete myCalls",
        "removeViewer lines",     "stop lines",           "delete lines",
        "removeViewer phoneExts", "stop phoneExts",       "clearModel phoneExts",
        "removeViewer autoAtts",  "stop autoAtts",        "clearModel autoAtts",
        "removeViewer pkgOrbs",   "stop pkgOrbs",         "clearModel pkgOrbs",
        "removeViewer acdAgents", "removeViewer callQs",  "stop callQs",
        "clearModel callQs",      "clearModel acdAgents", "removeViewer callMons",
        "stop callMons",          "clearModel callMons",  "removeViewer histCalls",
        "stop histCalls",         "clearModel histCalls", "removeViewer actCalls",
        "stop actCalls",          "clearModel actCalls",  "delete phoneExts",
        "delete autoAtts",        "delete pkgOrbs",       "delete acdAgents",
        "delete callQs",          "delete callMons",      "delete histCalls",
        "delete actCalls",
    };
    EXPECT_EQ(closed, expected);
    // A second close changes nothing.
    form.close();
    // The count still equals the entries from the first close, so a repeated close logs nothing.
    EXPECT_EQ(journal_.size(), closing + expected.size());

    const std::string config = ConfigText(site_);
    // These keys show that the close wrote the pane sizes, the outside-lines flag and the window
    // position to config.ini.
    for (const char* key : {"MyCallsHeight: ", "MyCallsWidth: ", "HasOutsideLines: true", "WinStateLeft: "})
        EXPECT_NE(config.find(key), std::string::npos) << key;
    // Destroying the form inside the test keeps its teardown within the test body, before the
    // fixture's site goes.
    form_.reset();
}

TEST_F(MainFormSimTest, WithoutActiveCallsOrSupervisionTheTabsAndFramesFollow)
{
    dvsim::SiteShape shape = SmallSite();
    site_.Start(shape, 1);  // user 2 supervises no queue
    // Hiding active calls for this user is what removes the actCalls pane and its tab below.
    site_.Server()->EditSite(
        [](dvsim::Site& site) { site.users[1].activeCallsViewable = dvsim::activecalls::kHidden; });
    ASSERT_TRUE(site_.Login());
    // The only tab chosen last time is not available here.
    {
        AppKeyValStore store;
        std::string name;
        ASSERT_TRUE(GetTabName(kTabActCall, name));
        store.SetString(kSelectedTabsKey, name);
    }
    TMainForm& form = Open();
    ASSERT_EQ(FatalBox(), nullptr);
    EXPECT_EQ(panes_.count("actCalls"), 0u);
    EXPECT_EQ(panes_.count("acdAgents"), 0u);
    EXPECT_NE(std::find(journal_.begin(), journal_.end(), "callQs without agents"), journal_.end());
    // Six tabs: the seven of the full start minus active calls, whose pane was never made.
    EXPECT_EQ(form.TabMap().size(), 6u);
    EXPECT_EQ(form.TabMap().count(kTabActCall), 0u);
    // The one saved tab does not exist here, so the switchboard shows none, index -1.
    EXPECT_EQ(form.Switchboard()->SelectedIndex(), -1) << "no tab shown";
    // Without agents the queue pane is still built, started and filled, as "callQs without agents"
    // in the journal shows.
    EXPECT_TRUE(Pane("callQs").Started());
    EXPECT_EQ(Pane("callQs").Listed(), static_cast<int>(shape.callQueues));
}

TEST_F(MainFormSimTest, AServerWithoutACDStatusShowsItsMessageAndBuildsNothing)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    // The fault is set after login, so only the form's own request for ACD status hits it.
    site_.Server().SetFault("rpc-404=20");
    TMainForm& form = Open();
    QMessageBox* box = FatalBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Not able to obtain ACD information from this server."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Incompatible server version"));
    // An empty journal shows the failure came before any pane was made, so there is nothing to
    // tear down.
    EXPECT_TRUE(journal_.empty()) << "no pane was made";
    EXPECT_FALSE(form.IsActive());
    EXPECT_EQ(form.StartFailure(), "Not able to obtain ACD information from this server.") << "the program fails";
    EXPECT_FALSE(HasThread("BLFListener"));
    // The log must hold an Error entry in the Main log starting with this text, which carries the
    // exception's ID.
    EXPECT_TRUE(LoggedStartingWith(site_.Env().Home().DataDir(), "Main", "Error",
                                   "TMainForm::FormShow(): caught exception ([ID: 1234"));
    SaveArtefact(*box, QStringLiteral("main_window_acd_failure"));
}

TEST_F(MainFormSimTest, AServerGoneAtTheACDStatusIsToldAsNotReachable)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    // The server stops after login, so login succeeds and the first request to fail is the form's
    // ACD status query.
    site_.Server()->Stop();
    TMainForm& form = Open();
    QMessageBox* box = FatalBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("The server could not be reached for its ACD information."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Server not reachable"));
    EXPECT_TRUE(journal_.empty()) << "no pane was made";
    EXPECT_FALSE(form.IsActive());
    EXPECT_EQ(form.StartFailure(), "The server could not be reached for its ACD information.");
    SaveArtefact(*box, QStringLiteral("main_window_acd_unreachable"));
    // Accepting the box lets the window close; the wait allows up to five seconds for it to hide.
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000)) << "the window closes";
    // A failed start must not write the layout, so no pane size appears in config.ini.
    EXPECT_EQ(ConfigText(site_).find("MyCallsWidth"), std::string::npos) << "a failed start saves no layout";
}

TEST_F(MainFormSimTest, ADamagedFavouritesFileIsToldOnceWithWhereItsCopyIs)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    const std::string path = site_.Env().Home().File("favorites.xml");
    // An older copy already sits at the .bad name, so the set-aside copy is expected at .bad.1
    // rather than overwriting it.
    std::ofstream(path + ".bad") << "an earlier damaged copy";
    // The XML is cut off with its elements left open, so the favourites file cannot be parsed.
    std::ofstream(path) << "<Favorites><Extensions><ID>201</ID>";
    TMainForm& form = Open();
    ASSERT_EQ(FatalBox(), nullptr) << FatalBox()->text().toStdString();
    EXPECT_TRUE(form.IsActive());
    // Exactly one box must appear, so the damage is reported once, not once per reader of the
    // file.
    const QList<QMessageBox*> boxes = form.findChildren<QMessageBox*>(QStringLiteral("FavsSetAsideBox"));
    ASSERT_EQ(boxes.size(), 1);
    // The message must end with a newline followed by the full path of the new copy.
    EXPECT_TRUE(boxes[0]->text().endsWith(QString::fromStdString("\n" + path + ".bad.1")))
        << boxes[0]->text().toStdString();
    SaveArtefact(*boxes[0], QStringLiteral("main_window_favourites_set_aside"));
    boxes[0]->accept();
}

TEST_F(MainFormSimTest, AFailureAfterThePanesWereBuiltTearsThemDown)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    // A reload that failed leaves no configuration: the busy-lamp client cannot learn where to listen.
    MapConfigSource failing;
    failing.loads = false;
    // Load returns non-zero when the source does not load, which leaves the site without
    // configuration before the form starts.
    ASSERT_NE(site_.Config()->Load(failing, "user", "digest", site_.Server().Address(), false, ""), 0);
    TMainForm& form = Open();
    QMessageBox* box = FatalBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), Shipped("MNFRM_FatalError"));
    EXPECT_EQ(box->windowTitle(), Shipped("MNFRM_ErrorCaption"));
    EXPECT_FALSE(form.IsActive());
    EXPECT_EQ(QString::fromStdString(form.StartFailure()), Shipped("MNFRM_FatalError"));
    // Deletion entries prove the panes were first built and then torn down after the failure.
    EXPECT_NE(std::find(journal_.begin(), journal_.end(), "delete phoneExts"), journal_.end());
    EXPECT_NE(std::find(journal_.begin(), journal_.end(), "delete myCalls"), journal_.end());
    // No tab outlives the failure; the map is emptied along with the panes.
    EXPECT_EQ(form.TabMap().size(), 0u);
    EXPECT_TRUE(LoggedStartingWith(site_.Env().Home().DataDir(), "Main", "Error",
                                   "TMainForm::startBLFListening(): Unable to get Server IP Address"));
    box->accept();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 5000));
    EXPECT_EQ(ConfigText(site_).find("MyCallsWidth"), std::string::npos);
}

TEST_F(MainFormSimTest, WithoutThePhoneLinkCallbacksTheStartStops)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    // Opening without callbacks must fail before any pane is made, as the empty journal shows.
    TMainForm& form = Open(false);
    QMessageBox* box = FatalBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), Shipped("MNFRM_FatalError"));
    EXPECT_TRUE(journal_.empty());
    EXPECT_TRUE(
        LoggedStartingWith(site_.Env().Home().DataDir(), "Main", "Error", "TMainForm::FormShow(): caught exception ("));
    const std::string log = LogFileText(site_.Env().Home().DataDir());
    EXPECT_NE(log.find("No PhoneControlCBMgr has been set.  So unable to register for PCP callback msgs."),
              std::string::npos);
    // Closing after a failed start must still succeed, with nothing left to take down.
    form.close();
}

TEST_F(MainFormSimTest, TheProgramsOwnPanesStartTheWindowWhateverPanesExist)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    // CreateMainForm builds the program's real panes in place of TestPanes, so nothing is
    // journalled and only the form's own accessors are checked.
    std::unique_ptr<TMainForm> form = CreateMainForm(&site_.Callbacks(), true);
    form->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form->IsStarting(); }, MainWindowSite::kPatienceMs));
    EXPECT_EQ(form->findChild<QMessageBox*>(QStringLiteral("FatalErrorBox")), nullptr);
    EXPECT_TRUE(form->IsActive());
    EXPECT_GT(form->PhoneExts().Elements().size(), 0u) << "models are filled with or without their panes";
    // Eight tabs here versus seven with test panes: every pane of the program exists, favourites
    // included.
    EXPECT_EQ(form->TabMap().size(), 8u) << "every pane of the program exists";
    EXPECT_TRUE(form->Layout()->LinesBorder()->HasContent());
    EXPECT_TRUE(form->Layout()->MyCallsBorder()->HasContent());
    EXPECT_TRUE(form->HasOutsideLines());
    EXPECT_TRUE(form->Layout()->OutsideLinesGroup()->isVisible());
    // The outside-lines group must be at least kMinOutsideLinesHeight tall once it is shown.
    EXPECT_GE(form->Layout()->OutsideLinesGroup()->height(), MainFormLayout::kMinOutsideLinesHeight)
        << "the lines group comes with room of its own";
    EXPECT_FALSE(SaveArtefact(*form, QStringLiteral("main_window_program_panes")).isEmpty());
    form->close();
    // Closing joins the busy-lamp listener thread, so it must be gone once close returns.
    EXPECT_FALSE(HasThread("BLFListener"));
}

}  // namespace

namespace {

TEST_F(MainFormSimTest, SwitchboardOptionsChangeTheShownTabsButNoFrame)
{
    site_.Start(SmallSite());
    ASSERT_TRUE(site_.Login());
    TMainForm& form = Open();
    ASSERT_EQ(FatalBox(), nullptr);
    form.barbtnSwbOptsClick();
    auto* options = form.findChild<TSwbOptsForm*>(QStringLiteral("SwbOptsForm"));
    ASSERT_NE(options, nullptr);
    // The options dialog offers favourites as checked even though the test panes build no
    // favourites frame.
    EXPECT_TRUE(options->TabBox(kTabFav)->isChecked()) << "available, whether or not its pane is built";
    options->TabBox(kTabAutoAtt)->setChecked(false);
    options->TabBox(kTabHist)->setChecked(false);
    // The journal length before OK lets the check below show that applying the options made no
    // pane calls.
    const std::size_t before = journal_.size();
    QTest::mouseClick(options->OkButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.OpenChildDialogs() == 0; }, 5000));

    EXPECT_EQ(journal_.size(), before) << "no frame made, stopped or deleted";
    // The tab map keeps all seven frames; only which tabs are shown changes.
    EXPECT_EQ(form.TabMap().size(), 7u);
    // Five tabs shown now: extensions, orbits, queues, monitors, active calls.
    EXPECT_NO_THROW(form.Switchboard()->SelectTab(4));
    EXPECT_THROW(form.Switchboard()->SelectTab(5), AppError);
    TabSelection saved;
    // The new selection is written to the store, so reading it back shows the two unchecked tabs
    // left out and the directory tab kept.
    LoadSelectedTabs(saved);
    EXPECT_FALSE(form.hasSwbTab(saved, kTabAutoAtt));
    EXPECT_FALSE(form.hasSwbTab(saved, kTabHist));
    EXPECT_TRUE(form.hasSwbTab(saved, kTabDir));
}

TEST(MainFormDialPadReports, ARecordIsFreedEvenWithoutADialPad)
{
    ScopedDataHome home;
    // A form with no panes and no callback manager, never shown, is enough to test message
    // dispatch alone.
    TMainForm form(nullptr, MainFormPanes{});
    for (const std::uint32_t msg :
         {DialPadParams::kCallAdded, DialPadParams::kCallRemoved, DialPadParams::kCallChanged}) {
        // A call dialling out, which would open a pad: the record is taken (LeakSanitizer tells
        // when it is not freed) and nothing opens.
        auto* record = new DialPadParams{7, 1};
        // Each message passes the record's ownership to the form through the LPARAM; a return of 0
        // means the message was handled.
        EXPECT_EQ(form.DispatchWorkerMessage(msg, 0, reinterpret_cast<platform::LPARAM>(record)), 0) << std::hex << msg;
    }
    EXPECT_EQ(form.findChild<TDialPadForm*>(), nullptr);
    // No dial pad was opened, so no child dialog is counted.
    EXPECT_EQ(form.OpenChildDialogs(), 0);
}

TEST(MainFormPhoneReports, AReportReachingAnInactiveWindowIsTakenAndFreed)
{
    ScopedDataHome home;
    TMainForm form(nullptr, MainFormPanes{});
    constexpr std::uint32_t kFirstId = 100;
    // The manager numbers its stored records from kFirstId, so the first report below is stored as
    // 100 and the second as 101.
    PhoneControlCBMgr callbacks(kFirstId);
    form.SetPhoneControlCBMgr(&callbacks);
    // No main window registered: the manager stores the records and keeps them for the window.
    callbacks.NewCall(0x00E20001, "ca1", "Nora Quist", "5550142", "", false, false, 0, 5, 0);
    callbacks.CallEnded(0x00E20001, 0);
    ASSERT_FALSE(form.IsActive());
    // Both records are dispatched to an inactive form, which must still take them by ID.
    form.DispatchWorkerMessage(pccbMessageNumber(PCCBMessage::NewCall), 0, kFirstId);
    form.DispatchWorkerMessage(pccbMessageNumber(PCCBMessage::CallEnded), 0, kFirstId + 1);
    // TakeMsg returning nullptr shows the form already took and freed each record, so the manager
    // keeps none.
    EXPECT_EQ(callbacks.TakeMsg(kFirstId), nullptr);
    EXPECT_EQ(callbacks.TakeMsg(kFirstId + 1), nullptr);
}

}  // namespace
