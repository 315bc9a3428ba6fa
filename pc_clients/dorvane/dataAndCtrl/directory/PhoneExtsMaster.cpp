#include "pc_clients/dorvane/dataAndCtrl/directory/PhoneExtsMaster.h"

#include <algorithm>
#include <utility>

#include "pc_clients/common/utilities/DestructorStep.h"
#include "pc_clients/common/utilities/NotifyViewers.h"

PhoneExtsMaster::~PhoneExtsMaster()
{
    RunDestructorStep([this] { Clear(); });
}

void PhoneExtsMaster::Populate(const HandsetList& handsets, const HDHandsetList& hdHandsets,
                               const ExtensionList& extensions, const SpeedDialList& speedDials)
{
    if (handsets.empty() && extensions.empty() && speedDials.empty())
        return;
    // The viewers still hold the old elements: they must hear of the new list even when it is empty.
    const bool viewersHeld = viewersHoldElements_;
    Clear();
    viewersHoldElements_ = viewersHeld;
    templates_ = HandsetTemplates(handsets);
    shown_.resize(templates_.Size());
    populating_.emplace();
    populating_->table.Reserve(handsets.size() + extensions.size() + speedDials.size());
    populating_->free.reserve(extensions.size() + speedDials.size());
    for (const CfgHandset* handset : handsets) {
        if (handset != nullptr)
            addHandset(*handset);
    }
    populating_->shown.reserve(shown_.size());
    for (const Element& element : shown_) {
        if (element)
            populating_->shown.insert(element->GetExtensionText());
    }
    for (const CfgExtension* extension : extensions) {
        if (extension != nullptr)
            addExtension(extension->name, extension->number, extension->extension);
    }
    for (const CfgSpeedDial* speedDial : speedDials) {
        if (speedDial != nullptr)
            addExtension(speedDial->name, "", speedDial->number);
    }
    extensionTable_ = std::move(populating_->table).Build();
    populating_.reset();
    // The records a later one of the same number replaced left empty places.
    std::erase_if(free_, [](const Element& element) { return !element; });
    for (const CfgHDHandset* hdHandset : hdHandsets) {
        if (hdHandset != nullptr)
            addHDHandset(hdHandset->id, hdHandset->text);
    }
    NotifyPhoneExtsChanged();
}

void PhoneExtsMaster::Clear()
{
    free_.clear();
    shown_.clear();
    templates_ = {};
    extensionTable_ = {};
    presences_.clear();
    viewersHoldElements_ = false;
}

void PhoneExtsMaster::addHandset(const CfgHandset& handset)
{
    if (handset.extension.empty())
        return;
    DeleteFree(handset.extension);
    populating_->table.AddHandset(handset.extension, handset.number, handset.name);
    if (PhoneExt* shown = FindShown(handset.id)) {
        shown->SetExtensionIfNone(handset.extension);
        shown->SetName(handset.name);
    } else {
        // Made from the handset's first record, which may not be this one.
        *ShownSlot(handset.id) = std::make_unique<PhoneExt>(*templates_.Find(handset.id));
    }
}

void PhoneExtsMaster::addExtension(const std::string& name, const std::string& userName, const std::string& number)
{
    // A number of nothing dials nothing: no element, no table entry.
    if (number.empty())
        return;
    const bool shown = populating_ ? populating_->shown.count(number) != 0 : FindShownWithExtension(number) != nullptr;
    if (!shown) {
        DeleteFree(number);
        free_.push_back(std::make_unique<PhoneExt>(name, userName, number));
        free_.back()->SetPresence(PresenceOf(userName));
        if (populating_)
            populating_->free[number] = free_.size() - 1;
    }
    if (populating_)
        populating_->table.AddNumber(number, userName, name);
    else
        extensionTable_.AddOrRename(number, userName, name);
}

void PhoneExtsMaster::addHDHandset(std::uint32_t handsetId, const std::string& extension)
{
    if (extension.empty())
        return;
    if (PhoneExt* shown = FindShown(handsetId)) {
        // The handset's own extension logged on at it is not hot desking.
        if (!shown->HasExtension(extension))
            bindToExtension(shown, extension);
        return;
    }
    Element* slot = ShownSlot(handsetId);
    if (slot == nullptr)
        return;
    const auto free = FindFree(extension);
    if (free == free_.end())
        return;
    Element element = std::move(*free);
    free_.erase(free);
    element->BindToHandset(handsetId, true);
    *slot = std::move(element);
}

