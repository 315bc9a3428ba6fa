#pragma once

class ActCall;

// What the active-calls model tells its viewers, synchronously on the GUI thread.
class ActCallsViewer {
public:
    virtual void ActCallAdded(ActCall* call) = 0;
    // The call ended; the model deletes it as soon as every viewer has returned.
    virtual void ActCallRemoved(ActCall* call) = 0;
    virtual void ActCallChanged(ActCall* call) = 0;

protected:
    ~ActCallsViewer() = default;
};
