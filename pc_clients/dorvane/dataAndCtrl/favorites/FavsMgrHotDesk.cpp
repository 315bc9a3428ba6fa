// The favourites manager's hot desking: handset and extension favourites follow the extensions
// the busy-lamp field reports logged on at each handset.
#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

// Scans every bound element, so the cost grows with the number of handsets showing favourites.
bool FavsMgr::isExtensionBound(const std::string& text) const
{
    return std::any_of(bound_.begin(), bound_.end(),
                       [&](const auto& entry) { return entry.second->HasExtension(text); });
}

// An empty text or a handset missing from the configuration never counts as own, so callers treat
// such a binding as hot-desked.
bool FavsMgr::isOwnExtension(std::uint32_t nodeId, const std::string& text) const
{
    const CfgHandset* handset = configuredHandsets_.Find(nodeId);
    return handset != nullptr && !text.empty() && handset->extension == text;
}

// The first loose element showing the extension, removed from loose_ and handed to the caller, or
// null when there is none; a caller that drops the result deletes that element.
std::unique_ptr<PhoneExt> FavsMgr::takeLooseExt(const std::string& text)
{
    const auto found =
        std::find_if(loose_.begin(), loose_.end(), [&](const auto& element) { return element->HasExtension(text); });
    if (found == loose_.end())
        return nullptr;
    std::unique_ptr<PhoneExt> element = std::move(*found);
    loose_.erase(found);
    return element;
}

void FavsMgr::releaseBound(std::uint32_t nodeId)
{
    const auto found = bound_.find(nodeId);
    if (found == bound_.end())
        return;
    // Erasing the entry before the isExtensionBound test keeps the released element from counting
    // itself; when the test fails, the element is deleted as it goes out of scope.
    std::unique_ptr<PhoneExt> element = std::move(found->second);
    bound_.erase(found);
    // One element per favourite: another handset showing the extension stands for it already.
    const std::string text = element->GetExtensionText();
    if (isFavExtension(text) && !isExtensionBound(text)) {
        element->UnbindHandset();
        loose_.push_back(std::move(element));
    }
}

void FavsMgr::dropFormerFavExtension(const std::string& text)
{
    // An empty text, or an extension that is still a favourite, leaves every element in place.
    if (text.empty() || isFavExtension(text))
        return;
    std::erase_if(loose_, [&](const auto& element) { return element->HasExtension(text); });
    // At a favourite handset the element is that handset's own.
    std::erase_if(bound_,
                  [&](const auto& entry) { return !isFavHandset(entry.first) && entry.second->HasExtension(text); });
}

// Only hot-desk handsets whose logged-on extension is a favourite are bound. A failed bind is
// ignored, so the result is always true.
bool FavsMgr::ApplyHDHandsets()
{
    std::vector<const CfgHDHandset*> hdHandsets;
    ServerConfig config;
    config->GetHDHandsets(hdHandsets);
    for (const CfgHDHandset* hdHandset : hdHandsets) {
        if (isFavExtension(hdHandset->text))
            bindHandsetExtension(hdHandset->id, hdHandset->text);
    }
    return true;
}

bool FavsMgr::UpdateHandsetBLF(const HandsetBLF& record, PhoneExt*& element)
{
    // The record is remembered before it is applied, so takeKnownStates can replay it for
    // favourites made later.
    knownHandsets_.Remember(record);
    return applyHandsetBLF(record, element);
}

void FavsMgr::takeKnownStates()
{
    // The replay discards which element changed; SetFavSelections reports the list change as a
    // whole.
    PhoneExt* element = nullptr;
    for (const HandsetBLF& record : knownHandsets_.Heard())
        applyHandsetBLF(record, element);
}

bool FavsMgr::applyHandsetBLF(const HandsetBLF& record, PhoneExt*& element)
{
    element = nullptr;
    const auto nodeId = static_cast<std::uint32_t>(record.nodeId);
    // A report of nobody logged on has extNumber -1, which gives the text "-1";
    // handsetExtensionChanged tests for that text.
    const std::string text = std::to_string(record.extNumber);
    const auto bound = bound_.find(nodeId);
    // A node with no bound element changes only when a favourite extension logs on there, or when
    // a favourite handset is left with nobody logged on; any other report is ignored.
    if (bound == bound_.end()) {
        if (record.extNumber >= 0 && isFavExtension(text))
            return bindHandsetExtension(nodeId, text) && takeReportedState(record);
        if (record.extNumber == -1 && isFavHandset(nodeId))
            return restoreHandsetFav(nodeId);
        return false;
    }
    PhoneExt& shown = *bound->second;
    // A false result from UpdateBLF means the report changed nothing shown.
    if (!shown.UpdateBLF(nodeId, record.extNumber, record.state, record.flag))
        return false;
    // A new extension at the handset can move or replace elements, so element stays null to tell
    // the caller that the lists changed.
    if (shown.IsExtensionDiffers()) {
        handsetExtensionChanged(shown, nodeId, text);
        takeReportedState(record);
    } else {
        element = &shown;
    }
    return true;
}

bool FavsMgr::takeReportedState(const HandsetBLF& record)
{
    // A binding starts idle; the report that caused it already tells the handset's state.
    const auto bound = bound_.find(static_cast<std::uint32_t>(record.nodeId));
    if (bound != bound_.end() && record.extNumber >= 0)
        bound->second->UpdateBLF(bound->first, record.extNumber, record.state, record.flag);
    return true;
}

