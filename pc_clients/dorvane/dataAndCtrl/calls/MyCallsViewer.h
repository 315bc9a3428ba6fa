#pragma once

class MyCall;

// The observer of the my-calls model, implemented by the my-calls pane. Called on the GUI thread
// only. The call stays the model's: a viewer reads it during the call and never deletes it.
class MyCallsViewer {
public:
    // The call was appended to the list.
    virtual void CallAdded(MyCall& call) = 0;
    // The call is about to be deleted; it is still whole during this call.
    virtual void CallRemoved(MyCall& call) = 0;
    // The call's state, caller or appearance changed.
    virtual void CallChanged(MyCall& call) = 0;

protected:
    ~MyCallsViewer() = default;
};
