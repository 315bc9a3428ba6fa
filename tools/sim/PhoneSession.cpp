/*
 * Runs one PC connection. Run, on the connection's own thread, calls the connect hooks and plays
 * the greeting. It then reads header-framed frames, logs each one and hands well-formed ones to
 * the behaviours in turn. Sends may come from any thread and are serialised by writeMutex_; they
 * use non-blocking writes and wait in poll while the PC reads nothing. Close, Reset and the end of
 * Run all signal the wake eventfd, which ends any blocked read or send. Finish then closes both
 * descriptors while holding both mutexes.
 */
#include "tools/sim/PhoneSession.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <system_error>

#include "tools/sim/SimLog.h"

namespace dvsim {
namespace {

// Empty when getpeername fails or the peer is not IPv4.
std::string PeerOf(const UniqueFd& socket)
{
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    char text[INET_ADDRSTRLEN] = {};
    if (::getpeername(socket.Get(), reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET ||
        ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text) == nullptr) {
        return {};
    }
    return text;
}

}  // namespace

PhoneSession::PhoneSession(std::uint64_t id, UniqueFd socket, const Handset& handset, PhoneFrameLog& log,
                           const std::atomic<PhoneMode>& mode, std::vector<PhoneStep> greeting,
                           std::vector<std::unique_ptr<PhoneBehaviour>> behaviours)
    : id_(id),
      handset_(handset),
      peerAddress_(PeerOf(socket)),
      log_(log),
      mode_(mode),
      greeting_(std::move(greeting)),
      behaviours_(std::move(behaviours)),
      socket_(std::move(socket)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Throwing here means no session exists without its wake descriptor, which every blocking poll
    // below relies on to end.
    if (!wake_.Valid())
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

PhoneSession::~PhoneSession() = default;

bool PhoneSession::Send(const PhoneFrame& frame) { return SendBytes(EncodePhoneFrame(frame)); }

bool PhoneSession::SendBytes(std::span<const std::uint8_t> bytes)
{
    // Held for the whole loop, so two frames never interleave, even when one send waits for room.
    std::lock_guard write(writeMutex_);
    while (IsOpen() && !bytes.empty()) {
        const ssize_t sent = ::send(socket_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            // A partial send only advances the span; the rest goes on the next pass.
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // The PC reads nothing just now: wait for room, or for the end of the connection, which a
        // PC that never reads again would otherwise hold up for good.
        pollfd waits[2] = {{socket_.Get(), POLLOUT, 0}, {wake_.Get(), POLLIN, 0}};
        // Nothing in this class reads the wake eventfd, so once written it stays readable and
        // every later wait here returns at once.
        if (::poll(waits, 2, -1) < 0 && errno != EINTR)
            return false;
        if (waits[1].revents != 0)
            return false;
    }
    // Written in full counts as sent, even when the PC closes right after (as it does after an
    // error termination).
    return bytes.empty();
}

void PhoneSession::Commit(PhoneFault fault)
{
    // The bytes go out whatever the send reports, and then the fault's ending applies; StayOpen
    // leaves the connection as it was.
    SendBytes(PhoneFaultBytes(fault));
    switch (PhoneFaultEnding(fault)) {
    case PhoneFaultEnd::Close:
        Close();
        break;
    case PhoneFaultEnd::Reset:
        Reset();
        break;
    case PhoneFaultEnd::StayOpen:
        break;
    }
}

bool PhoneSession::Play(const std::vector<PhoneStep>& steps)
{
    bool sent = true;
    for (const PhoneStep& step : steps) {
        if (const PhoneFrame* frame = std::get_if<PhoneFrame>(&step)) {
            // Send comes first in the expression, so every frame is still attempted after one
            // fails; faults do not change the result.
            sent = Send(*frame) && sent;
        } else {
            Commit(std::get<PhoneFault>(step));
        }
    }
    return sent;
}

void PhoneSession::Close() { EndConnection(Ending::Close); }

void PhoneSession::Reset() { EndConnection(Ending::Reset); }

bool PhoneSession::IsOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

void PhoneSession::EndConnection(Ending ending)
{
    std::lock_guard lock(mutex_);
    // Only the first ending counts: a Reset after a Close, or the other way round, changes
    // nothing.
    if (!open_)
        return;
    open_ = false;
    ending_ = ending;
    // An orderly end says goodbye now; a reset happens when the connection's thread closes the
    // descriptor. Either way that thread stops reading.
    if (ending == Ending::Close)
        ::shutdown(socket_.Get(), SHUT_RDWR);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
}

void PhoneSession::Run()
{
    try {
        // In the silent mode the PC gets neither the connect hooks nor the greeting, but frames
        // are still read and logged.
        if (Mode() != PhoneMode::Silent) {
            for (const auto& behaviour : behaviours_)
                behaviour->OnConnect(*this);
            Play(greeting_);
        }
        while (ReadFrame()) {
        }
    } catch (const std::exception& error) {
        SimLog("phone connection %llu ended by an error: %s\n", static_cast<unsigned long long>(id_), error.what());
    }
    // Finish runs before OnDisconnect, so a send from a disconnect hook finds the connection
    // closed and returns false.
    Finish();
    for (const auto& behaviour : behaviours_)
        behaviour->OnDisconnect(*this);
}

void PhoneSession::Finish()
{
    {
        // A send waiting for room leaves before the descriptors go.
        std::lock_guard lock(mutex_);
        // This first step takes only mutex_, because a SendBytes stuck in poll holds writeMutex_.
        // The wake lets it return, and after that writeMutex_ and then mutex_ are taken in the
        // header's order.
        open_ = false;
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
    }
    std::lock_guard write(writeMutex_);
    std::lock_guard lock(mutex_);
    // A Reset only recorded its kind when it was asked for; it takes effect here, once no send
    // holds the socket.
    if (ending_ == Ending::Reset) {
        // A zero linger time makes the close reset the connection instead of ending it in order.
        const linger abort{1, 0};
        ::setsockopt(socket_.Get(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    // Both descriptors close under both mutexes, and open_ is already false, so later sends and
    // endings find nothing to act on.
    socket_.Reset();
    wake_.Reset();
}

bool PhoneSession::ReadExact(std::uint8_t* out, std::size_t count)
{
    while (count > 0) {
        pollfd waits[2] = {{socket_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The wake is checked before data, so a Close ends reading even while the PC keeps
        // sending.
        if (waits[1].revents != 0)
            return false;
        const ssize_t received = ::recv(socket_.Get(), out, count, 0);
        if (received == 0) {
            // In IgnoreHangup mode the PC's close gets no answer: the thread blocks until Close,
            // Reset or the phone's Stop, so the phone's side stays open.
            if (Mode() == PhoneMode::IgnoreHangup)
                WaitForWake();
            return false;
        }
        if (received < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        out += received;
        count -= static_cast<std::size_t>(received);
    }
    return true;
}

void PhoneSession::WaitForWake()
{
    pollfd wake{wake_.Get(), POLLIN, 0};
    while (::poll(&wake, 1, -1) < 0 && errno == EINTR) {
    }
}

bool PhoneSession::ReadFrame()
{
    // Frames are read in two steps, and the fixed header gives the body length.
    std::vector<std::uint8_t> bytes(kPhoneHeaderSize);
    if (!ReadExact(bytes.data(), bytes.size()))
        return false;
    const std::optional<std::uint16_t> length = DecodePhoneHeader(bytes);
    if (!length) {
        // Without the start cookie the rest of the stream cannot be framed: the phone hangs up.
        log_.Add({id_, std::chrono::steady_clock::now(), bytes, std::nullopt, "bad start cookie"});
        return false;
    }
    // With a body length of 10, the buffer grows to the header size plus 10 plus the trailer size,
    // and the rest is read into it.
    bytes.resize(kPhoneHeaderSize + *length + kPhoneTrailerSize);
    if (!ReadExact(bytes.data() + kPhoneHeaderSize, bytes.size() - kPhoneHeaderSize)) {
        log_.Add({id_, std::chrono::steady_clock::now(), bytes, std::nullopt, "frame cut short"});
        return false;
    }
    PhoneDecodeResult decoded = DecodePhoneFrame(bytes);
    // The frame is copied before decoded.frame moves into the log. A frame that fails to decode is
    // logged with its error, and reading goes on.
    const std::optional<PhoneFrame> frame = decoded.frame;
    log_.Add(
        {id_, std::chrono::steady_clock::now(), std::move(bytes), std::move(decoded.frame), std::move(decoded.error)});
    if (frame && Mode() != PhoneMode::Silent)
        Dispatch(*frame);
    return true;
}

void PhoneSession::Dispatch(const PhoneFrame& frame)
{
    // The first behaviour that takes the frame ends the search. The order is the factories' order,
    // with the phone's standard conduct last.
    for (const auto& behaviour : behaviours_) {
        if (behaviour->OnFrame(*this, frame))
            return;
    }
    SimLog("phone connection %llu: nothing answers code %u\n", static_cast<unsigned long long>(id_),
           static_cast<unsigned>(frame.code));
}

}  // namespace dvsim
