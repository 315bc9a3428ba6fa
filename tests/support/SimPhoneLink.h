#pragma once
// The simulated desk phone linked and authenticated, as the panes' tests meet it: the phone's
// reports reach a stand-in main window that the test pumps, and the test can make the phone change
// a call's state itself. Test (GUI) thread only.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

class SimPhoneLink {
public:
    static constexpr int kPatienceMs = 10000;

    SimPhoneLink()
        : site_(MakeSite()),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front()))
    {
        auth_.OnWelcome([this](dvsim::PhoneSession& session) {
            calls_.Attach(session);
            session_ = &session;
        });
        phone_.AddBehaviour(auth_.Factory());
        phone_.AddBehaviour(calls_.Factory());
        phone_.Start();
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);
    }
    ~SimPhoneLink()
    {
        control_->ClearCallback();
        control_->Disconnect();
    }
    SimPhoneLink(const SimPhoneLink&) = delete;
    SimPhoneLink& operator=(const SimPhoneLink&) = delete;

    void Authenticate() { AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_); }

    // The frames of this command code the phone received since the time.
    std::size_t Received(std::uint8_t code, std::chrono::steady_clock::time_point since)
    {
        return FramesOf(code, since).size();
    }
    // The decoded frames of this command code received since the time, in order.
    std::vector<dvsim::PhoneFrame> FramesOf(std::uint8_t code, std::chrono::steady_clock::time_point since)
    {
        std::vector<dvsim::PhoneFrame> frames;
        for (const dvsim::ReceivedPhoneFrame& f : phone_.Received().All()) {
            if (f.time >= since && f.frame && f.frame->code == code)
                frames.push_back(*f.frame);
        }
        return frames;
    }
    // Waits until the phone received a frame of the code since the time.
    std::optional<dvsim::PhoneFrame> WaitForFrame(std::uint8_t code, std::chrono::steady_clock::time_point since)
    {
        const auto received = phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) { return f.time >= since && f.frame && f.frame->code == code; },
            std::chrono::milliseconds(kPatienceMs));
        return received ? received->frame : std::nullopt;
    }

    // The phone puts its call in a state and reports it.
    bool SetCallState(std::uint32_t callId, std::uint8_t state)
    {
        return session_ != nullptr && calls_.SetState(*session_, callId, state);
    }

    PhoneControlCBMgr& Manager() { return manager_; }
    TestWindow& Main() { return main_; }
    dvsim::PhoneCalls& Calls() { return calls_; }
    const dvsim::Site& Site() const { return site_; }

private:
    static dvsim::Site MakeSite()
    {
        dvsim::SiteShape shape;
        shape.extensions = 2;
        shape.users = 1;
        shape.phoneAddress = "127.0.0.2";
        shape.firstPhonePort = 0;  // the system's choice, so tests that run at the same time never meet
        return dvsim::GenerateSite(shape);
    }

    ScopedDataHome home_;
    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    std::atomic<dvsim::PhoneSession*> session_{nullptr};
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
};
