/*
 * Holds the running simulator's site behind a mutex as a shared pointer to an immutable Site. The
 * constructor, Replace and Edit all pass through Checked, so the stored site has always passed
 * ValidateSite. Callbacks run under the lock, so they must not call back into the store.
 */
#include "tools/sim/SiteStore.h"

#include <stdexcept>

namespace dvsim {
namespace {

std::shared_ptr<const Site> Checked(Site site)
{
    if (auto fault = ValidateSite(site))
        throw std::invalid_argument("site refused: " + *fault);
    return std::make_shared<const Site>(std::move(site));
}

}  // namespace

SiteStore::SiteStore(Site site) : site_(Checked(std::move(site))) {}

std::shared_ptr<const Site> SiteStore::Get() const
{
    std::lock_guard lock(mutex_);
    return site_;
}

void SiteStore::Replace(Site site)
{
    auto checked = Checked(std::move(site));
    std::lock_guard lock(mutex_);
    site_ = std::move(checked);
}

void SiteStore::Edit(const std::function<void(Site&)>& edit)
{
    std::lock_guard lock(mutex_);
    // If the edit or the validation throws, site_ keeps the previous site.
    Site copy = *site_;
    edit(copy);
    site_ = Checked(std::move(copy));
}

void SiteStore::Read(const std::function<void(const Site&)>& reader) const
{
    std::lock_guard lock(mutex_);
    reader(*site_);
}

}  // namespace dvsim
