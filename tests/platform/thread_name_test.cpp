/*
 * Checks that setting a thread name keeps the whole name for CurrentThreadName, while the kernel
 * copy read with pthread_getname_np holds at most its first 15 bytes; NameAThread does the set and
 * both reads on a fresh thread, then joins it.
 */
#include "platform/ThreadName.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <thread>

namespace {

struct Names {
    std::string full;
    std::string kernel;
};

// Names a fresh thread and reads back both names from inside it.
Names NameAThread(const std::string& given)
{
    Names names;
    std::thread worker([&] {
        platform::SetCurrentThreadName(given);
        names.full = platform::CurrentThreadName();
        char buffer[64] = {};
        pthread_getname_np(pthread_self(), buffer, sizeof buffer);
        names.kernel = buffer;
    });
    worker.join();
    return names;
}

}  // namespace

TEST(ThreadNameTest, KernelGetsAtMost15BytesAndTheFullNameIsKept)
{
    // Names of up to 15 bytes come back unchanged; the 19-byte "BLFNCListener Timer" keeps only
    // its first 15 bytes, "BLFNCListener T".
    const std::pair<std::string, std::string> cases[] = {
        {"pcp events", "pcp events"},
        {"traffic timer12", "traffic timer12"},
        {"BLFNCListener Timer", "BLFNCListener T"},
        {"BLFQueryPktSender Timer", "BLFQueryPktSend"},
    };
    for (const auto& [given, kernel] : cases) {
        const Names names = NameAThread(given);
        EXPECT_EQ(names.full, given);
        EXPECT_EQ(names.kernel, kernel);
    }
}

TEST(ThreadNameTest, EmptyNameLeavesTheThreadUnnamed) { EXPECT_EQ(NameAThread("").full, ""); }
