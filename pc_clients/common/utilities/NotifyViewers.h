#pragma once
#include <vector>

// Tells every registered viewer of a change through one of its calls, in the order they
// registered:
//   NotifyViewers(viewers_, &CallQsViewer::CallQChanged, queue);
// The loop runs over a copy of the list, since a viewer may leave (or another join) while it is
// told; one that joins hears from the next change on.
// The thread of the model that owns the list.
template <typename Viewer, typename... Params, typename... Args>
void NotifyViewers(const std::vector<Viewer*>& viewers, void (Viewer::*report)(Params...), Args&&... args)
{
    const std::vector<Viewer*> told = viewers;  // NOLINT(performance-unnecessary-copy-initialization): see above
    for (Viewer* viewer : told) {
        (viewer->*report)(args...);
    }
}
