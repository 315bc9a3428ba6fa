/*
 * Runs the dial pad window and its child widgets. Nothing is built in the constructor: the first
 * show builds the paste menu, the number display, the pad with its twelve keys and the release
 * button, and FormClose tears them down on done or destruction, so a later show builds them
 * afresh. A key sends its character when it is released, by mouse or keyboard, through sendDigit,
 * which asks the commander for a speed dial on the selected call and then either appends the digit
 * to the number or shows a refusal. The helper widgets keep no state of their own beyond pressed
 * flags and call back into the form.
 */
#include "pc_clients/dorvane/presentation/dialogs/TDialPadForm.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/DialString.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/presentation/dialogs/DialPadKeys.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

// Looks the key up in the localized display texts and converts it for Qt.
QString Text(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

// Geometry of the window, in its own pixels.
constexpr QRect kDisplayRect(21, 43, 179, 26);
// The pad's keys and the release button are its children, so their places are in pad coordinates.
constexpr QRect kPadRect(21, 80, 179, 244);
constexpr QRect kReleaseRect(16, 207, 147, 22);
// Passed as the top of the TextWriter labels, both the display's and the release button's caption.
constexpr int kLabelTop = 4;

// The keys in pad order, with their place on the pad and the letters under the character.
struct KeyPlace {
    char character;
    int left;
    int top;
    const char* letters;
};
// Indexed in step with keys_: buildKeyPad makes key i from entry i. Columns are 56 pixels apart
// and rows 47, so 47-pixel keys touch vertically; the last column ends at 122 + 47 = 169 in the
// 179-wide pad, and the last row ends at 151 + 47 = 198, above the release button at 207.
constexpr std::array<KeyPlace, 12> kKeyPlaces = {{
    {'1', 10, 10, ""},
    {'2', 66, 10, "ABC"},
    {'3', 122, 10, "DEF"},
    {'4', 10, 57, "GHI"},
    {'5', 66, 57, "JKL"},
    {'6', 122, 57, "MNO"},
    {'7', 10, 104, "PQRS"},
    {'8', 66, 104, "TUV"},
    {'9', 122, 104, "WXYZ"},
    {'*', 10, 151, ""},
    {'0', 66, 151, "OPER"},
    {'#', 122, 151, ""},
}};

// Linear search over the twelve entries; null for a character not on the pad, and the key widget
// dereferences the result, so only pad characters may be given.
const KeyPlace* PlaceOf(char character)
{
    for (const KeyPlace& place : kKeyPlaces) {
        if (place.character == character)
            return &place;
    }
    return nullptr;
}

// Text colour of the display while it shows a refusal.
QColor RefusedColour() { return {192, 0, 0}; }

// A 2-pixel frame of two closed 1-pixel outlines, as the pad's and the window's rims are drawn.
void DrawDoubleOutline(QPainter& painter, const QSize& size, const QColor& colour)
{
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    // Pass 0 draws the outermost pixel ring and pass 1 the ring one pixel inside; for a width of
    // 179 the outer one spans x 0 to 178 and the inner one 1 to 177. The fifth point repeats the
    // first to close the polyline.
    for (int i = 0; i < 2; ++i) {
        const QPoint points[] = {{i, i},
                                 {i, size.height() - 1 - i},
                                 {size.width() - 1 - i, size.height() - 1 - i},
                                 {size.width() - 1 - i, i},
                                 {i, i}};
        painter.drawPolyline(points, 5);
    }
}

dialpad::KeyEvent PadEventOf(const QKeyEvent& event)
{
    // Key code, modifiers and native scan code are what the dialpad key mapping works from.
    return {event.key(), event.modifiers(), event.nativeScanCode()};
}

}  // namespace

// The number display: the face, and the number (or the refusal) over it; its popup is the paste
// menu.
class DialPadDisplay : public QWidget {
public:
    DialPadDisplay(QWidget* parent, TDialPadForm& form) : QWidget(parent), form_(form)
    {
        setObjectName(QStringLiteral("numberDisplay"));
        setGeometry(kDisplayRect);
        setContextMenuPolicy(Qt::CustomContextMenu);
        // pasteMenuPopup reads the clipboard again on each request, so the menu pops up only when
        // the clipboard holds dialable characters at that moment.
        connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
            form_.pasteMenuPopup();
            if (!form_.pasteText_.empty())
                form_.pasteMenu_->popup(mapToGlobal(at));
        });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The display keeps no state: the form paints the face and its label.
        form_.paintDisplay(painter);
    }

private:
    TDialPadForm& form_;
};