bool FavsMgr::bindHandsetExtension(std::uint32_t nodeId, const std::string& text)
{
    // The node's previous element goes loose or is deleted before the new one takes its slot.
    releaseBound(nodeId);
    const bool hotDesk = !isOwnExtension(nodeId, text);
    // The first system row naming the extension decides the name and user: an extension row gives
    // its own, and a handset row gives the configured extension's name when there is one, or else
    // the handset's name.
    for (const HandsetExt& row : systemExtensions_) {
        std::string name;
        std::string userName;
        if (row.kind == kFavExtension) {
            const auto& extension = *static_cast<const CfgExtension*>(row.record);
            if (extension.extension != text)
                continue;
            name = extension.name;
            userName = extension.number;
        } else {
            const auto& handset = *static_cast<const CfgHandset*>(row.record);
            if (handset.extension != text)
                continue;
            const CfgExtension* configured = configuredExtensions_.Find(text);
            name = configured != nullptr ? configured->name : handset.name;
            userName = handset.number;
        }
        // Reusing the loose element keeps one element per favourite and keeps its presence; only a
        // new element needs a presence looked up.
        std::unique_ptr<PhoneExt> taken = takeLooseExt(text);
        if (taken) {
            taken->BindToHandset(nodeId, hotDesk);
            if (row.kind == kFavHandset)
                taken->SetName(name);
        } else {
            taken = std::make_unique<PhoneExt>(nodeId, name, userName, true, text, hotDesk);
            taken->SetPresence(presenceOf(userName));
        }
        bound_[nodeId] = std::move(taken);
        return true;
    }
    // An extension the configuration does not have (yet) logged on at a favourite handset: the
    // handset stays in the favourites and shows it, as the extensions tab does.
    if (isFavHandset(nodeId)) {
        bound_[nodeId] = std::make_unique<PhoneExt>(nodeId, "", "", true, text, true);
        return true;
    }
    return false;
}

bool FavsMgr::restoreHandsetFav(std::uint32_t nodeId)
{
    const auto favourite = favHandsets_.find(nodeId);
    if (favourite == favHandsets_.end())
        return false;
    const CfgHandset& handset = favourite->second;
    // The handset's own extension is taken from the loose list when it is there. showExtension
    // then resets the text, name, user and presence whether the element was reused or new.
    std::unique_ptr<PhoneExt> taken = takeLooseExt(handset.extension);
    // The handset shows its own extension: nobody is logged on there by hot desking.
    if (taken) {
        taken->BindToHandset(nodeId, false);
    } else {
        taken = std::make_unique<PhoneExt>(nodeId, handset.name, handset.number, true, handset.extension, false);
    }
    showExtension(*taken, handset.extension, handset.name, handset.number, false);
    bound_[nodeId] = std::move(taken);
    return true;
}

void FavsMgr::showExtension(PhoneExt& element, const std::string& text, const std::string& name,
                            const std::string& userName, bool hotDesk) const
{
    element.SetExtension(text, name, userName, hotDesk);
    // Never the presence of whoever the element showed before.
    element.SetPresence(presenceOf(userName));
}

void FavsMgr::handsetExtensionChanged(PhoneExt& element, std::uint32_t nodeId, const std::string& reported)
{
    const bool favExtension = isFavExtension(reported);
    const bool favHandset = isFavHandset(nodeId);
    // The element is reshown in place when a favourite extension logs on, or when a favourite
    // handset is left with nobody logged on, with "-1" standing for nobody.
    if (favExtension || (favHandset && reported == "-1")) {
        // The old text is read before showExtension overwrites it. That way the extension that was
        // displaced can still get its loose element back.
        const std::string old = element.GetExtensionText();
        if (favExtension) {
            const CfgExtension& record = favExtensions_.at(reported);
            std::string name = record.name;
            const CfgExtension* configured = configuredExtensions_.Find(reported);
            // Under hot desking, the name comes from the configured extension rather than from the
            // stored favourite.
            if (!isOwnExtension(nodeId, reported) && configured != nullptr)
                name = configured->name;
            showExtension(element, reported, name, record.number, !isOwnExtension(nodeId, reported));
        } else {
            // Nobody logged on: the handset shows its own extension (perhaps none), not hot-desked.
            const CfgHandset& handset = favHandsets_.at(nodeId);
            showExtension(element, handset.extension, handset.name, handset.number, false);
        }
        // The element now shows another text, so it no longer counts as showing old. A favourite
        // extension with no other handset showing it returns as a new loose element.
        if (!isExtensionBound(old) && isFavExtension(old)) {
            const CfgExtension& record = favExtensions_.at(old);
            auto loose = std::make_unique<PhoneExt>(record.name, record.number, record.extension);
            loose->SetPresence(presenceOf(record.number));
            loose_.push_back(std::move(loose));
        }
        // The loose element of the extension now shown is deleted: one element per favourite.
        const std::string shown = element.GetExtensionText();
        if (!shown.empty())
            takeLooseExt(shown).reset();
        return;
    }
    // A favourite handset that reports a non-favourite extension gets a fresh binding through
    // bindHandsetExtension, which also handles extensions the configuration lacks.
    if (favHandset) {
        bindHandsetExtension(nodeId, reported);
        return;
    }
    // The node is no favourite and neither is the reported extension: the element leaves the bound
    // map, and it becomes loose only when no other handset shows its extension; otherwise it is
    // deleted.
    const std::string extension = element.GetExtensionText();
    std::unique_ptr<PhoneExt> released = std::move(bound_.at(nodeId));
    bound_.erase(nodeId);
    if (!isExtensionBound(extension)) {
        released->UnbindHandset();
        loose_.push_back(std::move(released));
    }
}
