#pragma once

// Datagrams assembled by hand for the engine's tests: a hex reader, an RC4 of the tests' own
// (so the engine's cipher is checked, not reused) and the device's side of the format written
// out byte by byte: "SWP12345" = 53 57 50 31 32 33 34 35, version 02, six MAC bytes, opcode,
// payload length big-endian, then type-length-value items.

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace handwire {

using Bytes = std::vector<uint8_t>;
using Mac = std::array<uint8_t, 6>;

inline Bytes Hex(const std::string &text)
{
    Bytes out;
    std::string digits;
    for (char c : text) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes Text(const std::string &text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes of a byte container (a QByteArray, a std::string).
template<typename Container> Bytes ToBytes(const Container &container)
{
    return Bytes(container.begin(), container.end());
}

// Textbook RC4 (key schedule, then the keystream XOR), keyed afresh per call; an empty key
// stands for the devices' built-in default key.
inline void Rc4(const std::string &password, uint8_t *data, size_t length)
{
    const std::string key = password.empty() ? std::string("pqmavrotek8261hxwzna") : password;
    uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<uint8_t>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<uint8_t>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    uint8_t x = 0, y = 0;
    for (size_t n = 0; n < length; ++n) {
        x = static_cast<uint8_t>(x + 1);
        y = static_cast<uint8_t>(y + s[x]);
        std::swap(s[x], s[y]);
        data[n] ^= s[static_cast<uint8_t>(s[x] + s[y])];
    }
}

// A copy of the data enciphered (or deciphered: it is the same) under the password.
inline Bytes Rc4(const std::string &password, Bytes data)
{
    Rc4(password, data.data(), data.size());
    return data;
}

inline Bytes Tlv(uint8_t type, const Bytes &value)
{
    Bytes out {type, static_cast<uint8_t>(value.size())};
    return out + value;
}

// A datagram as a device sends it: the payload enciphered under the password unless plain.
inline Bytes Datagram(const Mac &mac, uint8_t opcode, Bytes payload, const std::string &password,
                      bool plain = false)
{
    if (!plain)
        Rc4(password, payload.data(), payload.size());
    Bytes out = Hex("53 57 50 31 32 33 34 35 02");
    out.insert(out.end(), mac.begin(), mac.end());
    out.push_back(opcode);
    out.push_back(static_cast<uint8_t>(payload.size() >> 8));
    out.push_back(static_cast<uint8_t>(payload.size() & 0xFF));
    return out + payload;
}

// The log lines of a hex dump: sixteen "%02X " per line, the rest on a last line.
inline std::vector<std::string> DumpLines(const Bytes &bytes)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < bytes.size(); ++i) {
        char cell[4];
        std::snprintf(cell, sizeof cell, "%02X ", bytes[i]);
        line += cell;
        if (i % 16 == 15) {
            lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// The login phrase, typed out again here so that a slip in the engine's copy shows.
inline const char *LoginPhrase()
{
    return "Setup client of the access point is granted. Session phrase of the wizard. "
           "Link is accepted";
}

} // namespace handwire
