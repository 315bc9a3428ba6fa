// The user's selection in the extensions pane after hot-desk moves, through the real model, the
// phone commander and the pane, against the simulated desk phone: two users who each logged on at
// the lobby while still shown at another handset are two rows the user can tell apart, and the
// row clicked last is the one that is outlined and dialled.
#include <gtest/gtest.h>

#include <QMenu>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"
#include "pc_clients/dorvane/phonectl/PhoneControl.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCBMgr.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/frames/PhoneExtsFrameKit.h"
#include "tests/support/SimDeskPhone.h"
#include "tests/support/TestWindow.h"
#include "tools/sim/PhoneAuth.h"
#include "tools/sim/PhoneCalls.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneSimulator.h"
#include "tools/sim/SiteGenerator.h"

namespace {

// The busy-lamp node ids of the site's handsets in the model's configuration: Ann's own handset,
// and two desks without an extension of their own.
constexpr int kAnnsHandset = 101;
constexpr int kLobby = 102;
constexpr int kDesk = 103;
constexpr int kNobody = -1;

class HotDeskSelectionSimTest : public FramesTest {
protected:
    HotDeskSelectionSimTest()
        : site_(SmallSiteWithPhonesAt("127.0.51.2")),
          phone_(site_.handsets.front()),
          auth_(dvsim::PhoneAuth::ForHandset(site_, site_.handsets.front())),
          ann_(site_.extensions[0].extension),
          bob_(site_.extensions[1].extension),
          cy_(site_.extensions[2].extension),
          handsets_{
              {kAnnsHandset, "Ann", "ann", true, ann_}, {kLobby, "Lobby", "", true, ""}, {kDesk, "Desk", "", true, ""}},
          extensions_{{ann_, "ann", "Ann"}, {bob_, "bob", "Bob"}, {cy_, "cy", "Cy"}}
    {
        StartDeskPhone(phone_, auth_, calls_);
        manager_.SetLoginWindow(login_.Handle());
        manager_.SetMainWindow(main_.Handle());
        control_->SetCallback(&manager_);

        pane_.resize(500, 300);
        pane_.Start();
        model_.AddViewer(&pane_);
        model_.Populate({&handsets_[0], &handsets_[1], &handsets_[2]}, {},
                        {&extensions_[0], &extensions_[1], &extensions_[2]}, {});
    }

    ~HotDeskSelectionSimTest() override
    {
        model_.RemoveViewer(&pane_);
        pane_.Stop();
        model_.Clear();
        control_->ClearCallback();
        control_->Disconnect();
        phone_.Stop();
    }

    void Lamp(int nodeId, int extNumber) { model_.UpdateBLFNodes({{nodeId, extNumber, 0, false}}); }
    static int Number(const std::string& extension) { return std::stoi(extension); }

    // The listed element with the extension, at the handset or free (node 0).
    PhoneExt* Listed(const std::string& extension, std::uint32_t nodeId) const
    {
        for (PhoneExt* e : model_.Elements())
            if (e->HasExtension(extension) && e->GetNodeId() == nodeId)
                return e;
        return nullptr;
    }

    // A click on the element's row, then the commander's removal reports as the main window's
    // message handler delivers them afterwards: the pane deselects each removed row of its owner kind.
    void Click(PhoneExt* element)
    {
        pane_.ClickAt(pane_.RowOf(element)->GetRect().center());
        for (; delivered_ < cmdrCallback_.removed.size(); ++delivered_) {
            if (cmdrCallback_.removed[delivered_].ownerKind == kOwnerExtensions)
                pane_.DeselectItem(cmdrCallback_.removed[delivered_].id);
        }
    }

    // The outlined rows' elements: "extension@node".
    std::vector<std::string> Outlined()
    {
        std::vector<std::string> outlined;
        for (int i = 0; i < pane_.GetRowCount(); ++i) {
            if (pane_.GetRow(i).IsSelected())
                outlined.push_back(Named(static_cast<const PhoneExt*>(pane_.GetRow(i).GetElement())));
        }
        return outlined;
    }
    static std::string Named(const PhoneExt* element)
    {
        return element->GetExtensionText() + "@" + std::to_string(element->GetNodeId());
    }

    dvsim::Site site_;
    dvsim::PhoneSimulator phone_;
    dvsim::PhoneAuth auth_;
    dvsim::PhoneCalls calls_;
    TestWindow login_;
    TestWindow main_;
    PhoneControlCBMgr manager_;
    PhoneControl control_;
    const std::string ann_;
    const std::string bob_;
    const std::string cy_;
    const std::vector<CfgHandset> handsets_;
    const std::vector<CfgExtension> extensions_;
    PhoneExtsMaster model_;
    TPhoneExtsFrame pane_{nullptr};
    std::size_t delivered_ = 0;
};

TEST_F(HotDeskSelectionSimTest, TheSecondUserAtTheLobbyIsTheOneSelectedOutlinedAndDialled)
{
    AuthenticateAtDeskPhone(control_, site_, phone_, login_, manager_);
    // Bob logs on at Ann's handset, then at the lobby before the busy lamps report him gone from
    // Ann's; he leaves both, and his extension is free again. Then Ann logs on at the lobby while
    // her own handset still shows her.
    Lamp(kAnnsHandset, Number(bob_));
    Lamp(kLobby, Number(bob_));
    Lamp(kAnnsHandset, Number(ann_));
    Lamp(kLobby, kNobody);
    Lamp(kLobby, Number(ann_));
    PhoneExt* bob = Listed(bob_, 0);
    PhoneExt* annAtLobby = Listed(ann_, kLobby);
    ASSERT_NE(bob, nullptr);
    ASSERT_NE(annAtLobby, nullptr);

    Click(bob);
    Click(annAtLobby);
    EXPECT_EQ(cmdrCallback_.dialNumbers, (std::vector<std::string>{bob_, ann_})) << "the number field follows";
    EXPECT_EQ(Outlined(), std::vector<std::string>{Named(annAtLobby)});

    // Cy logs on at the desk: the model relists, and only the row the commander holds is outlined.
    Lamp(kDesk, Number(cy_));
    ASSERT_NE(Listed(cy_, kDesk), nullptr);
    EXPECT_EQ(Outlined(), std::vector<std::string>{Named(annAtLobby)});

    // Dial from the row's popup: the phone dials Ann, not Bob.
    ListRow* row = pane_.RowOf(annAtLobby);
    ASSERT_TRUE(pane_.PopupAt(row->GetRect().center(), pane_.mapToGlobal(row->GetRect().center())));
    QAction* dial = pane_.GetPopup()->actions().at(1);
    ASSERT_TRUE(dial->isVisible());
    dial->trigger();
    pane_.GetPopup()->close();
    const auto sent = phone_.Received().WaitForCode(dvsim::phonecmd::kDialCall, std::chrono::milliseconds(10000));
    ASSERT_TRUE(sent && sent->frame);
    EXPECT_EQ(sent->frame->Text(dvsim::phonetag::kNumber), ann_);
}

}  // namespace
