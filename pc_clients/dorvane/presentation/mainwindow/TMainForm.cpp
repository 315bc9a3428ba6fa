#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/WindowNotice.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>
#include <exception>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PagingZone.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCBMgr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStoreCBMgr.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/dialogs/TLegendForm.h"
#include "pc_clients/dorvane/presentation/frames/PageCtlTab.h"
#include "pc_clients/dorvane/presentation/frames/TPageCtlFrame.h"
#include "pc_clients/dorvane/presentation/frames/TransferCursor.h"
#include "pc_clients/dorvane/presentation/gui/MyCallsDragObj.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "pc_clients/dorvane/presentation/gui/WindowPlacement.h"
#include "pc_clients/dorvane/presentation/mainwindow/MainFormLayout.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "platform/FreeMemory.h"

namespace {

constexpr const char* kLogSource = "Main";
constexpr const char* kAcdErrorCaption = "Incompatible server version";
constexpr const char* kAcdErrorText = "Not able to obtain ACD information from this server.";
// A server that went away is no question of its version.
constexpr const char* kAcdUnreachableCaption = "Server not reachable";
constexpr const char* kAcdUnreachableText = "The server could not be reached for its ACD information.";

// A populate step or another start-up step that failed: its message is the AppError's.
void require(bool succeeded, const char* message)
{
    if (!succeeded)
        THROW_APP_ERROR(message);
}

// The server's ActiveCallsViewable value, 0 while no configuration is loaded.
std::uint8_t activeCallsViewable()
{
    std::uint8_t viewable = 0;
    ServerConfig()->GetActiveCallsViewable(viewable);
    return viewable;
}

}  // namespace

TMainForm::TMainForm(QWidget* owner, MainFormPanes panes)
    : QMainWindow(owner),
      actCalls_(activeCallsViewable()),
      makers_(std::move(panes)),
      frameSwitchboard_(new TPageCtlFrame(nullptr))
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("#MainForm"));
    setFont(look::Font());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, look::WindowBackground());
    setPalette(colours);

    layoutControl_ = new MainFormLayout(this, frameSwitchboard_);
    setCentralWidget(layoutControl_);
    buildToolbars();

    statusBar()->setObjectName(QStringLiteral("statusbar"));
    statusBar()->setFixedHeight(20);
    statusBar()->setSizeGripEnabled(false);
    statusPanel_ = new QLabel(statusBar());
    statusPanel_->setObjectName(QStringLiteral("statusPanel"));
    statusPanel_->setTextFormat(Qt::PlainText);
    statusBar()->addWidget(statusPanel_, 1);

    // The client size holds the toolbars and the status bar.
    resize(kClientWidth, kClientHeight);
}

TMainForm::~TMainForm()
{
    messages_.Unregister();
    FormClose();
}

std::unique_ptr<TMainForm> CreateMainForm(PhoneControlCBMgr* manager, bool noBlfSockReuse)
{
    auto form = std::make_unique<TMainForm>();
    form->SetPhoneControlCBMgr(manager);
    form->SetNoBlfSockReuse(noBlfSockReuse);
    return form;
}

