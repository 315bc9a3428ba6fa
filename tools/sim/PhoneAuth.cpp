/*
 * Plays the phone's end of the PC's challenge and answer. Factory gives each connection its own
 * Conduct. On connect the Conduct sends a challenge carrying a nonce, then consumes every frame
 * until the answer arrives, and hands the answer to PhoneAuth::Check. The shared PhoneAuth keeps
 * the settings, the outcome chosen by tests, the counts and the two welcome listeners behind one
 * mutex. Each Conduct reads the outcome once on connect and again when the answer arrives, so a
 * SetOutcome between the two takes effect at the answer.
 */
#include "tools/sim/PhoneAuth.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

#include "tools/sim/PhoneAuthStation.h"
#include "tools/sim/PhoneFrame.h"
#include "tools/sim/SimLog.h"

namespace dvsim {
namespace {

// Length of the nonce made when the settings give none.
constexpr std::size_t kNonceBytes = 16;

// Returns the MD5 of the whole message. Any OpenSSL failure becomes a std::runtime_error rather
// than an empty digest.
std::vector<std::uint8_t> Md5(const std::vector<std::uint8_t>& message)
{
    // Sized for the largest digest OpenSSL can produce, then trimmed to the length it reports,
    // which is 16 bytes for MD5.
    std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        throw std::runtime_error("OpenSSL MD5 failed");
    }
    digest.resize(length);
    return digest;
}

// Appends any byte container with begin and end (Key8, Bytes32 or a vector) to the message being
// hashed.
template <typename Bytes>
void Append(std::vector<std::uint8_t>& out, const Bytes& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Builds the frame that ends a connection with a single reason tag.
PhoneFrame ErrorTermination(std::uint8_t reason)
{
    return {phoneevent::kErrorTermination, {NumberTag(phonetag::kReason, reason)}};
}

}  // namespace

// One connection's side of the exchange.
class PhoneAuth::Conduct : public PhoneBehaviour {
public:
    explicit Conduct(PhoneAuth& auth) : auth_(auth) {}

    // Refuses at once under TooManyConnections and sends no challenge. Otherwise it fixes this
    // connection's nonce and challenges.
    void OnConnect(PhoneSession& session) override
    {
        const PhoneAuthOutcome outcome = auth_.Outcome();
        if (outcome == PhoneAuthOutcome::TooManyConnections) {
            session.Send(ErrorTermination(kPhoneReasonTooManyConnections));
            session.Close();
            return;
        }
        // A fixed nonce from the settings makes the expected answer predictable in tests. An empty
        // one is replaced by fresh random bytes on each connection.
        nonce_ = auth_.settings_.nonce;
        if (nonce_.empty()) {
            nonce_.resize(kNonceBytes);
            RAND_bytes(nonce_.data(), static_cast<int>(nonce_.size()));
        }
        session.Send({phoneevent::kChallenge,
                      {BytesTag(phonetag::kAuthData, nonce_),
                       BytesTag(phonetag::kProtocolVersion, auth_.settings_.protocolVersion),
                       TextTag(phonetag::kSoftwareVersion, auth_.settings_.softwareVersion),
                       BytesTag(phonetag::kMac, auth_.settings_.mac)}});
    }

    // Before the welcome, returning true keeps every frame from the behaviours added after this
    // one. After the welcome, returning false lets them all through.
    bool OnFrame(PhoneSession& session, const PhoneFrame& frame) override
    {
        if (welcomed_)
            return false;
        if (frame.code == phonecmd::kAuthResponse)
            Answered(session, frame);
        // Nothing else reaches the phone's other conduct before the welcome.
        return true;
    }

private:
    // The order of the checks decides the reply. NoWelcome and ResetOnAnswer act before the answer
    // is judged. Refuse rejects even a right answer. A wrong answer is counted and rejected.
    // Anything else is welcomed.
    void Answered(PhoneSession& session, const PhoneFrame& frame)
    {
        const PhoneAuthOutcome outcome = auth_.Outcome();
        if (outcome == PhoneAuthOutcome::NoWelcome)
            return;
        if (outcome == PhoneAuthOutcome::ResetOnAnswer) {
            session.Reset();
            return;
        }
        const PhoneTag* answer = frame.Find(phonetag::kAuthData);
        // A frame without an auth-data tag counts as a wrong answer (constant 0).
        const int constant = answer != nullptr ? auth_.Check(answer->data, nonce_) : 0;
        if (outcome == PhoneAuthOutcome::Refuse) {
            SimLog("phone %s: authentication refused\n", session.Phone().name.c_str());
            session.Send(ErrorTermination(kPhoneReasonNotAuthenticated));
            session.Close();
            return;
        }
        if (constant == 0) {
            SimLog("phone %s: wrong authentication answer\n", session.Phone().name.c_str());
            auth_.Count([](PhoneAuth& a) { ++a.wrongAnswers_; });
            session.Send(ErrorTermination(kPhoneReasonNotAuthenticated));
            session.Close();
            return;
        }
        PhoneFrame welcome{phoneevent::kWelcome, {}};
        // Under WelcomeWithoutConfig the welcome carries no tags at all.
        if (outcome != PhoneAuthOutcome::WelcomeWithoutConfig) {
            const std::string& text = auth_.settings_.stationConfig;
            welcome.tags.push_back(
                BytesTag(phonetag::kStationConfig, std::vector<std::uint8_t>(text.begin(), text.end())));
        }
        // Counted and announced before the welcome goes out: a PC that has read the welcome finds the
        // phone's counts and its calls ready, as a real phone is once it welcomes.
        welcomed_ = outcome == PhoneAuthOutcome::Welcome;
        // WelcomeWithoutConfig is counted as a welcome as well, but welcomed_ stays false for it.
        // Its connection keeps swallowing frames, and neither listener is told.
        auth_.Count([constant](PhoneAuth& a) {
            ++a.welcomes_;
            a.lastConstant_ = constant;
        });
        if (welcomed_)
            auth_.Tell(&PhoneAuth::welcomed_, session);
        session.Send(welcome);
        if (welcomed_)
            auth_.Tell(&PhoneAuth::afterWelcome_, session);
    }