// The pad's background: the row colour in a 2-pixel frame of the pane border colour.
class DialPadPanel : public QWidget {
public:
    explicit DialPadPanel(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pad"));
        setGeometry(kPadRect);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), look::ListRow());
        DrawDoubleOutline(painter, size(), look::PaneBorder());
    }
};

// The release button: a grey rounded bar with its caption; a left click ends the selected call.
class DialPadReleaseButton : public QWidget {
public:
    DialPadReleaseButton(QWidget* parent, TDialPadForm& form)
        : QWidget(parent),
          form_(form),
          label_(look::Font(), kLabelTop, 0, kReleaseRect.width(), false, TextWriter::kCentre, 0)
    {
        setObjectName(QStringLiteral("releaseButton"));
        setGeometry(kReleaseRect);
        label_.SetText(Text("DLPAD_Release"));
    }
    bool IsPressed() const { return pressed_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the 1-pixel antialiased outline falls on pixel centres.
        const QRectF bar = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient fill(0, 0, 0, height());
        fill.setColorAt(0, pressed_ ? QColor(150, 150, 150) : QColor(232, 232, 232));
        fill.setColorAt(1, pressed_ ? QColor(190, 190, 190) : QColor(176, 176, 176));
        painter.setBrush(fill);
        painter.setPen(QPen(QColor(110, 110, 110), 1));
        painter.drawRoundedRect(bar, 9, 9);
        painter.setPen(Qt::black);
        label_.Draw(painter);
    }
    // Only the left button presses the bar; other buttons neither draw it pressed nor end the
    // call.
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        pressed_ = true;
        update();
    }
    // Qt delivers the release to the widget that took the press, so releasing after dragging off
    // the bar still ends the call.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        pressed_ = false;
        update();
        form_.releaseClick();
    }

private:
    TDialPadForm& form_;
    TextWriter label_;
    bool pressed_ = false;
};

// Placed by its KeyPlace in pad coordinates; named "key" plus its character, for example "key#".
DialPadKey::DialPadKey(QWidget* parent, char character, TDialPadForm& form)
    : QWidget(parent), character_(character), form_(form)
{
    const KeyPlace* place = PlaceOf(character);
    setGeometry(place->left, place->top, kSize, kSize);
    setObjectName(QStringLiteral("key") + QLatin1Char(character));
}

void DialPadKey::SetPressed(bool pressed)
{
    // Repaints only on a real change, so repeated presses from mouse and keyboard cost nothing.
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    update();
}

void DialPadKey::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), look::ListRow());
    // Pressed, the key sinks by a pixel and lightens.
    const qreal sink = pressed_ ? 1.0 : 0.0;
    // The face is inset 2.5 pixels, leaving a 42-pixel circle in the 47-pixel key; pressed, it
    // moves 1 pixel right and down towards where its shadow was.
    const QRectF face = QRectF(2.5 + sink, 2.5 + sink, kSize - 5.0, kSize - 5.0);
    // The shadow, 1.5 pixels down and right, is drawn only for a raised key.
    if (!pressed_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(150, 150, 160));
        painter.drawEllipse(face.translated(1.5, 1.5));
    }
    // The highlight sits 8 pixels up and left of the face centre with a radius of 47 × 0.75, about
    // 35 pixels.
    QRadialGradient shade(face.center() - QPointF(8, 8), kSize * 0.75);
    shade.setColorAt(0, pressed_ ? QColor(120, 124, 140) : QColor(92, 96, 112));
    shade.setColorAt(1, pressed_ ? QColor(70, 72, 86) : QColor(36, 38, 48));
    painter.setBrush(shade);
    painter.setPen(QPen(QColor(20, 20, 26), 1));
    painter.drawEllipse(face);

    const KeyPlace* place = PlaceOf(character_);
    const bool hasLetters = place->letters[0] != '\0';
    painter.setPen(Qt::white);
    painter.setFont(look::Font(18, look::kStyleBold));
    // With letters underneath, the character is raised 6 pixels; the letters start 22 pixels below
    // the face top.
    const QRectF characterRect = face.adjusted(0, hasLetters ? -6 : 0, 0, hasLetters ? -6 : 0);
    painter.drawText(characterRect, Qt::AlignCenter, QString(QLatin1Char(character_)));
    if (hasLetters) {
        painter.setFont(look::Font(8));
        painter.drawText(face.adjusted(0, 22, 0, 0).toRect(), Qt::AlignHCenter | Qt::AlignTop,
                         QString::fromLatin1(place->letters));
    }
}

void DialPadKey::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetPressed(true);
}

// Only a left release clears the pressed look, but any release sends the character, refused or
// not.
void DialPadKey::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetPressed(false);
    form_.sendDigit(character_);
}

