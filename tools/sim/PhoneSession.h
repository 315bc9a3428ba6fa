#pragma once
// One TCP connection of the simulated desk phone with the PC, and the hook through which the
// parts of the phone's conduct plug in (ping echo, scripted replies, and whatever later parts
// add: the authentication challenge and welcome, the calls).
//
// Threads: the connection runs on a thread of its own (Run), which reads the PC's frames, records
// them and hands them to the behaviours. Send, Play, Commit, Close and Reset may be called from
// any thread, the behaviours' own included; sends are written whole, one at a time.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "tools/sim/PhoneFaults.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/PhoneFrameLog.h"
#include "tools/sim/SiteModel.h"
#include "tools/sim/UniqueFd.h"

namespace dvsim {

class PhoneSession;

// A part of the simulated desk phone's conduct. The phone makes a fresh set of behaviours for
// every connection from the factories it was given, so a behaviour may keep that connection's
// state in its members. The hooks run on the connection's thread, in the order the factories
// were added; a behaviour that takes a frame hides it from the ones after it. Nothing runs in
// the silent mode.
class PhoneBehaviour {
public:
    virtual ~PhoneBehaviour() = default;
    // The PC has just connected; nothing has been read yet.
    virtual void OnConnect(PhoneSession& session) {}
    // One well-formed frame from the PC; true when this behaviour took it.
    virtual bool OnFrame(PhoneSession& session, const PhoneFrame& frame) { return false; }
    // The connection is over; sends fail from now on.
    virtual void OnDisconnect(PhoneSession& session) {}
};

using PhoneBehaviourFactory = std::function<std::unique_ptr<PhoneBehaviour>()>;

// One step of a scripted sequence: a frame to send or a fault to commit.
using PhoneStep = std::variant<PhoneFrame, PhoneFault>;

class PhoneSession {
public:
    PhoneSession(std::uint64_t id, UniqueFd socket, const Handset& handset, PhoneFrameLog& log,
                 const std::atomic<PhoneMode>& mode, std::vector<PhoneStep> greeting,
                 std::vector<std::unique_ptr<PhoneBehaviour>> behaviours);
    ~PhoneSession();
    PhoneSession(const PhoneSession&) = delete;
    PhoneSession& operator=(const PhoneSession&) = delete;

    std::uint64_t Id() const { return id_; }
    // The desk phone this connection reached (its name, MAC, address).
    const Handset& Phone() const { return handset_; }
    // The dotted address the PC connected from; empty when the system could not tell.
    const std::string& PeerAddress() const { return peerAddress_; }
    PhoneMode Mode() const { return mode_.load(); }

    // False when the connection closed before the frame was written in full, or the write failed. A PC that does not
    // read holds the send until it makes room or the connection ends (Close, Reset, the phone's Stop).
    bool Send(const PhoneFrame& frame);
    bool SendBytes(std::span<const std::uint8_t> bytes);
    // The fault's bytes, then the close or reset it calls for.
    void Commit(PhoneFault fault);
    // Every step in order; false when a send failed.
    bool Play(const std::vector<PhoneStep>& steps);
    // Ends the connection in order (FIN).
    void Close();
    // Ends the connection with a reset (RST).
    void Reset();
    bool IsOpen() const;

    // The connection's life on its own thread: the behaviours' start, the greeting, then every
    // frame until either side ends it.
    void Run();

private:
    enum class Ending : std::uint8_t { None, Close, Reset };

    bool ReadExact(std::uint8_t* out, std::size_t count);
    // Until Close, Reset or the phone's Stop.
    void WaitForWake();
    bool ReadFrame();
    void Dispatch(const PhoneFrame& frame);
    void EndConnection(Ending ending);
    void Finish();

    const std::uint64_t id_;
    const Handset handset_;
    const std::string peerAddress_;
    PhoneFrameLog& log_;
    const std::atomic<PhoneMode>& mode_;
    const std::vector<PhoneStep> greeting_;
    const std::vector<std::unique_ptr<PhoneBehaviour>> behaviours_;

    // One write at a time, whole; held while a send waits for the PC to make room, which ends as
    // soon as the connection does. Taken before mutex_.
    std::mutex writeMutex_;
    mutable std::mutex mutex_;  // guards the state below
    // Both closed only by the connection's thread, when it ends, holding both mutexes.
    UniqueFd socket_;
    UniqueFd wake_;  // eventfd: tells the connection's thread to stop reading
    bool open_ = true;
    Ending ending_ = Ending::None;
};

}  // namespace dvsim
