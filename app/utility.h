#pragma once

#include "app/DeviceRecords.h"

#include <QString>
#include <cstdint>

// Text helpers shared by the windows, the pages and the protocol.
void PadGroupCaption(QString &text);
int ParseIntList(const QString &text, int32_t *values, int capacity);
QString MacToText(const uint8_t *mac); // "%02X:%02X:%02X:%02X:%02X:%02X"
inline QString MacToText(const MacAddr &mac)
{
    return MacToText(mac.data());
}
bool IsHexText(const QString &text);
bool IsValidWpsPin(const QString &text);
// A whole text as a signed 32-bit integer: an optional sign, then decimal digits or
// hexadecimal ones after "0x" or "$" (up to 8 of them, read as the 32-bit pattern). No blanks.
bool TextToInt(const QString &text, int32_t &value);
// Waits while the event loop keeps running (no busy loop, never shorter than asked); always
// true.
bool WaitWithMessages(uint32_t milliseconds);

// Text fields of the device records are UTF-8 on the wire and NUL-terminated in a field of
// fixed size. WireText decodes one up to its NUL; CopyWireText clears the field and stores the
// text's UTF-8 bytes, false (field left empty) when they do not fit before the NUL.
QString WireText(const char *field, size_t size);
bool CopyWireText(char *field, size_t size, const QString &text);
