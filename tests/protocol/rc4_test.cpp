#include "protocol/rc4encry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> keystream(const char *key, int keyLength, size_t n)
{
    std::vector<uint8_t> buf(n, 0);
    Rc4Apply(reinterpret_cast<const uint8_t *>(key), keyLength, buf.data(),
             static_cast<int64_t>(n));
    return buf;
}

} // namespace

// Published RC4 test vectors: key "Key" over "Plaintext", key "Wiki" over "pedia".
TEST(Rc4, PublishedVectors)
{
    struct Case {
        const char *key;
        const char *plain;
        std::vector<uint8_t> cipher;
    } cases[] = {
        {"Key", "Plaintext", {0xBB, 0xF3, 0x16, 0xE8, 0xD9, 0x40, 0xAF, 0x0A, 0xD3}},
        {"Wiki", "pedia", {0x10, 0x21, 0xBF, 0x04, 0x20}},
        {"Secret",
         "Attack at dawn",
         {0x45, 0xA0, 0x1F, 0x64, 0x5F, 0xC3, 0x5B, 0x38, 0x35, 0x52, 0x54, 0x4B, 0x9B, 0xF5}},
    };
    for (const auto &c : cases) {
        std::vector<uint8_t> buf(c.plain, c.plain + std::strlen(c.plain));
        Rc4Apply(reinterpret_cast<const uint8_t *>(c.key), static_cast<int32_t>(std::strlen(c.key)),
                 buf.data(), static_cast<int64_t>(buf.size()));
        EXPECT_EQ(buf, c.cipher) << c.key;
        Rc4Apply(reinterpret_cast<const uint8_t *>(c.key), static_cast<int32_t>(std::strlen(c.key)),
                 buf.data(), static_cast<int64_t>(buf.size()));
        EXPECT_EQ(std::memcmp(buf.data(), c.plain, buf.size()), 0) << "round trip " << c.key;
    }
}

TEST(Rc4, EmptyOrNegativeKeyUsesDefaultKey)
{
    const auto expected = keystream(Rc4DefaultKey, 20, 64);
    EXPECT_EQ(keystream("ignored", 0, 64), expected);
    EXPECT_EQ(keystream("ignored", -5, 64), expected);
    EXPECT_NE(keystream("vobek", 5, 64), expected);
}

TEST(Rc4, ZeroLengthLeavesBufferAndStateContinues)
{
    uint8_t byte = 0x5A;
    Rc4Apply(reinterpret_cast<const uint8_t *>("k"), 1, &byte, 0);
    EXPECT_EQ(byte, 0x5A);

    // Two crypt calls on one state continue one keystream.
    Rc4State state;
    Rc4Setup(reinterpret_cast<const uint8_t *>("Key"), 3, &state);
    std::vector<uint8_t> split(16, 0);
    Rc4Crypt(split.data(), 7, &state);
    Rc4Crypt(split.data() + 7, 9, &state);
    EXPECT_EQ(split, keystream("Key", 3, 16));
}

TEST(Rc4, OneByteKeyEqualsRepeatedKey)
{
    const std::vector<char> repeated(256, 'q');
    EXPECT_EQ(keystream("q", 1, 300), keystream(repeated.data(), 256, 300));
}

// Every call keys afresh: another key of the same length, a key changed in place in the same
// buffer, and the first key again each give their own keystream, as a fresh set-up gives it.
TEST(Rc4, KeptStateFollowsTheKey)
{
    auto fresh = [](const char *key, size_t n) {
        Rc4State state;
        Rc4Setup(reinterpret_cast<const uint8_t *>(key), static_cast<int32_t>(std::strlen(key)),
                 &state);
        std::vector<uint8_t> out(n, 0);
        Rc4Crypt(out.data(), static_cast<int64_t>(n), &state);
        return out;
    };
    char key[] = "Key";
    const auto first = keystream(key, 3, 32);
    EXPECT_EQ(first, fresh("Key", 32));
    key[2] = 'z';
    EXPECT_EQ(keystream(key, 3, 32), fresh("Kez", 32));
    EXPECT_NE(keystream(key, 3, 32), first);
    EXPECT_EQ(keystream(key, 2, 32), fresh("Ke", 32));
    EXPECT_EQ(keystream("Key", 3, 32), first);
}

// The cipher reads the next entry before a swap has written; the swap may have moved that very
// entry (key set-up: j is the next i; keystream: y is the next x). Compared with the cipher as
// the textbook writes it, over keys and lengths where both cases happen many times.
TEST(Rc4, MatchesTheTextbookCipherWhereTheSwapMovesTheNextEntry)
{
    int setupMoves = 0, streamMoves = 0;
    auto textbook = [&](const std::vector<uint8_t> &key, size_t n) {
        uint8_t S[256];
        for (int i = 0; i < 256; ++i)
            S[i] = static_cast<uint8_t>(i);
        for (int i = 0, j = 0; i < 256; ++i) {
            j = (j + S[i] + key[i % key.size()]) & 0xFF;
            setupMoves += j == i + 1;
            std::swap(S[i], S[j]);
        }
        std::vector<uint8_t> out(n);
        for (size_t k = 0, x = 0, y = 0; k < n; ++k) {
            x = (x + 1) & 0xFF;
            y = (y + S[x]) & 0xFF;
            streamMoves += y == ((x + 1) & 0xFF);
            std::swap(S[x], S[y]);
            out[k] = S[(S[x] + S[y]) & 0xFF];
        }
        return out;
    };
    uint32_t seed = 12345;
    for (int round = 0; round < 64; ++round) {
        std::vector<uint8_t> key(1 + round % 32);
        for (uint8_t &byte : key) {
            seed = seed * 1103515245u + 12345u;
            byte = static_cast<uint8_t>(seed >> 16);
        }
        const size_t n = 1000 + round;
        std::vector<uint8_t> out(n, 0);
        Rc4Apply(key.data(), static_cast<int32_t>(key.size()), out.data(), static_cast<int64_t>(n));
        const std::vector<uint8_t> expected = textbook(key, n);
        ASSERT_EQ(out, expected) << "key " << round;
        // The same keystream in pieces that end around x's wrap from 255 to 0.
        Rc4State state;
        Rc4Setup(key.data(), static_cast<int32_t>(key.size()), &state);
        std::vector<uint8_t> pieces(n, 0);
        size_t done = 0;
        for (size_t piece : {size_t(254), size_t(1), size_t(1), size_t(300)}) {
            Rc4Crypt(pieces.data() + done, static_cast<int64_t>(piece), &state);
            done += piece;
        }
        Rc4Crypt(pieces.data() + done, static_cast<int64_t>(n - done), &state);
        ASSERT_EQ(pieces, expected) << "key " << round << " in pieces";
    }
    EXPECT_GT(setupMoves, 10);
    EXPECT_GT(streamMoves, 10);
}
