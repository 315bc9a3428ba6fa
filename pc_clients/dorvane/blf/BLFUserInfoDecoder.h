#pragma once
#include <memory>
#include <string>
#include <vector>

#include "pc_clients/dorvane/blf/BLFUserInfo.h"
#include "pc_clients/dorvane/blf/BULLegend.h"

class BLFNCListenerCallback;
class WindowsThread;

// Texts of a presence record by the legend: one per legend user, in legend order. False, with
// the fault logged, when the record has fewer index bytes than the legend has users; a user whose
// index lies beyond that user's presence texts is logged and left out. Pure; any thread.
bool DecodeUserPresence(const BULLegend& legend, const BLFEncUserInfo& record, std::vector<BLFDecUserInfo>& users);

// Turns the busy-lamp field's presence records into presence texts for the callback: at once, on
// the caller's thread, when the cached legend has the record's version; otherwise on the thread
// "BLFUserInfoDecoder", which fetches the legend first. A fetch never makes Decode wait, so the
// listener's thread goes on receiving node and call packets meanwhile.
//
// Decode is called on the busy-lamp listener's thread; construction and destruction on the
// owner's. After the destructor returns the callback is never called again, even when the
// thread outlives its join (a slow legend fetch): the thread's state stays alive until it ends.
// Locks: the queue's lock is held only to add or take a record; reports are made under the
// callback's lock, which comes before the callback manager's; the legend cache's lock is taken
// with neither held.
class BLFUserInfoDecoder {
public:
    static constexpr int kStartWaitMs = 10000;
    static constexpr int kJoinTimeoutMs = 11000;

    // legend: null for the process's legend over RPC, set up for the server address and the
    // built-in RPC credentials. joinTimeoutMs bounds the destructor's wait for the thread.
    // Throws AppError "BLFUserInfoDecoder thread failed to start".
    BLFUserInfoDecoder(BLFNCListenerCallback* callback, const std::string& serverAddress,
                       std::shared_ptr<BLFUserLegendSource> legend = nullptr, int joinTimeoutMs = kJoinTimeoutMs);
    ~BLFUserInfoDecoder();
    BLFUserInfoDecoder(const BLFUserInfoDecoder&) = delete;
    BLFUserInfoDecoder& operator=(const BLFUserInfoDecoder&) = delete;

    // Takes the record over. False when a record decoded at once could not be decoded.
    bool Decode(std::unique_ptr<BLFEncUserInfo> record);

private:
    class Worker;

    bool StartThread(int joinTimeoutMs);

    std::shared_ptr<Worker> worker_;
    std::unique_ptr<WindowsThread> thread_;
};
