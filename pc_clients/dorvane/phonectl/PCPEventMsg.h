#pragma once
#include <cstdint>

// Base of every message queued to an executor thread of the phone link. Made on any thread;
// posting hands it over, and the executor runs Execute on its own thread and then deletes it.
class PCPEventMsg {
public:
    // The code of the link's own messages, which concern no event or command of the phone.
    static constexpr std::uint8_t kInternalCode = 0x7F;

    explicit PCPEventMsg(std::uint8_t code = kInternalCode) : code_(code) {}
    virtual ~PCPEventMsg() = default;
    PCPEventMsg(const PCPEventMsg&) = delete;
    PCPEventMsg& operator=(const PCPEventMsg&) = delete;

    // Every message of the link overrides this; the default only logs the code.
    virtual void Execute();

    std::uint8_t Code() const { return code_; }

private:
    std::uint8_t code_;
};
