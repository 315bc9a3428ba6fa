#pragma once
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class ACDAgent;

// What the ACD agents pane shows its rows: the selected queue (its ACD queue id, -1 for none) and
// the queue names by ACD queue id. Owned by the pane, read by every row.
struct ACDAgentsShown {
    std::int32_t queueId = -1;
    std::vector<std::string> queueNames;
};

// One row of the ACD agents pane, for display only: the agent's name, its state and time in that
// state in the selected queue, and the names of the queues it is servicing, with white separators
// between the four cells. GUI thread only.
class ACDAgentsDispElem : public ListRow {
public:

    ACDAgentsDispElem(ListRowHost& host, int height, const ACDAgentsShown& shown);

    const ACDAgent& GetAgent() const;
    // The queue the row shows the agent's state in: the selected one when the row last refreshed.
    std::int32_t GetQueueId() const { return queueId_; }

    void UpdateTexts() override;
    void SetWidths(int margin, const std::vector<int>& widths) override;
    // The duration cell and the hint again (the pane's one-second timer).
    void UpdateDuration();

    // The names, joined by ", " in ascending ACD queue id, of the queues whose bits the mask has.
    static std::string GetActiveQueuesText(std::uint32_t mask, const std::vector<std::string>& names);

    const TextWriter& GetNameCell() const { return nameCell_; }
    const TextWriter& GetStateCell() const { return stateCell_; }
    const TextWriter& GetDurationCell() const { return durationCell_; }
    const TextWriter& GetActiveQueuesCell() const { return activeQueuesCell_; }

protected:
    void PaintContent(QPainter& painter) const override;

private:
    void UpdateHint();

    const ACDAgentsShown& shown_;
    std::int32_t queueId_ = -1;
    TextWriter nameCell_;
    TextWriter stateCell_;
    TextWriter durationCell_;
    TextWriter activeQueuesCell_;
};
