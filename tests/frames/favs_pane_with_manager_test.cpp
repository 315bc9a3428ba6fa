// The favourites pane with its real model, the one favourites manager and the selection dialog:
// whatever deletes a favourite element (the dialog, a hot-desk log-on, a failed save), the pane
// is relisted before it reads an element again, and its rows show the manager's lists.
#include <gtest/gtest.h>

#include <QListWidget>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMaster.h"
#include "pc_clients/dorvane/presentation/dialogs/TFavsSelForm.h"
#include "pc_clients/dorvane/presentation/frames/FavsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TFavsFrame.h"
#include "tests/favorites/FavsTestEnv.h"
#include "tests/frames/FavsDialogTicks.h"
#include "tests/support_qt/Artefacts.h"

namespace {

using Strings = std::vector<std::string>;

// The model and the pane as the main window makes them, showing the stored favourites.
class FavsPaneWithManagerTest : public FavsTest {
protected:
    ~FavsPaneWithManagerTest() override
    {
        if (model_) {
            model_->RemoveViewer(&frame_);
            frame_.Stop();
            model_->Clear();
            model_.reset();
        }
    }

    void Open()
    {
        LoadDirectory();
        model_ = std::make_unique<FavsMaster>();
        frame_.resize(420, 300);
        frame_.Start();
        model_->AddViewer(&frame_);
        model_->Refresh();
    }

    // Each row as "info name", in the pane's order.
    Strings Rows()
    {
        Strings rows;
        for (int i = 0; i < frame_.GetRowCount(); ++i) {
            const auto& row = static_cast<const FavsDispElem&>(frame_.GetRow(i));
            rows.push_back(row.GetInfoCell().GetText().toStdString() + " " + row.GetNameCell().GetText().toStdString());
        }
        return rows;
    }

    TFavsFrame frame_{nullptr};
    std::unique_ptr<FavsMaster> model_;
};

TEST_F(FavsPaneWithManagerTest, UntickingAShownFavouriteRelistsThePaneAtOk)
{
    WriteFavs({{"Extensions", "<ID>202</ID><ID>203</ID>"}, {"CallQs", "<ID>*71</ID>"}});
    Open();
    ASSERT_EQ(Rows(), (Strings{"202 Carl", "203 Dee", "Call Queue Sales"}));
    SaveArtefact(frame_, "favs_pane_before_edit");

    TFavsSelForm form(nullptr);
    form.show();
    SetTick(form, "202 Carl", Qt::Unchecked);
    SetTick(form, "Sales", Qt::Unchecked);
    form.btnOKClick();
    ASSERT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Rows(), Strings{"203 Dee"});
    SaveArtefact(frame_, "favs_pane_after_edit");

    // Any later relist and the queue timer touch only the manager's present elements.
    model_->Refresh();
    frame_.timerUpdateDurationTimer();
    EXPECT_EQ(Rows(), Strings{"203 Dee"});
}

TEST_F(FavsPaneWithManagerTest, AFailedSaveStillRelistsThePaneSoItsTimerReadsNoDeletedQueue)
{
    WriteFavs({{"Extensions", "<ID>202</ID>"}, {"CallQs", "<ID>*71</ID>"}});
    Open();
    TFavsSelForm form(nullptr);
    form.show();
    SetTick(form, "Sales", Qt::Unchecked);
    // favorites.xml replaced by a folder with something in it: no save can replace it.
    const std::filesystem::path path = home_.File("favorites.xml");
    std::filesystem::remove(path);
    std::filesystem::create_directories(path / "blocker");

    form.btnOKClick();
    ASSERT_NE(form.result(), QDialog::Accepted);
    EXPECT_EQ(Rows(), Strings{"202 Carl"});
    frame_.timerUpdateDurationTimer();
    form.reject();
    frame_.timerUpdateDurationTimer();
    EXPECT_EQ(Rows(), Strings{"202 Carl"});
}

// Every way a hot-desk log-on deletes a favourite element, each relisting the pane at once.
TEST_F(FavsPaneWithManagerTest, HotDeskLogOnsThatDeleteElementsRelistThePane)
{
    WriteFavs({{"Handsets", "<ID>7</ID>"}, {"Extensions", "<ID>202</ID>"}});
    Open();
    ASSERT_EQ(Rows(), (Strings{"201 Desk 7", "202 Carl"}));
    struct Step {
        const char* what;
        HandsetBLF record;
        Strings rows;
    };
    const Step steps[] = {
        {"favourite 202 logs on at favourite handset 7: the loose 202 is deleted",
         {7, 202, 1, false},
         {"201 Desk 7", "202 Carl"}},
        {"202 logs off again", {7, -1, 0, false}, {"201 Desk 7", "202 Carl"}},
        {"305, no favourite, logs on at 7", {7, 305, 1, false}, {"201 Desk 7", "202 Carl", "305 Dora"}},
        {"203, no favourite, follows at 7: the bound 305 element is deleted",
         {7, 203, 1, false},
         {"201 Desk 7", "202 Carl", "203 Dee"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        model_->UpdateHandsetBLFs({step.record});
        EXPECT_EQ(Rows(), step.rows);
        model_->Refresh();
        EXPECT_EQ(Rows(), step.rows);
    }
}

}  // namespace