void TMainForm::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    FormClose();
    // A call drag put the close off: only the close itself learns what it could not save (the calls
    // it ends included), so the window stays until it has run and then closes again to tell it.
    if (!closed_) {
        event->ignore();
        MyCallsDragObj::CancelThen(this, [this] { close(); });
        return;
    }
    if (notSavedToldAtClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TMainForm::FormShow()
{
    runStartStep([this](std::string&, std::string&) {
        checkCallRecFolder();
        setDisplayTexts();
        buildPageMenu();
        buildDialMenu();
        fetchAcdStatus();
    });
}

void TMainForm::runStartStep(const std::function<void(std::string& errorText, std::string& errorCaption)>& step)
{
    std::string errorText = DisplayText().GetText("MNFRM_FatalError");
    std::string errorCaption = DisplayText().GetText("MNFRM_ErrorCaption");
    std::string what;
    try {
        step(errorText, errorCaption);
        return;
    } catch (const AppError& error) {
        error.GetFullText(what);
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "unknown type";
    }
    try {
        AppLogger().Error(kLogSource, "TMainForm::FormShow(): caught exception (%s)\n", what.c_str());
    } catch (...) {
        // Without a log the message box still tells the user.
    }
    failStart(errorText, errorCaption);
}

void TMainForm::fetchAcdStatus()
{
    auto outcome = std::make_shared<AcdStatusOutcome>();
    acdStatusOutcome_ = outcome;
    acdStatusJob_ = std::make_unique<ServerJob>(
        "ACD status", Handle(), kMsgServerJobEnded, ++jobTickets_, [outcome](platform::Waitable&) {
            ACDQueueStatus acdStatus;
            outcome->fetched = acdStatus->GetFromServer();
            outcome->unreachable = !outcome->fetched && acdStatus->LastFetchUnreachable();
        });
}

void TMainForm::acdStatusJobEnded(std::uint32_t ticket)
{
    // The end of a job the close abandoned comes with an old ticket.
    if (!acdStatusJob_ || acdStatusJob_->Ticket() != ticket)
        return;
    acdStatusJob_.reset();
    const AcdStatusOutcome outcome = *acdStatusOutcome_;
    runStartStep([this, outcome](std::string& errorText, std::string& errorCaption) {
        if (!outcome.fetched) {
            errorCaption = outcome.unreachable ? kAcdUnreachableCaption : kAcdErrorCaption;
            errorText = outcome.unreachable ? kAcdUnreachableText : kAcdErrorText;
            THROW_APP_ERROR(errorText.c_str());
        }
        runStartSteps();
    });
}

void TMainForm::runStartSteps()
{
    active_ = true;

    cmdrCallbacks_ = std::make_unique<PhoneCtrlCmdrCBMgr>(Handle());
    PhoneCtrlCmdr commander;
    commander->SetCallback(cmdrCallbacks_.get());

    if (pcCallbacks_ == nullptr)
        THROW_APP_ERROR("No PhoneControlCBMgr has been set.  So unable to register for PCP callback msgs.\n");
    pcCallbacks_->SetMainWindow(Handle());

    histCallbacks_ = std::make_unique<HistCallsStoreCBMgr>(Handle());
    HistCallsStore store;
    store->SetCallback(histCallbacks_.get());

    myCallsCallbacks_ = std::make_unique<MyCallsCBMgr>(Handle());
    myCalls_.SetCallback(myCallsCallbacks_.get());

    if (makers_.dialPad)
        dialPad_ = makers_.dialPad(*this);
    attachMyCallsFrame(dialPad_.manager);
    attachLinesFrame();
    createSwitchboard();

    SWBTABOPTS::DisplayOptions display;
    SWBTABOPTS::LoadDisplayOptions(display);
    if (dialPad_.setEnabled)
        dialPad_.setEnabled(display.empty() || display.front());

    require(startBLFListening(), "Unable to start BLF listening");
    require(populateExts(), "Unable to populate extensions");
    require(populateOutsideLines(hasOutsideLines_), "Unable to populate outside lines");
    require(populatePkgOrbits(), "Unable to populate parking orbits");
    require(populateAutoAtts(), "Unable to populate auto attendants");
    require(populateCallQs(), "Unable to populate call queues");
    require(populateCallMons(), "Unable to populate call monitors");
    require(populateHistCalls(), "Unable to populate call history");
    require(populateFavs(), "Unable to populate favorites");
    require(populateACDs(), "Unable to populate ACDs");
    // Every node the window shows is registered by now.
    blfListener_->NodesRegistered();

    restoreWindowState();
    loadLayoutSettings(hasOutsideLines_);
    makeDialNumberGlyph();
    showDialNumber({});
    recordAllowed_ = ServerConfig()->GetRecordAllowed();
    legend_ = new TLegendForm(this);
    started_ = true;
    // The download and the population are done: what they used and freed need not stay resident.
    platform::ReturnFreeMemory();
    LogSafely(
        [](AppLogger& log) { log.Info(kLogSource, "TMainForm::runStartSteps(): the main window has started\n"); });
}

void TMainForm::failStart(const std::string& text, const std::string& caption)
{
    startFailure_ = text;
    // The window is done for: everything it built goes at once, so that no worker report reaches
    // a half-built window while the message waits, and the half-built layout is not saved.
    FormClose();
    QMessageBox* box = MakeWindowNotice(this, QMessageBox::Critical, caption, text, "FatalErrorBox");
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QDialog::finished, this, [this] { close(); });
    box->open();
}

