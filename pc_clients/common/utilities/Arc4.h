#pragma once
// The RC4 stream cipher for the object-oriented code, over the C library's routine.
// One object per key stream; not shared between threads.
#include <cstddef>

#include "clientlib/utilDigest.h"

class Arc4 {
public:
    // Runs the key schedule. Throws AppError for a null or empty key (every caller passes a key
    // of fixed, non-zero length).
    Arc4(const void* key, std::size_t keyLength);

    // XORs each byte with the next key-stream byte, in place. The stream continues across calls;
    // deciphering is the same operation with a fresh Arc4 of the same key.
    void Crypt(void* bytes, std::size_t count);

private:
    UtilRc4State state_;
};
