#pragma once

#include "app/DeviceRecords.h"

#include <QString>
#include <cstdint>

// IPv4 and MAC addresses as text, with one contract for every part of the program: the
// wizard's pages, the command-line tool and the simulator's options.
//
// An IPv4 address is a host-order 32-bit value whose most significant byte is the first
// dotted number. Its text is exactly four decimal numbers from 0 to 255 of one to three
// digits, joined by '.', with blanks allowed only around the whole text: "192.168.1" and
// "1.2.3.4.5" are not addresses.
QString DottedText(uint32_t address);
bool ParseDotted(const QString &text, uint32_t &address);

// A MAC address is six pairs of hexadecimal digits joined by ':' or '-' (either case); it is
// shown as upper-case pairs joined by ':' (MacToText).
bool ParseMac(const QString &text, MacAddr &mac);

// Ones from the top bit down, then only zeros. 0.0.0.0 and 255.255.255.255 are contiguous
// (prefix lengths 0 and 32); the address rules refuse them separately.
bool IsContiguousMask(uint32_t mask);

// The value of a dotted address, or 0 for a text that is not one.
uint32_t DottedValue(const QString &text);
