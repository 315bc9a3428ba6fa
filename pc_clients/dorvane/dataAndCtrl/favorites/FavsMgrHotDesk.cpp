// The favourites manager's hot desking: handset and extension favourites follow the extensions
// the busy-lamp field reports logged on at each handset.
#include <algorithm>

#include "pc_clients/dorvane/dataAndCtrl/favorites/FavsMgr.h"
#include "pc_clients/dorvane/server/ServerConfig.h"

bool FavsMgr::isExtensionBound(const std::string& text) const
{
    return std::any_of(bound_.begin(), bound_.end(),
                       [&](const auto& entry) { return entry.second->HasExtension(text); });
}

bool FavsMgr::isOwnExtension(std::uint32_t nodeId, const std::string& text) const
{
    const auto handset = configuredHandsets_.find(nodeId);
    return handset != configuredHandsets_.end() && !text.empty() && handset->second->extension == text;
}

std::unique_ptr<PhoneExt> FavsMgr::takeLooseExt(const std::string& text)
{
    const auto found = std::find_if(loose_.begin(), loose_.end(),
                                    [&](const auto& element) { return element->HasExtension(text); });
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
    std::unique_ptr<PhoneExt> element = std::move(found->second);
    bound_.erase(found);
    if (isFavExtension(element->GetExtensionText())) {
        element->UnbindHandset();
        loose_.push_back(std::move(element));
    }
}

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
    element = nullptr;
    const auto nodeId = static_cast<std::uint32_t>(record.nodeId);
    const std::string text = std::to_string(record.extNumber);
    const auto bound = bound_.find(nodeId);
    if (bound == bound_.end()) {
        if (record.extNumber >= 0 && isFavExtension(text))
            return bindHandsetExtension(nodeId, text) && takeReportedState(record);
        if (record.extNumber == -1 && isFavHandset(nodeId))
            return restoreHandsetFav(nodeId);
        return false;
    }
    PhoneExt& shown = *bound->second;
    if (!shown.UpdateBLF(nodeId, record.extNumber, record.state, record.flag))
        return false;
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
    releaseBound(nodeId);
    std::unique_ptr<PhoneExt> taken = takeLooseExt(text);
    const bool hotDesk = !isOwnExtension(nodeId, text);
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
            const auto configured = configuredExtensions_.find(text);
            name = configured != configuredExtensions_.end() ? configured->second->name : handset.name;
            userName = handset.number;
        }
        if (taken) {
            taken->BindToHandset(nodeId, hotDesk);
            if (row.kind == kFavHandset)
                taken->SetName(name);
        } else {
            taken = std::make_unique<PhoneExt>(nodeId, name, userName, true, text, hotDesk);
        }
        bound_[nodeId] = std::move(taken);
        return true;
    }
    // Nothing in the configuration has the extension: the element taken stays a loose one.
    if (taken)
        loose_.push_back(std::move(taken));
    return false;
}

bool FavsMgr::restoreHandsetFav(std::uint32_t nodeId)
{
    const auto favourite = favHandsets_.find(nodeId);
    if (favourite == favHandsets_.end())
        return false;
    const CfgHandset& handset = favourite->second;
    std::unique_ptr<PhoneExt> taken = takeLooseExt(handset.extension);
    // The handset shows its own extension: nobody is logged on there by hot desking.
    if (taken) {
        taken->BindToHandset(nodeId, false);
        taken->SetExtension(handset.extension, handset.name, handset.number, false);
        taken->SetPresence("");
    } else {
        taken = std::make_unique<PhoneExt>(nodeId, handset.name, handset.number, true, handset.extension, false);
    }
    bound_[nodeId] = std::move(taken);
    return true;
}

void FavsMgr::handsetExtensionChanged(PhoneExt& element, std::uint32_t nodeId, const std::string& reported)
{
    const bool favExtension = isFavExtension(reported);
    const bool favHandset = isFavHandset(nodeId);
    if (favExtension || (favHandset && reported == "-1")) {
        const std::string old = element.GetExtensionText();
        const std::string presence = element.GetPresence();
        std::string text = reported;
        std::string name;
        std::string userName;
        if (favExtension) {
            const CfgExtension& record = favExtensions_.at(reported);
            name = record.name;
            userName = record.number;
            const auto configured = configuredExtensions_.find(reported);
            if (!isOwnExtension(nodeId, reported) && configured != configuredExtensions_.end())
                name = configured->second->name;
        } else {
            const CfgHandset& handset = favHandsets_.at(nodeId);
            name = handset.name;
            userName = handset.number;
            text = handset.extension;
        }
        element.SetExtension(text, name, userName, !isOwnExtension(nodeId, text));
        if (!isExtensionBound(old) && isFavExtension(old)) {
            const CfgExtension& record = favExtensions_.at(old);
            auto loose = std::make_unique<PhoneExt>(record.name, record.number, record.extension);
            loose->SetPresence(presence);
            loose_.push_back(std::move(loose));
        }
        takeLooseExt(text);
        return;
    }
    if (favHandset) {
        bindHandsetExtension(nodeId, reported);
        return;
    }
    const std::string extension = element.GetExtensionText();
    std::unique_ptr<PhoneExt> released = std::move(bound_.at(nodeId));
    bound_.erase(nodeId);
    if (!isExtensionBound(extension)) {
        released->UnbindHandset();
        loose_.push_back(std::move(released));
    }
}
