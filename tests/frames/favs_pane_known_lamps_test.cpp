// A favourite ticked in the selection dialog shows at once the lamp the extensions pane shows for
// it: the busy-lamp field reports a handset only when it changes, so a favourite made after the
// report must take the state (and its user's presence) that was reported before.
#include <gtest/gtest.h>

#include <QColor>
#include <QListWidget>
#include <ostream>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "pc_clients/dorvane/presentation/frames/FavDispElems.h"
#include "pc_clients/dorvane/presentation/frames/PhoneExtsDispElem.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"
#include "tests/directory/DecodedBLFRecords.h"
#include "tests/frames/FavsDialogTicks.h"
#include "tests/frames/FavsPaneTest.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using dvsim::U16Tlv;

constexpr int kInUse = 2;  // the handset's busy-lamp state while on a call

// A row's colour as a failure prints it, by its name (#rrggbb) instead of its bytes. A type of this
// file's own: a PrintTo for QColor itself would have to be seen by every file of the program that
// prints one.
struct Colour {
    QColor colour;
    bool operator==(const Colour& other) const { return colour == other.colour; }
};
void PrintTo(const Colour& c, std::ostream* out) { *out << c.colour.name().toStdString(); }

// The extensions model filled, and the favourites pane shown.
class FavsPaneKnownLampsTest : public FavsPaneTest {
protected:
    FavsPaneKnownLampsTest()
    {
        std::vector<const CfgHandset*> handsets;
        std::vector<const CfgHDHandset*> hdHandsets;
        std::vector<const CfgExtension*> extensions;
        std::vector<const CfgSpeedDial*> speedDials;
        EXPECT_TRUE(config_->GetHandsets(handsets) && config_->GetHDHandsets(hdHandsets) &&
                    config_->GetExtensions(extensions) && config_->GetSpeedDials(speedDials));
        models_->phoneExts.Populate(handsets, hdHandsets, extensions, speedDials);
        ShowPane();
    }

    // The extension as the extensions pane's model shows it; null when it shows it nowhere.
    PhoneExt* Directory(const std::string& extension) const
    {
        for (PhoneExt* element : models_->phoneExts.Elements()) {
            if (element->HasExtension(extension))
                return element;
        }
        return nullptr;
    }

    // The favourites pane's row of the extension; null when there is none.
    const FavPhoneExtsDispElem* FavRow(const std::string& extension)
    {
        for (int i = 0; i < frame_.GetRowCount(); ++i) {
            const auto* row = dynamic_cast<const FavPhoneExtsDispElem*>(&frame_.GetRow(i));
            if (row != nullptr && row->GetPhoneExt().HasExtension(extension))
                return row;
        }
        return nullptr;
    }
};

TEST_F(FavsPaneKnownLampsTest, AnExtensionOnACallBeforeItIsTickedShowsBusyInThePaneAtOnce)
{
    // Handset 7 on a call with its own extension; Dora (305) logged on at hot-desk handset 9, on a
    // call there, and at lunch.
    models_->router.RouteNodes(
        {Decoded({{7, kInUse, 0, {U16Tlv(18, 201)}}}), Decoded({{9, kInUse, 0, {U16Tlv(18, 305)}}})});
    models_->router.RouteUserInfos({BLFDecUserInfo("dora", "Lunch")});
    ASSERT_NE(Directory("201"), nullptr);
    ASSERT_NE(Directory("305"), nullptr);
    ASSERT_EQ(Directory("201")->GetDisplayState(), PhoneExt::kInUse);
    ASSERT_EQ(Directory("305")->GetDisplayState(), PhoneExt::kInUse);
    ASSERT_EQ(frame_.GetRowCount(), 0);

    ASSERT_NO_FATAL_FAILURE(TickAndAccept({"201 Desk 7", "305 Dora"}));
    SaveArtefact(frame_, "favs_pane_known_lamps");

    for (const char* extension : {"201", "305"}) {
        SCOPED_TRACE(extension);
        const FavPhoneExtsDispElem* row = FavRow(extension);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetPhoneExt().GetDisplayState(), PhoneExt::kInUse);
        EXPECT_EQ(Colour{row->BackgroundColour()}, Colour{look::ExtensionInUse()});
        EXPECT_EQ(Colour{row->BackgroundColour()},
                  Colour{PhoneExtsDispElem::BackgroundColour(Directory(extension)->GetDisplayState())});
    }
    EXPECT_EQ(FavRow("305")->GetPhoneExt().GetPresence(), "Lunch");
    EXPECT_EQ(FavRow("305")->GetShownIcon(), 2);

    // The call ends: the next report reaches the favourites as a change.
    models_->router.RouteNodes({Decoded({{9, 0, 0, {U16Tlv(18, 305)}}})});
    EXPECT_EQ(Colour{FavRow("305")->BackgroundColour()}, Colour{look::ListRow()});
}

}  // namespace