// Only the dialable characters of the access code are kept, and that happens once here.
// StrongFocus lets the dialog itself take keystrokes for keyPressEvent.
TDialPadForm::TDialPadForm(QWidget* owner, const std::string& accessCode)
    : QDialog(owner), dialString_(std::make_unique<DialString>()), accessCode_(dialpad::DialableOnly(accessCode))
{
    setObjectName(QStringLiteral("DialPadForm"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(look::Font());
    setFocusPolicy(Qt::StrongFocus);
}

// A pad already closed through done has built_ false, so this call then does nothing.
TDialPadForm::~TDialPadForm() { FormClose(); }

void TDialPadForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // built_ is cleared by FormClose, so a pad closed and shown again gets new widgets and an
    // empty number.
    if (!built_)
        FormShow();
    // Centred on the owner.
    if (QWidget* owner = parentWidget()) {
        move(owner->geometry().center() - rect().center());
    }
}

void TDialPadForm::done(int result)
{
    // The widgets go before the base class finishes the dialog.
    FormClose();
    QDialog::done(result);
}

// The paste menu is made before the display whose popup uses it, and the display before
// clearDisplay, which writes to its label without a null check.
void TDialPadForm::FormShow()
{
    buildPasteMenu();
    buildDisplay();
    clearDisplay();
    buildKeyPad();
    setWindowTitle(Text("DLPAD_Caption"));
    built_ = true;
}

void TDialPadForm::FormClose()
{
    if (!built_)
        return;
    built_ = false;
    // The keys are children of pad_ and die with it, so their pointers are dropped now; Key then
    // returns null.
    keys_.fill(nullptr);
    // Later, as the close may come from a handler of one of them.
    if (pad_ != nullptr)
        pad_->deleteLater();  // with the keys and the release button
    pad_ = nullptr;
    releaseButton_ = nullptr;
    if (display_ != nullptr)
        display_->deleteLater();
    display_ = nullptr;
    displayLabel_.reset();
    // The menu has no parent, so this reset deletes it and the two actions it owns.
    pasteMenu_.reset();
    pasteItem_ = nullptr;
    pasteWithCodeItem_ = nullptr;
}

void TDialPadForm::buildPasteMenu()
{
    pasteMenu_ = std::make_unique<QMenu>();
    pasteMenu_->setObjectName(QStringLiteral("pasteMenu"));
    pasteItem_ = pasteMenu_->addAction(QString());
    pasteWithCodeItem_ = pasteMenu_->addAction(QString());
    // Both lambdas read pasteText_ when triggered, so they paste what the last pasteMenuPopup
    // found; the second puts the access code first.
    connect(pasteItem_, &QAction::triggered, this, [this] { paste(pasteText_); });
    connect(pasteWithCodeItem_, &QAction::triggered, this, [this] { paste(accessCode_ + pasteText_); });
}

void TDialPadForm::buildDisplay()
{
    display_ = new DialPadDisplay(this, *this);
    displayLabel_ =
        std::make_unique<TextWriter>(look::Font(), kLabelTop, 0, kDisplayRect.width(), false, TextWriter::kCentre, 0);
    display_->show();
}

void TDialPadForm::clearDisplay()
{
    number_.clear();
    refused_ = false;
    // An empty number shows just the underscore cursor.
    displayLabel_->SetText(QStringLiteral("_"));
}

void TDialPadForm::buildKeyPad()
{
    pad_ = new DialPadPanel(this);
    for (std::size_t i = 0; i < kKeyPlaces.size(); ++i) {
        keys_[i] = new DialPadKey(pad_, kKeyPlaces[i].character, *this);
    }
    buildReleaseButton();
    pad_->show();
}

void TDialPadForm::buildReleaseButton() { releaseButton_ = new DialPadReleaseButton(pad_, *this); }

void TDialPadForm::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(226, 226, 226));
    DrawDoubleOutline(painter, size(), QColor(150, 150, 150));
}

void TDialPadForm::paintDisplay(QPainter& painter) const
{
    // The face: a pale grey-green strip in a darker rim.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(120, 132, 116), 1));
    painter.setBrush(QColor(214, 226, 206));
    painter.drawRoundedRect(QRectF(0.5, 0.5, kDisplayRect.width() - 1.0, kDisplayRect.height() - 1.0), 4, 4);
    if (!displayLabel_)
        return;
    // Black for a number, the refusal colour after a refused key.
    painter.setPen(refused_ ? RefusedColour() : QColor(Qt::black));
    displayLabel_->Draw(painter);
}

DialPadKey* TDialPadForm::Key(char character) const
{
    for (DialPadKey* key : keys_) {
        if (key != nullptr && key->Character() == character)
            return key;
    }
    // Null before the first show and after close.
    return nullptr;
}