    // Shared by every connection's Conduct. It must outlive them all.
    PhoneAuth& auth_;
    // This connection's nonce, kept so the answer is checked against the same bytes the challenge
    // sent.
    std::vector<std::uint8_t> nonce_;
    bool welcomed_ = false;
};

PhoneAuth::PhoneAuth(PhoneAuthSettings settings) : settings_(std::move(settings)) {}

PhoneAuthSettings PhoneAuth::ForHandset(const Site& site, const Handset& handset)
{
    PhoneAuthSettings settings;
    settings.credential = site.adminKeySecret;
    // A MAC text that MacBytes cannot parse falls back to six zero bytes, so the challenge still
    // carries a six-byte MAC.
    settings.mac = MacBytes(handset.mac).value_or(std::vector<std::uint8_t>(6, 0));
    settings.stationConfig = StationConfigText(site, handset);
    settings.softwareVersion = kPhoneSoftwareVersion;
    return settings;
}

PhoneBehaviourFactory PhoneAuth::Factory()
{
    // Captures this, so the PhoneAuth must outlive every behaviour the factory makes.
    return [this] { return std::make_unique<Conduct>(*this); };
}

void PhoneAuth::SetOutcome(PhoneAuthOutcome outcome)
{
    std::lock_guard lock(mutex_);
    outcome_ = outcome;
}

void PhoneAuth::OnWelcome(std::function<void(PhoneSession&)> listener)
{
    std::lock_guard lock(mutex_);
    welcomed_ = std::move(listener);
}

std::size_t PhoneAuth::Welcomes() const
{
    std::lock_guard lock(mutex_);
    return welcomes_;
}

std::size_t PhoneAuth::WrongAnswers() const
{
    std::lock_guard lock(mutex_);
    return wrongAnswers_;
}

int PhoneAuth::LastConstant() const
{
    std::lock_guard lock(mutex_);
    return lastConstant_;
}

PhoneAuthOutcome PhoneAuth::Outcome() const
{
    std::lock_guard lock(mutex_);
    return outcome_;
}

void PhoneAuth::AfterWelcome(std::function<void(PhoneSession&)> listener)
{
    std::lock_guard lock(mutex_);
    afterWelcome_ = std::move(listener);
}

// The listener is copied under the lock and called after the lock is released. A listener can
// therefore call SetOutcome or the counts without locking the non-recursive mutex twice.
void PhoneAuth::Tell(const std::function<void(PhoneSession&)> PhoneAuth::*which, PhoneSession& session)
{
    std::function<void(PhoneSession&)> listener;
    {
        std::lock_guard lock(mutex_);
        listener = this->*which;
    }
    if (listener)
        listener(session);
}

// Hashes credential, MAC, constant and nonce in that order, once with constant1 and once with
// constant2. It returns 1 or 2 for the first digest that equals the answer. An answer of any
// length other than the digest's never matches.
int PhoneAuth::Check(const std::vector<std::uint8_t>& answer, const std::vector<std::uint8_t>& nonce) const
{
    int constantNumber = 1;
    for (const builtin::Bytes32* constant : {&settings_.constant1, &settings_.constant2}) {
        std::vector<std::uint8_t> message;
        Append(message, settings_.credential);
        Append(message, settings_.mac);
        Append(message, *constant);
        Append(message, nonce);
        if (Md5(message) == answer)
            return constantNumber;
        ++constantNumber;
    }
    return 0;
}

}  // namespace dvsim
