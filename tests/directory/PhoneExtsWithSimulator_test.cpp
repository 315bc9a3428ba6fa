// The extensions model fed from the simulated server's busy-lamp side over loopback: hot-desk
// logons and logoffs and presence changes, sent on demand, through the client's listener and
// decoders and the per-kind records into the model.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFListener.h"
#include "pc_clients/dorvane/blf/BLFListenerCallback.h"
#include "pc_clients/dorvane/blf/BLFNodeInfo.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "pc_clients/dorvane/blf/BLFPayloads.h"
#include "pc_clients/dorvane/blf/BLFUserInfoDecoder.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "tests/directory/ExtensionsTestEnv.h"
#include "tests/directory/PhoneExtsRecorder.h"
#include "tests/support/BlfDatagramRecorder.h"
#include "tools/sim/BlfServer.h"
#include "tools/sim/HandsetLamps.h"

namespace {

using Notes = std::vector<std::string>;

// The same key goes into the server's options and into NextPayload's parse; if the two differed,
// authOk would stay false and every send below would fail its non-empty payload assertion.
constexpr dvsim::Key8 kKey = {0x21, 0x32, 0x43, 0x54, 0x65, 0x76, 0x87, 0x98};
// Server and client take distinct loopback addresses; Options aims the server's datagrams at the
// client address and the listener's port.
constexpr const char* kServer = "127.0.0.222";
constexpr const char* kClient = "127.0.0.221";

// Handsets 101 (extension 201, Ann's) and 102 (none); extensions 201 and 202; Ann and Bob in the
// presence legend.
dvsim::Site MakeSite()
{
    // The fixture keeps this site as site_, and HotDeskLogOn and HotDeskLogOff change its
    // hdHandsets in place, as the first test checks.
    dvsim::Site site;
    site.siteKey = kKey;
    // Handset 102 has no user and no extension, so the model lists it only while someone is
    // hot-desked there ("102:202*").
    for (const auto& [nodeId, name, user, extension] :
         {std::tuple<dvsim::NodeId, const char*, const char*, const char*>{101, "Ann", "ann", "201"},
          {102, "Lobby", "", ""}}) {
        dvsim::Handset handset;
        handset.nodeId = nodeId;
        handset.name = name;
        handset.number = user;
        handset.extension = extension;
        site.handsets.push_back(handset);
    }
    site.extensions = {{"201", "Ann", "ann"}, {"202", "Bob", "bob"}};
    // Version 4 and each user's own list of presence names; SendPresence rebuilds this legend for
    // the decoder, so the board and the decoder read the same names. Only Bob's list has
    // "Meeting", and a name in no list is refused by the board.
    site.legend = {4, {{"ann", {"Available", "Lunch"}}, {"bob", {"Available", "Lunch", "Meeting"}}}};
    return site;
}

// The payload of the next datagram the listener handed over; empty when none came or it was refused.
std::vector<std::uint8_t> NextPayload(BlfDatagramRecorder& datagrams)
{
    const std::optional<std::vector<std::uint8_t>> datagram = datagrams.Next();
    if (!datagram)
        return {};
    SiteKey key;
    key.SetKey(kKey.data(), kKey.size());
    BLFPacket packet(datagram->data(), static_cast<std::int32_t>(datagram->size()));
    bool authOk = false;
    const std::uint8_t* payload = nullptr;
    std::uint16_t length = 0;
    // A failed parse, a failed authentication and a packet without a payload all give the same
    // empty vector as no datagram at all, so one assertion in each caller covers them.
    if (!packet.Parse(key, true, false, authOk) || !authOk || !packet.GetPayload(payload, length))
        return {};
    // The bytes are copied out because the payload pointer points into objects local to this
    // function.
    return {payload, payload + length};
}

class PhoneExtsWithSimulatorTest : public ExtensionsTest {
protected:
    // The listener is declared before the server, so it already exists when Options reads its
    // port.
    PhoneExtsWithSimulatorTest() : site_(MakeSite()), listener_(0, &datagrams_, false), server_({}, Options())
    {
        server_.Start();
        // The model's configuration is built from the same site the simulator serves, so node ids
        // and extensions match on both sides.
        for (const dvsim::Handset& h : site_.handsets)
            handsets_.push_back({h.nodeId, h.name, h.number, true, h.extension});
        for (const dvsim::Extension& e : site_.extensions)
            extensions_.push_back({e.extension, e.number, e.name});
        // The model gets pointers into handsets_ and extensions_, so neither vector may grow after
        // this call.
        model_.Populate({&handsets_[0], &handsets_[1]}, {}, {&extensions_[0], &extensions_[1]}, {});
        // The first test's empty Take shows that neither Populate nor this call leaves a note
        // before the first send.
        model_.AddViewer(&viewer_);
    }

    dvsim::BlfServerOptions Options()
    {
        dvsim::BlfServerOptions options;
        options.address = kServer;
        options.clientAddress = kClient;
        options.clientPort = listener_.GetPort();
        options.siteKey = kKey;
        return options;
    }

