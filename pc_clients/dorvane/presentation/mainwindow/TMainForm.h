#pragma once
// The one main window: toolbar, my-calls and outside-lines panes, the tabbed switchboard and the
// status bar. It owns the models, the GUI side's callback managers, the busy-lamp client, the dial
// pad manager, the panes and the legend window.
//
// Life cycle: constructed after a successful login (CreateMainForm); FormShow at the first show
// fetches the ACD status as a server job (the window paints and closes meanwhile), and when it
// has come registers for every worker report, builds the panes, starts the busy-lamp client and
// fills the models; FormClose (the close event, once) takes it all down
// again in order. A failure in FormShow shows its message and closes the window, which ends the
// program (as a failed start: StartFailure). The close says what it could not save: in boxes, one
// at a time, for a close the user asked for, in the log and on standard error always; a close that
// a call drag put off says it once the drag has ended and the close has run.
//
// Worker reports arrive as window messages on the GUI thread and go to DispatchWorkerMessage
// (TMainFormDispatch.cpp); every report that carries a record is ignored while the active flag is
// clear, and stays with its callback manager.
//
// Threads: GUI thread only.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/HistCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgentsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ActCallsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AutoAttsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallMonsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/LinesMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PkgOrbsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMaster.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/routing/BLFRouter.h"
#include "pc_clients/dorvane/presentation/dialogs/SWBTABOPTS.h"
#include "pc_clients/dorvane/presentation/dialogs/TLegendForm.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "pc_clients/dorvane/presentation/gui/WindowMessageBinding.h"
#include "pc_clients/dorvane/presentation/mainwindow/SwitchboardPane.h"
#include "pc_clients/dorvane/presentation/mainwindow/ToolbarRules.h"
#include "pc_clients/dorvane/server/ServerJob.h"
#include "platform/WindowMessages.h"