void PhoneExtsMaster::UpdateBLFNodes(const HandsetBLFVec& nodes)
{
    for (const HandsetBLF& record : nodes) {
        const auto nodeId = static_cast<std::uint32_t>(record.nodeId);
        const HandsetTemplate* handsetTemplate = templates_.Find(nodeId);
        PhoneExt* element = FindShown(nodeId);
        if (element == nullptr) {
            // Only a logon shows a handset; the state of one that is not shown is not kept.
            if (record.extNumber >= 0 && handsetTemplate != nullptr && showHandset(*handsetTemplate, record))
                NotifyPhoneExtsChanged();
            continue;
        }
        if (!element->UpdateBLF(nodeId, record.extNumber, record.state, record.flag))
            continue;
        if (!element->IsExtensionDiffers()) {
            NotifyPhoneExtChanged(element);
            continue;
        }
        const std::string text = std::to_string(record.extNumber);
        // Nobody logged on, or the handset's own extension again: back to the configuration.
        const bool back = record.extNumber < 0 || (handsetTemplate != nullptr && handsetTemplate->HasExtension(text));
        if (back)
            revertToOwnExtension(element, handsetTemplate, nodeId);
        else
            bindToExtension(element, text);
        NotifyPhoneExtsChanged();
    }
}

void PhoneExtsMaster::revertToOwnExtension(PhoneExt* element, const HandsetTemplate* handsetTemplate,
                                           std::uint32_t nodeId)
{
    if (element == nullptr || handsetTemplate == nullptr)
        return;
    const std::string oldExtension = element->GetExtensionText();
    const std::string oldName = element->GetName();
    const std::string oldUserName = element->GetUserName();

    // A handset without an extension of its own shows nothing: its element leaves the shown ones.
    Element detached;
    if (!handsetTemplate->HasExtension()) {
        detached = std::move(*ShownSlot(nodeId));
    } else {
        TakeExtension(*element, handsetTemplate->extension, handsetTemplate->name, handsetTemplate->userName, false);
    }

    const bool shownElsewhere = FindShownWithExtension(oldExtension, element) != nullptr;
    if (detached) {
        if (shownElsewhere)
            return;  // the detached element goes: its extension is shown at another handset
        detached->UnbindHandset();
        free_.push_back(std::move(detached));
        return;
    }
    if (oldExtension.empty())
        return;
    const bool keepOld = IsConfiguredExtension(oldExtension);
    const auto free = FindFree(handsetTemplate->extension);
    if (free == free_.end()) {
        if (keepOld)
            addExtension(oldName, oldUserName, oldExtension);
    } else if (!shownElsewhere && keepOld) {
        TakeExtension(**free, oldExtension, oldName, oldUserName, false);
    } else {
        free_.erase(free);
    }
}

void PhoneExtsMaster::bindToExtension(PhoneExt* element, const std::string& extension)
{
    const bool hadExtension = element->HasExtension();
    const std::string oldExtension = element->GetExtensionText();
    const std::string oldName = element->GetName();
    const std::string oldUserName = element->GetUserName();

    TakeExtension(*element, extension, true);

    // The extension the handset showed before becomes a free one, unless another handset shows it
    // or the configuration does not know it.
    if (hadExtension && IsConfiguredExtension(oldExtension) &&
        FindShownWithExtension(oldExtension, element) == nullptr) {
        const auto free = FindFree(extension);
        if (free == free_.end())
            addExtension(oldName, oldUserName, oldExtension);
        else
            TakeExtension(**free, oldExtension, oldName, oldUserName, false);
    }
    DeleteFree(extension);
}

bool PhoneExtsMaster::showHandset(const HandsetTemplate& handsetTemplate, const HandsetBLF& record)
{
    const auto nodeId = static_cast<std::uint32_t>(record.nodeId);
    const std::string text = std::to_string(record.extNumber);
    Element element;
    if (FindShownWithExtension(text) != nullptr) {
        // The extension is shown at another handset too: this one gets an element of its own, with
        // an id of its own (an element this handset showed before may still be listed as a free one).
        element = std::make_unique<PhoneExt>(handsetTemplate);
        TakeExtension(*element, text, true);
    } else {
        const auto free = FindFree(text);
        if (free == free_.end())
            return false;
        element = std::move(*free);
        free_.erase(free);
        element->BindToHandset(nodeId, true);
    }
    // The handset shows the state of the report that showed it, not idle.
    element->UpdateBLF(nodeId, record.extNumber, record.state, record.flag);
    *ShownSlot(nodeId) = std::move(element);
    return true;
}

