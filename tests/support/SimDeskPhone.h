#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "pc_clients/dorvane/phonectl/PCCBMgrParams.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

// The simulated desk phone as the client's tests meet it, and the login window's side of its
// authentication. Test thread only.

// A site of three extensions and one user, its desk phones at phoneAddress on ports the system
// chooses, so that tests running at the same time never meet.
inline dvsim::Site SmallSiteWithPhonesAt(const char* phoneAddress)
{
    dvsim::SiteShape shape;
    shape.extensions = 3;
    shape.users = 1;
    shape.phoneAddress = phoneAddress;
    shape.firstPhonePort = 0;
    return dvsim::GenerateSite(shape);
}

// Wires the phone and starts it: the authentication answers the challenge, and once the welcome
// has gone out the session plays the calls; further behaviours (such as recording) come between
// the two.
inline void StartDeskPhone(dvsim::PhoneSimulator& phone, dvsim::PhoneAuth& auth, dvsim::PhoneCalls& calls,
                           std::initializer_list<dvsim::PhoneBehaviourFactory> between = {})
{
    auth.OnWelcome([&calls](dvsim::PhoneSession& session) { calls.Attach(session); });
    phone.AddBehaviour(auth.Factory());
    for (const dvsim::PhoneBehaviourFactory& factory : between) {
        phone.AddBehaviour(factory);
    }
    phone.AddBehaviour(calls.Factory());
    phone.Start();
}

// The authentication result posted to the login window next, taken from the manager; null, and
// a test failure, when none comes within 10 s.
inline std::unique_ptr<PCPAuthResParams> TakeAuthResult(TestWindow& login, PhoneControlCBMgr& manager)
{
    TestWindow::Msg message;
    if (!login.WaitForMessage(message, 10000) || message.msg != pccbMessageNumber(PCCBMessage::AuthResults)) {
        ADD_FAILURE() << "no authentication result";
        return nullptr;
    }
    return manager.TakeMsg<PCPAuthResParams>(static_cast<std::uint32_t>(message.lParam));
}

// The phone-control link connected to the phone with the site's admin key, as the login does it;
// a test failure unless the phone accepts it.
inline void AuthenticateAtDeskPhone(PhoneControl& control, const dvsim::Site& site, const dvsim::PhoneSimulator& phone,
                                    TestWindow& login, PhoneControlCBMgr& manager)
{
    const dvsim::Key8& key = site.adminKeySecret;
    ASSERT_TRUE(
        control->ConnectToStation(phone.Address().c_str(), phone.Port(), key.data(), key.size(), true, nullptr));
    auto result = TakeAuthResult(login, manager);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->result, 0);
}
