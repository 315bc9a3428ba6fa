/*
 * Reads HTTP/1.1 request heads from whatever bytes have arrived so far and writes response heads
 * and bodies. ParseRequestHead finds the end of the head inside a window of maxHead bytes, splits
 * it into lines, then checks the request line, the headers, Transfer-Encoding and Content-Length
 * in that order, and reports NeedMore, Complete or Malformed with a reason. On the response side,
 * RenderResponseHead and BodyToSend both follow the response's Delivery, so a damaged answer has a
 * head and a body that agree with the damage.
 */
#include "tools/sim/HttpMessage.h"

#include "tools/sim/TextUtil.h"

#include <array>
#include <charconv>

namespace dvsim {

std::optional<std::string> FindHeader(const HeaderList& headers, std::string_view name)
{
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name))
            return value;
    }
    return std::nullopt;
}

std::string_view HttpRequest::Path() const
{
    const std::string_view view(target);
    // With no '?' find gives npos and substr keeps the whole target.
    return view.substr(0, view.find('?'));
}

std::string_view HttpRequest::Query() const
{
    const std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string_view() : std::string_view(target).substr(mark + 1);
}

namespace {

HttpHead Malformed(std::string error)
{
    HttpHead head;
    head.status = HttpHead::Status::Malformed;
    head.error = std::move(error);
    return head;
}

// Splits the head (without its empty line) into lines, dropping the CR before each LF.
std::vector<std::string_view> HeadLines(std::string_view head)
{
    std::vector<std::string_view> lines;
    while (!head.empty()) {
        const std::size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        // Only a CR right before the LF is removed; a CR elsewhere stays in the line.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        head.remove_prefix(end + 1);
    }
    return lines;
}

bool ParseRequestLine(std::string_view line, HttpRequest& request)
{
    const std::vector<std::string_view> parts = SplitBlanks(line);
    // The target must begin with '/', so a target such as "*" or a full URL is refused as a bad
    // request line.
    if (parts.size() != 3 || !parts[2].starts_with("HTTP/") || parts[1].empty() || parts[1][0] != '/') {
        return false;
    }
    // The method may hold only capital letters A to Z; "get" or "M-SEARCH" is refused.
    for (char c : parts[0]) {
        if (c < 'A' || c > 'Z')
            return false;
    }
    request.method = parts[0];
    request.target = parts[1];
    request.version = parts[2];
    return true;
}

bool ParseHeaders(const std::vector<std::string_view>& lines, HeaderList& headers)
{
    // Starts at 1 because lines[0] is the request line; the caller has already removed the
    // trailing empty lines, and HeadEnd stops at the first empty line, so no line here is empty.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        // A folded line is joined to the previous header's value with one blank, e.g. "X: a" then
        // "  b" gives "a b"; a folded line before any header is an error.
        if (line.front() == ' ' || line.front() == '\t') {
            if (headers.empty())
                return false;
            headers.back().second += ' ';
            headers.back().second += Trim(line);
            continue;
        }
        const std::size_t colon = line.find(':');
        // A line without a colon, or one that starts with a colon (an empty name), makes the whole
        // head Malformed.
        if (colon == std::string_view::npos || colon == 0)
            return false;
        headers.emplace_back(std::string(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }
    return true;
}

// Empty lines before the request line are skipped, as HTTP allows.
std::size_t SkipLineEnds(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == '\r' || bytes[i] == '\n'))
        ++i;
    return i;
}

// The offset just past the first empty line at or after `from`, or npos.
std::size_t HeadEnd(std::string_view bytes, std::size_t from)
{
    std::size_t lineStart = from;
    while (lineStart < bytes.size()) {
        const std::size_t end = bytes.find('\n', lineStart);
        if (end == std::string_view::npos)
            return std::string_view::npos;
        const std::size_t length = end - lineStart;
        // A line counts as empty when it is just LF or CR LF.
        const bool empty = length == 0 || (length == 1 && bytes[lineStart] == '\r');
        lineStart = end + 1;
        if (empty)
            return lineStart;
    }
    return std::string_view::npos;
}

}  // namespace

