#include "platform/FreeMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "tests/support/ScopedEnv.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The sanitizers bring allocators of their own, which take no arena setting.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define DORVANE_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define DORVANE_OWN_ALLOCATOR 1
#endif
#endif

namespace {

#if defined(__GLIBC__) && !defined(DORVANE_OWN_ALLOCATOR)

// Where the blocks go, so that the compiler keeps their allocations.
void* volatile g_seen = nullptr;

// The allocator's arenas, as its own report lists them.
int CountArenas()
{
    char* text = nullptr;
    std::size_t size = 0;
    FILE* report = open_memstream(&text, &size);
    if (report == nullptr)
        return -1;
    malloc_info(0, report);
    std::fclose(report);
    int arenas = 0;
    for (std::string_view rest(text, size); rest.find("<heap nr=") != std::string_view::npos; ++arenas)
        rest.remove_prefix(rest.find("<heap nr=") + 1);
    std::free(text);
    return arenas;
}

// Ends the process with the count of arenas that a new thread's allocation added.
[[noreturn]] void ExitWithArenasAThreadAdds()
{
    const int before = CountArenas();
    std::thread([] {
        void* block = std::malloc(100);
        g_seen = block;
        std::free(block);
    }).join();
    std::exit(CountArenas() - before);
}

// Ends the process with 0 when a large block, allocated after a larger one was freed, has pages
// of its own (and so leaves no resident hole in the heap when freed), else 1.
[[noreturn]] void ExitWithWhereALargeBlockLies()
{
    void* larger = std::malloc(4 << 20);
    g_seen = larger;
    std::free(larger);
    void* large = std::malloc(1 << 20);
    g_seen = large;
    const bool ownPages = mallinfo2().hblks > 0;
    std::free(large);
    std::exit(ownPages ? 0 : 1);
}

// The children start from this process's environment, where a setting of the allocator's own would
// decide what they measure: they run with the allocator's defaults.
class FreeMemory : public testing::Test {
protected:
    ScopedEnv arenaMax_{"MALLOC_ARENA_MAX", std::nullopt};
    ScopedEnv arenaTest_{"MALLOC_ARENA_TEST", std::nullopt};
    ScopedEnv mmapThreshold_{"MALLOC_MMAP_THRESHOLD_", std::nullopt};
    ScopedEnv tunables_{"GLIBC_TUNABLES", std::nullopt};
};

TEST_F(FreeMemory, LargeBlocksAlwaysGetPagesOfTheirOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // By default the freed block raises the bound, and the next large one comes from the heap ...
    EXPECT_EXIT(ExitWithWhereALargeBlockLies(), testing::ExitedWithCode(1), "");
    // ... set up, it does not.
    EXPECT_EXIT(
        {
            platform::SetUpAllocator();
            ExitWithWhereALargeBlockLies();
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(FreeMemory, WithOneArenaAThreadAllocatesFromTheMainOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without the setting a new thread's first allocation makes an arena of its own ...
    EXPECT_EXIT(ExitWithArenasAThreadAdds(), testing::ExitedWithCode(1), "");
    // ... with it, none.
    EXPECT_EXIT(
        {
            platform::SetUpAllocator();
            ExitWithArenasAThreadAdds();
        },
        testing::ExitedWithCode(0), "");
}

#endif

}  // namespace
