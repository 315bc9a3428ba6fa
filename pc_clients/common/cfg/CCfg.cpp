/*
 * Wraps the C configuration manager in one C++ object. Building it sets up SRFS, the save-area
 * backend, the web client and CFG, in that order; destroying it shuts down the web client, then
 * CFG, the backend and SRFS. When a step fails, it is logged and AppError is thrown. The unwinding
 * then runs the finishers recorded so far, and because instance_ is never assigned, a later
 * GetInstance starts afresh. Load forwards to CFG_update, and the getters turn CFG's C return
 * codes into bools and references.
 */
#include "pc_clients/common/cfg/CCfg.h"

#include <functional>
#include <vector>

#include "clientlib/srfs.h"
#include "clientlib/web/web.h"
#include "pc_clients/common/cfg/WebClientSetup.h"
#include "pc_clients/common/cfg/configFile.h"
#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/AppLogger.h"

namespace {

constexpr const char* kLogSource = "Cfg";
constexpr int kSrfsChunkSize = 4096;

// The finishers of the parts set up so far, run in reverse order unless dismissed: a failed
// construction leaves nothing set up, so the next attempt can start afresh.
class TearDownOnFailure {
public:
    void Add(std::function<void()> finish) { finishers_.push_back(std::move(finish)); }
    void Dismiss() { finishers_.clear(); }
    // Finishers run last-added first, so SRFS_shutdown always runs after ConfigFile_fini.
    ~TearDownOnFailure()
    {
        for (auto it = finishers_.rbegin(); it != finishers_.rend(); ++it)
            (*it)();
    }

private:
    std::vector<std::function<void()>> finishers_;
};

// The throw leaves the constructor, so the TearDownOnFailure destructor runs the finishers of the
// steps already done.
void FailStep(const char* logLine, const char* message)
{
    AppLogger log;
    log.Error(kLogSource, "%s", logLine);
    THROW_APP_ERROR(message);
}

}  // namespace

CCfg* CCfg::instance_ = nullptr;

// If the constructor throws, the assignment never happens and instance_ stays null.
CCfg* CCfg::GetInstance(const CFG_FactoryParam* table, int count, const char* /*saveAreaName*/)
{
    if (instance_ == nullptr)
        instance_ = new CCfg(table, count);
    return instance_;
}

void CCfg::DestroyInstance()
{
    delete instance_;
    instance_ = nullptr;
}

CCfg::CCfg(const CFG_FactoryParam* table, int count)
{
    TearDownOnFailure tearDown;
    if (SRFS_init(kSrfsChunkSize) != 0)
        FailStep("CCfg::CCfg(): SRFS_init() failed\n", "SRFS_init() failed");
    tearDown.Add([] { SRFS_shutdown(); });
    // Without a file name the save area's file is switched off.
    if (ConfigFile_init(nullptr) != 0)
        FailStep("CCFg::CCfg(): ConfigFile_init() failed\n", "ConfigFile_init() failed");
    tearDown.Add([] { ConfigFile_fini(); });
    // InitWebClient may throw too, and then only the backend and SRFS are shut down.
    InitWebClient();
    if (CFG_init(table, count, ConfigFile_read, ConfigFile_write, ConfigFile_size()) != 0)
        FailStep("CCFg::CCfg(): CFG_init() failed\n", "CFG_init() failed");
    tearDown.Add([] { CFG_fini(); });
    // Dismiss comes only after the last step, so on success the destructor of tearDown runs
    // nothing.
    tearDown.Dismiss();
}

CCfg::~CCfg()
{
    WEB_shutdown();
    CFG_fini();
    ConfigFile_fini();
    SRFS_shutdown();
}

bool CCfg::Load(const char* host, bool remote, const char* key, const char* userName, const char* digest)
{
    return CFG_update(host, remote ? 1 : 0, key, userName, digest) == 0;
}

char* CCfg::GetString(const char* name) { return CFG_getString(name); }

bool CCfg::FreeString(char* copy) { return CFG_freeString(copy) == 0; }

unsigned long CCfg::GetULong(const char* name) { return CFG_getULong(name); }

long CCfg::GetLong(const char* name) { return CFG_getLong(name); }

bool CCfg::GetBool(const char* name) { return CFG_getBool(name) != 0; }

bool CCfg::GetIpAddr(const char* name, std::uint32_t& address)
{
    CFG_IpAddr ip;
    if (CFG_getIpAddr(name, &ip) != 0)
        return false;
    address = ip.address;
    return true;
}
