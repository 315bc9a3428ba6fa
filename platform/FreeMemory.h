#pragma once

namespace platform {

// Hands the allocator's wholly free pages back to the system. After a large start-up (a site's
// configuration downloaded, parsed and turned into models) much of what it used is free again but
// would otherwise stay resident for the life of the program.
void ReturnFreeMemory();

// Sets the allocator up so that what the program frees leaves its resident memory. Every thread
// allocates from the one main arena: the allocator otherwise gives a thread an arena of its own,
// whose pages what that thread once used keeps resident (megabytes at a large site for the
// busy-lamp listener's reports). And blocks of 128 KiB and more always get pages of their own,
// returned when freed: by default the first such block freed raises that bound to its size, so
// that later large blocks (a full refresh's reports of a large site, several megabytes) come from
// the heap and leave it fragmented and resident. The program's threads beside the GUI thread
// allocate little, small blocks come from each thread's own cache without the arena's lock, and
// large blocks are rare. Call first in main, before any thread starts.
void SetUpAllocator();

}  // namespace platform
