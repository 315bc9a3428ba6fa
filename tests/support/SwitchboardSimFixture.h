#pragma once
// The simulated phone system a switchboard test talks to: a desk phone whose calls are linked to
// its busy-lamp server, the phone-control connection authenticated against it as the login does,
// and a busy-lamp client whose reports reach the test's main window. The test thread plays the
// GUI thread: PumpUntil hands each of the window's messages to the test's Dispatch. Base is the
// test's own fixture base (gtest's or a folder's environment).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFNCListener.h"
#include "pc_clients/dorvane/blf/BLFNCListenerCBMgr.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"
#include "tools/sim/SwitchboardLink.h"

template <typename Base>
class SwitchboardSimFixture : public Base {
protected:
    static constexpr int kSimPatienceMs = 10000;

    // The site's first handset is the phone; address is where the phone and both busy-lamp ends
    // listen, serverNow the phone system's clock.
    SwitchboardSimFixture(dvsim::Site site, const char* address, std::uint32_t serverNow)
        : site_(std::move(site)),
          address_(address),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front())),
          blf_(std::vector<dvsim::BlfNodeState>{}, dvsim::BlfServer::OptionsFor(site_, address)),
          link_(site_, site_.handsets.front().nodeId, calls_, blf_, [serverNow] { return serverNow; })
    {
    }

    // The phone started and the phone-control connection authenticated against it.
    void StartPhone()
    {
        auth_.OnWelcome([this](dvsim::PhoneSession& session) { calls_.Attach(session); });
        phone_.AddBehaviour(auth_.Factory());
        phone_.AddBehaviour(link_.Factory(calls_.Factory()));
        phone_.Start();
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);
        Authenticate();
    }

    void Authenticate() { AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_); }

    // The busy-lamp client watching the nodes, and the server reporting to it.
    void StartBusyLamp(const std::vector<std::uint32_t>& nodeIds)
    {
        SiteKey key;
        ASSERT_TRUE(key.SetKey(site_.siteKey.data(), site_.siteKey.size()));
        listener_ = std::make_unique<BLFNCListener>(address_, 0, site_.blfSecure, key, &busyLamp_, true);
        for (const std::uint32_t id : nodeIds)
            listener_->AddNode(id);
        blf_.SetClient(address_, listener_->GetPort());
        blf_.Start();
    }

    // Everything StartPhone and StartBusyLamp started, stopped; the test's destructor calls it
    // before it clears its models.
    void StopSimulator()
    {
        listener_.reset();
        blf_.Stop();
        control_->ClearCallback();
        control_->Disconnect();
        phone_.Stop();
    }

    template <typename Record>
    static std::vector<const Record*> Pointers(const std::vector<Record>& records)
    {
        std::vector<const Record*> pointers;
        for (const Record& record : records)
            pointers.push_back(&record);
        return pointers;
    }

    // What the main window does with one of its messages.
    virtual void Dispatch(const TestWindow::Msg& message) = 0;

    // Handles the window's messages as the main window does until done() holds; false when it
    // does not come to hold within the patience.
    bool PumpUntil(const std::function<bool()>& done)
    {
        const auto dispatch = [this](const TestWindow::Msg& message) { Dispatch(message); };
        return main_.DispatchUntil(done, dispatch, std::chrono::milliseconds(kSimPatienceMs));
    }

    // The command the phone received after `since` that matches.
    std::optional<dvsim::PhoneFrame> Command(std::chrono::steady_clock::time_point since, std::uint8_t code,
                                             const std::function<bool(const dvsim::PhoneFrame&)>& match = {})
    {
        const auto received = phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) {
                return f.time >= since && f.frame && f.frame->code == code && (!match || match(*f.frame));
            },
            std::chrono::milliseconds(kSimPatienceMs));
        return received ? received->frame : std::nullopt;
    }

    dvsim::Site site_;
    std::string address_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    dvsim::BlfServer blf_;
    dvsim::SwitchboardLink link_;
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
    BLFNCListenerCBMgr busyLamp_{main_.Handle()};
    std::unique_ptr<BLFNCListener> listener_;
};
