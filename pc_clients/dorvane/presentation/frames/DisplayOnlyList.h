#pragma once
#include <QObject>
#include <map>
#include <memory>
#include <vector>

#include "pc_clients/dorvane/dataAndCtrl/calls/CommandParam.h"
#include "pc_clients/dorvane/presentation/frames/ListFrame.h"

// What the display-only panes (ACD agents, active calls) need to show elements that are no command
// parameter on the list-frame machinery, whose rows hold command parameters.

// A model element as a list entry: a command parameter that can do nothing (every predicate of
// CommandParam answers false), standing for the element in the machinery's list. It never reaches
// the phone commander: the pane's rows take no click (RowActionBlocker).
template <class Item>
class ListEntry : public CommandParam {
public:
    explicit ListEntry(Item& item) : item_(item) {}
    Item& Get() const { return item_; }

private:
    Item& item_;
};

// The machinery's comparator for entries of the element type, from the element's own comparator.
template <class Item>
ElementLess EntrySortBy(bool (*less)(const Item*, const Item*))
{
    return [less](const CommandParam* a, const CommandParam* b) {
        return less(&static_cast<const ListEntry<Item>*>(a)->Get(), &static_cast<const ListEntry<Item>*>(b)->Get());
    };
}

// The entries of a pane, one per element, kept as long as the element is listed.
template <class Item>
class ListEntries {
public:
    // The entry of the element, made when there is none.
    ListEntry<Item>& Of(Item& item)
    {
        std::unique_ptr<ListEntry<Item>>& entry = entries_[&item];
        if (entry == nullptr) {
            entry = std::make_unique<ListEntry<Item>>(item);
        }
        return *entry;
    }
    // The entry of the element, or null; the element pointer is only compared.
    ListEntry<Item>* Find(const Item* item) const
    {
        const auto found = entries_.find(item);
        return found == entries_.end() ? nullptr : found->second.get();
    }
    // The entries of exactly these elements, in their order; the others go.
    std::vector<CommandParam*> Keep(const std::vector<Item*>& items)
    {
        std::map<const Item*, std::unique_ptr<ListEntry<Item>>> kept;
        std::vector<CommandParam*> list;
        for (Item* item : items) {
            std::unique_ptr<ListEntry<Item>>& entry = kept[item];
            if (entry == nullptr) {
                const auto old = entries_.find(item);
                entry = old != entries_.end() ? std::move(old->second) : std::make_unique<ListEntry<Item>>(*item);
            }
            list.push_back(entry.get());
        }
        entries_ = std::move(kept);
        return list;
    }
    void Clear() { entries_.clear(); }

private:
    std::map<const Item*, std::unique_ptr<ListEntry<Item>>> entries_;
};

// Keeps the user's clicks, double clicks and popup requests away from a pane's rows: the rows of a
// display-only pane select nothing and give no command. Lives as a child of the frame.
class RowActionBlocker : public QObject {
public:
    explicit RowActionBlocker(ListFrame& frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
