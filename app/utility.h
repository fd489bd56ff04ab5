#pragma once

#include "protocol/DeviceRecords.h"

#include <QString>
#include <cstdint>

// Text helpers shared by the windows, the pages and the protocol.
void PadGroupCaption(QString &text);
int ParseIntList(const QString &text, int32_t *values, int capacity);
QString MacToText(const uint8_t *mac); // "%02X:%02X:%02X:%02X:%02X:%02X"
inline QString MacToText(const MacAddr &mac) { return MacToText(mac.data()); }
bool IsHexText(const QString &text);
bool IsValidWpsPin(const QString &text);
