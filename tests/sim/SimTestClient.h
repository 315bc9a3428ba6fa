#pragma once
// Test-side helpers: a raw HTTP exchange over a TCP socket, a small response reader, the
// client-made digest forms, and running shell commands (curl, openssl, perl) as outside peers.
#include "tools/sim/HttpMessage.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dvsim::test {

// Sends the bytes and returns everything received until the server closes, or until the
// timeout, after which the connection is closed by the test.
std::string Exchange(const std::string& address, std::uint16_t port, const std::string& request,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));

struct Response {
    int status = 0;
    HeaderList headers;
    std::string body;  // all bytes after the head
    std::optional<std::string> Header(std::string_view name) const;
};
std::optional<Response> ReadResponse(const std::string& raw);

// The challenge's fields (realm, nonce, qop, opaque) from a 401 response.
std::optional<std::string> ChallengeField(const Response& response, const std::string& key);

// The Authorization value of the client's configuration download (client-made nonce).
std::string ClientNonceAuthorization(const std::string& path, const std::string& key,
                                     const std::string& realm = "jzkv");

// The Authorization value the client sends on an RPC POST: the uri is the path without the
// query, nc is "1", values quoted.
std::string ClientRpcAuthorization(const std::string& user, const std::string& password, const std::string& realm,
                                   const std::string& nonce, const std::string& uri, const std::string& opaque);

// A configuration text read the way the client reads it: "Name: value" lines, continuation
// lines (beginning with a blank) joined with one blank, '#' lines skipped. Names seen twice
// keep the last value and are counted in `repeats`.
struct ConfigRead {
    std::map<std::string, std::string> values;
    int repeats = 0;
};
ConfigRead ReadConfigText(const std::string& text);

// The 34 names a configuration may carry, as the client's table lists them.
const std::vector<std::string>& ClientConfigKeys();

struct CommandResult {
    int exitCode = -1;
    std::string output;  // standard output
};
CommandResult RunCommand(const std::string& command);

}  // namespace dvsim::test
