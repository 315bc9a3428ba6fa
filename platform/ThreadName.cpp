/*
 * Names the calling thread for the kernel and keeps its full name per thread for logging.
 */
#include "platform/ThreadName.h"

#include <pthread.h>
#include <unistd.h>

namespace platform {

namespace {
thread_local std::string currentName;
}

void SetCurrentThreadName(const std::string& name)
{
    if (name.empty())
        return;
    currentName = name;
    // Cut because the kernel refuses names over 15 bytes.
    pthread_setname_np(pthread_self(), name.substr(0, kKernelThreadNameMax).c_str());
}

const std::string& CurrentThreadName() { return currentName; }

unsigned CurrentThreadId() { return static_cast<unsigned>(gettid()); }

}  // namespace platform
