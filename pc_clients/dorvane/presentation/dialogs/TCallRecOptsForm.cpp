/*
 * Lets the user choose the call recording folder, the audio format and the recording volume. The
 * constructor builds a grid of controls inside a group, over a red error label and an OK/Cancel
 * row. Each show loads the current values from options_ into the controls. OK checks the folder
 * and the format before writing the values back and accepting; invalid input shows a message and
 * moves focus to the field, and the dialog stays open. The slider holds the stored volume minus
 * kVolumeOffset, and an event filter makes its arrow and page keys move by kKeyStep.
 */
#include "pc_clients/dorvane/presentation/dialogs/TCallRecOptsForm.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "pc_clients/common/utilities/FileUtils.h"
#include "pc_clients/dorvane/presentation/dialogs/DialogParts.h"
#include "pc_clients/dorvane/presentation/gui/BrowseForFolder.h"

TCallRecOptsForm::TCallRecOptsForm(QWidget* owner)
    : QDialog(owner),
      browseForFolder_([](QWidget* browserOwner, const QString& title, const QString& initialFolder,
                          std::function<void(const QString& folder)> chosen) {
          BrowseForFolder(browserOwner, title, initialFolder, std::move(chosen));
      })
{
    ApplyDialogLook(*this, kClientWidth, kClientHeight);
    setWindowTitle(QStringLiteral("#Call Recording Options"));

    auto* group = MakeDialogGroup(this);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    lbAudioFileFolder_ = new QLabel(group);
    edAudioFileFolder_ = new QLineEdit(group);
    edAudioFileFolder_->setObjectName(QStringLiteral("edAudioFileFolder"));
    edAudioFileFolder_->setFixedWidth(300);
    btnBrowse_ = MakeDialogButton(group);
    // The label spans both columns, and the edit and the Browse button share row 1.
    grid->addWidget(lbAudioFileFolder_, 0, 0, 1, 2);
    grid->addWidget(edAudioFileFolder_, 1, 0);
    grid->addWidget(btnBrowse_, 1, 1);

    lbAudioCompressFmt_ = new QLabel(group);
    rbtnFmtG711_ = new QRadioButton(group);
    rbtnFmtG711_->setObjectName(QStringLiteral("rbtnFmtG711"));
    rbtnFmtPCM_ = new QRadioButton(group);
    rbtnFmtPCM_->setObjectName(QStringLiteral("rbtnFmtPCM"));
    grid->addWidget(lbAudioCompressFmt_, 2, 0, 1, 2);
    grid->addWidget(rbtnFmtG711_, 3, 0, 1, 2);
    grid->addWidget(rbtnFmtPCM_, 4, 0, 1, 2);

    lbRecordVolume_ = new QLabel(group);
    trkbarRecVol_ = new QSlider(Qt::Horizontal, group);
    trkbarRecVol_->setObjectName(QStringLiteral("trkbarRecVol"));
    trkbarRecVol_->setFixedWidth(299);
    trkbarRecVol_->setTickPosition(QSlider::TicksBelow);
    // The filter sees the slider's key presses before the slider handles them.
    trkbarRecVol_->installEventFilter(this);
    btnRecVolDefault_ = MakeDialogButton(group);
    lbVolLow_ = new QLabel(group);
    lbVolHigh_ = new QLabel(group);
    // The two end labels stand under the track bar's ends.
    auto* volumeEnds = new QHBoxLayout;
    volumeEnds->setContentsMargins(0, 0, 0, 0);
    volumeEnds->addWidget(lbVolLow_);
    volumeEnds->addStretch();
    volumeEnds->addWidget(lbVolHigh_);
    grid->addWidget(lbRecordVolume_, 5, 0, 1, 2);
    grid->addWidget(trkbarRecVol_, 6, 0);
    grid->addWidget(btnRecVolDefault_, 6, 1);
    // The end labels sit only in column 0, so they span the slider's width and not the default
    // button's.
    grid->addLayout(volumeEnds, 7, 0);
    // Column 2 is empty and takes all spare width, keeping the two used columns at their natural
    // sizes on the left.
    grid->setColumnStretch(2, 1);

    lbErrorMsg_ = makeDialogLabel(this, true);
    btnOK_ = MakeDialogButton(this);
    btnOK_->setDefault(true);
    btnCancel_ = MakeDialogButton(this);

    connect(btnBrowse_, &QPushButton::clicked, this, &TCallRecOptsForm::btnBrowseClick);
    connect(btnOK_, &QPushButton::clicked, this, &TCallRecOptsForm::btnOKClick);
    connect(btnCancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnRecVolDefault_, &QPushButton::clicked, this, &TCallRecOptsForm::btnRecVolDefaultClick);
    connect(edAudioFileFolder_, &QLineEdit::textEdited, this, &TCallRecOptsForm::edAudioFileFolderEditing);

    // A zero gap puts the group directly under the banner.
    QVBoxLayout* content = makeBannerLayout(*this, QMargins(8, 4, 8, 8), 0);
    content->addWidget(group);
    content->addWidget(lbErrorMsg_);
    content->addStretch();
    content->addLayout(makeOkCancelRow(btnOK_, btnCancel_));
}

void TCallRecOptsForm::showEvent(QShowEvent* event)
{
    // Values are reloaded on every show, so reopening after Cancel discards the last edits.
    FormShow();
    QDialog::showEvent(event);
}

