#include "pc_clients/dorvane/presentation/app/DorvaneProgram.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppDataDir.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppExeFileInfo.h"
#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/blf/BLFUserLegend.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"
#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/presentation/app/CommandLine.h"
#include "pc_clients/dorvane/presentation/app/DataFolderCheck.h"
#include "pc_clients/dorvane/presentation/app/InstanceChannel.h"
#include "pc_clients/dorvane/presentation/app/SingleAppInstance.h"
#include "pc_clients/dorvane/presentation/app/StartupError.h"
#include "pc_clients/dorvane/presentation/app/WinHandleStore.h"
#include "pc_clients/dorvane/presentation/dialogs/SWBTABOPTS.h"
#include "pc_clients/dorvane/presentation/dialogs/TLoginForm.h"
#include "pc_clients/dorvane/presentation/mainwindow/TMainForm.h"
#include "pc_clients/dorvane/server/ACDQueueStatus.h"
#include "pc_clients/dorvane/server/RpcLayerSetup.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "pc_clients/dorvane/server/ServerJob.h"

namespace {

constexpr const char* kProductName = "Dorvane";
constexpr const char* kCompanyName = "Velmora";

// What the entry made on the heap and tears down after the exception box, whatever happened:
// the phone control (cleared and disconnected first), its callback manager and the time offset.
struct ShutdownTail {
    std::unique_ptr<PhoneControl> phoneControl;
    std::unique_ptr<PhoneControlCBMgr> pcCallbacks;
    bool timeDiffUp = false;
};

// What the entry holds from its taking to shut-down, declared in the order of taking: leaving the
// scope, early or normally, releases them in exactly the reverse order.
struct HeldServices {
    std::optional<AppLogger> logger;
    std::optional<SingleAppInstance> instance;
    std::optional<ServerConfig> serverConfig;
    std::optional<ACDQueueStatus> acdStatus;
    std::optional<BLFUserLegend> userLegend;
    std::optional<PhoneCtrlCmdr> commander;
    std::optional<HistCallsStore> history;
    std::optional<AppExeFileInfo> exeInfo;
    std::optional<DisplayText> displayText;
    std::optional<AppKeyValStore> settings;
    std::optional<CallRecOpts> recOpts;
    // The main window goes before the services it used, with the channel that reaches it.
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<InstanceListener> listener;
};

// Joins the threads of server jobs a closed window abandoned, before the services they may still
// use are released.
struct AbandonedJobsJoin {
    AbandonedJobsJoin() = default;
    AbandonedJobsJoin(const AbandonedJobsJoin&) = delete;
    AbandonedJobsJoin& operator=(const AbandonedJobsJoin&) = delete;
    ~AbandonedJobsJoin() { ServerJob::JoinAbandoned(); }
};

// Another instance of this user runs: bring it forward. True when this instance is to end.
bool forwardedToRunningInstance(const SingleAppInstance& instance, const ProgramFlags& flags)
{
    if (flags.allowMultAppInst || !instance.IsAnotherRunning())
        return false;
    const StoredWindow running = getStoredWindow();
    if (running.handle == 0)
        return false;
    SendToInstance(running.handle, running.token, TMainForm::kMsgBringToFront);
    return true;
}

// Runs the program to the end of its message loop; what ended the main window's start when its
// start failed (the window has shown it), else empty.
std::string runProgram(const char* commandLine, const ProgramHooks& hooks, ShutdownTail& tail)
{
    if (!AppDataDir::Init(kCompanyName, kProductName))
        throw StartupError(kAppDataDirFailure);
    std::string dataFolder;
    AppDataDir::Get().GetPath(dataFolder);
    RequireUsableDataFolder(dataFolder);
    ServerTimeDiff::Initialize();
    tail.timeDiffUp = true;

    HeldServices held;
    const AbandonedJobsJoin abandonedJobsJoin;
    held.logger.emplace();
    const ProgramFlags flags = ParseCommandLine(commandLine);
    held.instance.emplace(kProductName);
    if (forwardedToRunningInstance(*held.instance, flags))
        return {};

    held.serverConfig.emplace();
    held.acdStatus.emplace();
    held.userLegend.emplace();
    tail.phoneControl = std::make_unique<PhoneControl>();
    held.commander.emplace();
    tail.pcCallbacks = std::make_unique<PhoneControlCBMgr>();
    (*tail.phoneControl)->SetCallIdMode(0);
    (*tail.phoneControl)->SetCallback(tail.pcCallbacks.get());
    held.history.emplace();

    held.exeInfo.emplace();
    std::string folder = hooks.textsFolder;
    if (folder.empty())
        held.exeInfo->GetExeDir(folder);
    if (!DisplayText::Init(folder.c_str(), "current.lang", "current.subst"))
        throw StartupError(kDisplayTextFailure);
    held.displayText.emplace();
    if (!held.displayText->IsRepositoryValid())
        throw StartupError(kDictionaryFailure);

    held.settings.emplace();
    startWindowsSockets(hooks.socketsVersion);
    InitWebClient();
    InitRpcLayer();
    held.recOpts.emplace();

    QCoreApplication::setApplicationName(QString::fromStdString(held.displayText->GetText("DVCPP_App_Title")));
    SWBTABOPTS::initTabNames();

    if (!RunLoginDialog(tail.pcCallbacks.get(), flags.noBlfSockReuse))
        return {};
    held.mainForm = CreateMainForm(tail.pcCallbacks.get(), flags.noBlfSockReuse);
    held.listener = std::make_unique<InstanceListener>(held.mainForm->Handle(), NewInstanceToken());
    // An instance beside the one holding the lock leaves the file naming that one, which a plain
    // start is to bring forward.
    if (!held.instance->IsAnotherRunning())
        storeWinHandle(held.mainForm->Handle(), held.listener->Token());
    held.mainForm->show();
    held.logger->Info("Main", "WinMain(): main window shown, handle %u, active[%s]\n",
                      static_cast<unsigned>(held.mainForm->Handle()), held.mainForm->IsActive() ? "yes" : "no");
    QApplication::exec();
    return held.mainForm->StartFailure();
}

}  // namespace

