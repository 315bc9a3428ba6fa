#pragma once

// Runs one clean-up step of a destructor. Nothing may leave a destructor, so a step that throws
// (a viewer that fails while told of the emptied list, a store that cannot be written) is given
// up there, and the members' own destructors free what is left:
//   Model::~Model() { RunDestructorStep([this] { Clear(); }); }
// Any thread.
template <typename Step>
void RunDestructorStep(Step step) noexcept
{
    try {
        step();
    } catch (...) {  // NOLINT(bugprone-empty-catch): a destructor lets nothing out
    }
}
