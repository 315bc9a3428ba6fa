#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "pc_clients/common/utilities/NotifyViewers.h"
#include "pc_clients/dorvane/dataAndCtrl/directory/ViewerList.h"

// The part that the models of busy-lamp nodes share (parking orbits, call monitors): elements by
// node id in ascending order, owned; viewers in registration order, not owned; a list-changed
// and an element-changed operation on the viewer. The models add their own populate and update.
//
// GUI thread only; no lock.
template <typename Element, typename Viewer>
class NodeModel {
public:
    using ListChanged = void (Viewer::*)(const std::vector<Element*>&);
    using ElementChanged = void (Viewer::*)(Element*);
    using Elements = std::map<std::uint32_t, std::unique_ptr<Element>>;

    NodeModel(ListChanged listChanged, ElementChanged elementChanged)
        : listChanged_(listChanged), elementChanged_(elementChanged)
    {
    }

    // Rebuilds the elements from the records, in their order; a later record with an id already
    // taken is dropped. Makes each element with make(record). The viewers then hear of the list,
    // also of an empty one when elements were there before, so that none keeps a deleted one.
    template <typename Record, typename Make>
    void Populate(const std::vector<const Record*>& records, Make make)
    {
        Elements built;
        for (const Record* record : records) {
            if (!built.contains(record->id)) {
                built.emplace(record->id, make(*record));
            }
        }
        Replace(std::move(built));
    }

    // Puts the elements in place of the present ones, which are deleted, and tells the viewers
    // as Populate does.
    void Replace(Elements elements)
    {
        const bool hadElements = !elements_.empty();
        elements_ = std::move(elements);
        if (hadElements || !elements_.empty()) {
            NotifyListChanged();
        }
    }

    // Each record goes to the element of its node id; update(element, record) says whether
    // anything visible changed, and only then are the viewers told. Unknown ids are skipped.
    template <typename Record, typename Update>
    void UpdateNodes(const std::vector<Record>& records, Update update)
    {
        for (const Record& record : records) {
            const auto found = elements_.find(static_cast<std::uint32_t>(record.nodeId));
            if (found != elements_.end() && update(*found->second, record)) {
                NotifyElementChanged(found->second.get());
            }
        }
    }

    void Clear() { elements_.clear(); }
    // The elements by ascending node id.
    const Elements& All() const { return elements_; }
    void AddViewer(Viewer* viewer) { AddUniqueViewer(viewers_, viewer); }
    void RemoveViewer(Viewer* viewer) { RemoveEveryViewer(viewers_, viewer); }

    void NotifyListChanged()
    {
        const std::vector<Element*> shown = RawPointers(elements_);
        NotifyViewers(viewers_, listChanged_, shown);
    }

    void NotifyElementChanged(Element* element) { NotifyViewers(viewers_, elementChanged_, element); }

private:
    const ListChanged listChanged_;
    const ElementChanged elementChanged_;
    Elements elements_;
    std::vector<Viewer*> viewers_;
};
