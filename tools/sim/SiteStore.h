#pragma once
// The live site of a running simulator: replaced whole, never changed in place, so a reader
// keeps a consistent site for as long as it holds the pointer it got.
//
// Threads: any; the store locks itself.
#include "tools/sim/SiteModel.h"

#include <functional>
#include <memory>
#include <mutex>

namespace dvsim {

class SiteStore {
public:
    // Throws std::invalid_argument naming the fault of a site that ValidateSite refuses.
    explicit SiteStore(Site site);

    std::shared_ptr<const Site> Get() const;
    void Replace(Site site);
    // Runs the edit on a copy and puts the copy in place once it validates.
    void Edit(const std::function<void(Site&)>& edit);
    // Runs the reader on the site with no edit in between: what it sends of the site is in the
    // order of the edits (an edit that sends what it changed does so inside Edit).
    void Read(const std::function<void(const Site&)>& reader) const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Site> site_;
};

}  // namespace dvsim
