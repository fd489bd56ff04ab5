#pragma once

#include <QString>

// The QR code to join a network ("WIFI:..." text), for the terminal and as a picture file.

// Lines of half blocks, two rows of modules a character, in black on white set explicitly
// (ANSI colours), so the code reads the same on a dark and a light terminal; with the quiet
// zone of four modules around it.
QString TerminalQr(const QString &wifiText);

// Writes the code as a PNG file of mode 0600 (it holds the key), replacing one that is there;
// false with the reason in error.
bool WriteQrPng(const QString &path, const QString &wifiText, QString &error);
