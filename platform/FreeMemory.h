#pragma once

namespace platform {

// Hands the allocator's wholly free pages back to the system. After a large start-up (a site's
// configuration downloaded, parsed and turned into models) much of what it used is free again but
// would otherwise stay resident for the life of the program.
void ReturnFreeMemory();

}  // namespace platform
