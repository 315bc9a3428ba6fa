#pragma once
// Text that the program drew in its panes, read back from a screenshot by its picture: each text
// looked for is drawn here in the panes' font on a row, and sought ink for ink within an
// area of the screenshot, with a blank margin around it, so that a text is not found inside a
// longer one ("0:05" in "10:05"). A few pixels of the edges may differ, as anti-aliasing may.
// It runs a QGuiApplication of its own on the offscreen platform for the font. Test thread only.
#include <QGuiApplication>
#include <QPoint>
#include <QRect>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A text the screen shows, and the middle of its ink on the screen.
struct ShownText {
    std::string text;
    QPoint at;
};

class ScreenText {
public:
    ScreenText();
    ~ScreenText();
    ScreenText(const ScreenText&) = delete;
    ScreenText& operator=(const ScreenText&) = delete;

    // The first of the texts that the area of the screenshot (a PNG file) shows, where it shows it
    // first (from the top); nothing when it shows none of them or the file cannot be read.
    std::optional<ShownText> Shown(const std::string& screenshot, const QRect& area,
                                   const std::vector<std::string>& texts) const;

private:
    int argc_ = 3;
    char* argv_[4];
    std::unique_ptr<QGuiApplication> app_;
};
