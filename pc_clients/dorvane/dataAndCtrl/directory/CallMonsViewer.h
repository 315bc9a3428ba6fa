#pragma once
#include <vector>

class CallMon;

// The observer of the call-monitors model: the call-monitors tab, and the tests' recorders.
class CallMonsViewer {
public:
    // The whole list in ascending node-id order. The elements stay the model's; the viewer copies
    // the vector and may keep the pointers until the next call or until the model is cleared.
    virtual void CallMonsChanged(const std::vector<CallMon*>& callMons) = 0;
    // One monitor's waiting count changed.
    virtual void CallMonChanged(CallMon* callMon) = 0;

protected:
    ~CallMonsViewer() = default;
};
