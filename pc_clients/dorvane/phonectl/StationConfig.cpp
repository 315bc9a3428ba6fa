/*
 * Keeps the one station configuration. Parse records the phone's address and MAC, hands the text
 * to decodeStationConfigText, logs which keys were missing and each note the decoder left, and
 * stores the result only when all five keys were found. Appearances go into one map per kind,
 * keyed by appearance name, plus a name-to-kind map that GetAppearanceType reads first. Every
 * public method takes lock_ for its whole run, and the getters hand out copies. StationConfig
 * handles share the instance through SharedInstance, building it with the factory given to
 * Acquire.
 */
#include "pc_clients/dorvane/phonectl/StationConfig.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/LogSafely.h"
#include "pc_clients/common/utilities/SharedInstance.h"

namespace {

constexpr const char* kLogSource = "StationCfg";

// Pairs a decoder note with the level and the text it is logged with.
struct NoteLine {
    StationTextNote note;
    unsigned level;
    const char* text;
};

// Each note the decoder can leave has exactly one row here; a note without a row would be logged
// by nothing.
constexpr NoteLine kNoteLines[] = {
    {StationTextNote::TrivialPhoneDesc, kLogWarn,
     "StationConfig::MakePhoneDesc() warning -- trivial phone description ignored (no entries present)\n"},
    {StationTextNote::TrivialCallAppearance, kLogWarn,
     "StationConfig::MakeCallAppearance() warning -- trivial call appearance ignored (no entries present)\n"},
    {StationTextNote::TrivialLineAppearance, kLogWarn,
     "StationConfig::MakeLineAppearance() warning -- trivial line appearance ignored (no entries present)\n"},
    {StationTextNote::TrivialSimpleAppearance, kLogWarn,
     "StationConfig::MakeSimpleAppearance() warning -- trivial appearance ignored (no entries present)\n"},
    {StationTextNote::NoAppearances, kLogDebug,
     "Station Appearance Config parsing failed -- could not find any apearances\n"},
};

void logNote(AppLogger& log, StationTextNote note)
{
    for (const NoteLine& line : kNoteLines) {
        if (line.note != note) {
            continue;
        }
        // Any level other than kLogWarn goes to Debug, as the NoAppearances row does.
        if (line.level == kLogWarn) {
            log.Warn(kLogSource, "%s", line.text);
        } else {
            log.Debug(kLogSource, "%s", line.text);
        }
    }
}

const char* outcome(const StationConfigText& decoded, StationKey key)
{
    // keyFound is indexed by the key's position in the decoder's key list, so each StationKey
    // value must equal that position.
    return decoded.keyFound[static_cast<std::size_t>(key)] ? "success" : "FAILED";
}

template <typename Desc>
bool lookUp(const std::map<std::string, Desc>& map, const std::string& name, Desc& out)
{
    // out is reset before the search, so a miss or an empty name leaves a default-built Desc
    // rather than the caller's old value.
    out = Desc();
    const auto found = map.find(name);
    // An empty name never matches, even when an appearance with a blank name field was stored
    // under the empty name.
    if (name.empty() || found == map.end()) {
        return false;
    }
    out = found->second;
    return true;
}

template <typename Desc>
std::vector<Desc> valuesOf(const std::map<std::string, Desc>& map)
{
    // Values come out in the map's key order, sorted by appearance name, not in the order the
    // phone sent them.
    std::vector<Desc> values;
    values.reserve(map.size());
    for (const auto& entry : map) {
        values.push_back(entry.second);
    }
    return values;
}

}  // namespace

StationConfig_impl::~StationConfig_impl()
{
    // Clears every stored value through Reset, which takes lock_ like any other operation.
    RunDestructorStep([this] { Reset(); });
}

bool StationConfig_impl::Parse(const std::uint8_t* text, std::size_t length, const std::string& phoneAddress,
                               const std::uint8_t* mac, std::size_t macLength)
{
    AutoLock lock(lock_);
    if (text == nullptr) {
        valid_ = false;
        return false;
    }
    const std::string_view view(reinterpret_cast<const char*>(text), length);
    // Only the text up to the first NUL is logged; the decoder below still gets the whole length.
    const std::string printable(view.substr(0, view.find('\0')));
    LogSafely([&](AppLogger& log) { log.Debug(kLogSource, "cfg as string[%s]\n", printable.c_str()); });

    // The address and MAC are stored before decoding, so they change even when the text turns out
    // not valid.
    phoneAddress_ = phoneAddress;
    mac_.clear();
    // A null MAC or a zero length leaves the MAC empty, and GetStationAppearanceConfig then copies
    // no MAC bytes.
    if (mac != nullptr && macLength > 0) {
        mac_.assign(mac, mac + macLength);
    }

    bool valid = false;
    const StationConfigText decoded = decodeStationConfigText(view, valid);
    LogSafely([&](AppLogger& log) {
        // Names each of the five keys with success or FAILED, so the log shows which ones the text
        // lacked.
        if (!decoded.AllKeysFound()) {
            log.Error(kLogSource,
                      "config parsing failed -- active calls[%s] -- file version[%s] -- phone desc[%s] -- "
                      "software version [%s] -- appearances[%s]\n",
                      outcome(decoded, StationKey::ActiveCallsLimit), outcome(decoded, StationKey::ConfigFileVersion),
                      outcome(decoded, StationKey::PhoneDescription), outcome(decoded, StationKey::SoftwareVersion),
                      outcome(decoded, StationKey::StationAppearances));
        }
        for (StationTextNote note : decoded.notes) {
            logNote(log, note);
        }
    });
    // Nothing is stored unless all keys were found, but with all keys found the values are stored
    // even when valid comes back false because the appearance list held no token.
    if (decoded.AllKeysFound()) {
        Store(decoded);
    }
    // valid_ follows this parse alone; appearances stored by earlier parses stay in the maps, and
    // the Get...Appearance lookups, which do not check valid_, still find them.
    valid_ = valid;
    return valid;
}