bool TCallRecOptsForm::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses that trkbarRecVolKeyDown handles are consumed; all other keys and events
    // reach the slider as usual.
    if (watched == trkbarRecVol_ && event->type() == QEvent::KeyPress &&
        trkbarRecVolKeyDown(static_cast<const QKeyEvent&>(*event))) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TCallRecOptsForm::FormShow()
{
    setDisplayTexts();
    edAudioFileFolder_->setText(QString::fromStdString(options_->GetAudioFileFolderPath()));
    // Any format other than PCM, including an unknown stored value, checks the G.711 button.
    if (options_->GetAudioFileFormat() == kAudioFmtPcm) {
        rbtnFmtPCM_->setChecked(true);
    } else {
        rbtnFmtG711_->setChecked(true);
    }
    // Range and steps are set before setValue, so the value is placed within this range.
    trkbarRecVol_->setRange(0, kTrackMax);
    trkbarRecVol_->setTickInterval(kTrackTickEvery);
    trkbarRecVol_->setPageStep(1);
    trkbarRecVol_->setSingleStep(1);
    // A hand-edited config.ini may hold any number; the track bar shows it within its range.
    const std::int64_t position = std::int64_t{options_->GetVolPercentChg()} - kVolumeOffset;
    trkbarRecVol_->setValue(static_cast<int>(std::clamp<std::int64_t>(position, 0, kTrackMax)));
}

void TCallRecOptsForm::setDisplayTexts()
{
    setWindowTitle(dialogText("CALLRECOPTS_Caption"));
    lbAudioFileFolder_->setText(dialogText("CALLRECOPTS_FileFolder"));
    btnBrowse_->setText(dialogText("CALLRECOPTS_Browse"));
    lbAudioCompressFmt_->setText(dialogText("CALLRECOPTS_CompressionFmt"));
    rbtnFmtG711_->setText(dialogText("CALLRECOPTS_G711"));
    rbtnFmtPCM_->setText(dialogText("CALLRECOPTS_PCM"));
    lbRecordVolume_->setText(dialogText("CALLRECOPTS_RecordVol"));
    lbVolLow_->setText(dialogText("CALLRECOPTS_VolLow"));
    lbVolHigh_->setText(dialogText("CALLRECOPTS_VolHigh"));
    btnRecVolDefault_->setText(dialogText("CALLRECOPTS_VolDefault"));
    btnOK_->setText(dialogText("CALLRECOPTS_OK"));
    btnCancel_->setText(dialogText("CALLRECOPTS_Cancel"));
    // When openedAfterError_ is set, the invalid-folder message shows from the start; otherwise a
    // message left from an earlier opening is cleared.
    if (openedAfterError_) {
        lbErrorMsg_->setText(dialogText("CALLRECOPTS_InvalidAudioFolder"));
    } else {
        lbErrorMsg_->clear();
    }
}

void TCallRecOptsForm::btnBrowseClick()
{
    // Clears any old error, since a new folder is about to be chosen.
    lbErrorMsg_->clear();
    // The browser is this dialog's child: when the window's close takes the dialog, the browser
    // and this report go with it.
    browseForFolder_(this, dialogText("CALLRECOPTS_ChooseFolderTitle"), edAudioFileFolder_->text(),
                     [this](const QString& folder) { edAudioFileFolder_->setText(folder); });
}

void TCallRecOptsForm::btnOKClick()
{
    const std::string folder = edAudioFileFolder_->text().toStdString();
    // The checks run in order and stop at the first failure, so only one message shows at a time;
    // an empty or missing path is refused first.
    if (folder.empty() || !fileExists(folder)) {
        refuse("CALLRECOPTS_InvalidAudioFolder", edAudioFileFolder_);
        return;
    }
    // The recorder writes its files into this path, so a file there is as useless as nothing.
    if (!QFileInfo(edAudioFileFolder_->text()).isDir()) {
        refuse("CALLRECOPTS_AudioFolderIsFile", edAudioFileFolder_);
        return;
    }
    // With neither format checked, the message shows and focus goes to the PCM button.
    if (!rbtnFmtPCM_->isChecked() && !rbtnFmtG711_->isChecked()) {
        refuse("CALLRECOPTS_InvalidAudioFmt", rbtnFmtPCM_);
        return;
    }
    options_->SetAudioFileFolderPath(folder);
    // When PCM is not checked, the G.711 button is the checked one and is stored as mu-law.
    options_->SetAudioFileFormat(rbtnFmtPCM_->isChecked() ? kAudioFmtPcm : kAudioFmtMuLaw);
    // Adds kVolumeOffset back, the inverse of FormShow's mapping.
    options_->SetVolPercentChg(trkbarRecVol_->value() + kVolumeOffset);
    accept();
}

void TCallRecOptsForm::btnRecVolDefaultClick()
{
    // Uses the same offset; QSlider keeps the value within 0 to kTrackMax.
    trkbarRecVol_->setValue(options_->GetDefaultVolPercentChg() - kVolumeOffset);
}

// textEdited fires only for user edits, so the browser's setText does not come here;
// btnBrowseClick clears the label itself.
void TCallRecOptsForm::edAudioFileFolderEditing() { lbErrorMsg_->clear(); }

bool TCallRecOptsForm::trkbarRecVolKeyDown(const QKeyEvent& key)
{
    int step = 0;
    // Up and PageUp, and Down and PageDown, move by kKeyStep instead of the slider's steps of 1;
    // other keys return false and reach the slider.
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        step = kKeyStep;
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        step = -kKeyStep;
        break;
    default:
        return false;
    }
    // setValue keeps the value within range, so pressing Up at the top stays at kTrackMax.
    trkbarRecVol_->setValue(trkbarRecVol_->value() + step);
    return true;
}

void TCallRecOptsForm::refuse(const char* messageKey, QWidget* field)
{
    lbErrorMsg_->setText(dialogText(messageKey));
    // Focus goes to the field at fault so the user can correct it at once, and the dialog stays
    // open.
    field->setFocus();
}
