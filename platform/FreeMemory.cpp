#include "platform/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void SetUpAllocator()
{
#if defined(__GLIBC__)
    constexpr int kOwnPagesFrom = 128 * 1024;
    mallopt(M_ARENA_MAX, 1);
    // Set explicitly, the bound no longer moves.
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
#endif
}

}  // namespace platform
