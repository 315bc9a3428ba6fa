#pragma once
#include <vector>

class AutoAtt;

// The observer of the auto-attendants model: the auto-attendants tab, and the tests' recorders.
class AutoAttsViewer {
public:
    // The whole list, in configuration order. The elements stay the model's; the viewer copies
    // the vector and may keep the pointers until the next call or until the model is cleared.
    virtual void AutoAttsChanged(const std::vector<AutoAtt*>& autoAtts) = 0;

protected:
    ~AutoAttsViewer() = default;
};
