#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

// The registration rules every directory model shares, and the vector of its elements that its
// viewers receive. GUI thread only.

// Appends the viewer unless it is already registered.
template <typename Viewer>
void AddUniqueViewer(std::vector<Viewer*>& viewers, Viewer* viewer)
{
    if (std::find(viewers.begin(), viewers.end(), viewer) == viewers.end()) {
        viewers.push_back(viewer);
    }
}

// Removes every registration of the viewer.
template <typename Viewer>
void RemoveEveryViewer(std::vector<Viewer*>& viewers, Viewer* viewer)
{
    std::erase(viewers, viewer);
}

// The owned elements in the container's order, as the viewers' list-changed calls take them.
template <typename Element>
std::vector<Element*> RawPointers(const std::vector<std::unique_ptr<Element>>& elements)
{
    std::vector<Element*> pointers;
    pointers.reserve(elements.size());
    for (const auto& element : elements) {
        pointers.push_back(element.get());
    }
    return pointers;
}

template <typename Key, typename Element>
std::vector<Element*> RawPointers(const std::map<Key, std::unique_ptr<Element>>& elements)
{
    std::vector<Element*> pointers;
    pointers.reserve(elements.size());
    for (const auto& [key, element] : elements) {
        pointers.push_back(element.get());
    }
    return pointers;
}
