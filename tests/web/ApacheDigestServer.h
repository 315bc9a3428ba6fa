#pragma once
// Apache httpd with mod_auth_digest on its own loopback address and port, for the lifetime of
// the object: digest authentication (realm "rpc", one user) in front of a CGI that echoes the
// request body. Built from tests/data/apache in a temporary server root. Test thread only.
#include <sys/types.h>

#include <string>

class ApacheDigestServer {
public:
    static constexpr const char* kAddress = "127.0.0.61";
    static constexpr const char* kRealm = "rpc";

    // True when the apache2 binary is installed.
    static bool Available();

    // Starts httpd with one user; Started() tells whether it answers, Problem() why not.
    ApacheDigestServer(const std::string& user, const std::string& password);
    ~ApacheDigestServer();
    ApacheDigestServer(const ApacheDigestServer&) = delete;
    ApacheDigestServer& operator=(const ApacheDigestServer&) = delete;

    bool Started() const { return started_; }
    const std::string& Problem() const { return problem_; }
    int Port() const { return port_; }

private:
    bool StartOnFreePort();
    void Stop();

    std::string root_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool started_ = false;
    std::string problem_;
};
