#pragma once
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/ServerTimeDiff.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ACDAgent.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/CallQ.h"
#include "pc_clients/dorvane/server/ServerConfig.h"
#include "tests/frames/FramesTestEnv.h"
#include "tests/server/MapConfigSource.h"

// What the call-queue, ACD-agent and active-call panes are tested in: the list panes' world, a
// server configuration with the values the panes read ("MaxCallsInQueue", "CallQueueSupervisor",
// "ActiveCallsViewable"), and the server's time kept on the test's clock (the server's clock runs
// kServerBehind seconds behind the PC's). Test thread only.
class QueuePanesTest : public FramesTest {
protected:
    static constexpr std::int64_t kStart = 1'700'000'000;
    static constexpr std::int64_t kServerBehind = 100;

    QueuePanesTest()
    {
        ServerTimeDiff::Initialize();
        ServerTimeDiff::Instance().SetClocks(Clock());
        ServerTimeDiff::Instance().SetServerTime(ServerNow());
        LoadConfig({});
    }

    ~QueuePanesTest() override
    {
        ServerTimeDiff::Uninitialize();
        config_->Clear();
    }

    // Loads the minimal configuration with these values changed; an empty value removes the key.
    void LoadConfig(const std::map<std::string, std::string>& values)
    {
        MapConfigSource source = MinimalConfig();
        for (const auto& [key, value] : values) {
            if (value.empty()) {
                source.values.erase(key);
            } else {
                source.values[key] = value;
            }
        }
        ASSERT_EQ(config_->Load(source, "user", "digest", "127.0.7.1", false, ""), 0);
    }

    std::int64_t ServerNow() const { return now_ - kServerBehind; }
    std::function<std::int64_t()> Clock()
    {
        return [this] { return now_; };
    }

    // The next queue of the configured list, with its ACD id and distribution, and `waiting` calls
    // waiting since now.
    CallQ* AddQueue(const std::string& name, std::int32_t acdId, std::uint8_t distribution, int waiting = 0)
    {
        auto queue = std::make_unique<CallQ>(name, "*6" + std::to_string(400 + queues_.size()),
                                             std::to_string(400 + queues_.size()));
        queue->SetConfigPosition(static_cast<std::int32_t>(queues_.size()));
        queue->SetACDQueueID(acdId);
        queue->SetDistributionType(distribution);
        SetWaiting(*queue, waiting);
        queues_.push_back(std::move(queue));
        return queues_.back().get();
    }
    void SetWaiting(CallQ& queue, int waiting)
    {
        CallQBLF record;
        record.state = waiting > 0 ? 2 : 0;
        record.waitCount = waiting;
        record.waitStart = waiting > 0 ? ServerNow() : 0;
        queue.UpdateBLF(record);
    }
    std::vector<CallQ*> Queues() const
    {
        std::vector<CallQ*> list;
        for (const auto& queue : queues_)
            list.push_back(queue.get());
        return list;
    }

    // An agent in the queue with the ACD status (1 busy or servicing, 2 idle, 3 not logged in,
    // 4 wrap-up), in that state since `since` seconds ago by the server's clock.
    ACDAgent* AddAgent(const std::string& extension, const std::string& name, std::int32_t queueId,
                       std::uint8_t status = 2, std::int32_t servicing = -1, std::int64_t since = 30)
    {
        agents_.push_back(std::make_unique<ACDAgent>(extension, name, std::to_string(700 + agents_.size()), status,
                                                     static_cast<std::uint32_t>(ServerNow() - since), queueId,
                                                     servicing));
        return agents_.back().get();
    }
    std::vector<ACDAgent*> Agents() const
    {
        std::vector<ACDAgent*> list;
        for (const auto& agent : agents_)
            list.push_back(agent.get());
        return list;
    }

    std::int64_t now_ = kStart;
    ServerConfig config_;
    std::vector<std::unique_ptr<CallQ>> queues_;
    std::vector<std::unique_ptr<ACDAgent>> agents_;
};

// The header hit-tests on pointer moves, as the pointer comes to a caption before a click.
inline void ClickHeaderAt(QWidget* header, QPoint at)
{
    QTest::mouseMove(header, QPoint(at.x() + 1, at.y()));
    QTest::mouseMove(header, at);
    QTest::mouseClick(header, Qt::LeftButton, {}, at);
}
