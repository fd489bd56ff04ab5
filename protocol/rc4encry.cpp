#include "protocol/rc4encry.h"

#include <cstring>
#include <vector>

// The state is kept in machine words: byte-wide swaps cost partial-register merges and
// store-to-load stalls on today's processors, and every datagram pays a full key set-up.

void Rc4Setup(const uint8_t *key, int32_t keyLength, Rc4State *state)
{
    uint32_t *S = state->S;
    for (uint32_t i = 0; i < 256; i += 4) {
        S[i] = i;
        S[i + 1] = i + 1;
        S[i + 2] = i + 2;
        S[i + 3] = i + 3;
    }
    state->x = 0;
    state->y = 0;
    uint32_t j = 0;
    const uint8_t *k = key;
    const uint8_t *const keyEnd = key + keyLength;
    for (uint32_t i = 0; i < 256; ++i) {
        const uint32_t t = S[i];
        j = (j + t + *k) & 0xFF;
        if (++k == keyEnd)
            k = key;
        S[i] = S[j];
        S[j] = t;
    }
}

void Rc4Crypt(uint8_t *buffer, int64_t length, Rc4State *state)
{
    uint32_t x = state->x;
    uint32_t y = state->y;
    uint32_t *S = state->S;
    for (int64_t i = 0; i < length; ++i) {
        x = (x + 1) & 0xFF;
        const uint32_t tx = S[x];
        y = (y + tx) & 0xFF;
        const uint32_t ty = S[y];
        S[x] = ty;
        S[y] = tx;
        buffer[i] ^= static_cast<uint8_t>(S[(tx + ty) & 0xFF]);
    }
    state->x = static_cast<uint8_t>(x);
    state->y = static_cast<uint8_t>(y);
}

void Rc4Apply(const uint8_t *key, int32_t keyLength, uint8_t *buffer, int64_t length)
{
    if (keyLength <= 0 || !key) {
        key = reinterpret_cast<const uint8_t *>(Rc4DefaultKey);
        keyLength = static_cast<int32_t>(std::strlen(Rc4DefaultKey));
    }
    // Every datagram of a session is keyed with the same password: the state right after the
    // key set-up is kept for the last key of each thread and copied instead of set up again.
    struct Keyed {
        std::vector<uint8_t> key;
        Rc4State state;
        bool valid = false;
    };
    thread_local Keyed last;
    if (!last.valid || last.key.size() != static_cast<size_t>(keyLength)
        || std::memcmp(last.key.data(), key, static_cast<size_t>(keyLength)) != 0) {
        last.valid = false; // stays so should the copy of the key fail
        last.key.assign(key, key + keyLength);
        Rc4Setup(key, keyLength, &last.state);
        last.valid = true;
    }
    Rc4State state = last.state;
    Rc4Crypt(buffer, length, &state);
}
