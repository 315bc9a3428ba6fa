#pragma once
// The dial pad's keyboard and clipboard rules, apart from the window so that they can be read and
// tested as tables: which key of the keyboard stands for which key of the pad, and which
// characters of a text the pad may dial. Pure functions; any thread.
#include <QString>
#include <Qt>
#include <cstdint>
#include <string>

namespace dialpad {

// The characters a pad sends, and the only ones a paste or the line access code may contain.
inline constexpr const char* kDialableChars = "0123456789#*";
// A paste looks at no more than this many characters of the clipboard and sends no more than
// this many characters, the line access code included.
inline constexpr int kPasteLimit = 100;

// What a key event does on the pad.
struct KeyAction {
    enum Kind : std::uint8_t { kNothing, kKey, kPaste };
    Kind kind = kNothing;
    char character = 0;  // the pad key, for kKey

    bool operator==(const KeyAction&) const = default;
};

// A key event as the pad sees it. The scan code is the X keycode of the physical key where the
// platform gives one (0 otherwise): the digit row is found by it whatever the keyboard layout
// prints on its keys, as the keys are found by their position on the desktop system.
struct KeyEvent {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    std::uint32_t scanCode = 0;
};

// The key-down of a key: the pad key shown pressed, the paste (Ctrl+V, Shift+Insert), or nothing.
KeyAction OnKeyDown(const KeyEvent& event);
// The key-up of a key: the pad key sent, or nothing. A key-up never pastes.
KeyAction OnKeyUp(const KeyEvent& event);

// The dialable characters of a text, in order; all others are dropped.
std::string DialableOnly(const std::string& text);
// What a paste of the clipboard text dials: of its first kPasteLimit characters, up to the first
// line feed, the dialable ones.
std::string ClipboardDigits(const QString& clipboardText);
// The characters a paste sends: the access code (when given) and the pasted digits, cut to
// kPasteLimit characters.
std::string PastedCharacters(const std::string& accessCode, const std::string& digits);

}  // namespace dialpad
