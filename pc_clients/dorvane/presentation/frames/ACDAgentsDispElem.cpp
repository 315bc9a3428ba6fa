/*
 * Fills and paints one ACD agent row from the agent in its list entry and the pane's shared
 * selection. UpdateTexts copies the selected queue into queueId_, so UpdateDuration keeps using
 * that queue until the next full refresh even if the pane's selection changes in between.
 * SetWidths places the four cells inside the column edges, and each text change rebuilds the hint
 * from the non-empty cells and repaints.
 */
#include "pc_clients/dorvane/presentation/frames/ACDAgentsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/RowCells.h"

#include <QPainter>

#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/AcdQueueMask.h"
#include "pc_clients/dorvane/presentation/frames/DisplayOnlyList.h"
#include "pc_clients/dorvane/presentation/frames/RowSeparators.h"
#include "pc_clients/dorvane/presentation/gui/UiLook.h"

ACDAgentsDispElem::ACDAgentsDispElem(ListRowHost& host, int height, const ACDAgentsShown& shown)
    : ListRow(host, height),
      shown_(shown),
      nameCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      stateCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0),
      durationCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kCentre, 0),
      activeQueuesCell_(host.RowFont(), kCellTop, 0, 0, true, TextWriter::kLeft, 0)
{
}

// The row's element must be a ListEntry<ACDAgent>; the static_cast does not check it.
const ACDAgent& ACDAgentsDispElem::GetAgent() const { return static_cast<ListEntry<ACDAgent>*>(GetElement())->Get(); }

void ACDAgentsDispElem::SetWidths(int margin, const std::vector<int>& widths)
{
    ListRow::SetWidths(margin, widths);
    const ColumnEdges edges(widths);
    // The name starts 3 in from the row; the other cells start 5 past their column's left edge,
    // and duration and queues give up 2 more on the right.
    nameCell_.SetBounds(kCellTop, 3, edges.Width(0) - 3);
    stateCell_.SetBounds(kCellTop, edges.Left(1) + 5, edges.Width(1) - 5);
    durationCell_.SetBounds(kCellTop, edges.Left(2) + 5, edges.Width(2) - 7);
    activeQueuesCell_.SetBounds(kCellTop, edges.Left(3) + 5, edges.Width(3) - 7);
}

void ACDAgentsDispElem::UpdateTexts()
{
    const ACDAgent& agent = GetAgent();
    // Taken once here, so the state and duration cells both describe the same queue.
    queueId_ = shown_.queueId;
    nameCell_.SetText(agent.GetName());
    stateCell_.SetText(agent.GetStateText(queueId_));
    durationCell_.SetText(agent.GetDurationText(queueId_));
    activeQueuesCell_.SetText(GetActiveQueuesText(agent.GetActiveQueueMask(), shown_.queueNames));
    UpdateHint();
    Repaint();
}

void ACDAgentsDispElem::UpdateDuration()
{
    durationCell_.SetText(GetAgent().GetDurationText(queueId_));
    UpdateHint();
    Repaint();
}

std::string ACDAgentsDispElem::GetActiveQueuesText(std::uint32_t mask, const AcdQueueNames& names)
{
    std::string text;
    // The map yields ascending ids, which fixes the order of the names.
    for (const auto& [id, queue] : names) {
        if ((mask & AcdQueueBit(id)) != 0) {
            // Example: with the bits of ids 2 and 7 in the mask and names for 2, 5 and 7, the text
            // is the name of 2, then ", ", then the name of 7.
            text += text.empty() ? queue.name : ", " + queue.name;
        }
    }
    return text;
}

void ACDAgentsDispElem::UpdateHint()
{
    QString hint;
    const struct {
        const char* key;
        const TextWriter& cell;
    } lines[] = {{"ACDAGENT_Name_Hint", nameCell_},
                 {"ACDAGENT_State_Hint", stateCell_},
                 {"ACDAGENT_Duration_Hint", durationCell_},
                 {"ACDAGENT_ActiveQ_Hint", activeQueuesCell_}};
    for (const auto& line : lines) {
        // An empty cell adds no line, so an agent servicing no queue has no active-queues line in
        // its hint.
        if (!line.cell.GetText().isEmpty()) {
            AppendHintLine(hint, HintLine(line.key, line.cell.GetText()));
        }
    }
    SetHint(hint);
}

void ACDAgentsDispElem::PaintContent(QPainter& painter) const
{
    nameCell_.Draw(painter);
    stateCell_.Draw(painter);
    durationCell_.Draw(painter);
    activeQueuesCell_.Draw(painter);
    // Separators are drawn after the cells, so they paint over any text that runs up to a column
    // edge.
    PaintSeparators(painter, GetWidths(), GetHeight());
}
