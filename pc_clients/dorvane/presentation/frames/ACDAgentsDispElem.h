#pragma once
#include <QString>
#include <cstdint>
#include <map>
#include <string>

#include "pc_clients/dorvane/presentation/frames/ListRow.h"
#include "pc_clients/dorvane/presentation/gui/TextWriter.h"

class ACDAgent;

// A call queue as the ACD agents pane knows it: its name and its position in the configured queue
// list, which is where the queue's supervisor flag stands.
struct AcdQueueName {
    std::string name;
    std::int32_t configPosition = -1;

    bool operator==(const AcdQueueName&) const = default;
};
// The call queues by ACD queue id, whatever values the server gives the ids.
using AcdQueueNames = std::map<std::int32_t, AcdQueueName>;

// What the ACD agents pane shows its rows: the selected queue (its ACD queue id, -1 for none) and
// the queues by ACD queue id. Owned by the pane, read by every row.
struct ACDAgentsShown {
    std::int32_t queueId = -1;
    AcdQueueNames queueNames;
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

    // The names, joined by ", " in ascending ACD queue id, of the queues whose bits the mask has; a
    // queue whose id has no bit (32 or more) is never named.
    static std::string GetActiveQueuesText(std::uint32_t mask, const AcdQueueNames& names);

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
