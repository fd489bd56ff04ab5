#include "protocol/rc4encry.h"

#include <cstring>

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
    // As in Rc4Crypt, the next entry is read before the swap's writes.
    uint32_t t = S[0];
    for (uint32_t i = 0; i < 256; ++i) {
        j = (j + t + *k) & 0xFF;
        if (++k == keyEnd)
            k = key;
        const uint32_t sj = S[j];
        const uint32_t ahead = S[(i + 1) & 0xFF];
        S[i] = sj;
        S[j] = t;
        t = j == i + 1 ? t : ahead;
    }
}

void Rc4Crypt(uint8_t *buffer, int64_t length, Rc4State *state)
{
    uint32_t *S = state->S;
    uint32_t x = state->x;
    uint32_t y = state->y;
    // The next entry is read before this step's swap writes, so that its read waits for no
    // write; should the swap have moved it (the next x is this y), it is the value swapped in.
    uint32_t nextX = (x + 1) & 0xFF;
    uint32_t tx = S[nextX];
    for (int64_t i = 0; i < length; ++i) {
        x = nextX;
        y = (y + tx) & 0xFF;
        const uint32_t ty = S[y];
        nextX = (x + 1) & 0xFF;
        const uint32_t ahead = S[nextX];
        S[y] = tx;
        S[x] = ty;
        buffer[i] ^= static_cast<uint8_t>(S[(tx + ty) & 0xFF]);
        tx = nextX == y ? tx : ahead;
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
    Rc4State state;
    Rc4Setup(key, keyLength, &state);
    Rc4Crypt(buffer, length, &state);
}
