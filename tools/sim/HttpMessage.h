#pragma once
// HTTP/1.1 requests as the simulator reads them and responses as it writes them. The parser is
// pure and bounded: it looks at the bytes received so far and says whether the head is complete,
// and how long the body is.
//
// Threads: values and pure functions only.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dvsim {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The first header of that name, letter case ignored.
std::optional<std::string> FindHeader(const HeaderList& headers, std::string_view name);

struct HttpRequest {
    std::string method;
    std::string target;  // path and query as sent
    std::string version;
    HeaderList headers;  // names as sent, values without surrounding blanks
    std::string body;

    std::optional<std::string> Header(std::string_view name) const { return FindHeader(headers, name); }
    std::string_view Path() const;   // the target up to its first '?'
    std::string_view Query() const;  // what follows the first '?', empty without one
};

struct HttpHead {
    enum class Status { NeedMore, Complete, Malformed };
    Status status = Status::NeedMore;
    HttpRequest request;         // method, target, version and headers when Complete
    std::size_t headLength = 0;  // bytes up to and including the empty line
    std::size_t bodyLength = 0;  // from Content-Length; 0 without one
    std::string error;           // why it is Malformed
};

// Reads a request head from the start of the bytes. Lines end with LF (a CR before it is
// dropped); a line that begins with a blank or tab continues the header before it. A head longer
// than maxHead, a bad request line, a Content-Length that is not a number or exceeds maxBody, and
// chunked transfer encoding are Malformed.
HttpHead ParseRequestHead(std::string_view bytes, std::size_t maxHead, std::size_t maxBody);

// How a response leaves the simulator: whole, or damaged on purpose by a fault switch.
enum class Delivery {
    Normal,
    NoContentLength,  // the head leaves out Content-Length; the body follows and the link closes
    DropMidBody,      // Content-Length announces the whole body; half of it is sent, then close
    Stall,            // nothing is sent until the peer gives up or the simulator stops
};

struct HttpResponse {
    int status = 200;
    HeaderList headers;  // besides Content-Length and Connection, which the writer adds
    std::string body;
    Delivery delivery = Delivery::Normal;
};

std::string_view ReasonPhrase(int status);

// The response head: status line, the headers, Content-Length (unless the delivery leaves it
// out), "Connection: close" and the empty line.
std::string RenderResponseHead(const HttpResponse& response);

// The bytes of the body that go on the wire for the response's delivery.
std::string_view BodyToSend(const HttpResponse& response);

// A plain-text response with the given status, for refusals.
HttpResponse TextResponse(int status, std::string text);

}  // namespace dvsim
