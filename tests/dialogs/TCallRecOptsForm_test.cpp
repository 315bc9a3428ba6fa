/*
 * Checks the call recording options dialog against the stored options: what it shows when opened,
 * how stored format and volume map onto the radio buttons and track bar, which edits OK accepts
 * and stores, the greeting after an error, the default volume and Cancel buttons, the track bar's
 * key steps and the folder browser hook. The fixture makes a real folder and a plain file in the
 * test data folder and stores that folder, PCM and 120 before each test.
 */
#include "pc_clients/dorvane/presentation/dialogs/TCallRecOptsForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <functional>

#include "pc_clients/common/utilities/AppKeyValStore.h"
#include "pc_clients/common/utilities/FileUtils.h"
#include "tests/dialogs/LoginDialogsTestKit.h"
#include "tests/support_qt/Artefacts.h"

namespace {

class CallRecOptsFormTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so form_ exists before this body stores the options;
    // every test reads them only after Show or through a new form.
    CallRecOptsFormTest()
    {
        makeDirPath(folder_);
        // A plain file here gives the case where the chosen path exists but is not a folder.
        WriteFileText(file_, "not a folder");
        options_->SetAudioFileFolderPath(folder_);
        options_->SetAudioFileFormat(kAudioFmtPcm);
        options_->SetVolPercentChg(120);
    }

    // Empty text means no error is shown.
    std::string Error() const { return form_->ErrorLabel()->text().toStdString(); }
    void ClickOk() { QTest::mouseClick(form_->OkButton(), Qt::LeftButton); }
    // Activating the window lets key clicks and focus changes act on the form as they would for a
    // user.
    void Show()
    {
        form_->show();
        form_->activateWindow();
        // Lets the layout follow the texts set while showing, as the event loop would.
        QCoreApplication::processEvents();
    }

    LoginDialogsEnv env_;
    const std::string folder_ = env_.Home().Root() + "/recordings";
    const std::string file_ = env_.Home().Root() + "/plain.txt";
    CallRecOpts options_;
    std::unique_ptr<TCallRecOptsForm> form_ = std::make_unique<TCallRecOptsForm>(nullptr);
};

TEST_F(CallRecOptsFormTest, ShowsTheStoredOptions)
{
    Show();
    EXPECT_EQ(form_->windowTitle().toStdString(), Shipped("CALLRECOPTS_Caption").toStdString());
    EXPECT_EQ(form_->FolderField()->text().toStdString(), folder_);
    EXPECT_TRUE(form_->PcmButton()->isChecked());
    // Stored volume 120 shows as position 80 on a 0 to 760 track with a tick every 40.
    EXPECT_EQ(form_->VolumeTrack()->value(), 80);
    EXPECT_EQ(form_->VolumeTrack()->minimum(), 0);
    EXPECT_EQ(form_->VolumeTrack()->maximum(), 760);
    EXPECT_EQ(form_->VolumeTrack()->tickInterval(), 40);
    EXPECT_EQ(Error(), "");
    EXPECT_EQ(form_->size(), QSize(TCallRecOptsForm::kClientWidth, TCallRecOptsForm::kClientHeight));
    EXPECT_FALSE(SaveArtefact(*form_, "call_rec_opts_form").isEmpty());
}

TEST_F(CallRecOptsFormTest, StoredFormatAndVolumeAsShown)
{
    // Only stored format 1 checks PCM; 2, 7 and 0 check G.711. In these cases the track shows the
    // stored volume less 40, held within 0 to 760, so 39 and the lowest 32-bit value give 0 while
    // 800 and 5000 give 760.
    const struct {
        std::int32_t storedFormat;
        std::int32_t storedVolume;
        bool pcm;
        int position;
    } cases[] = {
        {1, 120, true, 80},   {2, 120, false, 80},           {7, 40, false, 0}, {0, 800, false, 760}, {1, 39, true, 0},
        {1, 5000, true, 760}, {1, -2147483647 - 1, true, 0},
    };
    // Sets the stored keys directly so values the form would never save can be tried.
    AppKeyValStore store;
    for (const auto& c : cases) {
        store.SetLong("CallRecFmt", c.storedFormat);
        store.SetLong("CallRecVol", c.storedVolume);
        // A new form per case, shown, so it reads the values just stored.
        TCallRecOptsForm form(nullptr);
        form.show();
        EXPECT_EQ(form.PcmButton()->isChecked(), c.pcm) << c.storedFormat;
        EXPECT_EQ(form.G711Button()->isChecked(), !c.pcm) << c.storedFormat;
        EXPECT_EQ(form.VolumeTrack()->value(), c.position) << c.storedVolume;
    }
}

