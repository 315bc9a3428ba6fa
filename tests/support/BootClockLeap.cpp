/*
 * Moves the boot clock in steps. The constructor keeps a handle on the process's current time
 * namespace, unshares a new one, and raises its boot offset by the requested seconds before
 * joining it. The destructor joins the kept namespace again. A failing step records its message in
 * problem_ and stops the sequence, so Made tells whether every step went through.
 */
#include "tests/support/BootClockLeap.h"

#include <fcntl.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// Must be called straight after the failing call, before anything else can change errno.
std::string Failed(const std::string& step) { return step + ": " + std::strerror(errno); }

// The boot clock's offset of the namespace that unshare just made, a copy of the process's own.
// Older kernels name the clock by its number.
bool ReadBootOffset(std::int64_t& seconds, std::int64_t& nanoseconds)
{
    std::ifstream offsets("/proc/self/timens_offsets");
    std::string clock;
    std::int64_t s = 0;
    std::int64_t ns = 0;
    // Each line holds a clock name or number, then seconds and nanoseconds.
    while (offsets >> clock >> s >> ns) {
        if (clock == "boottime" || clock == std::to_string(CLOCK_BOOTTIME)) {
            seconds = s;
            nanoseconds = ns;
            return true;
        }
    }
    return false;
}

}  // namespace

BootClockLeap::BootClockLeap(std::int64_t seconds)
{
    ownNamespace_ = open("/proc/self/ns/time", O_RDONLY | O_CLOEXEC);
    if (ownNamespace_ < 0) {
        problem_ = Failed("open /proc/self/ns/time");
        return;
    }
    // The new namespace applies only to later children; this process stays in its old one until
    // the setns below.
    if (unshare(CLONE_NEWTIME) != 0) {
        problem_ = Failed("unshare(CLONE_NEWTIME)");
        return;
    }
    // From here on the namespace of later children has changed too, and the end restores it.
    moved_ = true;
    std::int64_t offset = 0;
    std::int64_t offsetNs = 0;
    if (!ReadBootOffset(offset, offsetNs)) {
        problem_ = "no boot clock offset in /proc/self/timens_offsets";
        return;
    }
    {
        std::ofstream offsets("/proc/self/timens_offsets");
        // Only the seconds change. The kernel accepts offsets only before any process has entered
        // the namespace, which is why they are written before setns.
        offsets << "boottime " << offset + seconds << ' ' << offsetNs << '\n' << std::flush;
        if (!offsets) {
            problem_ = Failed("write /proc/self/timens_offsets");
            return;
        }
    }
    const int leapt = open("/proc/self/ns/time_for_children", O_RDONLY | O_CLOEXEC);
    if (leapt < 0) {
        problem_ = Failed("open /proc/self/ns/time_for_children");
        return;
    }
    if (setns(leapt, CLONE_NEWTIME) != 0) {
        problem_ =
            errno == EUSERS ? std::string("the process runs more than one thread") : Failed("setns(time_for_children)");
    }
    close(leapt);
}

BootClockLeap::~BootClockLeap()
{
    // Only after unshare succeeded; joining the kept namespace returns both the process and its
    // later children to the original clock.
    if (moved_) {
        setns(ownNamespace_, CLONE_NEWTIME);
    }
    if (ownNamespace_ >= 0) {
        close(ownNamespace_);
    }
}
