#pragma once

// Reads a fuzzer's bytes as a stream of small values and records: each read takes what is
// left when the input runs short, so every input is a valid one.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

class Input {
public:
    Input(const uint8_t *data, size_t size) : data(data), size(size) { }

    bool Empty() const { return offset >= size; }
    size_t Left() const { return size - offset; }
    uint8_t Byte() { return offset < size ? data[offset++] : 0; }
    uint16_t Word() // big-endian
    {
        const uint16_t high = Byte();
        return static_cast<uint16_t>(high << 8 | Byte());
    }
    // Up to length bytes, in a buffer of exactly the size taken (overreads are caught).
    std::vector<uint8_t> Bytes(size_t length)
    {
        length = std::min(length, Left());
        std::vector<uint8_t> out(data + offset, data + offset + length);
        offset += length;
        return out;
    }
    std::vector<uint8_t> Rest() { return Bytes(Left()); }

private:
    const uint8_t *data;
    size_t size;
    size_t offset = 0;
};

} // namespace fuzz
