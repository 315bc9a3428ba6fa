#pragma once
// What the my-calls pane is tested with: calls made on a test clock as the model would make them,
// and the dial-pad messages the pane posts to a stand-in main window, taken with their records.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/MyCall.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/MyCallStates.h"
#include "pc_clients/dorvane/presentation/frames/MyCallsDispElem.h"
#include "pc_clients/dorvane/presentation/frames/TMyCallsFrame.h"
#include "pc_clients/dorvane/presentation/gui/DialPadParams.h"
#include "tests/support/TestWindow.h"

// One dial-pad message as the main window receives it.
struct PostedCallMsg {
    std::uint32_t msg = 0;
    std::uint32_t callId = 0;
    bool dialing = false;
    bool operator==(const PostedCallMsg&) const = default;
};

// Takes every message queued at the window, freeing each record as the main window's handler does.
inline std::vector<PostedCallMsg> TakeCallMsgs(TestWindow& window)
{
    std::vector<PostedCallMsg> taken;
    TestWindow::Msg message;
    while (window.WaitForMessage(message, 0)) {
        std::unique_ptr<DialPadParams> params = DialPadParams::Take(message.lParam);
        taken.push_back({message.msg, params ? params->callId : 0, params && params->dialing != 0});
    }
    return taken;
}

// The calls of a test, owned here as the model owns them, made at the test clock's time (calls of
// the same second keep the order in which the pane heard of them).
class CallList {
public:
    explicit CallList(std::int64_t& now) : now_(now) {}

    MyCall& Phone(std::uint32_t callId, std::uint8_t state, std::uint8_t direction = mycall::kInbound,
                  const std::string& name = "Ann", const std::string& number = "201")
    {
        MyCall::PhoneCallReport report;
        report.callId = callId;
        report.state = state;
        report.appearanceId = "ca1";
        report.callerName = name;
        report.callerNumber = number;
        report.direction = direction;
        report.mark = now_;
        return keep(std::make_unique<MyCall>(report, nullptr, clock()));
    }

    MyCall& Parked(std::uint32_t orbitId, const std::string& orbit)
    {
        return keep(std::make_unique<MyCall>(orbitId, orbit, "Pat", "305", now_, clock()));
    }

    // Deletes the call, after the test told the pane.
    void Forget(MyCall& call)
    {
        std::erase_if(calls_, [&](const std::unique_ptr<MyCall>& kept) { return kept.get() == &call; });
    }
    const std::vector<std::unique_ptr<MyCall>>& All() const { return calls_; }

private:
    MyCall::Clock clock()
    {
        return [this] { return now_; };
    }
    MyCall& keep(std::unique_ptr<MyCall> call)
    {
        calls_.push_back(std::move(call));
        return *calls_.back();
    }

    std::int64_t& now_;
    std::vector<std::unique_ptr<MyCall>> calls_;
};

inline MyCallsDispElem& CallRow(TMyCallsFrame& frame, int index) { return frame.GetCallRow(index); }
