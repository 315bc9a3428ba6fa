// Arbitrary bytes from the phone through the receiver's path: header, body, the frame check,
// tag extraction and every tag reader; then the extracted tags are written back into a frame,
// which must come out well formed (the code byte itself is passed on unchecked).
#include <cstddef>
#include <cstdint>
#include <span>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/support/ScopedDataHome.h"

namespace {

// The code under test logs; a private data folder keeps its log, and one long-lived handle keeps
// the log file open between inputs.
struct LogEnvironment {
    ScopedDataHome home;
    AppLogger log;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static LogEnvironment environment;

    auto frame = PcpReceive(std::span<const std::uint8_t>(data, size));
    bool headerSizeOk = false;
    bool cookiesOk = false;
    bool trailerSizeOk = false;
    bool codeOk = false;
    frame->IsValidFrame(headerSizeOk, cookiesOk, trailerSizeOk, codeOk);

    bool ok = false;
    frame->ExtractTags(ok);
    for (const TagPtr& tag : frame->Tags()) {
        static_cast<void>(tag->AsString());
        static_cast<void>(tag->AsULong());
        static_cast<void>(tag->AsBytes());
        static_cast<void>(tag->AsBool());
    }

    try {
        const CommandBuffer rebuilt(frame->Code(), frame->Tags(), 1);
        const std::span<const std::uint8_t> bytes = rebuilt.Frame();
        rebuilt.IsValidFrame(headerSizeOk, cookiesOk, trailerSizeOk, codeOk);
        if (!headerSizeOk || !cookiesOk || !trailerSizeOk ||
            pcpHeaderLength(bytes.data(), bytes.size()) + std::size_t{8} != bytes.size()) {
            __builtin_trap();
        }
    } catch (const CmdBufferDataExc&) {
        // Short numbers grow to 4 bytes when written, so a full frame may no longer fit.
    }
    return 0;
}
