/*
 * Base of a pane row that ties a model element to a place, a look and a selection state.
 * SetElement and Recycle change the element shown, SetWidths and SetPosition fix the rectangle,
 * and Paint draws it. Select and Deselect hand the element to the phone commander, or take it
 * back, under the host's owner kind, and every repaint goes through the host.
 */
#include "pc_clients/dorvane/presentation/frames/ListRow.h"

#include <QPainter>
#include <numeric>

#include "pc_clients/common/localization/DisplayText.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdr.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/PhoneCtrlCmdrCommands.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/StationCallApp.h"
#include "pc_clients/dorvane/presentation/gui/Border.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

ListRow::ListRow(ListRowHost& host, int height) : host_(host), height_(height), colour_(look::ListRow()) {}

ListRow::~ListRow()
{
    if (dialAppearance_ != nullptr) {
        // The commander is told before the unique_ptr member frees the appearance, because members
        // are destroyed only after this body runs.
        PhoneCtrlCmdr()->RemoveCmdParam(dialAppearance_.get(), kOwnerDialMenu, dialAppearance_->GetID());
    }
}

void ListRow::SetElement(CommandParam* element)
{
    element_ = element;
    // A null element is recorded with id 0.
    elementId_ = element != nullptr ? element->GetID() : 0;
}

void ListRow::Recycle()
{
    SetElement(nullptr);
    selected_ = false;
}

void ListRow::SetWidths(int margin, const std::vector<int>& widths)
{
    margin_ = margin;
    widths_ = widths;
    // No widths gives width 0 and an empty rectangle.
    width_ = std::accumulate(widths.begin(), widths.end(), 0);
}

void ListRow::SetPosition(int top, int left)
{
    top_ = top;
    left_ = left;
}

void ListRow::Paint(QPainter& painter) const
{
    // Save and restore keep the translation and clip from leaking into the frame's other painting.
    painter.save();
    painter.translate(left_, top_);
    painter.setClipRect(0, 0, width_, height_);
    painter.fillRect(0, 0, width_, height_, colour_);
    painter.setPen(Qt::black);
    PaintContent(painter);
    if (selected_) {
        // Rows and columns of whole pixels inside the row: a two-pixel pen straddles its line, so
        // on the row's edge half of it falls outside the clip, and any slant shows as a step.
        Border(QRect(0, 0, width_, height_), Border::kAllSides, look::kSelectionOutlineWidth, look::SelectionOutline())
            .Draw(painter);
    }
    painter.restore();
}

void ListRow::Select()
{
    if (selected_ || element_ == nullptr) {
        return;
    }
    // The commander takes the element first, then the outline is painted, then the pane's hook
    // runs. A row with no element is never selected.
    PhoneCtrlCmdr()->AddCmdParam(element_, host_.OwnerKind(), elementId_);
    ShowSelected();
    Selected();
}

void ListRow::ShowSelected()
{
    selected_ = true;
    Repaint();
}

void ListRow::RestoreSelection()
{
    ShowSelected();
    Selected();
}

void ListRow::Deselect()
{
    if (!selected_) {
        return;
    }
    // The flag clears even with no element, but the commander is asked only when there is one.
    selected_ = false;
    if (element_ != nullptr) {
        PhoneCtrlCmdr()->RemoveCmdParam(element_, host_.OwnerKind(), elementId_);
    }
    Repaint();
}

StationCallApp& ListRow::DialAppearance()
{
    if (dialAppearance_ == nullptr) {
        dialAppearance_ = std::make_unique<StationCallApp>(OwnAppearanceName(), std::string());
    }
    return *dialAppearance_;
}

QString HintLine(const char* labelKey, const QString& value)
{
    return QString::fromStdString(DisplayText().GetText(labelKey)) + QStringLiteral(": ") + value;
}

void AppendHintLine(QString& hint, const QString& line)
{
    if (!hint.isEmpty()) {
        hint += QLatin1Char('\n');
    }
    hint += line;
}
