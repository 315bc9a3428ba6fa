#pragma once
#include <vector>

class HistCall;

// The observer of the call-history model, implemented by the history pane. Called on the GUI
// thread only. The calls stay the model's: a viewer never deletes them.
class HistCallsViewer {
public:
    // The list was emptied or filled again: every call, in list order. The vector is a temporary
    // that the viewer must not keep; the calls live until the next change of the list.
    virtual void HistCallsChanged(const std::vector<HistCall*>& calls) = 0;
    // A call was appended.
    virtual void HistCallAdded(HistCall& call) = 0;
    // The call is about to be deleted; it is still whole during this call.
    virtual void HistCallRemoved(HistCall& call) = 0;

protected:
    ~HistCallsViewer() = default;
};