TEST_F(CallRecOptsFormTest, OkStoresOnlyWhatPassesTheChecks)
{
    // Accepted cases store the edit, e.g. position 200 stores volume 240 and G.711 stores format
    // 2; a case that fails a check stores nothing, so the folder, 1 and 120 stay, even for the
    // volume moved in the no-format case.
    const struct {
        const char* label;
        std::function<void(TCallRecOptsForm&)> edit;
        const char* errorKey;  // null: accepted
        const char* focusName;
        std::string storedFolder;
        std::int32_t storedFormat;
        std::int32_t storedVolume;
    } cases[] = {
        {"unchanged", [](TCallRecOptsForm&) {}, nullptr, nullptr, folder_, 1, 120},
        {"G.711, louder",
         [](TCallRecOptsForm& f) {
             f.G711Button()->setChecked(true);
             f.VolumeTrack()->setValue(200);
         },
         nullptr, nullptr, folder_, 2, 240},
        {"another existing folder",
         [&](TCallRecOptsForm& f) { f.FolderField()->setText(QString::fromStdString(env_.Home().Root())); }, nullptr,
         nullptr, env_.Home().Root(), 1, 120},
        {"empty folder", [](TCallRecOptsForm& f) { f.FolderField()->clear(); }, "CALLRECOPTS_InvalidAudioFolder",
         "edAudioFileFolder", folder_, 1, 120},
        {"missing folder",
         [&](TCallRecOptsForm& f) { f.FolderField()->setText(QString::fromStdString(folder_ + "/gone")); },
         "CALLRECOPTS_InvalidAudioFolder", "edAudioFileFolder", folder_, 1, 120},
        {"a file, not a folder", [&](TCallRecOptsForm& f) { f.FolderField()->setText(QString::fromStdString(file_)); },
         "CALLRECOPTS_AudioFolderIsFile", "edAudioFileFolder", folder_, 1, 120},
        {"no format",
         [](TCallRecOptsForm& f) {
             // A checked auto-exclusive radio button cannot be unchecked, so exclusivity is
             // dropped first to leave neither format checked.
             f.PcmButton()->setAutoExclusive(false);
             f.PcmButton()->setChecked(false);
             f.VolumeTrack()->setValue(0);
         },
         "CALLRECOPTS_InvalidAudioFmt", "rbtnFmtPCM", folder_, 1, 120},
    };
    // Stores the starting options again, since an accepted case has changed them.
    for (const auto& c : cases) {
        options_->SetAudioFileFolderPath(folder_);
        options_->SetAudioFileFormat(kAudioFmtPcm);
        options_->SetVolPercentChg(120);
        // A fresh form for each case, so no earlier edit or error carries over.
        form_ = std::make_unique<TCallRecOptsForm>(nullptr);
        Show();
        c.edit(*form_);
        ClickOk();
        if (c.errorKey == nullptr) {
            EXPECT_EQ(form_->result(), QDialog::Accepted) << c.label;
            EXPECT_FALSE(form_->isVisible()) << c.label;
        } else {
            EXPECT_EQ(Error(), Shipped(c.errorKey).toStdString()) << c.label;
            EXPECT_TRUE(form_->isVisible()) << c.label;
            // A failed check moves the focus to the control at fault; focusName is that control's
            // object name.
            ASSERT_NE(form_->focusWidget(), nullptr) << c.label;
            EXPECT_EQ(form_->focusWidget()->objectName().toStdString(), c.focusName) << c.label;
        }
        EXPECT_EQ(options_->GetAudioFileFolderPath(), c.storedFolder) << c.label;
        EXPECT_EQ(options_->GetAudioFileFormat(), c.storedFormat) << c.label;
        EXPECT_EQ(options_->GetVolPercentChg(), c.storedVolume) << c.label;
    }
}