void TMainForm::FormClose()
{
    if (closed_)
        return;
    // A call drag runs a nested loop with the my-calls pane on the stack: the drag ends first, and
    // the window comes down once that loop has returned. Meanwhile no report is acted on.
    if (MyCallsDragObj::InFlight()) {
        active_ = false;
        LogSafely([](AppLogger& log) {
            log.Debug(kLogSource, "TMainForm::FormClose(): a call drag is in flight -- it ends first\n");
        });
        MyCallsDragObj::CancelThen(this, [this] { FormClose(); });
        return;
    }
    closed_ = true;
    acdStatusJob_.reset();
    // Nothing the window opened may outlive what it is about to take down.
    if (dialPad_.close)
        dialPad_.close();
    closeChildDialogs();

    active_ = false;
    blfListener_.reset();
    blfCallbacks_.reset();
    if (cmdrCallbacks_) {
        PhoneCtrlCmdr commander;
        commander->ClearCallback();
    }
    if (pcCallbacks_ != nullptr && shown_)
        pcCallbacks_->ClearMainWindow();
    delete legend_.data();
    cmdrCallbacks_.reset();
    detachMyCallsFrame();
    myCalls_.SetCallback(nullptr);
    myCallsCallbacks_.reset();
    if (histCallbacks_) {
        HistCallsStore store;
        // The last chance to write what a full disk refused, the calls just ended included; what
        // is still refused is told by the close.
        store->WriteUnsaved();
        histLeftUnsaved_ = store->Unsaved();
        store->ClearCallback();
        histCallbacks_.reset();
        histSaveRetry_.reset();
    }
    detachLinesFrame();
    destroySwitchboard();
    if (dialPad_.destroy)
        dialPad_.destroy();
    dialPad_ = {};
    clearDialMenuApps();
    clearPagingZones();
    // Only a window that finished its start has a layout worth keeping.
    if (started_) {
        saveLayoutSettings();
        saveWindowState();
    }
    setHandCursor(false);
}

void TMainForm::adoptChild(QDialog* dialog) { childDialogs_.emplace_back(dialog); }

void TMainForm::openChild(QDialog* dialog, std::function<void(int result)> finished)
{
    adoptChild(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [finished = std::move(finished)](int result) {
        if (finished)
            finished(result);
    });
    dialog->open();
}

void TMainForm::closeChildDialogs()
{
    // Rejected now, deleted later: a handler of the dialog (or a browser it opened) may be on the
    // stack below this close.
    for (QPointer<QDialog>& dialog : childDialogs_) {
        if (dialog) {
            dialog->disconnect(this);
            dialog->reject();
            dialog->deleteLater();
        }
    }
    childDialogs_.clear();
}

std::size_t TMainForm::OpenChildDialogs() const
{
    std::size_t open = 0;
    for (const QPointer<QDialog>& dialog : childDialogs_)
        open += dialog ? 1 : 0;
    return open;
}

void TMainForm::setHandCursor(bool hand)
{
    // The my-calls pane's popup starts transfers too: the pointer is the application's, not ours.
    if (hand)
        ShowTransferCursor();
    else
        HideTransferCursor();
}

void TMainForm::restoreWindowState() { RestoreWindowPlacement(this); }
void TMainForm::saveWindowState() { SaveWindowPlacement(this); }
