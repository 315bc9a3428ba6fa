#pragma once
#include <vector>

class PkgOrb;

// The observer of the parking-orbits model: the parking-orbits tab, and the tests' recorders.
class PkgOrbsViewer {
public:
    // The whole list in ascending node-id order. The elements stay the model's; the viewer copies
    // the vector and may keep the pointers until the next call or until the model is cleared.
    virtual void PkgOrbsChanged(const std::vector<PkgOrb*>& pkgOrbs) = 0;
    // One orbit changed.
    virtual void PkgOrbChanged(PkgOrb* pkgOrb) = 0;

protected:
    ~PkgOrbsViewer() = default;
};
