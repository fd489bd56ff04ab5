#include "protocol/rc4encry.h"

#include <cstring>
#include <utility>

void Rc4Setup(const uint8_t *key, int32_t keyLength, Rc4State *state)
{
    for (int i = 0; i < 256; ++i)
        state->S[i] = static_cast<uint8_t>(i);
    state->x = 0;
    state->y = 0;
    uint8_t j = 0;
    int32_t k = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<uint8_t>(j + state->S[i] + key[k]);
        std::swap(state->S[i], state->S[j]);
        if (++k >= keyLength)
            k = 0;
    }
}

void Rc4Crypt(uint8_t *buffer, int64_t length, Rc4State *state)
{
    uint8_t x = state->x;
    uint8_t y = state->y;
    uint8_t *S = state->S;
    for (int64_t i = 0; i < length; ++i) {
        x = static_cast<uint8_t>(x + 1);
        y = static_cast<uint8_t>(y + S[x]);
        std::swap(S[x], S[y]);
        buffer[i] ^= S[static_cast<uint8_t>(S[x] + S[y])];
    }
    state->x = x;
    state->y = y;
}

void Rc4Apply(const uint8_t *key, int32_t keyLength, uint8_t *buffer, int64_t length)
{
    Rc4State state;
    if (keyLength > 0 && key)
        Rc4Setup(key, keyLength, &state);
    else
        Rc4Setup(reinterpret_cast<const uint8_t *>(Rc4DefaultKey),
                 static_cast<int32_t>(std::strlen(Rc4DefaultKey)), &state);
    Rc4Crypt(buffer, length, &state);
}
