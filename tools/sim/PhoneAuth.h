#pragma once
// The simulated desk phone's side of the PC's authentication. On every new connection it sends
// its challenge (a fresh nonce, the protocol and software versions and its MAC), checks the PC's
// answer against its own MD5 (OpenSSL) over the credential, its MAC, one of the two shared
// constants and the nonce, and then welcomes the PC with its station configuration, or ends the
// connection with an error termination. Until the welcome it takes every frame, so the
// behaviours after it only ever see an authenticated PC.
//
// Tests choose how the phone ends the exchange (PhoneAuthOutcome), to reach each failure the PC
// must report.
//
// Threads: the behaviours run on the phone's connection threads; SetOutcome, OnWelcome and the
// counts may be called from any thread.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pc_clients/common/constants/BuiltInConstants.h"
#include "tools/sim/PhoneSession.h"
#include "tools/sim/SiteModel.h"

namespace dvsim {

enum class PhoneAuthOutcome : std::uint8_t {
    Welcome,               // a right answer is welcomed; a wrong one ends with reason 1 (not authenticated)
    TooManyConnections,    // no challenge: an error termination with reason 8 at once
    NoWelcome,             // challenges, then ignores the answer
    WelcomeWithoutConfig,  // a right answer gets a welcome without the station configuration
    ResetOnAnswer,         // the connection is reset when the answer arrives
    Refuse,                // every answer, right or wrong, ends with reason 1 (not authenticated)
};

struct PhoneAuthSettings {
    Key8 credential{};  // the site's admin key secret
    builtin::Bytes32 constant1 = builtin::kPhoneAuthConstant1;
    builtin::Bytes32 constant2 = builtin::kPhoneAuthConstant2;
    std::vector<std::uint8_t> mac;  // named in the challenge
    std::string stationConfig;      // the welcome's text
    std::vector<std::uint8_t> protocolVersion = {1};
    std::string softwareVersion = "SIM Desk 1.0";
    std::vector<std::uint8_t> nonce;  // empty: 16 fresh random bytes on every connection
};

// Reasons the phone gives in its error termination.
inline constexpr std::uint8_t kPhoneReasonNotAuthenticated = 1;
inline constexpr std::uint8_t kPhoneReasonTooManyConnections = 8;

class PhoneAuth {
public:
    explicit PhoneAuth(PhoneAuthSettings settings);
    // The settings of a site's handset: the site's credential, the handset's MAC and a station
    // configuration that matches the site.
    static PhoneAuthSettings ForHandset(const Site& site, const Handset& handset);

    // One behaviour per connection, for PhoneSimulator::AddBehaviour; add it before the others.
    PhoneBehaviourFactory Factory();

    void SetOutcome(PhoneAuthOutcome outcome);
    // Called on the connection's thread just before a welcome is sent, so that whatever it readies
    // is ready once the PC has the welcome.
    void OnWelcome(std::function<void(PhoneSession&)> listener);
    // Called on the connection's thread just after the welcome went out: what the phone tells a
    // PC it has just welcomed (its calls, its time) follows the welcome.
    void AfterWelcome(std::function<void(PhoneSession&)> listener);

    std::size_t Welcomes() const;
    std::size_t WrongAnswers() const;
    // Which constant the last right answer was made with: 1 or 2; 0 before any.
    int LastConstant() const;

private:
    class Conduct;

    PhoneAuthOutcome Outcome() const;
    template <typename Change>
    void Count(Change change)
    {
        std::lock_guard lock(mutex_);
        change(*this);
    }
    // Tells the listener, outside the lock.
    void Tell(const std::function<void(PhoneSession&)> PhoneAuth::*listener, PhoneSession& session);
    // 1 or 2 for the constant the digest was made with, 0 when it matches neither.
    int Check(const std::vector<std::uint8_t>& answer, const std::vector<std::uint8_t>& nonce) const;

    const PhoneAuthSettings settings_;
    mutable std::mutex mutex_;
    PhoneAuthOutcome outcome_ = PhoneAuthOutcome::Welcome;
    std::function<void(PhoneSession&)> welcomed_;
    std::function<void(PhoneSession&)> afterWelcome_;
    std::size_t welcomes_ = 0;
    std::size_t wrongAnswers_ = 0;
    int lastConstant_ = 0;
};

}  // namespace dvsim
