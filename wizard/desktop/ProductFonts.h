#pragma once

#include <QFont>
#include <QString>

// The product's font is Tahoma. The metric-compatible Tahoma of the system's Wine fonts is
// registered with the application before the first window that writes words; DejaVu Sans stands in
// where it is missing. Returns the family name that ProductFont uses. Safe to call more than once.
QString RegisterProductFonts();
// Reads the system's font configuration and font caches (the slow part of the toolkit's first
// font use). Any thread may call it, before or while the application starts.
void PrepareFontConfiguration();
// Registers the product font and makes it the application's font (8 pt), once; every window
// and message box made after it writes with it.
void UseProductFont();
// The product font in points (Tahoma 8 pt for windows and pages).
QFont ProductFont(int pointSize = 8);
// The same family at a pixel size (captions of the success page: 24 and 20 pixels).
QFont ProductFontPx(int pixelSize);
QString ProductFontFamily();
