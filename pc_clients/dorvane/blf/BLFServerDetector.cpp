/*
 * Turns busy-lamp packets heard on the search port into server findings: the owned BLFListener
 * delivers each datagram to ProcessPacket, which parses it without a site key and hands the named
 * server address, with the datagram's source, to the callback.
 */
#include "pc_clients/dorvane/blf/BLFServerDetector.h"

#include "pc_clients/common/utilities/AppError.h"
#include "pc_clients/common/utilities/SiteKey.h"
#include "pc_clients/dorvane/blf/BLFListener.h"
#include "pc_clients/dorvane/blf/BLFLogError.h"
#include "pc_clients/dorvane/blf/BLFPacket.h"
#include "pc_clients/dorvane/blf/BLFServerDetectorCallback.h"

BLFServerDetector::BLFServerDetector(BLFServerDetectorCallback* callback, std::uint16_t port, bool noReuse)
    : callback_(callback)
{
    // A listener failure is logged and rethrown as this class's own start error.
    try {
        listener_ = std::make_unique<BLFListener>(port, this, noReuse);
    } catch (const AppError&) {
        LogBLFError("BLFServerDetector::BLFServerDetector(): BLFListener constructor failed\n");
        THROW_APP_ERROR("BLFServerDetector failed to start");
    }
}

BLFServerDetector::~BLFServerDetector() = default;

std::uint16_t BLFServerDetector::GetPort() const { return listener_->GetPort(); }

bool BLFServerDetector::ProcessPacket(std::uint8_t* data, std::int32_t length, std::uint32_t sourceAddress)
{
    // Rejects a null or empty datagram before any parsing is tried.
    if (data == nullptr || length <= 0) {
        LogBLFError("BLFServerDetector::ProcessPacket(): Invalid packet data/size\n");
        return false;
    }
    try {
        BLFPacket packet(data, length);
        bool authenticatorOk = false;
        if (!packet.Parse(SiteKey(), false, true, authenticatorOk))
            return false;
        std::uint32_t serverAddress = 0;
        packet.GetServerAddress(serverAddress);
        callback_->ServerDetected(serverAddress, sourceAddress);
        return true;
    } catch (const AppError&) {
        LogBLFError("BLFServerDetector::ProcessPacket(): BLFPacket() exception (invalid packet data/size)\n");
        return false;
    }
}
