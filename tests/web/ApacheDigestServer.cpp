/*
 * Runs a real Apache httpd as a child process for digest-authentication tests. The constructor
 * builds a temporary server root holding the echo CGI and a digest users file whose HA1 comes from
 * OpenSSL, then makes up to three attempts to start httpd. StartOnFreePort fills the configuration
 * template and spawns httpd in the foreground in its own process group. It then polls until the
 * port accepts a connection or the child exits. Stop ends the child, the destructor also removes
 * the folder, and problem_ keeps the last reason a start failed.
 */
#include "tests/web/ApacheDigestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/ScopedTempFolder.h"
#include "tests/web/IndependentDigest.h"

namespace {

const char kApacheBinary[] = "/usr/sbin/apache2";

void WriteFile(const std::string& path, const std::string& text, mode_t mode)
{
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

void ReplaceAll(std::string& text, const std::string& field, const std::string& value)
{
    // Each search starts again from the beginning after a replacement, so every occurrence of
    // field is replaced.
    for (std::size_t at; (at = text.find(field)) != std::string::npos;)
        text.replace(at, field.size(), value);
}

sockaddr_in LoopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, ApacheDigestServer::kAddress, &address.sin_addr);
    return address;
}

// A port that is free on the address right now.
int FreePort()
{
    // Binding to port 0 makes the kernel choose a port, which getsockname reads back. Closing the
    // probe frees the port again, so another process can take it before httpd binds; that is why
    // the constructor retries. The result is 0 when bind or getsockname fails.
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(probe);
    return port;
}

bool Answers(int port)
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(port);
    // A successful connect means something is listening. The probe is closed at once without
    // sending anything.
    bool connected = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return connected;
}

}  // namespace

bool ApacheDigestServer::Available() { return access(kApacheBinary, X_OK) == 0; }

ApacheDigestServer::ApacheDigestServer(const std::string& user, const std::string& password)
{
    char folder[] = "/tmp/dorvane-apache-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        problem_ = "no temporary folder";
        return;
    }
    root_ = folder;
    // The workers run as www-data, which must read the configuration, the users and the CGI.
    chmod(root_.c_str(), 0755);
    mkdir((root_ + "/cgi").c_str(), 0755);
    const std::string data = DORVANE_TEST_DATA "/apache";
    WriteFile(root_ + "/cgi/nph-echo", ReadFileText(data + "/nph-echo.cgi"), 0755);
    // HA1 for digest authentication is MD5 of user:realm:password in lower-case hex. It is the
    // third field of the users file line, after the user and the realm.
    const std::string ha1 = OpenSslMd5Hex(user + ":" + kRealm + ":" + password);
    WriteFile(root_ + "/digest.users", user + ":" + kRealm + ":" + ha1 + "\n", 0644);
    // Each attempt picks a fresh port, so a port taken between probing and binding costs only one
    // attempt. After three failures started_ stays false and problem_ holds the last reason.
    for (int attempt = 0; attempt < 3 && !started_; ++attempt)
        started_ = StartOnFreePort();
}

bool ApacheDigestServer::StartOnFreePort()
{
    port_ = FreePort();
    std::string config = ReadFileText(DORVANE_TEST_DATA "/apache/httpd.conf.in");
    ReplaceAll(config, "@RUN_DIR@", root_);
    ReplaceAll(config, "@ADDRESS@", kAddress);
    ReplaceAll(config, "@PORT@", std::to_string(port_));
    ReplaceAll(config, "@REALM@", kRealm);
    const std::string configPath = root_ + "/httpd.conf";
    WriteFile(configPath, config, 0644);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = root_ + "/httpd.out";
    // Standard output goes to httpd.out and standard error is duplicated onto it. A failed start
    // can then report both, together with error.log.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // posix_spawn takes non-const char* arguments, so writable strings back argv. -DFOREGROUND
    // keeps httpd in the spawned process, so pid_ is the process to wait for and to signal.
    std::string binary = kApacheBinary, flagF = "-f", flagD = "-DFOREGROUND";
    char* argv[] = {binary.data(), flagF.data(), const_cast<char*>(configPath.c_str()), flagD.data(), nullptr};
    // httpd signals its whole process group when it shuts down, so it gets a group of its own.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // A process-group id of 0 makes the child lead a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    int spawned = posix_spawn(&pid_, kApacheBinary, &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        pid_ = -1;
        problem_ = "cannot start apache2";
        return false;
    }
    // The loop polls every 20 ms for up to ten seconds. waitpid with WNOHANG notices, without
    // blocking, an httpd that exited during startup.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Answers(port_))
            return true;
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has already been reaped, so pid_ is cleared and Stop will not signal it.
            pid_ = -1;
            problem_ = "apache2 ended at start: " + ReadFileText(output) + ReadFileText(root_ + "/error.log");
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    problem_ = "apache2 did not answer within 10 s: " + ReadFileText(root_ + "/error.log");
    Stop();
    return false;
}

void ApacheDigestServer::Stop()
{
    // pid_ is -1 whenever no child is running. That makes a second Stop do nothing and lets the
    // destructor call it after a failed start.
    if (pid_ <= 0)
        return;
    kill(pid_, SIGTERM);
    // Waiting reaps the child, so it is gone before the destructor removes its server root.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

ApacheDigestServer::~ApacheDigestServer()
{
    Stop();
    if (!root_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(root_, ignored);
    }
}
