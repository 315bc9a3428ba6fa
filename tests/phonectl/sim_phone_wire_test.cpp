// The simulated desk phone's own frame codec against the client's: each reads what the other
// writes, so a fault shared by both sides cannot pass unseen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/phonectl/PhoneLinkTestKit.h"
#include "tools/sim/PhoneFaults.h"
#include "tools/sim/PhoneFrame.h"

namespace {

using phonekit::Tags;
namespace tag = dvsim::phonetag;

using SimWireTest = PcpLogTest;

// Encodes an event with the simulator's encoder and reads it back through the client, one tag of
// each kind: text (one of them empty), number, both flag values, and bytes including 0x00 and
// 0xFF. Every value, and the id and position of every tag, must come through.
TEST_F(SimWireTest, ClientReadsTheSimulatorsEvents)
{
    const dvsim::PhoneFrame event{dvsim::phoneevent::kNewIncomingCall,
                                  {dvsim::TextTag(tag::kAppearance, "Line 1"),
                                   dvsim::NumberTag(tag::kCallId, 0x01020304), dvsim::TextTag(tag::kCallerIdName, ""),
                                   dvsim::FlagTag(tag::kPhysicalPfk, true), dvsim::FlagTag(tag::kIntercom, false),
                                   dvsim::BytesTag(tag::kAuthData, {0x00, 0xFF, 0x10})}};
    const auto frame = PcpReceive(dvsim::EncodePhoneFrame(event));
    ASSERT_TRUE(frame->IsValidFrame());
    EXPECT_EQ(frame->Code(), event.code);
    bool extracted = false;
    // ExtractTags reports success only through its out-parameter, so the flag starts false and is
    // asserted before any tag is read.
    frame->ExtractTags(extracted);
    ASSERT_TRUE(extracted);
    // Asserted rather than expected, because the indexing below would run past the vector's end on
    // a short tag list.
    ASSERT_EQ(frame->Tags().size(), event.tags.size());
    const TagPtrVec& tags = frame->Tags();
    EXPECT_EQ(tags[0]->AsString(), "Line 1");
    EXPECT_EQ(tags[1]->AsULong(), 0x01020304u);
    EXPECT_EQ(tags[2]->AsString(), "");
    EXPECT_TRUE(tags[3]->AsBool());
    EXPECT_FALSE(tags[4]->AsBool());
    EXPECT_EQ(tags[5]->AsBytes(), (std::vector<std::uint8_t>{0x00, 0xFF, 0x10}));
    // Ids are compared by position, so a reordering of tags fails here even when every value
    // matched.
    for (std::size_t k = 0; k < tags.size(); ++k) {
        EXPECT_EQ(tags[k]->Id(), event.tags[k].id);
    }
}

// The reverse direction: a command built with the client's tag builder is decoded by the
// simulator's decoder.
TEST_F(SimWireTest, SimulatorReadsTheClientsCommands)
{
    const auto command = Tags()
                             .Number(pcpTag(PCPTagId::CallId), 0x51)
                             .Text(pcpTag(PCPTagId::Number), "5551234")
                             .Flag(pcpTag(PCPTagId::Intercom), true)
                             .Frame(9, 0x51);
    const dvsim::PhoneDecodeResult decoded =
        dvsim::DecodePhoneFrame(std::vector<std::uint8_t>(command->Frame().begin(), command->Frame().end()));
    // On failure the frame is empty and error holds the decoder's reason, which is streamed into
    // the assertion message.
    ASSERT_TRUE(decoded.frame) << decoded.error;
    EXPECT_EQ(decoded.frame->code, dvsim::phonecmd::kTransferCall);
    EXPECT_EQ(decoded.frame->Number(tag::kCallId), 0x51u);
    EXPECT_EQ(decoded.frame->Text(tag::kNumber), "5551234");
    // Asserted first because the next line dereferences the result of Find; the flag is then
    // checked as its raw data bytes.
    ASSERT_NE(decoded.frame->Find(tag::kIntercom), nullptr);
    EXPECT_EQ(decoded.frame->Find(tag::kIntercom)->data, std::vector<std::uint8_t>{0x69});
}

// Each case spoils one part of a small frame; the decoder must return no frame and exactly the
// given error text.
TEST_F(SimWireTest, SimulatorRefusesDamagedFrames)
{
    const struct {
        const char* what;
        const char* hex;
        const char* error;
    } cases[] = {
        {"start cookie", "55 AB 00 01 3F FF 5A A5 FF", "bad start cookie or short header"},
        {"end cookie", "55 AA 00 01 3F FF 5A A5 00", "bad end cookie"},
        {"length", "55 AA 00 02 3F FF 5A A5 FF", "size differs from length"},
        {"tag past the end", "55 AA 00 05 3F 01 00 04 00 FF 5A A5 FF", "tag data runs past the frame"},
        {"tag head", "55 AA 00 03 3F 01 00 FF 5A A5 FF", "tag head cut short"},
    };
    for (const auto& c : cases) {
        // All cases run inside one test, so the trace names the case behind any failure.
        SCOPED_TRACE(c.what);
        const dvsim::PhoneDecodeResult decoded = dvsim::DecodePhoneFrame(PcpBytes(c.hex));
        EXPECT_FALSE(decoded.frame);
        EXPECT_EQ(decoded.error, c.error);
    }
}

// The names by which the simulator's command line turns modes and faults on.
TEST(SimPhoneNamesTest, EveryModeAndFaultIsFoundByItsName)
{
    // Round trip for every listed fault: the name a fault gives must find that same fault again.
    for (dvsim::PhoneFault fault : dvsim::kAllPhoneFaults) {
        EXPECT_EQ(dvsim::PhoneFaultByName(dvsim::PhoneFaultName(fault)), fault);
    }
    for (dvsim::PhoneMode mode : {dvsim::PhoneMode::Normal, dvsim::PhoneMode::Silent, dvsim::PhoneMode::WrongPingEcho,
                                  dvsim::PhoneMode::IgnoreHangup}) {
        EXPECT_EQ(dvsim::PhoneModeByName(dvsim::PhoneModeName(mode)), mode);
    }
    // A name unknown to a lookup gives std::nullopt, and fault and mode names are looked up
    // separately.
    EXPECT_EQ(dvsim::PhoneFaultByName("silent"), std::nullopt);
    EXPECT_EQ(dvsim::PhoneModeByName("abrupt-reset"), std::nullopt);
}

}  // namespace
