// The extension elements against the simulated desk phone: what pickup, intercom and dial send,
// before and after a hot-desk change moves another extension onto the handset.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/server/MapConfigSource.h"
#include "tests/support/LogLines.h"
#include "tests/support/ScopedDataHome.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

namespace cmd = dvsim::phonecmd;
namespace tag = dvsim::phonetag;

// Drives a PhoneExtsMaster and bare PhoneExt elements against a simulated desk phone and reads
// back the dial frames the simulator received. The fixture generates a site and loads the server
// configuration with that site's pickup and voice-mail prefix plans. It then starts the simulated
// phone and wires the callback manager to two test windows; each test authenticates before acting.
// DialSentBy runs one element operation and waits for the next dial frame, turning it into a
// comparable SentDial, so appearance, number and intercom flag can be checked per operation.
// kPatienceMs is the longest wait for that frame, in milliseconds.
constexpr int kPatienceMs = 10000;
// The phone's own appearance in the simulator's station configuration.
constexpr const char* kOwnAppearance = "station";

dvsim::Site MakeSite()
{
    dvsim::SiteShape shape;
    shape.extensions = 2;
    shape.users = 1;
    shape.phoneAddress = "127.0.0.2";
    shape.firstPhonePort = 0;  // the system's choice, so parallel tests never meet
    return dvsim::GenerateSite(shape);
}

// Defaulted equality compares all three fields, so a wrong appearance, number or intercom flag
// each fails the check; the operator<< below lets gtest print both sides of a mismatch.
struct SentDial {
    std::string appearance;
    std::string number;
    bool intercom = false;

    bool operator==(const SentDial&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SentDial& dial)
{
    return out << dial.appearance << " " << dial.number << (dial.intercom ? " intercom" : "");
}

class PhoneExtSimPhoneTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so site_ must stay declared before phone_ and auth_,
    // which are made from its first handset. The prefix plans come from the same generated site as
    // the phone, so the elements' pickup and voice-mail strings use the prefixes the site was
    // generated with.
    PhoneExtSimPhoneTest()
        : site_(MakeSite()),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front()))
    {
        MapConfigSource source = MinimalConfig();
        source.values["CallPickupPrefixPlan"] = site_.plans.callPickupPrefix;
        source.values["VoiceMailPrefixPlan"] = site_.plans.voiceMailPrefix;
        EXPECT_EQ(config_->Load(source, "user", "digest", "127.0.0.2", false, ""), 0);
        StartDeskPhone(phone_, auth_, calls_);
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);
    }

    // Teardown undoes setup in reverse: the callback is detached from control_ before it
    // disconnects, then the loaded configuration is cleared.
    ~PhoneExtSimPhoneTest() override
    {
        control_->ClearCallback();
        control_->Disconnect();
        config_->Clear();
    }

    void Authenticate() { AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_); }

    // The dial command the phone received after the operation ran.
    template <class Operation>
    std::optional<SentDial> DialSentBy(Operation operation)
    {
        // The time is taken before the operation runs, so a dial frame left over from an earlier
        // operation in the same test cannot match. A false return skips the wait and yields
        // nullopt, as does a timeout after kPatienceMs.
        const auto since = std::chrono::steady_clock::now();
        if (!operation())
            return std::nullopt;
        const auto received = phone_.Received().WaitFor(
            [&](const dvsim::ReceivedPhoneFrame& f) {
                return f.time >= since && f.frame && f.frame->code == cmd::kDialCall;
            },
            std::chrono::milliseconds(kPatienceMs));
        if (!received)
            return std::nullopt;
        // A tag absent from the frame gives an empty text or, for the intercom tag, false.
        const dvsim::PhoneFrame& frame = *received->frame;
        return SentDial{frame.Text(tag::kAppearance).value_or(""), frame.Text(tag::kNumber).value_or(""),
                        frame.Number(tag::kIntercom).value_or(0) != 0};
    }

    // Only handset elements count; the first with the node id wins, and nullptr means no handset
    // element for that node is listed.
    PhoneExt* Element(std::uint32_t nodeId)
    {
        for (PhoneExt* e : model_.Elements())
            if (e->IsHandset() && e->GetNodeId() == nodeId)
                return e;
        return nullptr;
    }

    ScopedDataHome home_;
    ServerConfig config_;
    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
    PhoneExtsMaster model_;
};

TEST_F(PhoneExtSimPhoneTest, PickupIntercomAndDialBeforeAndAfterAHotDeskChange)
{
    Authenticate();
    // The elements take the own appearance that the phone's welcome named.
    const CfgHandset handset{101, "Ann", "ann", true, "201"};
    const CfgExtension ann{"201", "ann", "Ann"};
    const CfgExtension bob{"202", "bob", "Bob"};
    model_.Populate({&handset}, {}, {&ann, &bob}, {});
    // Node 101 reports its own extension 201 in state 1, so the handset element is ringing and
    // Answer is allowed.
    model_.UpdateBLFNodes({{101, 201, 1, false}});  // ringing
    StationCallApp lineAppearance("ca1", "");

    struct Case {
        const char* what;
        const char* number;
        const char* pickup;
    };
    const Case cases[] = {
        {"own extension", "201", "*8201"},
        {"after extension 202 logged on", "202", "*8202"},
    };
    for (const Case& c : cases) {
        // The second case first reports extension 202 at node 101, a hot-desk change, and the
        // element is looked up again afterwards rather than reused from the first case.
        if (std::string(c.number) == "202")
            model_.UpdateBLFNodes({{101, 202, 1, false}});
        PhoneExt* element = Element(101);
        ASSERT_NE(element, nullptr) << c.what;
        EXPECT_EQ(DialSentBy([&] { return element->Answer(); }), (SentDial{kOwnAppearance, c.pickup, false})) << c.what;
        EXPECT_EQ(DialSentBy([&] { return element->Intercom(); }), (SentDial{kOwnAppearance, c.number, true}))
            << c.what;
        EXPECT_EQ(DialSentBy([&] { return element->DialNumber(lineAppearance); }), (SentDial{"ca1", c.number, false}))
            << c.what;
        // A double click on a ringing handset picks the call up.
        EXPECT_EQ(DialSentBy([&] { return element->PerformDefaultAction(); }),
                  (SentDial{kOwnAppearance, c.pickup, false}))
            << c.what;
    }

    // The extension the handset showed before is a plain extension now: dialled, never picked up.
    PhoneExt* freed = nullptr;
    // The last element carrying extension 201 is kept; after the change it must be the freed plain
    // extension, not the handset.
    for (PhoneExt* e : model_.Elements())
        if (e->HasExtension("201"))
            freed = e;
    ASSERT_NE(freed, nullptr);
    EXPECT_FALSE(freed->IsHandset());
    EXPECT_EQ(DialSentBy([&] { return freed->PerformDefaultAction(); }), (SentDial{kOwnAppearance, "201", false}));
    EXPECT_EQ(freed->GetVoicemailDialString(), site_.plans.voiceMailPrefix + "201");
}

TEST_F(PhoneExtSimPhoneTest, ThePhonesRefusalIsLoggedWithItsText)
{
    Authenticate();
    PhoneExt handset(101, "Ann", "ann", true, "201", false);
    // The simulator refuses the next dial command, so Intercom returns false and exactly one error
    // line carrying the phone's refusal text must be logged.
    calls_.FailNext(cmd::kDialCall, 5);
    EXPECT_FALSE(handset.Intercom());
    EXPECT_EQ(CountLogged(home_.DataDir(), "PhoneExt", "Error",
                          "Intercom extension[201] FAILED -- invalid call state for command"),
              1);
}

}  // namespace
