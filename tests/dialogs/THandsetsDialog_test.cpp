// The handset choice: the order of the list with the saved handset first, the preselection, OK
// without a selection, and what the chosen handset carries back.
#include "pc_clients/dorvane/presentation/dialogs/THandsetsDialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "tests/dialogs/LoginDialogsTestKit.h"

namespace {

CfgLoggedOnUserHandset Handset(std::uint32_t id, const char* name, const char* mac)
{
    return {id, name, mac, "127.0.0." + std::to_string(id), 4100 + id};
}

// OrderCase describes one list-order scenario: the MACs the server reports, the saved MAC, and the
// expected list order and preselected row.
struct OrderCase {
    const char* name;
    std::vector<const char*> macs;  // handset k (from 1) has this MAC
    const char* savedMac;
    std::vector<std::uint32_t> listed;  // handset ids in list order
    int preselected;                    // row, -1 for none
};

// The fixture keeps one LoginDialogsEnv alive for the whole of each test.
class HandsetsTest : public ::testing::Test {
protected:
    LoginDialogsEnv env_;
};

// A handset whose MAC equals the saved MAC exactly, case included, moves to the top and is
// selected. The others keep the server's order. When two handsets share the saved MAC, only the
// later one (id 3 of 7, 2, 7) moves; the earlier one stays in its place. An empty saved MAC
// matches none of these handsets.
TEST_F(HandsetsTest, TheSavedHandsetComesFirstAndPreselectedTheOthersKeepTheServersOrder)
{
    const OrderCase cases[] = {
        {"no match",
         {"00:00:00:00:00:01", "00:00:00:00:00:02", "00:00:00:00:00:03"},
         "00:00:00:00:00:09",
         {1, 2, 3},
         -1},
        {"third saved",
         {"00:00:00:00:00:01", "00:00:00:00:00:02", "00:00:00:00:00:03"},
         "00:00:00:00:00:03",
         {3, 1, 2},
         0},
        {"first saved", {"00:00:00:00:00:01", "00:00:00:00:00:02"}, "00:00:00:00:00:01", {1, 2}, 0},
        {"case matters", {"aa:00:00:00:00:01", "AA:00:00:00:00:02"}, "AA:00:00:00:00:01", {1, 2}, -1},
        {"duplicates stay choosable",
         {"00:00:00:00:00:07", "00:00:00:00:00:02", "00:00:00:00:00:07"},
         "00:00:00:00:00:07",
         {3, 1, 2},
         0},
        {"empty saved MAC", {"00:00:00:00:00:01", "00:00:00:00:00:02"}, "", {1, 2}, -1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The records vector is fully built before any pointer is taken from it, so the pointers
        // in handsets stay valid while the dialog uses them.
        std::vector<CfgLoggedOnUserHandset> records;
        for (std::size_t i = 0; i < c.macs.size(); ++i)
            records.push_back(
                Handset(static_cast<std::uint32_t>(i + 1), ("Desk " + std::to_string(i + 1)).c_str(), c.macs[i]));
        UserHandsetVec handsets;
        for (const auto& record : records)
            handsets.push_back(&record);
        THandsetsDialog dialog(nullptr, handsets, c.savedMac);
        dialog.show();
        auto* list = Part<QListWidget>(dialog, "listHandsets");
        ASSERT_EQ(static_cast<std::size_t>(list->count()), c.listed.size());
        for (std::size_t row = 0; row < c.listed.size(); ++row)
            EXPECT_EQ(list->item(static_cast<int>(row))->text().toStdString(), "Desk " + std::to_string(c.listed[row]));
        // This yields the row of the first selected item, or -1 when nothing is selected.
        EXPECT_EQ(list->selectedItems().isEmpty() ? -1 : list->row(list->selectedItems().front()), c.preselected);
        // Focus starts on OK in every case, preselected or not.
        EXPECT_EQ(FocusName(dialog), "btnOk");
    }
}

// OK with nothing selected keeps the dialog open and swaps the prompt text. GetSelectedHandset
// then returns false and empties the record it was given: chosen starts as a copy of "Front desk"
// with id 1 and ends with id 0 and no name.
TEST_F(HandsetsTest, OkWithoutASelectionAsksForOneAndAClickClearsTheAsk)
{
    const auto first = Handset(1, "Front desk", "00:00:00:00:00:01");
    const auto second = Handset(2, "Back office", "00:00:00:00:00:02");
    THandsetsDialog dialog(nullptr, {&first, &second}, "");
    dialog.show();
    EXPECT_EQ(LabelText(dialog, "lbPrompt"), Shipped("HSET_Select_Str"));
    QTest::mouseClick(Part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(LabelText(dialog, "lbPrompt"), Shipped("HSET_NoSelect_Str"));
    Snapshot(dialog, "handsets_no_selection");
    CfgLoggedOnUserHandset chosen = first;
    EXPECT_FALSE(dialog.GetSelectedHandset(chosen));
    EXPECT_EQ(chosen.id, 0u) << "the record is cleared first";
    EXPECT_TRUE(chosen.name.empty());

    auto* list = Part<QListWidget>(dialog, "listHandsets");
    // The click lands at the centre of row 1's rectangle, in viewport coordinates. With no saved
    // MAC, row 1 is "Back office".
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(LabelText(dialog, "lbPrompt").isEmpty());
    QTest::mouseClick(Part<QPushButton>(dialog, "btnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // After a real selection, every field of the chosen record matches the second handset.
    ASSERT_TRUE(dialog.GetSelectedHandset(chosen));
    EXPECT_EQ(chosen.id, second.id);
    EXPECT_EQ(chosen.name, second.name);
    EXPECT_EQ(chosen.macAddress, second.macAddress);
    EXPECT_EQ(chosen.ipAddress, second.ipAddress);
    EXPECT_EQ(chosen.port, second.port);
}

TEST_F(HandsetsTest, CancelEndsTheChoice)
{
    const auto first = Handset(1, "Front desk", "00:00:00:00:00:01");
    const auto second = Handset(2, "Back office", "00:00:00:00:00:02");
    // Saving the second handset's MAC puts "Back office" first in the snapshot taken before
    // Cancel.
    THandsetsDialog dialog(nullptr, {&first, &second}, "00:00:00:00:00:02");
    dialog.show();
    Snapshot(dialog, "handsets_saved_first");
    QTest::mouseClick(Part<QPushButton>(dialog, "btnCancel"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
