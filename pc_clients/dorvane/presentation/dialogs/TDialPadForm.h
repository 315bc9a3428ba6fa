#pragma once
// The dial pad: a small window with a telephone keypad for the user's call that is dialling out.
// Every key clicked or typed goes at once to the phone as one digit of the selected call (the
// commander's speed dial with a DialString); a key the commander or the phone refuses shows as
// refused in the number display instead of joining the number. The display's popup menu pastes
// the dialable characters of the clipboard, with or without the line access code in front; the
// release button ends the call.
//
// The pad is opened with QDialog::open by DialPadMgr, never with a nested loop of its own.
// GUI thread only; each digit blocks it while the phone command is written.
#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <string>

#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class DialString;
class QAction;
class QMenu;
class DialPadKey;
class DialPadDisplay;
class DialPadReleaseButton;

class TDialPadForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 220;
    static constexpr int kClientHeight = 345;

    // accessCode: the line access code; only its dialable characters are kept.
    TDialPadForm(QWidget* owner, const std::string& accessCode);
    ~TDialPadForm() override;

    // Sends one character on the selected call; true when the phone took it.
    bool sendDigit(char character);
    // Sends the characters in order and stops at the first one refused; the number of sent ones.
    std::size_t sendDigits(const std::string& characters);
    // The paste menu as it opens: the clipboard's digits and the items' texts and visibility.
    void pasteMenuPopup();

    // What the window shows, for its owner's tests.
    const std::string& Number() const { return number_; }
    QString DisplayText() const { return displayLabel_ ? displayLabel_->GetText() : QString(); }
    bool ShowsRefusal() const { return refused_; }
    const std::string& AccessCode() const { return accessCode_; }
    const std::string& PasteText() const { return pasteText_; }
    QMenu* PasteMenu() const { return pasteMenu_.get(); }
    // The key of a pad character ("0" to "9", "*", "#"), null before the pad is shown.
    DialPadKey* Key(char character) const;
    bool IsKeyPressed(char character) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    friend class DialPadDisplay;
    friend class DialPadReleaseButton;

    void FormShow();
    void FormClose();
    void buildPasteMenu();
    void buildDisplay();
    void clearDisplay();
    void buildKeyPad();
    void buildReleaseButton();
    void appendDigit(char character);
    void showRefused(char character);
    void paintDisplay(QPainter& painter) const;
    void releaseClick();
    void paste(const std::string& characters);
    void pasteFromKeyboard();

    std::unique_ptr<DialString> dialString_;
    std::string accessCode_;
    std::string number_;
    std::string pasteText_;
    bool refused_ = false;
    bool built_ = false;

    QWidget* pad_ = nullptr;
    DialPadDisplay* display_ = nullptr;
    std::unique_ptr<TextWriter> displayLabel_;
    std::array<DialPadKey*, 12> keys_{};
    DialPadReleaseButton* releaseButton_ = nullptr;
    std::unique_ptr<QMenu> pasteMenu_;
    QAction* pasteItem_ = nullptr;
    QAction* pasteWithCodeItem_ = nullptr;
};

// One key of the pad: a round dark key with its character, drawn pressed while the left button
// or its keyboard key is down. Any button's release over it sends its character.
class DialPadKey : public QWidget {
public:
    static constexpr int kSize = 47;

    DialPadKey(QWidget* parent, char character, TDialPadForm& form);
    char Character() const { return character_; }
    bool IsPressed() const { return pressed_; }
    void SetPressed(bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    char character_;
    TDialPadForm& form_;
    bool pressed_ = false;
};
