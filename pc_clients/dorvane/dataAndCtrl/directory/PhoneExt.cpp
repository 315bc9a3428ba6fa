/*
 * Implements the directory element for a handset, a user's extension or a speed dial. Each
 * constructor routes the extension through StoreExtension, whose emptiness alone sets
 * hasExtension_. Every dialling action goes through Dial, on a given StationCallApp or on the own
 * appearance that is built on first use, and every refusal is logged by Fail. The busy-lamp state
 * and DND flag drive GetDisplayState and CanAnswer, while the hot-desking methods rebind the
 * element and call NotifyViewer after each change. The static comparators order element pointers
 * for sorting.
 */
#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExt.h"

#include <functional>
#include <utility>

#include "pc_clients/common/utilities/AppLogger.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/NameOrder.h"
#include "pc_clients/dorvane/dataAndCtrl/calls/OwnAppearance.h"
#include "pc_clients/dorvane/phonectl/PCPTexts.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

namespace {

constexpr const char* kLogSource = "PhoneExt";

// Below 0 when a's extension comes first: the shorter one, or for equal lengths the smaller.
int CompareExtensions(const std::string& a, const std::string& b)
{
    // Length decides first, so "201" against "1000" gives -1 from sizes 3 and 4; only equal
    // lengths reach the case-insensitive text compare.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return CompareIgnoringCase(a, b);
}

using PrefixPlanGetter = bool (ServerConfig_impl::*)(std::string&);

// The configuration's prefix plan before the extension; a configuration that is not loaded gives
// no prefix: the extension alone.
std::string Prefixed(PrefixPlanGetter prefixPlan, const std::string& extension)
{
    std::string prefix;
    // The getter is a member-function pointer called on the configuration's implementation and
    // fills prefix; its bool result is ignored. A prefix "*8" with extension "201" gives "*8201".
    const ServerConfig config;
    std::invoke(prefixPlan, config.operator->(), prefix);
    return prefix + extension;
}

}  // namespace

PhoneExt::PhoneExt(std::uint32_t handsetId, std::string name, std::string userName, bool hasExtension,
                   const std::string& extension, bool hotDesk)
    : name_(std::move(name)), userName_(std::move(userName)), nodeId_(handsetId), handset_(true), hotDesk_(hotDesk)
{
    // Without the flag the extension text is dropped and hasExtension_ stays false.
    if (hasExtension)
        StoreExtension(extension);
}

PhoneExt::PhoneExt(std::string name, std::string userName, const std::string& number)
    : name_(std::move(name)), userName_(std::move(userName))
{
    StoreExtension(number);
}

PhoneExt::PhoneExt(const HandsetTemplate& handset)
    : name_(handset.name), userName_(handset.userName), nodeId_(handset.handsetId), handset_(true)
{
    StoreExtension(handset.extension);
}

PhoneExt::PhoneExt(const PhoneExt& other)
    : CommandParam(other),
      VoicemailDestination(other),
      Fav(other),
      name_(other.name_),
      userName_(other.userName_),
      presence_(other.presence_),
      extension_(other.extension_),
      nodeId_(other.nodeId_),
      state_(other.state_),
      handset_(other.handset_),
      dnd_(other.dnd_),
      hotDesk_(other.hotDesk_),
      hasExtension_(other.hasExtension_),
      extensionDiffers_(other.extensionDiffers_)
{
}

PhoneExt::~PhoneExt() = default;

void PhoneExt::StoreExtension(const std::string& extension)
{
    // The text is stored even when empty; GetExtensionText and HasExtension rely on the flag to
    // hide it.
    hasExtension_ = !extension.empty();
    extension_ = extension;
}

StationCallApp& PhoneExt::OwnAppearance() const
{
    // Made once, then reused for every later dial from this element; the mutable member lets const
    // getters create it.
    if (!ownAppearance_)
        ownAppearance_ = std::make_unique<StationCallApp>(OwnAppearanceName(), "");
    return *ownAppearance_;
}

