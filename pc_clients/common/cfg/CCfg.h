#pragma once
// The configuration download: while it exists, SRFS, the save-area backend, CFG and the web
// client are set up; Load fetches the user's configuration from the server and parses it into
// CFG, and the getters read its parameters. One instance at a time, for one download; the
// server configuration copies what it needs before it destroys the instance.
// Login thread (the GUI thread) only.
#include <cstdint>

#include "pc_clients/common/cfg/cfg.h"

class CCfg {
public:
    // The one instance, built on the first call (a later call returns it unchanged).
    // Throws AppError when a part cannot be set up; then no instance is recorded and everything
    // set up so far is torn down again. The save-area name plays no part: the save area's file
    // is switched off.
    static CCfg* GetInstance(const CFG_FactoryParam* table, int count, const char* saveAreaName);
    static void DestroyInstance();

    // Downloads (remote mode: remote with a non-empty key) and parses; true when a 200 answer
    // arrived within two tries and its text was parsed without a stop.
    bool Load(const char* host, bool remote, const char* key, const char* userName, const char* digest);

    // A heap copy for FreeString: the empty text for a parameter the answer did not set, null
    // only for a name outside the factory table.
    char* GetString(const char* name);
    bool FreeString(char* copy);
    unsigned long GetULong(const char* name);
    long GetLong(const char* name);
    bool GetBool(const char* name);
    // The IPv4 address (network byte order) of an address value; the port part is dropped.
    bool GetIpAddr(const char* name, std::uint32_t& address);

    CCfg(const CCfg&) = delete;
    CCfg& operator=(const CCfg&) = delete;

private:
    CCfg(const CFG_FactoryParam* table, int count);
    ~CCfg();

    static CCfg* instance_;
};
