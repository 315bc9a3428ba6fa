/*
 * Turns the sockets layer's granted version into success or the matching StartupError.
 */
#include "pc_clients/dorvane/presentation/app/StartupError.h"

void startWindowsSockets(std::uint16_t granted)
{
    if (granted == 0)
        throw StartupError(kSocketsFailure);
    // The low byte and the high byte must both be 2, so 0x0202 passes and 0x0102 throws.
    if ((granted & 0xFF) != 2 || (granted >> 8) != 2)
        throw StartupError(kSocketsVersionFailure);
}