std::string PhoneExt::GetPickupDialString() const
{
    // With no extension this returns an empty string rather than a bare prefix.
    return hasExtension_ ? Prefixed(&ServerConfig_impl::GetCallPickupPrefixPlan, extension_) : std::string();
}

std::string PhoneExt::GetVoicemailDialString() const
{
    return hasExtension_ ? Prefixed(&ServerConfig_impl::GetVoiceMailPrefixPlan, extension_) : std::string();
}

// An element that is neither handset nor extension gets an empty dial text from GetDialText.
std::string PhoneExt::GetHandsetIdText() const { return handset_ ? std::to_string(nodeId_) : std::string(); }

std::string PhoneExt::GetDialText() const { return hasExtension_ ? extension_ : GetHandsetIdText(); }

std::string PhoneExt::GetDescription() const
{
    if (hasExtension_)
        return "extension[" + extension_ + "]";
    return "handset[" + GetHandsetIdText() + "]";
}

int PhoneExt::GetDisplayState() const
{
    // A plain extension or speed dial has no lamp, so it reads idle whatever state_ holds.
    if (!handset_)
        return kIdle;
    // DND outranks every call state.
    if (dnd_)
        return kDoNotDisturb;
    // Busy-lamp state 1 rings; states 2, 3 and 5 count as in use; 0, 4 and any other value read
    // idle.
    switch (state_) {
    case 1:
        return kRinging;
    case 2:
    case 3:
    case 5:
        return kInUse;
    default:
        return kIdle;
    }
}

bool PhoneExt::GetDialNumber(std::string& number) const
{
    // Succeeds even when the text is empty.
    number = GetDialText();
    return true;
}

// Pickup dials prefix plus extension, so only a handset with an extension ringing (state 1)
// qualifies.
bool PhoneExt::CanAnswer() const { return handset_ && hasExtension_ && state_ == 1; }

bool PhoneExt::Fail(const std::string& operation, const std::string& reason) const
{
    // For example "Answer extension[201] FAILED -- not currently in answerable state".
    const std::string line = operation + " " + GetDescription() + " FAILED -- " + reason;
    AppLogger log;
    log.Error(kLogSource, "%s\n", line.c_str());
    return false;
}

bool PhoneExt::Dial(const std::string& operation, const StationCallApp& appearance, const std::string& number,
                    bool intercom)
{
    // Each dial takes a fresh call id; any result other than Success is normalized to a name for
    // the log.
    const std::uint8_t result = phoneControl_->DialCallAppearance(
        phoneControl_->NewCallId(), appearance.GetAppearance().c_str(), number.c_str(), intercom, "", false);
    if (result == pcpValue(PCPCommandResult::Success))
        return true;
    return Fail(operation, commandResultName(normalizeCommandResult(result)));
}

bool PhoneExt::Answer()
{
    if (!CanAnswer())
        return Fail("Answer", "not currently in answerable state");
    // The pickup string is dialled on the user's own appearance, so the ringing call comes to the
    // user's phone.
    return Dial("Answer", OwnAppearance(), GetPickupDialString(), false);
}

bool PhoneExt::Intercom()
{
    if (!CanIntercom())
        return Fail("Intercom", "not currently can not intercom");
    return Dial("Intercom", OwnAppearance(), GetDialText(), true);
}

bool PhoneExt::DialNumber(CommandParam& callAppearance)
{
    // Any parameter that is not a StationCallApp is refused before the state is checked.
    const auto* appearance = dynamic_cast<const StationCallApp*>(&callAppearance);
    if (appearance == nullptr)
        return Fail("DialNumber", "SAIDCmdParam not a StationCallApp");
    if (!CanDialNumber())
        return Fail("DialNumber", "not currently in a dialable state");
    return Dial("DialNumber", *appearance, GetDialText(), false);
}