class BLFNCListener;
class BLFNCListenerCBMgr;
class HistCallsStoreCBMgr;
class MainFormLayout;
class MyCallsCBMgr;
class PageCtlTab;
class PagingZone;
class PhoneControlCBMgr;
class PhoneCtrlCmdrCBMgr;
class QAction;
class QDialog;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;
class StationCallApp;
class TPageCtlFrame;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 1016;
    static constexpr int kClientHeight = 665;
    static constexpr int kDialNumberWidth = 120;
    static constexpr int kDialNumberHeight = 20;
    static constexpr int kTabWidth = 90;

    // The form from its design, the models constructed, every pointer, list and flag clear.
    explicit TMainForm(QWidget* owner = nullptr, MainFormPanes panes = ProgramPanes());
    ~TMainForm() override;

    void SetPhoneControlCBMgr(PhoneControlCBMgr* manager) { pcCallbacks_ = manager; }
    void SetNoBlfSockReuse(bool noReuse) { noBlfSockReuse_ = noReuse; }

    platform::WindowHandle Handle() const { return messages_.Handle(); }
    bool IsActive() const { return active_; }
    // True from the first show until the ACD status has come (or the window has closed).
    bool IsStarting() const { return acdStatusJob_ != nullptr; }
    bool HasOutsideLines() const { return hasOutsideLines_; }
    // What ended the window's start (the text its box showed); empty while none did.
    const std::string& StartFailure() const { return startFailure_; }
    // The coming close ends the program and nobody may be asked to wait for it (an ending
    // signal): what it cannot save is logged and written to standard error instead of shown.
    void SetClosingForProgramEnd() { closingForProgramEnd_ = true; }

    // The models, for the panes' makers (and the tests).
    MyCallsMaster& MyCalls() { return myCalls_; }
    LinesMaster& Lines() { return lines_; }
    PhoneExtsMaster& PhoneExts() { return phoneExts_; }
    AutoAttsMaster& AutoAtts() { return autoAtts_; }
    PkgOrbsMaster& PkgOrbs() { return pkgOrbs_; }
    CallQsMaster& CallQs() { return callQs_; }
    ACDAgentsMaster& ACDAgents() { return acdAgents_; }
    CallMonsMaster& CallMons() { return callMons_; }
    HistCallsMaster& HistCalls() { return histCalls_; }
    ActCallsMaster& ActCalls() { return actCalls_; }
    FavsMaster& Favs() { return favs_; }

    // Components.
    MainFormLayout* Layout() const { return layoutControl_; }
    TPageCtlFrame* Switchboard() const { return frameSwitchboard_; }
    QAction* Button(const char* name) const;
    QMenu* DialMenu() const { return barPopupMenuDial_; }
    QMenu* PageMenu() const { return barPopupMenuPage_; }
    QMenu* OptionsMenu() const { return barPopupMenuOpts_; }
    QLabel* StatusPanel() const { return statusPanel_; }
    QLabel* DialNumberItem() const { return barlbDialNumber_; }
    TLegendForm* Legend() const { return legend_; }
    const PaneHooks& SwitchboardPane(SWBTABOPTS::SwbTabID id) const { return swbPanes_[static_cast<std::size_t>(id)]; }
    const PaneHooks& ACDAgentsPane() const { return acdAgentsPane_; }
    const std::map<SWBTABOPTS::SwbTabID, std::unique_ptr<PageCtlTab>>& TabMap() const { return tabMap_; }
    int PageButtonTag() const { return pageTag_; }
    bool DialNumberPresent() const { return dialNumberPresent_; }
    std::size_t OpenChildDialogs() const;

    // The worker messages (the commander's, the phone link's, the busy-lamp field's, the stores'
    // and the my-calls pane's); anything else returns 0 untouched.
    platform::LRESULT DispatchWorkerMessage(std::uint32_t msg, platform::WPARAM wParam, platform::LPARAM lParam);
    // Sent by a second instance of the program: the window comes to the front.
    static constexpr std::uint32_t kMsgBringToFront = 0x8091;

    // Toolbar (also the commander's reports through the dispatch).
    void UpdatedValidCmds(std::uint32_t mask);
    void showDialNumber(const std::string& text);
    void SetRecordAllowed(bool allowed) { recordAllowed_ = allowed; }

    // Toolbar and menu handlers.
    void barbtnAnswerClick();
    void barbtnReleaseClick();
    void barbtnHoldResumeClick();
    void barbtnParkClick();
    void barbtnXfrClick();
    void barbtnXfrToVmailClick();
    void barbtnCancelXfrClick();
    void barbtnDSSClick();
    void barbtnRecordClick();
    void barbtnDialClick(int tag);
    void barbtnPageClick(int tag);
    void barbtnClearDialNumClick();
    void barbtnHelpClick();
    void barbtnDorvaneHelpClick();
    void barbtnAboutClick();
    void barbtnLegendClick();
    void barbtnOptionsClick();
    void barbtnCallRecOptsClick();
    void barbtnSwbOptsClick();
    void barbtnFavsSelClick();

    // The help document beside the program.
    static std::string HelpFilePath();

    // The available switchboard tabs: 0 to 5, 6 when the server lets the user view active calls, 7.
    static void getAvailableSwbTabs(SWBTABOPTS::TabSelection& tabs);
    static bool hasSwbTab(const SWBTABOPTS::TabSelection& tabs, SWBTABOPTS::SwbTabID id);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The worker messages' handlers (TMainFormDispatch.cpp); id: the record's id in its store.
    void CmdrRmCmdParam(std::uint32_t id);
    void CmdrAddCmdParam(std::uint32_t id);
    void CmdrDeletedXfrCmd();
    void PCPConnectionClosed(std::uint32_t id);
    void PCPNewCall(std::uint32_t id);
    void PCPCallEnded(std::uint32_t id);
    void PCPCallerIDUpdate(std::uint32_t id);
    void PCPCallStateUpdate(std::uint32_t id);
    void PCPVoiceMessagesUpdate(std::uint32_t id);
    void PCPTimeUpdate(std::uint32_t id);
    void BringToFront();
    void AddHistCall(std::uint32_t id);
    void DeleteHistCall(std::uint32_t id);
    void RecCallHasEnded(std::uint32_t id);
    void HistCallsNotSaved(std::uint32_t id);

    // Life cycle.
    void FormShow();
    void FormClose();
    // Runs a start step; a step that throws shows the message it chose and closes the window.
    void runStartStep(const std::function<void(std::string& errorText, std::string& errorCaption)>& step);
    void fetchAcdStatus();
    void acdStatusJobEnded(std::uint32_t ticket);
    void runStartSteps();
    void failStart(const std::string& text, const std::string& caption);
    // Saves the settings and says what the close could not save (TMainFormCloseNotices.cpp); true
    // when boxes tell the user, after which the window closes. Only after FormClose has run.
    bool notSavedToldAtClose();
    void closeChildDialogs();
    // The hand-point cursor of a pending transfer, or the default one.
    void setHandCursor(bool hand);
    // Opens a child dialog without a nested loop; it is deleted when it finishes, and closed
    // first when the window closes.
    void openChild(QDialog* dialog, std::function<void(int result)> finished = {});
    // Takes a dialog that opened itself (deleted when it closes) as a child dialog, so that it is
    // closed when the window closes.
    void adoptChild(QDialog* dialog);

    // Layout and texts.
    void buildToolbars();
    void foldOverflowOnEscape();
    QAction* addButton(QToolBar* bar, const char* name, void (TMainForm::*handler)());
    QToolButton* addMenuButton(QToolBar* bar, QAction* action, QMenu* menu);
    void setDisplayTexts();
    void setStatusText();
    void loadLayoutSettings(bool hasOutsideLines);
    void saveLayoutSettings();
    void restoreWindowState();
    void saveWindowState();

    // Menus and the dial-number field.
    void buildPageMenu();
    void buildDialMenu();
    void clearDialMenuApps();
    void clearPagingZones();
    void makeDialNumberGlyph();
    void addCommand(std::uint32_t command);

    // Population and the switchboard.
    void checkCallRecFolder();
    bool startBLFListening();
    void warnBusyLampsWithoutKey();
    bool populateExts();
    bool populateOutsideLines(bool& hasOutsideLines);
    bool populatePkgOrbits();
    bool populateAutoAtts();
    bool populateCallQs();
    bool populateCallMons();
    bool populateHistCalls();
    bool populateFavs();
    bool populateACDs();
    void addNodes(const std::vector<std::uint32_t>& nodeIds);
    void attachMyCallsFrame(DialPadMgr* dialPadMgr);
    void attachLinesFrame();
    void detachMyCallsFrame();
    void detachLinesFrame();
    void createSwitchboard();
    void destroySwitchboard();
    PaneHooks& pane(SWBTABOPTS::SwbTabID id) { return swbPanes_[static_cast<std::size_t>(id)]; }
    static void detachPane(PaneHooks& pane);
    static void deletePane(PaneHooks& pane);

    // The models, constructed in this order and destroyed in the reverse.
    MyCallsMaster myCalls_;
    LinesMaster lines_;
    PhoneExtsMaster phoneExts_;
    AutoAttsMaster autoAtts_;
    PkgOrbsMaster pkgOrbs_;
    CallQsMaster callQs_;
    ACDAgentsMaster acdAgents_;
    CallMonsMaster callMons_;
    HistCallsMaster histCalls_;
    ActCallsMaster actCalls_;
    FavsMaster favs_;
    // Hands each busy-lamp report the dispatch takes to the models above.
    BLFRouter blfRouter_{{myCalls_, phoneExts_, lines_, pkgOrbs_, callQs_, callMons_, acdAgents_, actCalls_, favs_}};

    MainFormPanes makers_;
    PhoneControlCBMgr* pcCallbacks_ = nullptr;
    std::unique_ptr<PhoneCtrlCmdrCBMgr> cmdrCallbacks_;
    std::unique_ptr<HistCallsStoreCBMgr> histCallbacks_;
    // While history records wait for room on the disk: tries to write them now and then.
    std::unique_ptr<QTimer> histSaveRetry_;
    std::unique_ptr<MyCallsCBMgr> myCallsCallbacks_;
    std::unique_ptr<BLFNCListenerCBMgr> blfCallbacks_;
    std::unique_ptr<BLFNCListener> blfListener_;
    DialPadHooks dialPad_;

    PaneHooks myCallsPane_;
    PaneHooks linesPane_;
    std::array<PaneHooks, SWBTABOPTS::kTabCount> swbPanes_;
    PaneHooks acdAgentsPane_;
    std::map<SWBTABOPTS::SwbTabID, std::unique_ptr<PageCtlTab>> tabMap_;
    std::vector<std::string> lineAppearanceNames_;
    std::vector<std::unique_ptr<PagingZone>> pagingZones_;
    std::vector<std::unique_ptr<StationCallApp>> dialMenuApps_;
    int pageTag_ = 0;

    bool active_ = false;
    bool hasOutsideLines_ = false;
    bool dialNumberPresent_ = false;
    bool recordAllowed_ = false;
    bool noBlfSockReuse_ = false;
    bool shown_ = false;
    bool closed_ = false;
    bool closeNoticesDone_ = false;
    bool closingForProgramEnd_ = false;
    // The history records the disk still refused when the window took its last chance to write them.
    HistUnsaved histLeftUnsaved_;
    std::string startFailure_;
    bool started_ = false;
    std::uint32_t jobTickets_ = 0;
    std::unique_ptr<ServerJob> acdStatusJob_;
    // Written by the ACD status job, read after its end.
    struct AcdStatusOutcome {
        bool fetched = false;
        // Not fetched because the server was not reached, rather than refused.
        bool unreachable = false;
    };
    std::shared_ptr<AcdStatusOutcome> acdStatusOutcome_;

    // Components.
    TPageCtlFrame* frameSwitchboard_;
    MainFormLayout* layoutControl_;
    QToolBar* generalToolbar_ = nullptr;
    QToolBar* dialingToolbar_ = nullptr;
    QMenu* barPopupMenuPage_ = nullptr;
    QMenu* barPopupMenuDial_ = nullptr;
    QMenu* barPopupMenuHelp_ = nullptr;
    QMenu* barPopupMenuOpts_ = nullptr;
    QLabel* barlbDialNumber_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    std::map<std::string, QAction*> buttons_;
    QPointer<TLegendForm> legend_;
    std::vector<QPointer<QDialog>> childDialogs_;

    // Last, so that it unregisters before anything else goes (the destructor also does it first).
    // The dial-pad records still queued then are the pane's heap objects: freed here.
    WindowMessageBinding messages_{
        [this](std::uint32_t msg, platform::WPARAM w, platform::LPARAM l) { return DispatchWorkerMessage(msg, w, l); },
        [](std::uint32_t msg, platform::WPARAM, platform::LPARAM l) {
            if (DialPadParams::IsDialPadMessage(msg))
                DialPadParams::Take(l);
            return platform::LRESULT{0};
        }};
};

// Creates the main window as the program's main window, with the phone link's callback manager
// and the no-socket-reuse flag. The caller owns it, stores its handle and runs the message loop.
std::unique_ptr<TMainForm> CreateMainForm(PhoneControlCBMgr* manager, bool noBlfSockReuse);
