/*
 * Runs the phone authentication exchange for one connection at a time. Start records the
 * connection, credential and expected MAC, bumps generation_ and starts a time limit.
 * HandleMessage passes challenge frames to Challenge, which checks them under lock_ and builds a
 * ChallengeMsg, and welcome frames to Welcome, which parses the station configuration and ends
 * with success. ChallengeMsg and the timer's AbortMsg run on "auth channel" and carry the
 * generation they were made for, so work from an earlier Start is dropped. Every end of an
 * authentication goes through Finish. lock_ is taken again while it is held (Challenge calls
 * OnResponseSent and Finish), so it must let its holder re-enter.
 */
#include "pc_clients/dorvane/phonectl/Authenticator.h"

#include <algorithm>
#include <utility>

#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/StringUtils.h"
#include "pc_clients/common/utilities/WindowsThread.h"
#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPAnnouncementsIF.h"
#include "pc_clients/dorvane/phonectl/PCPCodes.h"
#include "pc_clients/dorvane/phonectl/PCPTagIds.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/phonectl/PhoneAuthDigest.h"
#include "pc_clients/dorvane/phonectl/PhoneControlCallback.h"
#include "pc_clients/dorvane/phonectl/StationConfig.h"
#include "pc_clients/dorvane/phonectl/TagGenerator.h"

namespace {

constexpr const char* kLogSource = "PCP";
constexpr std::size_t kAuthChannelCapacity = 500;

constexpr const char* kExtractionFailed = "tag extraction failed during authentication";
constexpr const char* kChallengeFailed = "error handling authentication challenge";
constexpr const char* kWelcomeFailed = "error handling authentication welcome";

// The authentication result that the end of a connection gives, by reason and source.
std::uint8_t resultOfConnectionEnd(std::uint8_t source, std::uint8_t reason)
{
    // Only internal and resource errors look at the source: InternalError from PcError gives
    // PcError, and from PhoneNormal gives PcCancelled. Any reason not listed gives
    // UnableToConnect.
    switch (static_cast<PCPCommandResult>(reason)) {
    case PCPCommandResult::NotAuthenticated:
        return pcpValue(PCPAuthResult::AuthenticationFailed);
    case PCPCommandResult::TooManyConnections:
        return pcpValue(PCPAuthResult::TooManyConnections);
    case PCPCommandResult::PcTimeout:
        return pcpValue(PCPAuthResult::PhoneError);
    case PCPCommandResult::InternalError:
    case PCPCommandResult::ResourceError:
        switch (static_cast<PCPShutdownSource>(source)) {
        case PCPShutdownSource::PcNormal:
        case PCPShutdownSource::PhoneNormal:
            return pcpValue(PCPAuthResult::PcCancelled);
        case PCPShutdownSource::PcError:
            return pcpValue(PCPAuthResult::PcError);
        case PCPShutdownSource::PhoneError:
            return pcpValue(PCPAuthResult::PhoneError);
        default:
            return pcpValue(PCPAuthResult::UnableToConnect);
        }
    default:
        return pcpValue(PCPAuthResult::UnableToConnect);
    }
}

// The last tag of the id, or null.
const PCPTag* findTag(const CommandBuffer& frame, PCPTagId id)
{
    // Scans the whole list, so a repeated tag resolves to its last copy; null entries are skipped.
    const PCPTag* found = nullptr;
    for (const TagPtr& tag : frame.Tags()) {
        if (tag && tag->Id() == pcpTag(id)) {
            found = tag.get();
        }
    }
    return found;
}

std::vector<std::uint8_t> bytesOf(const CommandBuffer& frame, PCPTagId id)
{
    const PCPTag* tag = findTag(frame, id);
    return tag != nullptr ? tag->AsBytes() : std::vector<std::uint8_t>();
}

std::string hexOf(const std::vector<std::uint8_t>& bytes)
{
    std::string hex;
    bytesToHex(bytes.data(), bytes.size(), hex);
    return hex;
}

const char* okOrEmpty(bool present) { return present ? "ok" : "empty"; }

}  // namespace

// Computes the answer to one challenge and writes it, on "auth channel".
class Authenticator::ChallengeMsg : public PCPEventMsg {
public:
    // Holds its own copies of the credential, MAC and nonce, so a later Start that replaces the
    // authenticator's fields does not change this answer.
    ChallengeMsg(Authenticator& authenticator, std::uint32_t generation, PCPConnectionId connection,
                 std::vector<std::uint8_t> credential, std::vector<std::uint8_t> mac, std::vector<std::uint8_t> nonce,
                 bool constantChoice)
        : authenticator_(authenticator),
          generation_(generation),
          connection_(connection),
          credential_(std::move(credential)),
          mac_(std::move(mac)),
          nonce_(std::move(nonce)),
          constantChoice_(constantChoice)
    {
    }

