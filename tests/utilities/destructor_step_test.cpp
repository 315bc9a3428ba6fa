#include "pc_clients/common/utilities/DestructorStep.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A model whose clean-up may fail, as a viewer told of the emptied list may.
struct Model {
    bool& cleared;
    bool failing;
    ~Model()
    {
        RunDestructorStep([this] {
            if (failing)
                throw std::runtime_error("viewer failed");
            cleared = true;
        });
    }
};

TEST(DestructorStep, RunsTheStep)
{
    bool cleared = false;
    {
        Model model{cleared, false};
    }
    EXPECT_TRUE(cleared);
}

TEST(DestructorStep, AStepThatThrowsIsGivenUpAndTheDestructorReturns)
{
    bool cleared = false;
    {
        Model model{cleared, true};
    }
    // Reaching this line is the point: an exception out of a destructor would end the program.
    EXPECT_FALSE(cleared);
}

}  // namespace