TEST_F(CallRecOptsFormTest, OpenedAfterAnErrorGreetsWithTheMessage)
{
    // The stored folder does not exist, yet after SetOpenedAfterError the form still puts it in
    // the field and opens with the folder error already shown.
    options_->SetAudioFileFolderPath(folder_ + "/cannot/be/made");
    form_->SetOpenedAfterError();
    Show();
    EXPECT_EQ(Error(), Shipped("CALLRECOPTS_InvalidAudioFolder").toStdString());
    EXPECT_EQ(form_->FolderField()->text().toStdString(), folder_ + "/cannot/be/made");
    EXPECT_FALSE(SaveArtefact(*form_, "call_rec_opts_form_after_error").isEmpty());

    // Typing in the field clears the message.
    QTest::keyClicks(form_->FolderField(), "x");
    EXPECT_EQ(Error(), "");
}

TEST_F(CallRecOptsFormTest, DefaultVolumeAndCancel)
{
    Show();
    form_->VolumeTrack()->setValue(700);
    // The default button puts the track back at 80, the position for volume 120, but stores
    // nothing until OK.
    QTest::mouseClick(form_->DefaultVolumeButton(), Qt::LeftButton);
    EXPECT_EQ(form_->VolumeTrack()->value(), 80);
    EXPECT_EQ(options_->GetVolPercentChg(), 120);

    form_->VolumeTrack()->setValue(10);
    form_->G711Button()->setChecked(true);
    // Cancel leaves the stored volume and format as they were, however the controls were changed.
    QTest::mouseClick(form_->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(form_->result(), QDialog::Rejected);
    EXPECT_EQ(options_->GetVolPercentChg(), 120);
    EXPECT_EQ(options_->GetAudioFileFormat(), kAudioFmtPcm);
}

TEST_F(CallRecOptsFormTest, EachKeyMovesTheTrackBarByItsStep)
{
    // Up, Down, PageUp and PageDown move two steps, Left and Right one, Home and End go to the
    // ends, other keys do nothing, and no key goes past 0 or 760.
    const struct {
        Qt::Key key;
        int from;
        int to;
    } cases[] = {
        {Qt::Key_Up, 80, 82},    {Qt::Key_Down, 80, 78}, {Qt::Key_PageUp, 80, 82}, {Qt::Key_PageDown, 80, 78},
        {Qt::Key_Right, 80, 81}, {Qt::Key_Left, 80, 79}, {Qt::Key_Home, 80, 0},    {Qt::Key_End, 80, 760},
        {Qt::Key_A, 80, 80},     {Qt::Key_Up, 759, 760}, {Qt::Key_Down, 1, 0},     {Qt::Key_PageDown, 0, 0},
    };
    Show();
    for (const auto& c : cases) {
        form_->VolumeTrack()->setValue(c.from);
        QTest::keyClick(form_->VolumeTrack(), c.key);
        EXPECT_EQ(form_->VolumeTrack()->value(), c.to) << "key " << c.key << " from " << c.from;
    }
}

TEST_F(CallRecOptsFormTest, BrowseReplacesTheFolderOnlyWhenOneIsPicked)
{
    QString titleSeen;
    QString initialSeen;
    QString pick;
    // The browser function gets the owner, title and start folder and calls chosen only when a
    // folder is picked; leaving pick empty acts as a cancel.
    form_->SetFolderBrowser(
        [&](QWidget* owner, const QString& title, const QString& initial, std::function<void(const QString&)> chosen) {
            EXPECT_EQ(owner, form_.get());
            titleSeen = title;
            initialSeen = initial;
            if (!pick.isEmpty())
                chosen(pick);
        });
    form_->SetOpenedAfterError();
    Show();

    QTest::mouseClick(form_->BrowseButton(), Qt::LeftButton);  // cancelled
    EXPECT_EQ(titleSeen.toStdString(), Shipped("CALLRECOPTS_ChooseFolderTitle").toStdString());
    EXPECT_EQ(initialSeen.toStdString(), folder_);
    // A cancelled browse leaves the field as it was but still clears the error the form opened
    // with.
    EXPECT_EQ(form_->FolderField()->text().toStdString(), folder_);
    EXPECT_EQ(Error(), "");

    pick = QString::fromStdString(env_.Home().Root());
    QTest::mouseClick(form_->BrowseButton(), Qt::LeftButton);
    EXPECT_EQ(form_->FolderField()->text(), pick);
    // OK stores the picked folder, since it exists.
    ClickOk();
    EXPECT_EQ(options_->GetAudioFileFolderPath(), env_.Home().Root());
}

}  // namespace
