#pragma once
#include <QDialog>
#include <QString>
#include <functional>

#include "pc_clients/dorvane/dataAndCtrl/recording/CallRecOpts.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// Edits the three call-recording settings of CallRecOpts: the folder of the WAV files, their
// format and the recording volume. Nothing is stored before OK, and OK stores only when the
// folder is an existing folder and a format is chosen. GUI thread.
class TCallRecOptsForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 454;
    static constexpr int kClientHeight = 322;
    // The track bar's position is the volume percentage minus this: 0 to 760 stand for 40 % to 800 %.
    static constexpr int kVolumeOffset = 40;
    static constexpr int kTrackMax = 760;
    static constexpr int kTrackTickEvery = 40;
    // Up and Page Up raise the position by this, Down and Page Down lower it; Left and Right move
    // it by one, Home and End to the ends.
    static constexpr int kKeyStep = 2;

    // Opens the folder browser owned by the window, with the title and the initial folder, without
    // waiting for it; the chosen folder comes to the last argument when the user picks one.
    using FolderBrowser = std::function<void(QWidget* owner, const QString& title, const QString& initialFolder,
                                             std::function<void(const QString& folder)> chosen)>;

    // Throws AppError when the settings cannot be reached.
    explicit TCallRecOptsForm(QWidget* owner);

    // Makes the dialog greet the user with the invalid-folder message; call before showing.
    void SetOpenedAfterError() { openedAfterError_ = true; }
    // Replaces the system folder browser (tests).
    void SetFolderBrowser(FolderBrowser browser) { browseForFolder_ = std::move(browser); }

    QLineEdit* FolderField() const { return edAudioFileFolder_; }
    QPushButton* BrowseButton() const { return btnBrowse_; }
    QRadioButton* PcmButton() const { return rbtnFmtPCM_; }
    QRadioButton* G711Button() const { return rbtnFmtG711_; }
    QSlider* VolumeTrack() const { return trkbarRecVol_; }
    QPushButton* DefaultVolumeButton() const { return btnRecVolDefault_; }
    QLabel* ErrorLabel() const { return lbErrorMsg_; }
    QPushButton* OkButton() const { return btnOK_; }
    QPushButton* CancelButton() const { return btnCancel_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void setDisplayTexts();
    void btnBrowseClick();
    void btnOKClick();
    void btnRecVolDefaultClick();
    void edAudioFileFolderEditing();
    // True when it handled the key.
    bool trkbarRecVolKeyDown(const QKeyEvent& key);
    // Shows the message and puts the focus on the field to correct.
    void refuse(const char* messageKey, QWidget* field);

    CallRecOpts options_;
    bool openedAfterError_ = false;
    FolderBrowser browseForFolder_;

    QLabel* lbAudioFileFolder_;
    QLineEdit* edAudioFileFolder_;
    QPushButton* btnBrowse_;
    QLabel* lbAudioCompressFmt_;
    QRadioButton* rbtnFmtG711_;
    QRadioButton* rbtnFmtPCM_;
    QLabel* lbRecordVolume_;
    QSlider* trkbarRecVol_;
    QLabel* lbVolLow_;
    QLabel* lbVolHigh_;
    QPushButton* btnRecVolDefault_;
    QLabel* lbErrorMsg_;
    QPushButton* btnOK_;
    QPushButton* btnCancel_;
};