void ShowExceptionBox(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ExceptionBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int WinMain(const char* commandLine)
{
    ProgramHooks hooks;
    hooks.exceptionBox = ShowExceptionBox;
    return WinMain(commandLine, hooks);
}

int WinMain(const char* commandLine, const ProgramHooks& hooks)
{
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    // The application's title, set as its name: the exception box reads it back as the display
    // name, which, set outright, the platform would append to every window's caption.
    QCoreApplication::setApplicationName(QString::fromUtf8(kProductName));

    ShutdownTail tail;
    std::string shown;
    std::string startFailure;
    bool failed = true;
    try {
        startFailure = runProgram(commandLine, hooks, tail);
        failed = false;
    } catch (const StartupError& error) {
        shown = error.what();
    } catch (const AppError& error) {
        // The box stays empty, as for any exception but the start-up messages; the details go to
        // the terminal, since the log may be what failed.
        std::string details;
        error.GetFullText(details);
        std::fprintf(stderr, "%s: %s\n", kProductName, details.c_str());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kProductName, error.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown exception\n", kProductName);
    }
    // The main window has shown its own failure; whoever started the program hears of it here.
    if (!startFailure.empty())
        std::fprintf(stderr, "%s: %s\n", kProductName, startFailure.c_str());
    if (failed) {
        if (!shown.empty())
            std::fprintf(stderr, "%s: %s\n", kProductName, shown.c_str());
        if (hooks.exceptionBox)
            hooks.exceptionBox(shown);
    }

    if (tail.phoneControl) {
        try {
            (*tail.phoneControl)->ClearCallback();
            (*tail.phoneControl)->Disconnect();
        } catch (...) {
            // Clearing failed: the disconnect is skipped, and the handle's deletion ends the link.
        }
    }
    DisplayText::Fini();
    tail.phoneControl.reset();
    tail.pcCallbacks.reset();
    if (tail.timeDiffUp)
        ServerTimeDiff::Uninitialize();
    AppDataDir::Fini();
    // A start that failed says so to whoever started the program, also when the main window's own
    // start failed after its first showing; a cancelled login is no failure.
    return failed || !startFailure.empty() ? 1 : 0;
}