    void Execute() override
    {
        // A challenge of an earlier authentication is not answered on the newer connection.
        if (authenticator_.generation_.load() != generation_) {
            return;
        }
        const PhoneAuthDigest digest = phoneAuthDigest(credential_, mac_, constantChoice_, nonce_);
        TagPtrVec tags;
        tags.push_back(
            TagGenerator().MakeByteArrayTag(pcpTag(PCPTagId::AuthenticationData), digest.data(), digest.size()));
        // The state moves to RespondedToChallenge before the frame leaves, so a welcome the phone
        // sends straight back already finds the state Welcome needs; if the frame went first, a
        // fast welcome could be ignored.
        authenticator_.OnResponseSent(true);
        const CommandBuffer frame(pcpCode(PCPCommandCode::AuthenticationResponse), tags, 0);
        authenticator_.link_.SendFrame(connection_, frame);
    }

private:
    Authenticator& authenticator_;
    const std::uint32_t generation_;
    const PCPConnectionId connection_;
    const std::vector<std::uint8_t> credential_;
    const std::vector<std::uint8_t> mac_;
    const std::vector<std::uint8_t> nonce_;
    const bool constantChoice_;
};

// Ends the authentication of its generation on "auth channel" (the time limit's expiry).
class Authenticator::AbortMsg : public PCPEventMsg {
public:
    AbortMsg(Authenticator& authenticator, std::uint32_t generation, std::uint8_t result)
        : authenticator_(authenticator), generation_(generation), result_(result)
    {
    }

    // The generation is checked again under the lock, so an expiry of an earlier Start ends
    // nothing.
    void Execute() override { authenticator_.AbortIfRunning(generation_, result_); }

private:
    Authenticator& authenticator_;
    const std::uint32_t generation_;
    const std::uint8_t result_;
};

Authenticator::Authenticator(AuthLinkIF& link, PCPAnnouncementsIF& announcements, AuthTimerFactory timers,
                             long timeoutMs)
    : link_(link),
      announcements_(announcements),
      timers_(std::move(timers)),
      timeoutMs_(timeoutMs),
      authChannel_(
          std::make_unique<PCPEventExecutor>("auth channel", WindowsThread::kJoinWithoutLimit, kAuthChannelCapacity))
{
}

Authenticator::~Authenticator()
{
    // Destroying a timer waits for an expiry in progress, which may wait for room on "auth
    // channel" while that thread waits for this lock: it goes outside the lock.
    std::unique_ptr<AuthTimer> ended;
    {
        AutoLock lock(lock_);
        ended = std::move(timer_);
    }
    // The timer goes before the channel, because its expiry posts to authChannel_, which must
    // still exist.
    ended.reset();
    // Messages still queued run now, against an authenticator that is still whole.
    authChannel_.reset();
}

void Authenticator::Start(PCPConnectionId connection, const std::string& phoneAddress, const std::uint8_t* credential,
                          std::size_t count, bool constantChoice, std::span<const std::uint8_t> expectedMac)
{
    // The earlier time limit ends first, outside the lock (as in the destructor), so that an
    // expiry it had already taken carries the earlier generation.
    std::unique_ptr<AuthTimer> earlier;
    {
        AutoLock lock(lock_);
        earlier = std::move(timer_);
    }
    earlier.reset();

    AutoLock lock(lock_);
    connection_ = connection;
    state_ = AuthState::WaitingForChallenge;
    if (stationConfig_) {
        (*stationConfig_)->Reset();
    }
    phoneAddress_ = phoneAddress;
    // A missing or empty credential is replaced by one 0xFF byte, so credential_ is never empty.
    if (credential != nullptr && count > 0) {
        credential_.assign(credential, credential + count);
    } else {
        credential_.assign(1, 0xFF);
    }
    constantChoice_ = constantChoice;
    expectedMac_.assign(expectedMac.begin(), expectedMac.end());

    // Bumped under the lock after the earlier timer is gone, so messages made before this point no
    // longer match. The new timer gets *this as its action, whose Run fires on expiry.
    generation_.fetch_add(1);
    timer_ = timers_(*this);
    timer_->Start(timeoutMs_);
}