bool PhoneExt::PerformDefaultAction()
{
    if (!CanPerformDefaultAction())
        return Fail("PerformDefaultAction", "can not perform default action");
    // Answering is tried before dialling, so a ringing handset is picked up rather than called; a
    // failed Answer has already logged, and Fail adds a second line.
    if (CanAnswer())
        return Answer() || Fail("PerformDefaultAction", "underlying answer command failed.");
    if (CanDialNumber())
        return DialNumber(OwnAppearance()) || Fail("PerformDefaultAction", "underlying dial commmand failed.");
    return Fail("PerformDefaultAction", "can not dial and can not answer");
}

void PhoneExt::BindToHandset(std::uint32_t nodeId, bool hotDesk)
{
    handset_ = true;
    nodeId_ = nodeId;
    // The old state and DND belonged to what the element stood for before; the next busy-lamp
    // report sets them.
    state_ = 0;
    dnd_ = false;
    hotDesk_ = hotDesk;
    NotifyViewer();
}

void PhoneExt::UnbindHandset()
{
    handset_ = false;
    nodeId_ = 0;
    state_ = 0;
    dnd_ = false;
    hotDesk_ = false;
    extensionDiffers_ = false;
    NotifyViewer();
}

bool PhoneExt::UpdateBLF(std::uint32_t /*nodeId*/, int extNumber, int state, bool flag)
{
    // Viewers hear only of state or DND changes; the extension check below affects the result
    // alone, e.g. shown "201" with extNumber 202 returns true even when the state is unchanged.
    const bool changed = state != state_ || flag != dnd_;
    state_ = state;
    dnd_ = flag;
    if (changed)
        NotifyViewer();
    if (!handset_)
        return changed;
    // Nobody logged on: only an extension shown by hot desking has left. The handset's own
    // extension, shown without hot desking, is not a difference, or every packet would count.
    if (extNumber < 0)
        extensionDiffers_ = hotDesk_;
    else
        extensionDiffers_ = extension_ != std::to_string(extNumber);
    return changed || extensionDiffers_;
}

void PhoneExt::SetExtension(const std::string& extension, const std::string& name, const std::string& userName,
                            bool hotDesk)
{
    StoreExtension(extension);
    name_ = name;
    userName_ = userName;
    hotDesk_ = hotDesk;
    // The element now shows exactly the extension it was given, so no difference remains.
    extensionDiffers_ = false;
    NotifyViewer();
}

bool PhoneExt::SetExtensionIfNone(const std::string& extension)
{
    // An existing extension is never overwritten, so a second record for one handset keeps the
    // first.
    if (hasExtension_)
        return false;
    StoreExtension(extension);
    NotifyViewer();
    return true;
}

bool PhoneExt::LessByExtension(const PhoneExt* a, const PhoneExt* b)
{
    if (a->hasExtension_ && b->hasExtension_)
        return CompareExtensions(a->extension_, b->extension_) < 0;
    if (!a->hasExtension_ && !b->hasExtension_)
        return CompareIgnoringCase(a->name_, b->name_) < 0;
    // Elements with an extension come before those without in both directions; only the order
    // inside each group reverses in GreaterByExtension.
    return a->hasExtension_;
}

bool PhoneExt::GreaterByExtension(const PhoneExt* a, const PhoneExt* b)
{
    if (a->hasExtension_ && b->hasExtension_)
        return CompareExtensions(a->extension_, b->extension_) > 0;
    if (!a->hasExtension_ && !b->hasExtension_)
        return CompareIgnoringCase(a->name_, b->name_) > 0;
    return a->hasExtension_;
}

bool PhoneExt::LessByName(const PhoneExt* a, const PhoneExt* b) { return CompareIgnoringCase(a->name_, b->name_) < 0; }

bool PhoneExt::GreaterByName(const PhoneExt* a, const PhoneExt* b)
{
    return CompareIgnoringCase(a->name_, b->name_) > 0;
}