void StationConfig_impl::Store(const StationConfigText& decoded)
{
    activeCallsLimit_ = decoded.activeCallsLimit;
    configFileVersion_ = decoded.configFileVersion;
    softwareVersion_ = decoded.softwareVersion;
    // A description the decoder found trivial replaces the stored one with a default PhoneDesc
    // instead of keeping the old one.
    phoneDesc_ = decoded.hasPhoneDesc ? decoded.phoneDesc : PhoneDesc();
    // Appearances are stored in text order, so when a name repeats for one kind within a text, the
    // later entry wins.
    for (const StationAppearance& appearance : decoded.appearances) {
        StoreAppearance(appearance);
    }
}

void StationConfig_impl::StoreAppearance(const StationAppearance& appearance)
{
    const std::string& name = appearance.Name();
    switch (appearance.type) {
    case AppearanceType::Call:
        // std::get must match what the decoder built: Call carries CallAppearanceDesc, Line
        // carries LineAppearanceDesc, and Queue and Monitor carry AppearanceDesc.
        callAppearances_[name] = std::get<CallAppearanceDesc>(appearance.desc);
        break;
    case AppearanceType::Line:
        lineAppearances_[name] = std::get<LineAppearanceDesc>(appearance.desc);
        break;
    case AppearanceType::Queue:
        queueAppearances_[name] = std::get<AppearanceDesc>(appearance.desc);
        break;
    case AppearanceType::Monitor:
        monitorAppearances_[name] = std::get<AppearanceDesc>(appearance.desc);
        break;
    // Any other kind is dropped and gets no entry in appearanceKinds_.
    default:
        return;
    }
    // A name used by two kinds stays in both maps, but appearanceKinds_ keeps only the kind stored
    // last.
    appearanceKinds_[name] = appearance.type;
}

void StationConfig_impl::Reset()
{
    AutoLock lock(lock_);
    valid_ = false;
    // The address becomes the placeholder kNoPhoneAddress, not empty text.
    phoneAddress_ = kNoPhoneAddress;
    mac_.clear();
    activeCallsLimit_ = 0;
    configFileVersion_ = 0;
    softwareVersion_.clear();
    phoneDesc_ = PhoneDesc();
    callAppearances_.clear();
    lineAppearances_.clear();
    queueAppearances_.clear();
    monitorAppearances_.clear();
    appearanceKinds_.clear();
}

void StationConfig_impl::GetPhoneDesc(PhoneDesc& out)
{
    AutoLock lock(lock_);
    out = phoneDesc_;
}

void StationConfig_impl::GetStationAppearanceConfig(StationAppearanceConfig& out)
{
    AutoLock lock(lock_);
    out.Clear();
    out.valid = valid_;
    out.activeCallsLimit = activeCallsLimit_;
    out.phoneDesc = phoneDesc_;
    out.softwareVersion = softwareVersion_;
    out.phoneAddress = phoneAddress_;
    // A MAC longer than out.mac is cut to its size; a shorter one fills only the leading bytes and
    // leaves the rest as Clear left them.
    std::copy_n(mac_.begin(), std::min(mac_.size(), out.mac.size()), out.mac.begin());
    // Each list is ordered by appearance name, as valuesOf returns it.
    out.lineAppearances = valuesOf(lineAppearances_);
    out.callAppearances = valuesOf(callAppearances_);
    out.monitorAppearances = valuesOf(monitorAppearances_);
    out.queueAppearances = valuesOf(queueAppearances_);
}

StationConfig_impl::AppearanceType StationConfig_impl::GetAppearanceType(const std::string& name)
{
    AutoLock lock(lock_);
    // An invalid configuration answers None for every name, even names still stored from an
    // earlier parse.
    if (!valid_ || name.empty()) {
        return AppearanceType::None;
    }
    const auto kind = appearanceKinds_.find(name);
    if (kind != appearanceKinds_.end()) {
        return kind->second;
    }
    // A name that is no stored appearance but equals the phone description's appearance name
    // reports PhoneDesc; a stored appearance wins when both match.
    if (!phoneDesc_.appearanceName.empty() && phoneDesc_.appearanceName == name) {
        return AppearanceType::PhoneDesc;
    }
    return AppearanceType::None;
}

bool StationConfig_impl::GetCallAppearance(const std::string& name, CallAppearanceDesc& out)
{
    AutoLock lock(lock_);
    return lookUp(callAppearances_, name, out);
}

bool StationConfig_impl::GetLineAppearance(const std::string& name, LineAppearanceDesc& out)
{
    AutoLock lock(lock_);
    return lookUp(lineAppearances_, name, out);
}

bool StationConfig_impl::GetQueueAppearance(const std::string& name, AppearanceDesc& out)
{
    AutoLock lock(lock_);
    return lookUp(queueAppearances_, name, out);
}

bool StationConfig_impl::GetMonitorAppearance(const std::string& name, AppearanceDesc& out)
{
    AutoLock lock(lock_);
    return lookUp(monitorAppearances_, name, out);
}

// impl_ holds the shared instance's pointer, and the destructor's Release balances this Acquire.
StationConfig::StationConfig()
    : impl_(SharedInstance<StationConfig_impl>::Acquire([] { return std::make_unique<StationConfig_impl>(); }))
{
}

StationConfig::~StationConfig() { SharedInstance<StationConfig_impl>::Release(); }
