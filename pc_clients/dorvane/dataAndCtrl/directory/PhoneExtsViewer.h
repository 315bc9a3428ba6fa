#pragma once
#include <vector>

class PhoneExt;

// The observer of PhoneExtsMaster (the extensions pane, and the tests' recording viewers). The
// elements stay the model's: a viewer may keep the pointers only until the next list-changed
// notification or until the model is cleared. Called on the GUI thread.
class PhoneExtsViewer {
public:
    // The elements to show, in model order; the viewer copies the vector.
    virtual void PhoneExtsChanged(const std::vector<PhoneExt*>& elements) = 0;
    // One shown element changed what it shows.
    virtual void PhoneExtChanged(PhoneExt* element) = 0;

protected:
    ~PhoneExtsViewer() = default;
};