bool Authenticator::ServesConnection(PCPConnectionId connection)
{
    AutoLock lock(lock_);
    return connection == connection_;
}

bool Authenticator::HandleMessage(PCPConnectionId connection, CommandBuffer& frame, bool& handled, std::string& error)
{
    error.clear();
    handled = true;
    const std::uint8_t code = pcpEventCodeValidate(frame.Code());
    const bool challenge = code == pcpCode(PCPEventCode::AuthenticationChallenge);
    // Any other code is left to the caller: handled is false and the result is true.
    if (!challenge && code != pcpCode(PCPEventCode::Welcome)) {
        handled = false;
        return true;
    }
    bool extracted = false;
    frame.ExtractTags(extracted);
    // The handlers still run, with extracted false, so they can end or fail the authentication.
    if (!extracted) {
        error = kExtractionFailed;
    }
    bool result = false;
    if (challenge) {
        std::unique_ptr<PCPEventMsg> response;
        result = Challenge(connection, frame, extracted, response);
        // Queued outside the lock: the response step takes that lock, and a full queue blocks.
        authChannel_->Post(std::move(response));
    } else {
        bool welcomed = false;
        result = Welcome(connection, frame, extracted, welcomed);
        // Started outside the lock: it takes the connection's lock, which comes first.
        if (welcomed) {
            link_.StartTrafficCheck(connection);
        }
    }
    // A failure after a clean extraction gets its own message; an extraction failure keeps the
    // earlier one.
    if (extracted && !result) {
        error = challenge ? kChallengeFailed : kWelcomeFailed;
    }
    return result;
}

bool Authenticator::Challenge(PCPConnectionId connection, const CommandBuffer& frame, bool extracted,
                              std::unique_ptr<PCPEventMsg>& response)
{
    AutoLock lock(lock_);
    // A newer authentication may have begun since the caller looked: its connection decides.
    if (state_ == AuthState::Unauthenticated || connection != connection_) {
        return true;
    }
    // A challenge that cannot be read ends only an authentication still waiting for one (see
    // OnResponseSent).
    if (!extracted) {
        OnResponseSent(false);
        return false;
    }
    const std::vector<std::uint8_t> nonce = bytesOf(frame, PCPTagId::AuthenticationData);
    const std::vector<std::uint8_t> protocolVersion = bytesOf(frame, PCPTagId::ProtocolVersion);
    const PCPTag* softwareTag = findTag(frame, PCPTagId::SoftwareVersion);
    const std::string softwareVersion = softwareTag != nullptr ? softwareTag->AsString() : std::string();
    const std::vector<std::uint8_t> mac = bytesOf(frame, PCPTagId::MacAddress);

    // All four tags must be present; a missing one ends a waiting authentication with
    // UnableToConnect.
    const bool complete = !nonce.empty() && !protocolVersion.empty() && !softwareVersion.empty() && !mac.empty();
    if (!complete) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource,
                      "Authenticator: Authenticator::Challenge() missing param -- [nonce: %s] [pcpVer: %s] "
                      "[mac: %s] [swVer: %s]\n",
                      okOrEmpty(!nonce.empty()), okOrEmpty(!protocolVersion.empty()), okOrEmpty(!mac.empty()),
                      okOrEmpty(!softwareVersion.empty()));
        });
        OnResponseSent(false);
        return false;
    }
    // The credential is only ever answered to the phone the caller meant.
    if (!expectedMac_.empty() && mac != expectedMac_) {
        LogSafely([&](AppLogger& log) {
            log.Error(kLogSource, "Authenticator: Authenticator::Challenge() failed -- phone MAC %s, expected %s\n",
                      hexOf(mac).c_str(), hexOf(expectedMac_).c_str());
        });
        // A wrong MAC ends the authentication in any running state, not only while it waits.
        Finish(pcpValue(PCPAuthResult::AuthenticationFailed));
        return false;
    }
    // Kept for Welcome, which hands it to the station configuration parser.
    mac_ = mac;
    response =
        std::make_unique<ChallengeMsg>(*this, generation_.load(), connection, credential_, mac, nonce, constantChoice_);
    // A repeated challenge is answered again without moving the state back.
    if (state_ == AuthState::WaitingForChallenge) {
        state_ = AuthState::ChallengeReceived;
    }
    return true;
}

