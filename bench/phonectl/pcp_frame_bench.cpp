// Encoding and decoding of a typical event frame: a new incoming call with its six tags.
#include <benchmark/benchmark.h>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/support/ScopedDataHome.h"

namespace {

// Builds the six tags in the frame's order: the appearance name, the call id, the number, the
// caller's name and two flags. Each call returns a new vector, so both benchmarks start from the
// same tag list.
TagPtrVec NewCallTags()
{
    const TagGenerator make;
    TagPtrVec tags;
    tags.push_back(make.MakeStringTag(pcpTag(PCPTagId::AppearanceName), "CallAppearance1"));
    // The same call id is passed to each CommandBuffer below as its third argument.
    tags.push_back(make.MakeULongTag(pcpTag(PCPTagId::CallId), 0x00012345));
    tags.push_back(make.MakeStringTag(pcpTag(PCPTagId::Number), "5551234567"));
    tags.push_back(make.MakeStringTag(pcpTag(PCPTagId::CallerIdName), "Front Desk"));
    tags.push_back(make.MakeBooleanTag(pcpTag(PCPTagId::PhysicalPFK), true));
    tags.push_back(make.MakeBooleanTag(pcpTag(PCPTagId::Intercom), false));
    return tags;
}

void EncodeNewCallEvent(benchmark::State& state)
{
    // The tags are built once, before the loop, so only the building of the frame is timed.
    const TagPtrVec tags = NewCallTags();
    for (auto _ : state) {
        CommandBuffer frame(pcpCode(PCPEventCode::NewIncomingCall), tags, 0x00012345);
        // Taking the frame's data keeps the compiler from dropping an encoding whose result is
        // otherwise unused.
        benchmark::DoNotOptimize(frame.Frame().data());
    }
}
BENCHMARK(EncodeNewCallEvent);

void DecodeNewCallEvent(benchmark::State& state)
{
    // A well-formed frame logs nothing, but the logger must be ready in case it would.
    ScopedDataHome home;
    AppLogger log;
    // The frame is encoded once, before the loop. Its bytes are copied into a plain vector, so
    // every iteration decodes the same wire bytes.
    const CommandBuffer sent(pcpCode(PCPEventCode::NewIncomingCall), NewCallTags(), 0x00012345);
    const std::vector<std::uint8_t> wire(sent.Frame().begin(), sent.Frame().end());
    for (auto _ : state) {
        auto frame = PcpReceive(wire);
        // The validity result is handed to ExtractTags as it stands, so each iteration times the
        // check and the tag extraction together.
        bool ok = frame->IsValidFrame();
        frame->ExtractTags(ok);
        benchmark::DoNotOptimize(frame->Tags().data());
    }
}
BENCHMARK(DecodeNewCallEvent);

}  // namespace
