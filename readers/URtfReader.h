#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// A small reader for the rich-text subset that licence files use: paragraphs and line breaks,
// bold, italic, underline, font size, alignment, tabs, the usual typographic symbols, 8-bit
// character escapes (\'hh, Windows-1252) and Unicode characters (\uN with their \ucN
// fallbacks). Font, colour and style tables, document information, pictures, fields'
// instructions and every "\*" destination are skipped. It never fails: what it does not
// understand it leaves out, and malformed or truncated input ends the text where it breaks.
class CRtfReader {
public:
    // The data starts like a rich-text file ("{\rtf", after optional blanks).
    static bool IsRtf(const QByteArray &data);
    // Replaces the document's content with the rich text.
    static void Read(const QByteArray &rtf, QTextDocument *document);
    // The plain text of the rich text (paragraphs separated by '\n'); for tests and logs.
    static QString ToPlainText(const QByteArray &rtf);
    // 8-bit text in the Windows-1252 code page.
    static QString DecodeAnsi(const QByteArray &bytes);
    // A text file: UTF-8 when it is valid UTF-8 (an optional byte order mark removed),
    // otherwise Windows-1252.
    static QString DecodeText(const QByteArray &bytes);

    // Group nesting deeper than this ends the text (hostile input).
    static constexpr int MaxDepth = 256;
};
