#pragma once
// A simulated desk phone with its calls (and, for the tests that add it, its recording) spoken
// to by a PC-side peer with the simulator's own codec, so the phone's conduct is checked without
// any of the client's code. Test thread only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tests/sim/PhonePeer.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneRecording.h"
#include "tools/sim/PhoneSimulator.h"

namespace dvsim::test {

inline constexpr const char* kPhoneAddress = "127.0.0.12";
inline constexpr const char* kPcAddress = "127.0.0.13";
inline constexpr auto kPatience = std::chrono::seconds(10);

class PhoneCallsFixture : public ::testing::Test {
protected:
    PhoneCallsFixture() : phone_(DeskHandset()) {}

    static Handset DeskHandset()
    {
        Handset handset;
        handset.name = "Desk";
        handset.phoneAddress = kPhoneAddress;
        return handset;
    }
    ~PhoneCallsFixture() override { phone_.Stop(); }

    // Starts the phone (with its recording when asked) and the calls, connects the peer and has the
    // phone's own events go to that connection.
    void Connect(bool withRecording = false)
    {
        if (withRecording) {
            recording_ = std::make_unique<PhoneRecording>(calls_);
            phone_.AddBehaviour(recording_->Factory());
        }
        phone_.AddBehaviour(CallsFactory());
        phone_.Start();
        peer_ = std::make_unique<PhonePeer>(kPcAddress, kPhoneAddress, phone_.Port());
        ASSERT_TRUE(peer_->Connected());
        const auto session = phone_.WaitForConnection(1, kPatience);
        ASSERT_NE(session, nullptr);
        calls_.Attach(*session);
    }

    // The calls behaviour the phone runs; a fixture may put something around it.
    virtual PhoneBehaviourFactory CallsFactory() { return calls_.Factory(); }

    // An incoming call on "ca1" that the PC has answered.
    void AnsweredCall(std::uint32_t callId)
    {
        ASSERT_TRUE(calls_.IncomingCall(callId, "ca1", "305", "Dana"));
        ExpectNext(phoneevent::kNewIncomingCall, callId);
        ASSERT_TRUE(peer_->Send({phonecmd::kAnswerCall, {NumberTag(phonetag::kCallId, callId)}}));
        ExpectState(callId, phonestate::kActive);
    }

    // The peer's next frame is the event for the call; returns it.
    std::optional<PhoneFrame> ExpectNext(std::uint8_t code, std::uint32_t callId)
    {
        std::optional<PhoneFrame> frame = peer_->Next();
        EXPECT_TRUE(frame.has_value()) << "no event " << int(code);
        if (!frame)
            return std::nullopt;
        EXPECT_EQ(frame->code, code);
        EXPECT_EQ(frame->Number(phonetag::kCallId), callId);
        return frame;
    }
    void ExpectState(std::uint32_t callId, std::uint8_t state)
    {
        const auto frame = ExpectNext(phoneevent::kCallState, callId);
        if (frame) {
            EXPECT_EQ(frame->Number(phonetag::kCallState), state);
        }
    }
    void ExpectEvent(std::uint8_t code, std::uint32_t callId, std::uint8_t reason)
    {
        const auto frame = ExpectNext(code, callId);
        if (frame) {
            EXPECT_EQ(frame->Number(phonetag::kReason), reason);
        }
    }

    // The phone sent nothing before the answer to a ping sent now.
    void ExpectNothingMore()
    {
        constexpr std::uint32_t kPingData = 0x5EA1;
        ASSERT_TRUE(peer_->Send({phonecmd::kPing, {NumberTag(phonetag::kPingData, kPingData)}}));
        const std::optional<PhoneFrame> frame = peer_->Next();
        ASSERT_TRUE(frame.has_value());
        EXPECT_EQ(frame->code, phoneevent::kPingResponse);
    }

    PhoneCalls calls_;
    std::unique_ptr<PhoneRecording> recording_;  // outlives the phone's connections, not the calls
    PhoneSimulator phone_;
    std::unique_ptr<PhonePeer> peer_;
};

}  // namespace dvsim::test