HttpHead ParseRequestHead(std::string_view bytes, std::size_t maxHead, std::size_t maxBody)
{
    // Only the first maxHead bytes are searched, so a client cannot make the parser scan without
    // limit.
    const std::string_view window = bytes.substr(0, std::min(bytes.size(), maxHead));
    const std::size_t start = SkipLineEnds(window);
    const std::size_t end = start == window.size() ? std::string_view::npos : HeadEnd(window, start);
    // Without an end, the head is Malformed once maxHead bytes have arrived and otherwise still
    // NeedMore.
    if (end == std::string_view::npos) {
        if (bytes.size() >= maxHead)
            return Malformed("request head too long");
        return {};
    }
    // headLength is measured from the start of the bytes, leading line ends included: for "\r\nGET
    // / HTTP/1.1\r\n\r\n" start is 2 and end is 20, so the body begins at offset 20.
    std::vector<std::string_view> lines = HeadLines(bytes.substr(start, end - start));
    // The head ends with its empty line, which HeadLines returns as an empty last line; it is
    // dropped here.
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();

    HttpHead head;
    if (lines.empty() || !ParseRequestLine(lines[0], head.request)) {
        return Malformed("bad request line");
    }
    if (!ParseHeaders(lines, head.request.headers))
        return Malformed("bad header line");
    // Any value other than "identity" is refused, so chunked bodies, whose length Content-Length
    // would not give, never reach the body reader.
    if (auto encoding = head.request.Header("Transfer-Encoding");
        encoding && !EqualsIgnoreCase(*encoding, "identity")) {
        return Malformed("transfer encoding '" + *encoding + "' is not supported");
    }
    if (auto length = head.request.Header("Content-Length")) {
        std::size_t value = 0;
        const char* first = length->data();
        const char* last = first + length->size();
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // from_chars into size_t accepts no sign, no blanks and no trailing text, and a value too
        // large for size_t fails with an error, so all of these are Malformed.
        if (length->empty() || ec != std::errc() || ptr != last) {
            return Malformed("bad Content-Length '" + *length + "'");
        }
        if (value > maxBody)
            return Malformed("body of " + *length + " bytes is too long");
        head.bodyLength = value;
    }
    head.headLength = end;
    head.status = HttpHead::Status::Complete;
    return head;
}

namespace {

struct Reason {
    int status;
    std::string_view text;
};

constexpr std::array<Reason, 9> kReasons = {{
    {200, "OK"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {413, "Payload Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {503, "Service Unavailable"},
}};

}  // namespace

std::string_view ReasonPhrase(int status)
{
    for (const Reason& reason : kReasons) {
        if (reason.status == status)
            return reason.text;
    }
    // A status missing from kReasons still gets a reason text, so the status line always has three
    // parts.
    return "Unknown";
}

std::string RenderResponseHead(const HttpResponse& response)
{
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " ";
    head += ReasonPhrase(response.status);
    head += "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    // Without Content-Length the body ends only when the connection closes, which the server does
    // after sending.
    if (response.delivery != Delivery::NoContentLength) {
        head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    }
    head += "Connection: close\r\n\r\n";
    return head;
}

std::string_view BodyToSend(const HttpResponse& response)
{
    switch (response.delivery) {
    case Delivery::DropMidBody:
        // Half the body, rounded down: a 101-byte body sends 50 bytes while the head announces
        // 101.
        return std::string_view(response.body).substr(0, response.body.size() / 2);
    case Delivery::Stall:
        return {};
    case Delivery::Normal:
    case Delivery::NoContentLength:
        break;
    }
    return response.body;
}

HttpResponse TextResponse(int status, std::string text)
{
    HttpResponse response;
    response.status = status;
    response.headers = {{"Content-Type", "text/plain"}};
    response.body = std::move(text);
    return response;
}

}  // namespace dvsim
