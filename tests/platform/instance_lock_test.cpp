/*
 * Tests InstanceLock, which marks a named instance with a lock file. The file is named after the
 * lock with .lock appended. It lies in XDG_RUNTIME_DIR when that is set, and otherwise in the
 * folder given as the second argument. Any later lock on the same name, in this process or a
 * forked child, reports it held until the first holder is destroyed.
 */
#include "platform/InstanceLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedTempFolder.h"

using platform::InstanceLock;

TEST(InstanceLockTest, SecondHolderSeesTheLockUntilTheFirstLetsGo)
{
    ScopedTempFolder scratch;
    ScopedEnv runtime("XDG_RUNTIME_DIR", scratch.Path());
    // With the runtime folder set, the second argument plays no part in where the file lands.
    auto first = std::make_unique<InstanceLock>("Dorvane.Mutex.AppInst", "/unused");
    EXPECT_FALSE(first->AlreadyHeld());
    EXPECT_EQ(first->Path(), scratch.Path() + "/Dorvane.Mutex.AppInst.lock");
    {
        InstanceLock second("Dorvane.Mutex.AppInst", "/unused");
        EXPECT_TRUE(second.AlreadyHeld());
    }
    // Destroying the first holder lets go, so a new lock on the same name is free again.
    first.reset();
    InstanceLock third("Dorvane.Mutex.AppInst", "/unused");
    EXPECT_FALSE(third.AlreadyHeld());
}

TEST(InstanceLockTest, AnotherProcessSeesTheLock)
{
    ScopedTempFolder scratch;
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    InstanceLock held("Dorvane.Mutex.AppInst", scratch.Path());
    ASSERT_FALSE(held.AlreadyHeld());
    EXPECT_EQ(held.Path(), scratch.Path() + "/Dorvane.Mutex.AppInst.lock");
    // The child makes a fresh lock and reports through its exit status, which is 0 when it finds
    // the lock held.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstanceLock other("Dorvane.Mutex.AppInst", scratch.Path());
        _exit(other.AlreadyHeld() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(InstanceLockTest, UnopenableFileMeansNotHeld)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    // A lock file that cannot be opened counts as not held.
    InstanceLock lock("Dorvane.Mutex.AppInst", "/no/such/folder");
    EXPECT_FALSE(lock.AlreadyHeld());
}
