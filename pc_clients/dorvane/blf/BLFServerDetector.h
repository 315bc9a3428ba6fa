#pragma once
#include <cstdint>
#include <memory>

#include "pc_clients/dorvane/blf/BLFListenerCallback.h"

class BLFListener;
class BLFServerDetectorCallback;

// The busy-lamp receiver of the server search: it listens on the search port and names the
// server of every well-formed busy-lamp packet it hears, whatever its authenticator (the search
// runs before any site key is known). ProcessPacket runs on the detector's own "BLFListener"
// thread; construction and destruction on the owner's.
class BLFServerDetector : public BLFListenerCallback {
public:
    static constexpr std::uint16_t kSearchPort = 2088;

    // Throws AppError "BLFServerDetector failed to start" when the listener cannot start.
    BLFServerDetector(BLFServerDetectorCallback* callback, std::uint16_t port, bool noReuse);
    ~BLFServerDetector() override;
    BLFServerDetector(const BLFServerDetector&) = delete;
    BLFServerDetector& operator=(const BLFServerDetector&) = delete;

    // The port listened on, host order (the one the system chose for port 0).
    std::uint16_t GetPort() const;

    // True when the datagram named a server, which was then reported.
    bool ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress) override;

private:
    BLFServerDetectorCallback* callback_;
    // Last: its thread ends before anything it calls goes.
    std::unique_ptr<BLFListener> listener_;
};
