#include "pc_clients/common/utilities/Arc4.h"

#include "pc_clients/common/utilities/AppError.h"

Arc4::Arc4(const void* key, std::size_t keyLength)
{
    // Without a key schedule the "cipher" would pass the text through unchanged.
    if (utilRc4Init(key, keyLength, &state_) != 0) {
        THROW_APP_ERROR("Arc4 needs a key of at least one byte");
    }
}

void Arc4::Crypt(void* bytes, std::size_t count) { utilRc4Crypt(bytes, count, &state_); }
