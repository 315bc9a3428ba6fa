// The dial pad's keyboard table and its clipboard filter, as tables of cases.
#include "pc_clients/dorvane/presentation/dialogs/DialPadKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using dialpad::KeyAction;

// The default action means the key does nothing; the cases compare actions with ==.
constexpr KeyAction kNothing{};
// Paste carries no character, so its character field is 0.
constexpr KeyAction kPaste{KeyAction::kPaste, 0};
constexpr KeyAction Pad(char c) { return {KeyAction::kKey, c}; }

// One key event, with the actions expected when it is pressed and when it is released; scan code 0
// leaves only the key code and modifiers to decide.
struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t scanCode;
    KeyAction down;
    KeyAction up;
};

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kKeypad = Qt::KeypadModifier;

// Shift on the 3 and 8 keys gives "#" and "*" by key code or by reported symbol; by their names,
// cases with a scan code depend on the physical key whatever the layout prints. Paste acts on
// press only, a Ctrl digit only on release, and "#" or "*" without Shift or the keypad does
// nothing.
const KeyCase kKeyCases[] = {
    {"digit 0", Qt::Key_0, kNone, 0, Pad('0'), Pad('0')},
    {"digit 7", Qt::Key_7, kNone, 0, Pad('7'), Pad('7')},
    {"keypad 5", Qt::Key_5, kKeypad, 0, Pad('5'), Pad('5')},
    {"keypad multiply", Qt::Key_Asterisk, kKeypad, 0, Pad('*'), Pad('*')},
    {"Shift 3 as the layout reports it", Qt::Key_NumberSign, kShift, 12, Pad('#'), Pad('#')},
    {"Shift 3 by key code", Qt::Key_3, kShift, 0, Pad('#'), Pad('#')},
    {"Shift 8 as the layout reports it", Qt::Key_Asterisk, kShift, 17, Pad('*'), Pad('*')},
    {"Shift 8 by key code", Qt::Key_8, kShift, 0, Pad('*'), Pad('*')},
    // A layout that prints another character on the 3 key still means the pad's "#".
    {"Shift 3 on another layout", Qt::Key_section, kShift, 12, Pad('#'), Pad('#')},
    // The digit row of a layout that gives other characters without Shift.
    {"digit row 2 on another layout", Qt::Key_Eacute, kNone, 11, Pad('2'), Pad('2')},
    {"digit row 0 on another layout", Qt::Key_Agrave, kNone, 19, Pad('0'), Pad('0')},
    {"Shift other digit", Qt::Key_Exclam, kShift, 10, kNothing, kNothing},
    {"Shift letter", Qt::Key_A, kShift, 38, kNothing, kNothing},
    {"Shift Insert", Qt::Key_Insert, kShift, 0, kPaste, kNothing},
    {"Ctrl V", Qt::Key_V, kCtrl, 0, kPaste, kNothing},
    {"Ctrl digit: sent on release only", Qt::Key_4, kCtrl, 0, kNothing, Pad('4')},
    {"Ctrl Shift 3", Qt::Key_NumberSign, kCtrl | kShift, 12, kNothing, Pad('#')},
    {"plain letter", Qt::Key_A, kNone, 38, kNothing, kNothing},
    {"plain number sign without Shift", Qt::Key_NumberSign, kNone, 0, kNothing, kNothing},
    {"main keyboard asterisk without keypad or Shift", Qt::Key_Asterisk, kNone, 0, kNothing, kNothing},
    {"Return", Qt::Key_Return, kNone, 36, kNothing, kNothing},
    {"Insert without Shift", Qt::Key_Insert, kNone, 0, kNothing, kNothing},
};

TEST(DialPadKeys, KeyTable)
{
    for (const KeyCase& c : kKeyCases) {
        // The same event goes to both handlers, so each case checks press and release separately.
        const dialpad::KeyEvent event{c.key, c.modifiers, c.scanCode};
        EXPECT_EQ(dialpad::OnKeyDown(event), c.down) << c.name;
        EXPECT_EQ(dialpad::OnKeyUp(event), c.up) << c.name;
    }
}

struct PasteCase {
    const char* name;
    QString clipboard;
    std::string digits;
};

TEST(DialPadKeys, ClipboardFilter)
{
    // 150 dialable characters exceed the 100 that a paste may give.
    const QString hundredFifty = QString(150, QLatin1Char('7'));
    // Only ASCII digits, "*" and "#" are kept; a newline ends the scan while a carriage return is
    // only dropped, and the 100-character limit applies both to what is read and to what is
    // returned.
    const PasteCase cases[] = {
        {"empty", QString(), ""},
        {"plain number", QStringLiteral("5551234"), "5551234"},
        {"letters, blanks and dashes dropped", QStringLiteral("+1 (555) 123-45x67"), "15551234567"},
        {"star and hash kept", QStringLiteral("*72#"), "*72#"},
        {"only the first line", QStringLiteral("123\n456"), "123"},
        {"carriage return is just dropped", QStringLiteral("12\r\n34"), "12"},
        {"no dialable character", QStringLiteral("call me"), ""},
        {"150 digits give the first 100", hundredFifty, std::string(100, '7')},
        {"only the first 100 characters are looked at", QString(100, QLatin1Char('a')) + QStringLiteral("123"), ""},
        {"digits of other scripts dropped", QStringLiteral("\u0661\u0662 3"), "3"},
    };
    for (const PasteCase& c : cases) {
        EXPECT_EQ(dialpad::ClipboardDigits(c.clipboard), c.digits) << c.name;
    }
}

TEST(DialPadKeys, AccessCodeAndPasteLimit)
{
    // The access code keeps only what a pad may dial.
    EXPECT_EQ(dialpad::DialableOnly("9"), "9");
    // Everything but digits, "*" and "#" is dropped, including blanks and shell-like text.
    EXPECT_EQ(dialpad::DialableOnly("9,;&rm -rf"), "9");
    EXPECT_EQ(dialpad::DialableOnly(" 8*1 "), "8*1");
    EXPECT_EQ(dialpad::DialableOnly(""), "");

    // The access code goes in front of the pasted digits and shares the 100-character limit, so
    // "9" leaves room for 99 more.
    EXPECT_EQ(dialpad::PastedCharacters("9", "123"), "9123");
    EXPECT_EQ(dialpad::PastedCharacters("", "123"), "123");
    // The code counts against the paste limit.
    EXPECT_EQ(dialpad::PastedCharacters("9", std::string(100, '5')), "9" + std::string(99, '5'));
}

}  // namespace
