#pragma once
#include <vector>

class OutsideLine;

// The observer of the outside-lines model: the lines pane, and the tests' recorders.
class LinesViewer {
public:
    // The whole set of lines in node-id order. The lines stay the model's; the viewer copies the
    // vector and may keep the pointers until the next call or until the model is cleared.
    virtual void LinesChanged(const std::vector<OutsideLine*>& lines) = 0;
    // This line's state or texts changed.
    virtual void LineChanged(OutsideLine* line) = 0;

protected:
    ~LinesViewer() = default;
};