bool TDialPadForm::IsKeyPressed(char character) const
{
    const DialPadKey* key = Key(character);
    return key != nullptr && key->IsPressed();
}

bool TDialPadForm::sendDigit(char character)
{
    PhoneCtrlCmdr cmdr;
    // Without a selected call that can take digits the commander would keep the dial string as
    // its selection: the key is refused before it gets there.
    if ((cmdr->GetAvailableCommands() & kCmdrSpeedDial) == 0) {
        showRefused(character);
        return false;
    }
    cmdr->AddCommand(kCmdrSpeedDial);
    // One DialString is reused: it carries this single character as its digits, and its outcome
    // after AddCmdParam tells whether the phone took it.
    dialString_->SetDigits(std::string(1, character));
    cmdr->AddCmdParam(dialString_.get(), kOwnerDialMenu, dialString_->GetID());
    if (dialString_->GetOutcome() != DialString::Outcome::kSent) {
        showRefused(character);
        return false;
    }
    // For example, with number "12" an accepted '5' makes the number "125" and the display "125_";
    // a refused '5' leaves "12" and shows the refusal text followed by " 5".
    appendDigit(character);
    return true;
}

std::size_t TDialPadForm::sendDigits(const std::string& characters)
{
    std::size_t sent = 0;
    for (const char character : characters) {
        // For "12#4" with '#' refused this returns 2, the display shows the refusal for '#', and
        // '4' is never sent.
        if (!sendDigit(character))
            break;
        ++sent;
    }
    return sent;
}

void TDialPadForm::appendDigit(char character)
{
    number_.push_back(character);
    // An accepted digit brings the display back from a refusal to the number, black again.
    refused_ = false;
    // The label and display are checked since sendDigit is public and may run while the pad is not
    // built.
    if (displayLabel_)
        displayLabel_->SetText(QString::fromStdString(number_ + "_"));
    if (display_)
        display_->update();
}

void TDialPadForm::showRefused(char character)
{
    // number_ is kept, so the next accepted digit shows the whole number again.
    refused_ = true;
    if (displayLabel_)
        displayLabel_->SetText(Text("DLPAD_Refused") + QLatin1Char(' ') + QLatin1Char(character));
    if (display_)
        display_->update();
}

void TDialPadForm::releaseClick()
{
    PhoneCtrlCmdr cmdr;
    // Ends the selected call through the commander's end command.
    cmdr->AddCommand(kCmdrEnd);
}

void TDialPadForm::pasteMenuPopup()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // pasteText_ is refreshed even when the menu is not built.
    pasteText_ = dialpad::ClipboardDigits(clipboard != nullptr ? clipboard->text() : QString());
    if (!pasteMenu_)
        return;
    const bool offered = !pasteText_.empty();
    // Both items are hidden when the clipboard holds nothing dialable.
    pasteItem_->setVisible(offered);
    pasteWithCodeItem_->setVisible(offered);
    if (!offered)
        return;
    const QString paste = Text("DLPAD_Paste") + QLatin1Char(' ');
    pasteItem_->setText(paste + QString::fromStdString(pasteText_));
    // For access code "9" and clipboard digits "12345", the items read the paste text plus "
    // 12345" and " 9 + 12345".
    pasteWithCodeItem_->setText(paste + QString::fromStdString(accessCode_) + QStringLiteral(" + ") +
                                QString::fromStdString(pasteText_));
}

// Goes through sendDigits, so pasting stops at the first refused character.
void TDialPadForm::paste(const std::string& characters) { sendDigits(dialpad::PastedCharacters(characters, {})); }

void TDialPadForm::pasteFromKeyboard()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // The keyboard paste skips the menu and never adds the access code.
    paste(dialpad::ClipboardDigits(clipboard != nullptr ? clipboard->text() : QString()));
}

void TDialPadForm::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;  // one digit per stroke, however long the key is held
    const dialpad::KeyAction action = dialpad::OnKeyDown(PadEventOf(*event));
    if (action.kind == dialpad::KeyAction::kPaste) {
        pasteFromKeyboard();
    } else if (action.kind == dialpad::KeyAction::kKey) {
        // A key down only draws the key pressed; the digit goes on key up, as with the mouse.
        if (DialPadKey* key = Key(action.character))
            key->SetPressed(true);
    } else {
        QDialog::keyPressEvent(event);  // Esc still closes the pad
    }
}

void TDialPadForm::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    const dialpad::KeyAction action = dialpad::OnKeyUp(PadEventOf(*event));
    if (action.kind != dialpad::KeyAction::kKey) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    if (DialPadKey* key = Key(action.character))
        key->SetPressed(false);
    // The digit is sent after the key is drawn up again, whether the phone takes it or not.
    sendDigit(action.character);
}
