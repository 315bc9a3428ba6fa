// Any bytes as an HTTP response: the reader must refuse or accept them without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "clientlib/web/webResponse.h"

namespace {

struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

// Delivers the input in reads of varying size, as a socket would.
int ReadInput(void* context, void* destination, int length)
{
    auto* input = static_cast<Input*>(context);
    std::size_t count = input->size - input->at;
    std::size_t piece = 1 + (input->at * 7919) % 3000;
    if (count > piece)
        count = piece;
    if (count > static_cast<std::size_t>(length))
        count = static_cast<std::size_t>(length);
    std::memcpy(destination, input->data + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

int Append(void* context, const void* bytes, int length)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input{data, size, 0};
    UtilBuf* stream = utilBufNew(ReadInput, &input, 2048);
    WebResponse response{};
    if (webReadResponseHead(stream, &response) == 0) {
        char* challenge = webHeaderSetGet(response.headers, "WWW-Authenticate");
        std::free(challenge);
        std::string body;
        webReadResponseBody(stream, &response, Append, &body, 0);
    }
    webResponseClear(&response);
    utilBufFree(stream);
    return 0;
}
