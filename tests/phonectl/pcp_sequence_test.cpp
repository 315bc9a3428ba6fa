/*
 * Checks the numbers PCPSequenceCounter hands out and that CommandBuffer::NextSequenceNumber gives
 * distinct nonzero values when drawn from several threads.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "pc_clients/dorvane/phonectl/CommandBuffer.h"
#include "pc_clients/dorvane/phonectl/PCPSequenceCounter.h"

namespace {

TEST(PcpSequenceNumbers, RunFromOneAndWrapAfterTheLargestToOne)
{
    EXPECT_EQ(PCPSequenceCounter().Next(), 1u);
    // A seeded counter returns its seed first; after 0x7fffffff it wraps to 1, so 0 is never
    // drawn.
    PCPSequenceCounter counter(0x7ffffffe);
    EXPECT_EQ(counter.Next(), 0x7ffffffeu);
    EXPECT_EQ(counter.Next(), 0x7fffffffu);
    EXPECT_EQ(counter.Next(), 1u);
    EXPECT_EQ(counter.Next(), 2u);
}

TEST(PcpSequenceNumbers, ThreadsNeverDrawTheSameNumber)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 2000;
    std::vector<std::vector<std::uint32_t>> drawn(kThreads);
    std::vector<std::thread> threads;
    for (auto& numbers : drawn) {
        // Each thread fills its own vector, so no lock is needed; all 4 × 2000 = 8000 draws must
        // differ.
        threads.emplace_back([&numbers] {
            for (int i = 0; i < kDraws; ++i) {
                numbers.push_back(CommandBuffer::NextSequenceNumber());
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<std::uint32_t> unique;
    for (const auto& numbers : drawn) {
        unique.insert(numbers.begin(), numbers.end());
    }
    EXPECT_EQ(unique.size(), std::size_t{kThreads * kDraws});
    EXPECT_EQ(unique.count(0), 0u);
}

}  // namespace
