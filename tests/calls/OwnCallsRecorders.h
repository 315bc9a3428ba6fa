#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsCallback.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallsViewer.h"
#include "pc_clients/dorvane/dataAndCtrl/history/HistCallsStore.h"

// Fakes of the own-call tests that write what they hear, in order, as short texts into one
// shared event list, so a test can check the order across them.
using EventList = std::vector<std::string>;

// Appends under one lock for every list: a recording's end comes on its capture thread, in order
// after the GUI thread's removal of the call, but through a stop that the thread sanitizer cannot
// see; the lock shows it that order.
inline void AppendEvent(EventList& events, std::string event)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    events.push_back(std::move(event));
}

// The recording reports: "recording <result> <call text> [<path>]", and their call ids. Any thread.
class RecordingReports : public MyCallsCallback {
public:
    explicit RecordingReports(EventList* events = nullptr) : events_(events) {}
    void RecCallHasEnded(std::uint8_t result, const std::string& callText, const std::string& filePath,
                         std::uint32_t callId) override
    {
        std::lock_guard lock(mutex_);
        reports_.push_back("recording " + std::to_string(result) + " " + callText + " [" + filePath + "]");
        callIds_.push_back(callId);
        if (events_ != nullptr)
            AppendEvent(*events_, reports_.back());
    }
    std::vector<std::string> Reports()
    {
        std::lock_guard lock(mutex_);
        return reports_;
    }
    std::vector<std::uint32_t> CallIds()
    {
        std::lock_guard lock(mutex_);
        return callIds_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> reports_;
    std::vector<std::uint32_t> callIds_;
    EventList* events_;
};

// The model's notifications: "added|removed|changed <description>". While it hears of a removal
// the call must still be whole, so it reads the call's texts then.
class RecordingViewer : public MyCallsViewer {
public:
    explicit RecordingViewer(EventList& events) : events_(events) {}
    void CallAdded(MyCall& call) override { AppendEvent(events_, "added " + call.GetDescription()); }
    void CallRemoved(MyCall& call) override
    {
        AppendEvent(events_, "removed " + call.GetDescription() + " " + call.GetCallerIDText());
    }
    void CallChanged(MyCall& call) override { AppendEvent(events_, "changed " + call.GetDescription()); }

private:
    EventList& events_;
};

// The history store's reports: "history <id> <name>". GUI thread.
class RecordingHistory : public HistCallsStoreCallback {
public:
    explicit RecordingHistory(EventList& events) : events_(events) {}
    void AddHistCall(const HCStore::HCall& call) override
    {
        AppendEvent(events_, "history " + std::to_string(call.id) + " " + call.name);
    }
    void DeleteHistCall(std::int32_t id) override { AppendEvent(events_, "history cut " + std::to_string(id)); }
    void HistCallsNotSaved(const std::string& reason) override { AppendEvent(events_, "history not saved " + reason); }

private:
    EventList& events_;
};
