/*
 * Gives tests the client side of the simulator's protocols. Exchange writes a raw request over TCP
 * and gathers the reply until the peer closes or the timeout ends, and ReadResponse splits that
 * text into status, headers and body. ChallengeField then pulls one digest parameter out of a
 * 401's WWW-Authenticate header, and the two authorization builders turn such parameters into MD5
 * digest headers in the two forms the client sends. ReadConfigText parses a downloaded
 * configuration the way the client reads it, and RunCommand runs a shell command to act as an
 * outside peer.
 */
#include "tests/sim/SimTestClient.h"

#include "tools/sim/DigestCheck.h"
#include "tools/sim/SimCrypto.h"
#include "tools/sim/TextUtil.h"
#include "tools/sim/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sstream>

namespace dvsim::test {

std::string Exchange(const std::string& address, std::uint16_t port, const std::string& request,
                     std::chrono::milliseconds timeout)
{
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &addr.sin_addr);
    // A failed connect gives an empty string, the same result as a server that answered nothing.
    if (::connect(fd.Get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return {};
    std::string_view rest = request;
    // send may take only part of the buffer, so the loop drops what went and sends the rest.
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE ending the test
    // process. An error stops sending, but whatever the server already answered is still read.
    while (!rest.empty()) {
        const ssize_t sent = ::send(fd.Get(), rest.data(), rest.size(), MSG_NOSIGNAL);
        if (sent <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(sent));
    }
    std::string received;
    // One deadline covers the whole read, so a server that keeps trickling bytes is still cut off.
    // Each poll waits only for the time left: with a 10 s timeout and 7.5 s gone, it polls for
    // 2500 ms.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[8192];
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd pfd{fd.Get(), POLLIN, 0};
        if (::poll(&pfd, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t got = ::recv(fd.Get(), buffer, sizeof buffer, 0);
        // Zero means the peer closed and a negative value is an error; either one ends the read
        // with the bytes gathered so far.
        if (got <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
}

std::optional<std::string> Response::Header(std::string_view name) const { return FindHeader(headers, name); }

std::optional<Response> ReadResponse(const std::string& raw)
{
    // Only the framing is checked: text with no blank line after the head, or not starting with
    // the exact "HTTP/1.1 " prefix, is refused.
    const std::size_t headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos || !raw.starts_with("HTTP/1.1 "))
        return std::nullopt;
    Response response;
    // The three status digits follow the nine-character prefix, so "HTTP/1.1 401 Unauthorized"
    // gives 401.
    response.status = std::stoi(raw.substr(9, 3));
    std::vector<std::string_view> lines = Split(std::string_view(raw).substr(0, headEnd), '\n');
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const std::size_t colon = line.find(':');
        // A single header line without a colon makes the whole response unreadable; it is not
        // skipped.
        if (colon == std::string_view::npos)
            return std::nullopt;
        // Headers keep their order and any duplicates; the value is trimmed, the name is not.
        response.headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
    }
    // The body is every byte after the blank line, with no regard to Content-Length or chunking.
    response.body = raw.substr(headEnd + 4);
    return response;
}

std::optional<std::string> ChallengeField(const Response& response, const std::string& key)
{
    const auto challenge = response.Header("WWW-Authenticate");
    if (!challenge)
        return std::nullopt;
    // A header that does not parse and a parameter that is absent both give nullopt.
    const auto fields = ParseDigestAuthorization(*challenge);
    if (!fields || !fields->contains(key))
        return std::nullopt;
    return fields->at(key);
}

std::string ClientNonceAuthorization(const std::string& path, const std::string& key, const std::string& realm)
{
    std::ostringstream nonce;
    // The nonce is made by the client from the current Unix time in lowercase hex, not taken from
    // any challenge.
    nonce << std::hex << std::time(nullptr);
    // HA1 covers the fixed user name krvPhone, the realm and the key; HA2 covers GET and the path;
    // the response hashes HA1, nonce and HA2 with no qop or cnonce.
    const std::string ha1 = Md5HexLower("krvPhone:" + realm + ":" + key);
    const std::string ha2 = Md5HexLower("GET:" + path);
    const std::string response = Md5HexLower(ha1 + ":" + nonce.str() + ":" + ha2);
    return "Digest username=\"krvPhone\", realm=\"" + realm + "\", algorithm=\"MD5\", uri=\"" + path + "\", nonce=\"" +
           nonce.str() + "\", response=\"" + response + "\"";
}

std::string ClientRpcAuthorization(const std::string& user, const std::string& password, const std::string& realm,
                                   const std::string& nonce, const std::string& uri, const std::string& opaque)
{
    // A fixed client nonce keeps the header the same from run to run.
    const std::string cnonce = "MGYxZTJkM2M0YjVhNjk3ODg3OTZhNWI0YzNkMmUxZjA=";
    const std::string ha1 = Md5HexLower(user + ":" + realm + ":" + password);
    const std::string ha2 = Md5HexLower("POST:" + uri);
    // With qop auth the response hashes HA1, nonce, nc, cnonce, "auth" and HA2, so the literal 1
    // here must match the nc written into the header.
    const std::string response = Md5HexLower(ha1 + ":" + nonce + ":1:" + cnonce + ":auth:" + ha2);
    // The text has two blanks after Digest and quotes qop and nc; changing that changes the exact
    // bytes a test sends.
    return "Digest  nonce=\"" + nonce + "\", username=\"" + user + "\", realm=\"" + realm + "\", uri=\"" + uri +
           "\", qop=\"auth\", nc=\"1\", cnonce=\"" + cnonce + "\", response=\"" + response + "\", opaque=\"" + opaque +
           "\"";
}

ConfigRead ReadConfigText(const std::string& text)
{
    ConfigRead read;
    // current points at the value of the last named line so that continuation lines can be
    // appended to it. Pointers into a std::map stay valid when later names are inserted. It stays
    // null until the first name, so indented lines before any name are dropped.
    std::string* current = nullptr;
    for (std::string_view line : Split(text, '\n')) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (line.empty() || line.front() == '#')
            continue;
        // For example, "A: x" followed by "  y" gives A = "x y"; when the value so far is empty,
        // no blank is put in front.
        if ((line.front() == ' ' || line.front() == '\t') && current != nullptr) {
            if (!current->empty())
                *current += ' ';
            *current += Trim(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        // A line with no colon is ignored and leaves current unchanged, so a following indented
        // line still continues the earlier name.
        if (colon == std::string_view::npos)
            continue;
        const std::string name(Trim(line.substr(0, colon)));
        // Each extra appearance of a name counts once, and the new value replaces the old one
        // along with any continuation text added to it.
        if (read.values.contains(name))
            ++read.repeats;
        current = &read.values[name];
        *current = std::string(Trim(line.substr(colon + 1)));
    }
    return read;
}

const std::vector<std::string>& ClientConfigKeys()
{
    // Built on the first call and kept until exit, so callers may hold the returned reference.
    static const std::vector<std::string> keys = {"AcdBlfNodes",
                                                  "ActiveCallsViewable",
                                                  "AdminKeySecret",
                                                  "AutoAttendants",
                                                  "BusyLampFieldBinding",
                                                  "BusyLampFieldPort",
                                                  "BusyLampFieldSecret",
                                                  "BusyLampFieldSecure",
                                                  "CallMonitors",
                                                  "CallParkPlan",
                                                  "CallPickupPrefixPlan",
                                                  "CallQueues",
                                                  "CallQueueSupervisor",
                                                  "ConfigFileVersion",
                                                  "ConfigResultStatus",
                                                  "CurrentServerUTCTime",
                                                  "DefaultPagingNumberPlan",
                                                  "DialPlan",
                                                  "Extensions",
                                                  "Handsets",
                                                  "HDHandsets",
                                                  "LineAccessPlan",
                                                  "LoggedOnUser",
                                                  "LoggedOnUserHandsets",
                                                  "MaxCallsInQueue",
                                                  "MessagesKeyBehaviorPlan",
                                                  "OutsideLines",
                                                  "PagingZones",
                                                  "ParkingOrbits",
                                                  "ParkingOrbitsNumberPlan",
                                                  "RecordAllowed",
                                                  "ServerHostName",
                                                  "SpeedDials",
                                                  "VoiceMailPrefixPlan"};
    return keys;
}

CommandResult RunCommand(const std::string& command)
{
    CommandResult result;
    // popen runs the command through the shell and captures only its standard output; when popen
    // fails, the result keeps exit code -1 and empty output.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.output.append(buffer.data(), got);
    }
    const int status = ::pclose(pipe);
    // pclose waits for the child; a command ended by a signal, or a failed pclose, reports -1, and
    // otherwise the shell's exit status is returned (127 when the shell cannot find the command).
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace dvsim::test
