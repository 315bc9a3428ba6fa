// Arbitrary bytes from the phone as one event through the command/event handler: tag extraction,
// each call-event handler's reading and checks, and the reports they queue, which run on the
// handler's callback thread against a target that reads every value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPCmdEventHandler.h"
#include "pc_clients/dorvane/phonectl/PCPConnection.h"
#include "pc_clients/dorvane/phonectl/PCPConnectionEventsIF.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCallback.h"
#include "tests/phonectl/PcpFrameBytes.h"
#include "tests/support/ScopedDataHome.h"

namespace {

// Never connected: nothing arrives here.
class NoNetwork : public PCPConnectionEventsIF {
public:
    void HandleEvent(PCPConnectionId, std::unique_ptr<CommandBuffer>) override {}
    void OnShutdown(std::uint8_t, std::uint8_t) override {}
};

// Touches every text it is given, so a dangling or unterminated one shows.
class ReadingTarget : public PhoneControlCallback {
public:
    void AuthResults(const char* address, std::uint8_t) override { Read(address); }
    void Shutdown(std::uint8_t) override {}
    void NewCall(std::uint32_t, const char* appearance, const char* name, const char* number, const char* dialled, bool,
                 bool, std::uint8_t, std::uint8_t, std::time_t) override
    {
        Read(appearance);
        Read(name);
        Read(number);
        Read(dialled);
    }
    void CallEnded(std::uint32_t, std::uint8_t) override {}
    void CallerIDUpdate(const char* appearance, std::uint32_t, const char* number, const char* name) override
    {
        Read(appearance);
        Read(number);
        Read(name);
    }
    void CallStateUpdate(std::uint32_t, const char* appearance, std::uint8_t, std::time_t) override
    {
        Read(appearance);
    }
    void VoiceMessagesUpdate(const char* appearance, std::uint32_t, std::uint32_t) override { Read(appearance); }
    void CallbacksComplete() override {}
    void TimeUpdate(std::time_t) override {}

private:
    void Read(const char* text) { length_ += std::strlen(text); }
    std::size_t length_ = 0;
};

// The code under test logs and runs threads; all of it lives across inputs.
struct Environment {
    ScopedDataHome home;
    AppLogger log;
    NoNetwork network;
    ReadingTarget target;
    PCPConnection connection{network};
    PCPCmdEventHandler handler{connection};

    Environment() { handler.SetCallback(&target); }
    ~Environment() { handler.SetCallback(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Environment environment;
    bool handled = false;
    std::string error;
    environment.handler.ProcessEvent(PcpReceive(std::span<const std::uint8_t>(data, size)), handled, error);
    return 0;
}
