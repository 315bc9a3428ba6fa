/*
 * Shows one outside line as a tile: the state picture fills the tile and the line's name is
 * centred over it. UpdateTexts sets the label, then UpdateImage picks the picture from the display
 * state and the pressed flag, rebuilds the plain-text tooltip and schedules a repaint. A left
 * press marks the tile pressed only when the line can perform its default action. A left release
 * clears the mark and runs the action when released inside the tile.
 */
#include "pc_clients/dorvane/presentation/frames/LinesDispElem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/OutsideLine.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

namespace {

constexpr int kLabelTop = 7;
// With these insets the label is the picture width minus 16. Example: a 100 px picture gives an 84
// px label.
constexpr int kLabelLeft = 8;

QString Text(const char* key) { return QString::fromStdString(DisplayText().GetText(key)); }

// Covers the same three states as getPresentationStateImage. Any other state gives null, and the
// hint's state line stays empty.
const char* StateKey(int displayState)
{
    switch (displayState) {
    case 0:
        return "LINES_Idle";
    case 1:
        return "LINES_InUse";
    case 2:
        return "LINES_Ringing";
    default:
        return nullptr;
    }
}

void AddHintLine(QString& hint, const char* key, const QString& value)
{
    // Parts are joined with newlines, with none before the first.
    if (!hint.isEmpty())
        hint += QLatin1Char('\n');
    hint += Text(key) + QStringLiteral(": ") + value;
}

}  // namespace

LinesDispElem::LinesDispElem(QWidget* parent, OutsideLine& line, const TLineStateImgVault& vault, int top, int left)
    : QWidget(parent),
      line_(line),
      vault_(vault),
      label_(look::Font(), kLabelTop, kLabelLeft, vault.GetImageWidth() - 2 * kLabelLeft, true, TextWriter::kCentre, 0)
{
    // The tile is exactly the picture's size, so the picture drawn at (0, 0) covers it.
    setGeometry(left, top, vault.GetImageWidth(), vault.GetImageHeight());
    // Called here so the label, picture and hint exist before the first paint.
    UpdateTexts();
}

TLineStateImgVault::ImageID LinesDispElem::getPresentationStateImage(int displayState, bool pressed)
{
    using ID = TLineStateImgVault::ImageID;
    switch (displayState) {
    case 0:
        return pressed ? ID::IdlePressed : ID::Idle;
    case 1:
        return pressed ? ID::InUsePressed : ID::InUse;
    case 2:
        return pressed ? ID::RingingPressed : ID::Ringing;
    // An unknown state is logged and falls back to the idle picture, so the tile still shows
    // something.
    default:
        AppLogger().Error("OutsideLine",
                          "LinesDispElem::getPresentationStateImage() unrecognized PresentationCallState %d\n",
                          displayState);
        return ID::Idle;
    }
}

void LinesDispElem::UpdateTexts()
{
    label_.SetText(QString::fromStdString(line_.GetLineName()));
    UpdateImage();
}

void LinesDispElem::UpdateImage()
{
    // pressed_ picks the pressed variant of the state's picture.
    picture_ = vault_.GetImage(getPresentationStateImage(line_.GetDisplayState(), pressed_));
    UpdateHint();
    update();
}

void LinesDispElem::UpdateHint()
{
    const char* stateKey = StateKey(line_.GetDisplayState());
    hint_.clear();
    // The state line is always added, even with an empty value.
    AddHintLine(hint_, "LINES_State_Hint", stateKey != nullptr ? Text(stateKey) : QString());
    AddHintLine(hint_, "LINES_Name_Hint", QString::fromStdString(line_.GetLineName()));
    const std::string caller = line_.GetCallerText();
    if (!caller.empty())
        AddHintLine(hint_, "LINES_CID_Hint", QString::fromStdString(caller));
    // The third-text line is added only when that text is non-empty.
    if (!line_.GetThirdText().empty())
        AddHintLine(hint_, "LINES_ParkExt_Hint", QString::fromStdString(line_.GetThirdText()));
    // Names and numbers from outside stay plain text.
    setToolTip(Qt::convertFromPlainText(hint_, Qt::WhiteSpaceNoWrap));
}

void LinesDispElem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture_);
    // The pen is set before the label draws, which takes its colour from it.
    painter.setPen(Qt::black);
    label_.Draw(painter);
}

void LinesDispElem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A line that cannot act shows no pressed key.
    if (line_.CanPerformDefaultAction()) {
        pressed_ = true;
        UpdateImage();
    }
}

void LinesDispElem::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release outside the tile, such as after dragging off it, clears the key without running
    // the action.
    const bool click = rect().contains(event->position().toPoint());
    pressed_ = false;
    // The key goes back up on every left release, before the action runs.
    UpdateImage();
    // The screen changes only when the line's state comes back through later events.
    if (click)
        line_.PerformDefaultAction();
}