void PhoneExtsMaster::UpdateBLFUserInfos(const UserInfoBLFVec& users)
{
    for (const UserInfoBLF& user : users)
        presences_[user.userName] = user.presence;
    const auto update = [&](PhoneExt* element) {
        // A speed dial has no user, so no presence.
        if (element->GetUserName().empty())
            return;
        for (const UserInfoBLF& user : users) {
            if (user.userName == element->GetUserName() && user.presence != element->GetPresence()) {
                element->SetPresence(user.presence);
                NotifyPhoneExtChanged(element);
            }
        }
    };
    for (const Element& element : shown_) {
        if (element)
            update(element.get());
    }
    for (const Element& element : free_)
        update(element.get());
}

void PhoneExtsMaster::AddViewer(PhoneExtsViewer* viewer)
{
    if (viewer != nullptr && std::find(viewers_.begin(), viewers_.end(), viewer) == viewers_.end())
        viewers_.push_back(viewer);
}

void PhoneExtsMaster::RemoveViewer(PhoneExtsViewer* viewer) { std::erase(viewers_, viewer); }

std::vector<PhoneExt*> PhoneExtsMaster::Elements() const
{
    std::vector<PhoneExt*> elements;
    elements.reserve(shown_.size() + free_.size());
    for (const Element& element : shown_) {
        if (element)
            elements.push_back(element.get());
    }
    for (const Element& element : free_)
        elements.push_back(element.get());
    return elements;
}

void PhoneExtsMaster::NotifyPhoneExtsChanged()
{
    const std::vector<PhoneExt*> elements = Elements();
    // An empty list is sent only to take back the elements the viewers were shown before.
    if (elements.empty() && !viewersHoldElements_)
        return;
    viewersHoldElements_ = !elements.empty();
    NotifyViewers(viewers_, &PhoneExtsViewer::PhoneExtsChanged, elements);
}

void PhoneExtsMaster::NotifyPhoneExtChanged(PhoneExt* element)
{
    if (element == nullptr)
        return;
    NotifyViewers(viewers_, &PhoneExtsViewer::PhoneExtChanged, element);
}

bool PhoneExtsMaster::IsConfiguredExtension(const std::string& extension) const
{
    // A number the configuration does not list was shown only while a handset was logged on to
    // it: once it leaves the handset there is nothing to dial it by name, so it leaves no row.
    return extensionTable_.Find(extension) != nullptr;
}

void PhoneExtsMaster::TakeExtension(PhoneExt& element, const std::string& extension, bool hotDesk)
{
    const ExtensionTable::Entry* entry = extensionTable_.Find(extension);
    if (entry == nullptr)
        TakeExtension(element, extension, "", "", hotDesk);
    else
        TakeExtension(element, extension, entry->name, entry->userName, hotDesk);
}

void PhoneExtsMaster::TakeExtension(PhoneExt& element, const std::string& extension, const std::string& name,
                                    const std::string& userName, bool hotDesk)
{
    element.SetExtension(extension, name, userName, hotDesk);
    element.SetPresence(PresenceOf(userName));
}

std::string PhoneExtsMaster::PresenceOf(const std::string& userName) const
{
    const auto presence = presences_.find(userName);
    return userName.empty() || presence == presences_.end() ? std::string() : presence->second;
}

PhoneExt* PhoneExtsMaster::FindShown(std::uint32_t nodeId) const
{
    const std::optional<std::size_t> place = templates_.PlaceOf(nodeId);
    return place ? shown_[*place].get() : nullptr;
}

PhoneExtsMaster::Element* PhoneExtsMaster::ShownSlot(std::uint32_t nodeId)
{
    const std::optional<std::size_t> place = templates_.PlaceOf(nodeId);
    return place ? &shown_[*place] : nullptr;
}

PhoneExt* PhoneExtsMaster::FindShownWithExtension(const std::string& extension, const PhoneExt* except) const
{
    for (const Element& element : shown_) {
        if (element && element.get() != except && element->HasExtension(extension))
            return element.get();
    }
    return nullptr;
}

std::vector<PhoneExtsMaster::Element>::iterator PhoneExtsMaster::FindFree(const std::string& extension)
{
    return std::find_if(free_.begin(), free_.end(),
                        [&](const Element& element) { return element->HasExtension(extension); });
}

void PhoneExtsMaster::DeleteFree(const std::string& extension)
{
    if (populating_) {
        // Erasing here would move every later element: the place is emptied and closed at the end.
        if (const auto at = populating_->free.find(extension); at != populating_->free.end())
            free_[at->second].reset();
        return;
    }
    const auto free = FindFree(extension);
    if (free != free_.end())
        free_.erase(free);
}
