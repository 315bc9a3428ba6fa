#include "pc_clients/dorvane/phonectl/TrafficChecker.h"

#include <array>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "pc_clients/common/utilities/BuiltInSettings.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"
#include "platform/BootClock.h"
#include "platform/Event.h"

namespace {

// Command 62 with the echo value in tag 19; built once and sent unchanged at every ping.
std::unique_ptr<CommandBuffer> makePingFrame(std::uint32_t echoValue)
{
    TagPtrVec tags;
    tags.push_back(TagGenerator().MakeULongTag(pcpTag(PCPTagId::PingEcho), echoValue));
    return std::make_unique<CommandBuffer>(pcpCode(PCPCommandCode::Ping), tags, 0);
}

}  // namespace

TrafficChecker::TrafficChecker(TrafficCheckOperations& connection, TrafficCheckTiming timing)
    : timing_(std::move(timing)),
      echoValue_(GetBuiltInU32(builtin::kPingEchoSetting, builtin::kPingEchoValue)),
      answer_(std::make_unique<platform::Event>(false, false)),
      quit_(std::make_unique<platform::Event>(true, false)),
      pingFrame_(makePingFrame(echoValue_)),
      connectionOps_(connection),
      timer_(std::make_unique<Timer>(this, "traffic timer"))
{
}

TrafficChecker::~TrafficChecker()
{
    Stop();
    quit_->Set();
    timer_.reset();
}

void TrafficChecker::Start(PCPConnectionId connection)
{
    {
        AutoLock lock(lock_);
        state_ = State::Running;
        connection_ = connection;
    }
    // An echo that arrived for an earlier connection says nothing about this one.
    answer_->Reset();
    timer_->Start(timing_.firstCheckMs);
}

void TrafficChecker::Stop()
{
    {
        AutoLock lock(lock_);
        state_ = State::Stopped;
    }
    timer_->Cancel();
}

void TrafficChecker::StampSend()
{
    AutoLock lock(lock_);
    lastSend_ = Now();
}

void TrafficChecker::StampReceive()
{
    AutoLock lock(lock_);
    lastReceive_ = Now();
}

bool TrafficChecker::CheckPingResponse(CommandBuffer& frame, bool& handled, std::string& text)
{
    text.clear();
    handled = frame.Code() == pcpCode(PCPEventCode::PingResponse);
    if (!handled) {
        return true;
    }
    bool extracted = false;
    frame.ExtractTags(extracted);
    std::uint32_t echo = 0;
    for (const TagPtr& tag : frame.Tags()) {
        if (tag->Id() == pcpTag(PCPTagId::PingEcho)) {
            echo = tag->AsULong();
        }
    }
    const bool good = extracted && echo == echoValue_;
    if (!good) {
        AutoLock lock(lock_);
        state_ = State::Failed;
        text = extracted ? "incorrect/corrupt ping response" : "tag extraction failed during ping response";
    }
    // A wrong answer wakes the waiting ping too; the failed state keeps it from re-arming.
    answer_->Set();
    return good;
}

void TrafficChecker::Run()
{
    if (quit_->IsSet()) {
        return;
    }
    bool due = false;
    PCPConnectionId connection = 0;
    {
        AutoLock lock(lock_);
        // An expiry taken just before Stop.
        if (state_ != State::Running) {
            return;
        }
        const std::int64_t now = Now();
        due =
            (now - lastSend_) * 1000 > timing_.sendSilenceMs || (now - lastReceive_) * 1000 > timing_.receiveSilenceMs;
        connection = connection_;
    }
    if (due) {
        Ping(connection);
    }
    AutoLock lock(lock_);
    if (state_ == State::Running) {
        timer_->Start(timing_.checkIntervalMs);
    }
}

std::int64_t TrafficChecker::Now() const
{
    // The boot clock: a PC clock set back must not silence the pings until it catches up, and a
    // sleep of the PC counts as the silence it was.
    return timing_.nowSeconds ? timing_.nowSeconds() : platform::BootClockSeconds();
}

void TrafficChecker::Ping(PCPConnectionId connection)
{
    // Addressed: a connection that followed meanwhile may not be authenticated yet.
    if (!connectionOps_.Send(connection, *pingFrame_)) {
        Fail(connection, "send/rcv inactivity -- ping send failed");
        return;
    }
    const std::array<platform::Waitable*, 2> wakers{answer_.get(), quit_.get()};
    const int woken = platform::WaitForAny(wakers, timing_.answerWaitMs);
    if (woken != 0 && woken != 1) {
        Fail(connection, "send/rcv inactivity -- ping timeout");
    }
}

void TrafficChecker::Fail(PCPConnectionId connection, const char* text)
{
    {
        AutoLock lock(lock_);
        // A ping of an earlier connection must not stop the watch over a newer one.
        if (connection != connection_) {
            return;
        }
        state_ = State::Failed;
    }
    connectionOps_.Shutdown(connection, pcpValue(PCPShutdownSource::PcError), text);
}