    // Sends the node as the server's next node packet and hands what the client made of it to
    // the model, as the main window does.
    void SendHandset(const std::optional<dvsim::BlfNodeState>& state)
    {
        // ASSERT_TRUE returns from this void helper, so a send the simulator refused stops the
        // helper before anything is sent.
        ASSERT_TRUE(state);
        server_.SetNodeStates({*state});
        ASSERT_TRUE(server_.SendNodes(std::vector<dvsim::NodeId>{state->nodeId}));
        const std::vector<std::uint8_t> payload = NextPayload(datagrams_);
        ASSERT_FALSE(payload.empty());
        BLFNodePktPayld records(payload.data(), static_cast<std::int32_t>(payload.size()));
        HandsetBLFVec handsets;
        std::uint32_t id = 0;
        for (bool more = records.GetFirstNodeID(id); more; more = records.GetNextNodeID(id)) {
            // nodes_ keeps each node's decoded state across sends, so DecodeNodeInfo compares
            // against the last packet. A node seen for the first time is built from its id alone.
            BLFNodeInfo& node = nodes_.try_emplace(id, id).first->second;
            bool changed = false;
            // Only nodes that decoded and changed reach the model; a repeat of the same state
            // hands it nothing.
            if (records.DecodeNodeInfo(node, changed) && changed)
                handsets.push_back(MakeHandsetBLF(node));
        }
        // This is called even when no node changed, in which case the model gets an empty vector.
        model_.UpdateBLFNodes(handsets);
    }

    void SendPresence(const dvsim::PresenceBoard& board)
    {
        ASSERT_TRUE(server_.SendPresence(board.Packet()));
        const std::vector<std::uint8_t> payload = NextPayload(datagrams_);
        ASSERT_FALSE(payload.empty());
        std::unique_ptr<BLFEncUserInfo> record;
        ASSERT_TRUE(
            BLFUserInfoPktPayld(payload.data(), static_cast<std::int32_t>(payload.size())).GetEncUserInfo(record));
        BULLegend legend{site_.legend.version, {}};
        for (const dvsim::LegendUser& user : site_.legend.users)
            legend.users.push_back({user.sysUserName, user.presences});
        std::vector<BLFDecUserInfo> users;
        // The record decodes against the same legend the board encoded with, so the presence names
        // come back as they were set.
        ASSERT_TRUE(DecodeUserPresence(legend, *record, users));
        UserInfoBLFVec infos;
        for (const BLFDecUserInfo& user : users)
            infos.push_back(MakeUserInfoBLF(user));
        model_.UpdateBLFUserInfos(infos);
    }

    dvsim::Site site_;
    BlfDatagramRecorder datagrams_;
    BLFListener listener_;
    dvsim::BlfServer server_;
    std::map<std::uint32_t, BLFNodeInfo> nodes_;
    std::vector<CfgHandset> handsets_;
    std::vector<CfgExtension> extensions_;
    PhoneExtsMaster model_;
    PhoneExtsRecorder viewer_;
};

// A hot-desk logon on handset 102 moves extension 202 onto it, and the logoff moves it back.
// Because elements appear or vanish, both are told as whole lists, while a change of state on an
// element that stays is told as "changed".
TEST_F(PhoneExtsWithSimulatorTest, HotDeskLogonAndLogoffOnDemand)
{
    // The handset's own extension, idle: nothing to tell.
    SendHandset(dvsim::HandsetNodeState(101, dvsim::kHandsetIdle, false, 201));
    EXPECT_EQ(viewer_.Take(), Notes{});

    SendHandset(dvsim::HotDeskLogOn(site_, 102, "202", dvsim::kHandsetRinging));
    EXPECT_EQ(viewer_.Take(), Notes{"list: 101:201 Ann/ann, 102:202* Bob/bob"});
    ASSERT_EQ(site_.hdHandsets.size(), 1u);
    EXPECT_EQ(site_.hdHandsets[0].id, 102u);
    EXPECT_EQ(site_.hdHandsets[0].text, "202");
    EXPECT_EQ(model_.Elements()[1]->GetDisplayState(), PhoneExt::kRinging);

    // With the third argument true, the display reads do-not-disturb even though the node is in
    // use.
    SendHandset(dvsim::HandsetNodeState(101, dvsim::kHandsetInUse, true, 201));
    EXPECT_EQ(viewer_.Take(), Notes{"changed: 101:201 Ann/ann"});
    EXPECT_EQ(model_.Elements()[0]->GetDisplayState(), PhoneExt::kDoNotDisturb);

    SendHandset(dvsim::HotDeskLogOff(site_, 102));
    EXPECT_EQ(viewer_.Take(), Notes{"list: 101:201 Ann/ann, 202 Bob/bob"});
    EXPECT_TRUE(site_.hdHandsets.empty());

    // Refused on the simulator's side: not a handset, not a number.
    EXPECT_FALSE(dvsim::HotDeskLogOn(site_, 999, "202"));
    EXPECT_FALSE(dvsim::HotDeskLogOn(site_, 102, "2x"));
    EXPECT_FALSE(dvsim::HotDeskLogOff(site_, 999));
}

// The first packet carries Ann as Available as well, so both users get a "changed" note. After Bob
// logs on at 101, Ann's extension 201 stands alone and keeps her presence; her later Lunch then
// changes only her element, and Bob's gives no note.
TEST_F(PhoneExtsWithSimulatorTest, PresenceUpdatesOnDemand)
{
    dvsim::PresenceBoard board(site_.legend);
    EXPECT_FALSE(board.Set("bob", "Gone fishing"));
    EXPECT_FALSE(board.Set("carl", "Lunch"));
    ASSERT_TRUE(board.Set("bob", "Meeting"));
    SendPresence(board);
    EXPECT_EQ(viewer_.Take(), (Notes{"changed: 101:201 Ann/ann [Available]", "changed: 202 Bob/bob [Meeting]"}));

    // The presence moves with the user when he logs on at another handset.
    SendHandset(dvsim::HotDeskLogOn(site_, 101, "202"));
    EXPECT_EQ(viewer_.Take(), Notes{"list: 101:202* Bob/bob [Meeting], 201 Ann/ann [Available]"});

    ASSERT_TRUE(board.Set("ann", "Lunch"));
    SendPresence(board);
    EXPECT_EQ(viewer_.Take(), Notes{"changed: 201 Ann/ann [Lunch]"});
}

}  // namespace
