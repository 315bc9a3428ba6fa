#pragma once
#include <QColor>
#include <QFont>
#include <QString>

// The program's look, shared by every window and pane: colours, and the one font family with its
// sizes and style flags.
namespace look {

// Colours.
inline QColor ListRow() { return {223, 223, 223}; }
inline QColor ListBackground() { return {238, 238, 238}; }
inline QColor HeaderLine() { return {182, 182, 182}; }
inline QColor HeaderSection() { return {255, 255, 255}; }
inline QColor GridLine() { return {255, 255, 255}; }
inline QColor PaneBorder() { return {139, 144, 182}; }
inline QColor SelectionOutline() { return {45, 221, 255}; }
constexpr int kSelectionOutlineWidth = 2;
inline QColor WindowBackground() { return {215, 215, 215}; }
// Extension rows by busy-lamp display state (idle rows take ListRow).
inline QColor ExtensionInUse() { return {229, 136, 137}; }
inline QColor ExtensionRinging() { return {178, 206, 181}; }
inline QColor ExtensionDoNotDisturb() { return {249, 222, 178}; }

// Font sizes, as character heights in pixels.
constexpr int kTextPixelHeight = 11;
constexpr int kCaptionPixelHeight = 12;

// Font style flags, in any combination.
enum StyleFlag : int {
    kStyleBold = 1,
    kStyleItalic = 2,
    kStyleUnderline = 4,
};

// Verdana where it is installed, else DejaVu Sans (which the machine set-up installs, so that text
// is measured alike everywhere).
QString FontFamily();

// The program's font at a character height in pixels, styled by the flags.
QFont Font(int pixelHeight = kTextPixelHeight, int styleFlags = 0);

// The font of the main window's toolbars and their menus: Tahoma where it is installed, else the
// program's family, at the text's pixel height.
QFont BarFont();

// The font with exactly the flags' styles: each of bold, italic and underline is set when its flag
// is and cleared when it is not.
QFont WithStyle(QFont font, int styleFlags);

}  // namespace look
