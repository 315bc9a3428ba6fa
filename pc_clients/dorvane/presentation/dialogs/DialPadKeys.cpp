#include "pc_clients/dorvane/presentation/dialogs/DialPadKeys.h"

#include <cstring>
#include <optional>

namespace dialpad {
namespace {

// X keycodes of the digit row: "1" to "9" are 10 to 18, "0" is 19.
constexpr std::uint32_t kScanCodeDigit1 = 10;
constexpr std::uint32_t kScanCodeDigit0 = 19;

bool IsDialable(char c) { return c != 0 && std::strchr(kDialableChars, c) != nullptr; }

// The digit of a key of the digit row or of the numeric keypad, whatever the modifiers.
std::optional<char> DigitOf(const KeyEvent& event)
{
    if (event.key >= Qt::Key_0 && event.key <= Qt::Key_9) {
        return static_cast<char>('0' + (event.key - Qt::Key_0));
    }
    // The digit row of a layout that prints other characters on it without Shift.
    if (!event.modifiers.testFlag(Qt::KeypadModifier) && event.scanCode >= kScanCodeDigit1 &&
        event.scanCode <= kScanCodeDigit0) {
        return event.scanCode == kScanCodeDigit0 ? '0' : static_cast<char>('1' + (event.scanCode - kScanCodeDigit1));
    }
    return std::nullopt;
}

// The pad key of an event without Ctrl.
KeyAction PadKeyOf(const KeyEvent& event)
{
    if (event.modifiers.testFlag(Qt::ShiftModifier)) {
        // Shift with 3 or 8, or what the layout makes of them ("#" and "*" on most layouts).
        const std::optional<char> digit = DigitOf(event);
        if (digit == '3' || (!digit && event.key == Qt::Key_NumberSign))
            return {KeyAction::kKey, '#'};
        if (digit == '8' || (!digit && event.key == Qt::Key_Asterisk))
            return {KeyAction::kKey, '*'};
        return {};
    }
    if (const std::optional<char> digit = DigitOf(event))
        return {KeyAction::kKey, *digit};
    if (event.key == Qt::Key_Asterisk && event.modifiers.testFlag(Qt::KeypadModifier))
        return {KeyAction::kKey, '*'};
    return {};
}

}  // namespace

KeyAction OnKeyDown(const KeyEvent& event)
{
    if (event.modifiers.testFlag(Qt::ControlModifier)) {
        return event.key == Qt::Key_V ? KeyAction{KeyAction::kPaste, 0} : KeyAction{};
    }
    if (event.modifiers.testFlag(Qt::ShiftModifier) && event.key == Qt::Key_Insert) {
        return {KeyAction::kPaste, 0};
    }
    return PadKeyOf(event);
}

KeyAction OnKeyUp(const KeyEvent& event)
{
    if (event.modifiers.testFlag(Qt::ControlModifier)) {
        if (event.key == Qt::Key_V)
            return {};
        // Ctrl with any other key: as without Ctrl.
        KeyEvent withoutCtrl = event;
        withoutCtrl.modifiers.setFlag(Qt::ControlModifier, false);
        return PadKeyOf(withoutCtrl);
    }
    return PadKeyOf(event);
}

std::string DialableOnly(const std::string& text)
{
    std::string kept;
    for (const char c : text) {
        if (IsDialable(c))
            kept.push_back(c);
    }
    return kept;
}

std::string ClipboardDigits(const QString& clipboardText)
{
    std::string kept;
    const qsizetype end = std::min<qsizetype>(clipboardText.size(), kPasteLimit);
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = clipboardText.at(i);
        if (c == QLatin1Char('\n'))
            break;
        if (c.unicode() < 0x80 && IsDialable(static_cast<char>(c.unicode())))
            kept.push_back(static_cast<char>(c.unicode()));
    }
    return kept;
}

std::string PastedCharacters(const std::string& accessCode, const std::string& digits)
{
    std::string all = accessCode + digits;
    if (all.size() > static_cast<std::size_t>(kPasteLimit))
        all.resize(kPasteLimit);
    return all;
}

}  // namespace dialpad