bool Authenticator::Welcome(PCPConnectionId connection, const CommandBuffer& frame, bool extracted, bool& welcomed)
{
    AutoLock lock(lock_);
    welcomed = false;
    // Welcomes on other connections are ignored. One that arrives while Unauthenticated is an
    // error, and one that arrives before the response is out is ignored.
    if (connection != connection_) {
        return true;
    }
    if (state_ == AuthState::Unauthenticated) {
        return false;
    }
    if (state_ != AuthState::RespondedToChallenge) {
        return true;
    }
    // An unreadable welcome ends the authentication with UnableToConnect; a missing configuration
    // tag ends it as failed.
    if (!extracted) {
        Finish(pcpValue(PCPAuthResult::UnableToConnect));
        return false;
    }
    const PCPTag* configTag = findTag(frame, PCPTagId::StationConfiguration);
    if (configTag == nullptr) {
        LogSafely(
            [](AppLogger& log) { log.Error(kLogSource, "Authenticator::Welcome() failed - empty config stream.\n"); });
        Finish(pcpValue(PCPAuthResult::AuthenticationFailed));
        return false;
    }
    const std::vector<std::uint8_t> text = configTag->AsBytes();
    // The old configuration is dropped before the new one is parsed with the address from Start
    // and the MAC from the challenge.
    stationConfig_.reset();
    stationConfig_ = std::make_unique<StationConfig>();
    (*stationConfig_)->Parse(text.data(), text.size(), phoneAddress_, mac_.data(), mac_.size());
    Finish(pcpValue(PCPAuthResult::Success));
    // Set only on success, so the caller starts the traffic check once per welcome.
    welcomed = true;
    return true;
}

void Authenticator::OnResponseSent(bool success)
{
    AutoLock lock(lock_);
    // Success advances only from ChallengeReceived. Failure ends only an authentication still
    // waiting for a challenge, so a failure after a challenge leaves the end to the time limit.
    if (success) {
        if (state_ == AuthState::ChallengeReceived) {
            state_ = AuthState::RespondedToChallenge;
        }
    } else if (state_ == AuthState::WaitingForChallenge) {
        Finish(pcpValue(PCPAuthResult::UnableToConnect));
    }
}

void Authenticator::ConnectionEnded(std::uint8_t source, std::uint8_t reason)
{
    AutoLock lock(lock_);
    // Read before Finish changes it. When an authenticated connection ends, no result is
    // announced, since it is no longer running, but the shutdown is.
    const bool wasAuthenticated = state_ == AuthState::Authenticated;
    Finish(resultOfConnectionEnd(source, reason));
    if (wasAuthenticated) {
        announcements_.AnnounceShutdown(source);
    }
}

void Authenticator::Abort(std::uint8_t result)
{
    AutoLock lock(lock_);
    // Outside an authentication nothing happens, so no result is announced twice.
    if (IsRunning()) {
        Finish(result);
    }
}

void Authenticator::AbortIfRunning(std::uint32_t generation, std::uint8_t result)
{
    AutoLock lock(lock_);
    if (generation == generation_.load()) {
        Abort(result);
    }
}

AuthState Authenticator::State()
{
    AutoLock lock(lock_);
    return state_;
}

void Authenticator::Run()
{
    // Runs on the timer's thread without lock_ and only posts; the generation it reads belongs to
    // this timer's own Start (see Start).
    authChannel_->Post(std::make_unique<AbortMsg>(*this, generation_.load(), pcpValue(PCPAuthResult::Timeout)));
}

bool Authenticator::IsRunning() const
{
    // The three in-progress states; callers hold lock_.
    return state_ == AuthState::WaitingForChallenge || state_ == AuthState::ChallengeReceived ||
           state_ == AuthState::RespondedToChallenge;
}

void Authenticator::Finish(std::uint8_t result)
{
    AutoLock lock(lock_);
    // Cancelled, not destroyed: the destruction would wait for an expiry in progress while this
    // lock is held (see the destructor). A late expiry finds the authentication ended.
    if (timer_) {
        timer_->Cancel();
    }
    // Captured before the state changes, so a later Finish for the same run announces nothing.
    const bool wasRunning = IsRunning();
    // Copied before a failure clears phoneAddress_, so the announcement names the phone that was
    // tried.
    const std::string address = phoneAddress_;
    if (result == pcpValue(PCPAuthResult::Success)) {
        state_ = AuthState::Authenticated;
    } else {
        state_ = AuthState::Unauthenticated;
        phoneAddress_ = kNoPhoneAddress;
        if (stationConfig_) {
            (*stationConfig_)->Reset();
        }
    }
    // Cleared at every end, success included; by then Welcome has already used it.
    mac_.clear();
    if (wasRunning) {
        announcements_.AnnounceAuthResults(address.c_str(), result);
    }
}
