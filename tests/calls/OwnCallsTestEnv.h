#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HCall.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/ScopedDisplayTexts.h"
#include "tests/support/ScopedOwnStation.h"

// What the own-call and history tests run in: a private data folder, the test display texts, a
// station configuration, the server's time kept on the test's clock, a recording folder, and a
// phone control that is not connected, so every command that passes its own checks is refused
// with "not authenticated" and the failure line tells which command was sent.
//
// The station's own appearance is "own" (owner "Ann Owner"); call appearances "ca1" (label
// "Label One", extension 201), "ca2" (no label, description "Desc Two", extension 202) and
// "ca3" (extension "abc", no number); line "L1" ("Main Line"), queue "Q1" ("Sales"), monitor
// "M1" ("Desk"). Test thread only.
class OwnCallsTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kStart = 1700000000;
    static constexpr std::uint32_t kCallId = 0x10000001;
    static constexpr const char* kCallIdText = "0x10000001";

    OwnCallsTest();
    ~OwnCallsTest() override;

    // A calendar that is never stepped.
    MyCall::Clock Clock()
    {
        return [this] { return now_; };
    }
    // The calendar (now_), which the test may step, and a clock that never steps (boot_).
    MyCall::Clocks SteppableClocks()
    {
        return {[this] { return now_; }, [this] { return boot_; }};
    }
    // Time passes on both.
    void Pass(std::int64_t seconds)
    {
        now_ += seconds;
        boot_ += seconds;
    }

    // A phone call made now, reported now (marked on the never-stepped clock, now_).
    MyCall::PhoneCallReport Report(std::uint8_t state, std::uint8_t direction = 0,
                                   std::uint32_t callId = kCallId) const;

    // The messages logged under "<source>-<level>" since the last call for that pair.
    std::vector<std::string> NewLogLines(const std::string& source, const std::string& level);
    // Every record of the call history, oldest first.
    std::vector<HCStore::HCall> History();

    const std::string& RecordingFolder() const { return recordingFolder_; }

    std::int64_t now_ = kStart;
    // Like the system's: nowhere near the calendar.
    std::int64_t boot_ = 86400;
    ScopedDataHome home_;
    ScopedDisplayTexts texts_;
    ScopedOwnStation station_;
    PhoneControl phone_;

private:
    std::string recordingFolder_;
    std::vector<std::pair<std::string, std::size_t>> logLinesSeen_;
};
