#pragma once
#include <vector>

class CallQ;

// What the call-queues model tells its viewers, synchronously on the GUI thread. The queues stay
// owned by the model and valid until it is populated again, cleared or destroyed.
class CallQsViewer {
public:
    // Every queue, in ascending node-id order; the viewer keeps its own copy of the vector.
    virtual void CallQsChanged(const std::vector<CallQ*>& queues) = 0;
    virtual void CallQChanged(CallQ* queue) = 0;

protected:
    ~CallQsViewer() = default;
};
