#pragma once

#include <cstdint>

// The published RC4 (ARC4) stream cipher. Every datagram payload is enciphered with a fresh
// state keyed with the device password; enciphering and deciphering are one operation.
struct alignas(64) Rc4State {
    uint32_t S[256]; // the permutation of 0..255, one word per entry
    uint8_t x;
    uint8_t y;
};

// Used when the password is empty.
inline constexpr char Rc4DefaultKey[] = "pqmavrotek8261hxwzna";

void Rc4Setup(const uint8_t *key, int32_t keyLength, Rc4State *state); // keyLength >= 1
void Rc4Crypt(uint8_t *buffer, int64_t length, Rc4State *state);
// Keys a fresh state (the default key when keyLength <= 0) and runs it over the buffer.
void Rc4Apply(const uint8_t *key, int32_t keyLength, uint8_t *buffer, int64_t length);
