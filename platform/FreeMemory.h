#pragma once

namespace platform {

// Hands the allocator's wholly free pages back to the system. After a large start-up (a site's
// configuration downloaded, parsed and turned into models) much of what it used is free again but
// would otherwise stay resident for the life of the program.
void ReturnFreeMemory();

// Makes every thread allocate from the one main arena. The allocator otherwise gives a thread
// that allocates while another holds the main arena an arena of its own, whose pages the memory
// that thread once used keeps resident (megabytes at a large site for the busy-lamp listener's
// reports, freed by the GUI thread soon after) and which ReturnFreeMemory cannot fully hand back.
// The program's threads beside the GUI thread allocate little, and small blocks come from each
// thread's own cache without the arena's lock. Call first in main, before any thread starts.
void UseOneAllocatorArena();

}  // namespace platform
