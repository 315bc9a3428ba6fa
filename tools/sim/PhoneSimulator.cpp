#include "tools/sim/PhoneSimulator.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "tools/sim/SimLog.h"
#include "tools/sim/SimServer.h"

namespace dvsim {
namespace {

[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

const Handset& Checked(const Handset& handset) {
  if (!IsSimulatorAddress(handset.phoneAddress)) {
    throw std::invalid_argument("phone address '" + handset.phoneAddress +
                                "' must be a loopback address other than 127.0.0.1");
  }
  return handset;
}

}  // namespace

// The conduct every simulated phone has, after the added behaviours: the ping echo and the
// scripted replies.
class PhoneSimulator::StandardConduct : public PhoneBehaviour {
 public:
  explicit StandardConduct(const PhoneSimulator& phone) : phone_(phone) {}

  bool OnFrame(PhoneSession& session, const PhoneFrame& frame) override {
    if (frame.code == phonecmd::kPing) {
      const std::uint32_t sent = frame.Number(phonetag::kPingData).value_or(0);
      const std::uint32_t echo = session.Mode() == PhoneMode::WrongPingEcho ? WrongPingEcho(sent) : sent;
      session.Send({phoneevent::kPingResponse, {NumberTag(phonetag::kPingData, echo)}});
      return true;
    }
    const Reply reply = phone_.ReplyFor(frame.code);
    if (!reply) return false;
    for (const PhoneFrame& answer : reply(frame)) session.Send(answer);
    return true;
  }

 private:
  const PhoneSimulator& phone_;
};

PhoneSimulator::PhoneSimulator(Handset handset) : handset_(Checked(handset)) {}

PhoneSimulator::~PhoneSimulator() { Stop(); }

void PhoneSimulator::Start() {
  UniqueFd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.Valid()) ThrowSystemError("socket");
  const int on = 1;
  ::setsockopt(listener.Get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(handset_.phonePort);
  ::inet_pton(AF_INET, handset_.phoneAddress.c_str(), &address.sin_addr);
  if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ThrowSystemError("bind " + handset_.phoneAddress + ":" + std::to_string(handset_.phonePort));
  }
  if (::listen(listener.Get(), 8) != 0) ThrowSystemError("listen");
  socklen_t length = sizeof address;
  ::getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);

  UniqueFd stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!stopEvent.Valid()) ThrowSystemError("eventfd");
  listener_ = std::move(listener);
  stopEvent_ = std::move(stopEvent);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

void PhoneSimulator::Stop() {
  if (!acceptThread_.joinable()) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(stopEvent_.Get(), &one, sizeof one);
  acceptThread_.join();
  std::list<Live> live;
  {
    std::lock_guard lock(mutex_);
    for (const auto& session : sessions_) session->Close();
    live.swap(live_);
  }
  for (Live& connection : live) connection.thread.join();
  listener_.Reset();
  stopEvent_.Reset();
}

void PhoneSimulator::AddBehaviour(PhoneBehaviourFactory factory) {
  std::lock_guard lock(mutex_);
  factories_.push_back(std::move(factory));
}

void PhoneSimulator::SetGreeting(std::vector<PhoneStep> steps) {
  std::lock_guard lock(mutex_);
  greeting_ = std::move(steps);
}

void PhoneSimulator::SetReply(std::uint8_t commandCode, Reply reply) {
  std::lock_guard lock(mutex_);
  if (reply) {
    replies_[commandCode] = std::move(reply);
  } else {
    replies_.erase(commandCode);
  }
}

PhoneSimulator::Reply PhoneSimulator::ReplyFor(std::uint8_t commandCode) const {
  std::lock_guard lock(mutex_);
  const auto found = replies_.find(commandCode);
  return found != replies_.end() ? found->second : Reply();
}

std::shared_ptr<PhoneSession> PhoneSimulator::WaitForConnection(std::uint64_t number,
                                                                 std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  if (number == 0 || !accepted_.wait_for(lock, timeout, [&] { return sessions_.size() >= number; })) return nullptr;
  return sessions_[number - 1];
}

std::uint64_t PhoneSimulator::ConnectionCount() const {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

void PhoneSimulator::AcceptLoop() {
  for (;;) {
    pollfd waits[2] = {{listener_.Get(), POLLIN, 0}, {stopEvent_.Get(), POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      SimLog("phone %s: poll failed: %d\n", handset_.name.c_str(), errno);
      return;
    }
    if (waits[1].revents != 0) return;
    UniqueFd socket(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!socket.Valid()) continue;
    ReapEnded();

    try {
      Admit(std::move(socket));
    } catch (const std::exception& error) {
      SimLog("phone %s: connection refused: %s\n", handset_.name.c_str(), error.what());
    }
  }
}

void PhoneSimulator::Admit(UniqueFd socket) {
  std::lock_guard lock(mutex_);
  std::vector<std::unique_ptr<PhoneBehaviour>> behaviours;
  for (const PhoneBehaviourFactory& factory : factories_) behaviours.push_back(factory());
  behaviours.push_back(std::make_unique<StandardConduct>(*this));
  auto session = std::make_shared<PhoneSession>(sessions_.size() + 1, std::move(socket), handset_, log_, mode_,
                                                greeting_, std::move(behaviours));
  auto ended = std::make_shared<std::atomic<bool>>(false);
  live_.push_back({std::thread([session, ended] {
                     session->Run();
                     *ended = true;
                   }),
                   ended});
  sessions_.push_back(std::move(session));
  accepted_.notify_all();
}

void PhoneSimulator::ReapEnded() {
  std::list<Live> ended;
  {
    std::lock_guard lock(mutex_);
    for (auto at = live_.begin(); at != live_.end();) {
      const auto next = std::next(at);
      if (*at->ended) ended.splice(ended.end(), live_, at);
      at = next;
    }
  }
  for (Live& connection : ended) connection.thread.join();
}

}  // namespace dvsim
