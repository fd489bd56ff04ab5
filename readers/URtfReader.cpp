/*
 * Turns RTF bytes into formatted text in a QTextDocument and into plain text, and decodes
 * plain-text files by their byte-order mark. Parser walks the bytes once, saving its GroupState on
 * a stack at each opening brace and restoring it at the closing one, so formatting set inside a
 * group ends with it. Control words either change that state or emit characters through EmitChar,
 * which gathers characters of one format into a run that Flush writes at the cursor. Paragraph
 * breaks are counted and made only when more text arrives.
 */
#include "readers/URtfReader.h"

#include <QHash>
#include <QStringDecoder>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

// Windows-1252 in the range 0x80..0x9F; the rest of the code page is Latin-1.
constexpr char16_t Cp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

// Maps one byte as Windows-1252: bytes 0x80..0x9F go through the table, and every other byte keeps
// its value as the code point, so 0xE9 gives U+00E9.
QChar AnsiChar(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(Cp1252High[byte - 0x80]);
    return QChar(static_cast<char16_t>(byte));
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The control words the reader acts on. Destinations whose content is not part of the text
// are SkipDestination; every word not listed changes nothing (fonts, colours, spacing, ...).
enum class WordKind {
    Other,
    Unicode,
    SkipDestination,
    Paragraph,
    Line,
    Tab,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    FontSize,
    Plain,
    AlignLeft,
    AlignCenter,
    AlignRight,
    AlignJustify,
    UnicodeSkip,
    EmDash,
    EnDash,
    Bullet,
    LeftQuote,
    RightQuote,
    LeftDoubleQuote,
    RightDoubleQuote,
    Space,
};

// The table is built once, on the first call; lookups are exact and case-sensitive, and any name
// not in it gives Other.
WordKind KindOf(const QByteArray &word)
{
    static const QHash<QByteArray, WordKind> kinds = [] {
        QHash<QByteArray, WordKind> table;
        for (const char *name : {"fonttbl",    "colortbl",
                                 "stylesheet", "info",
                                 "pict",       "object",
                                 "header",     "headerl",
                                 "headerr",    "headerf",
                                 "footer",     "footerl",
                                 "footerr",    "footerf",
                                 "footnote",   "fldinst",
                                 "themedata",  "colorschememapping",
                                 "datastore",  "latentstyles",
                                 "listtable",  "listoverridetable",
                                 "rsidtbl",    "generator",
                                 "xmlnstbl",   "mmathPr",
                                 "pgdsctbl",   "filetbl",
                                 "revtbl",     "bkmkstart",
                                 "bkmkend",    "nonshppict",
                                 "shppict",    "xe",
                                 "tc",         "template",
                                 "userprops",  "private",
                                 "annotation", "atnid",
                                 "atnauthor"})
            table.insert(name, WordKind::SkipDestination);
        // Several words share a kind: sect, page and row end a paragraph like par, and cell
        // inserts a tab like tab.
        const struct {
            const char *name;
            WordKind kind;
        } words[] = {
            {"u", WordKind::Unicode},
            {"par", WordKind::Paragraph},
            {"sect", WordKind::Paragraph},
            {"page", WordKind::Paragraph},
            {"row", WordKind::Paragraph},
            {"line", WordKind::Line},
            {"tab", WordKind::Tab},
            {"cell", WordKind::Tab},
            {"b", WordKind::Bold},
            {"i", WordKind::Italic},
            {"ul", WordKind::Underline},
            {"uld", WordKind::Underline},
            {"uldb", WordKind::Underline},
            {"ulw", WordKind::Underline},
            {"ulnone", WordKind::UnderlineNone},
            {"fs", WordKind::FontSize},
            {"plain", WordKind::Plain},
            {"pard", WordKind::AlignLeft},
            {"ql", WordKind::AlignLeft},
            {"qc", WordKind::AlignCenter},
            {"qr", WordKind::AlignRight},
            {"qj", WordKind::AlignJustify},
            {"uc", WordKind::UnicodeSkip},
            {"emdash", WordKind::EmDash},
            {"endash", WordKind::EnDash},
            {"bullet", WordKind::Bullet},
            {"lquote", WordKind::LeftQuote},
            {"rquote", WordKind::RightQuote},
            {"ldblquote", WordKind::LeftDoubleQuote},
            {"rdblquote", WordKind::RightDoubleQuote},
            {"emspace", WordKind::Space},
            {"enspace", WordKind::Space},
            {"qmspace", WordKind::Space},
        };
        for (const auto &entry : words)
            table.insert(entry.name, entry.kind);
        return table;
    }();
    return kinds.value(word, WordKind::Other);
}

struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // 0: the document's own size
    int uc = 1; // characters that stand in for each \uN
    bool skip = false; // inside a destination that is left out
    Qt::Alignment align = Qt::AlignLeft;

    // Only the fields that shape characters are compared, so a change of uc, skip or alignment
    // never splits a run.
    bool SameCharFormat(const GroupState &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline
            && halfPoints == o.halfPoints;
    }
};

class Parser {
public:
    // The document is cleared first, so its old content never mixes with the new; with a null
    // document only plain text is produced.
    Parser(const QByteArray &d, QTextDocument *doc) : data(d)
    {
        if (doc) {
            doc->clear();
            cursor = QTextCursor(doc);
            hasCursor = true;
        }
    }

    QString Run()
    {
        const qsizetype n = data.size();
        qsizetype i = 0;
        // Before the first brace nothing counts (IsRtf allows leading blanks).
        while (i < n && data[i] != '{')
            ++i;
        while (i < n) {
            const char c = data[i];
            if (c == '{') {
                // Past CRtfReader::MaxDepth open groups the parse stops, and the text read so far
                // is still flushed below.
                if (static_cast<int>(stack.size()) >= CRtfReader::MaxDepth)
                    break;
                stack.push_back(state);
                pendingSkip = 0;
                ++i;
            } else if (c == '}') {
                if (stack.empty())
                    break;
                if (stack.size() == 1) {
                    // The document's own group ends: its last paragraph takes the alignment
                    // in force inside it.
                    Flush();
                    // Zero pending breaks means the current paragraph was not ended by \par, so
                    // its alignment is still unset.
                    if (pendingBlocks == 0)
                        ApplyAlignment();
                    stack.clear();
                    return plain;
                }
                state = stack.back();
                stack.pop_back();
                pendingSkip = 0;
                ++i;
            } else if (c == '\\') {
                i = ControlAt(i + 1);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                // A stretch of plain text.
                qsizetype j = i;
                while (j < n && data[j] != '{' && data[j] != '}' && data[j] != '\\'
                       && data[j] != '\r' && data[j] != '\n')
                    ++j;
                for (qsizetype k = i; k < j; ++k)
                    EmitChar(AnsiChar(static_cast<unsigned char>(data[k])));
                i = j;
            }
        }
        // Reached when the data ends before the outer group closes, or at the depth limit or a
        // stray closing brace; the text read so far is kept.
        Flush();
        if (pendingBlocks == 0)
            ApplyAlignment();
        return plain;
    }

private:
    // Reads the control word or symbol that starts at i (just past the backslash); returns
    // the index after it.
    qsizetype ControlAt(qsizetype i)
    {
        const qsizetype n = data.size();
        if (i >= n)
            return n;
        const char c = data[i];
        if (!IsLetter(c))
            return SymbolAt(i);

        qsizetype j = i;
        while (j < n && IsLetter(data[j]))
            ++j;
        // The name is capped at 32 bytes; every listed name is shorter, so an over-long word never
        // matches and counts as Other.
        const QByteArray word = data.mid(i, std::min<qsizetype>(j - i, 32));
        bool hasParam = false;
        bool negative = false;
        long long param = 0;
        // A minus sign counts only when a digit follows it; otherwise it is left to be read as
        // text.
        if (j < n && data[j] == '-' && j + 1 < n && IsDigit(data[j + 1])) {
            negative = true;
            ++j;
        }
        int digits = 0;
        while (j < n && IsDigit(data[j])) {
            // Only the first ten digits count, which fits in long long; later digits are still
            // consumed. \fs99999999999 gives 9999999999, clamped to 2147483647 below and to 400 by
            // FontSize.
            if (digits < 10)
                param = param * 10 + (data[j] - '0');
            ++digits;
            ++j;
        }
        hasParam = digits > 0;
        if (negative)
            param = -param;
        if (j < n && data[j] == ' ')
            ++j; // the delimiter belongs to the control word
        if (word == "bin") {
            // Raw bytes follow; they are never text.
            const qsizetype count = hasParam && param > 0 ? static_cast<qsizetype>(param) : 0;
            return std::min(n, j + count);
        }
        // The parameter is clamped into int range before the conversion, so any ten-digit value
        // converts.
        Word(word, hasParam,
             static_cast<int>(std::clamp<long long>(param, -2147483647LL, 2147483647LL)));
        return j;
    }

    qsizetype SymbolAt(qsizetype i)
    {
        const qsizetype n = data.size();
        const char c = data[i];
        switch (c) {
        case '\'': {
            const int hi = i + 1 < n ? HexValue(data[i + 1]) : -1;
            const int lo = i + 2 < n ? HexValue(data[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                EmitChar(AnsiChar(static_cast<unsigned char>(hi * 16 + lo)));
                return i + 3;
            }
            // A broken escape: its one hex digit is dropped, anything else stays text.
            return hi >= 0 ? i + 2 : i + 1;
        }
        case '\\':
        case '{':
        case '}':
            EmitChar(QChar(static_cast<char16_t>(c)));
            return i + 1;
        case '~':
            EmitChar(QChar(0x00A0));
            return i + 1;
        case '_':
            EmitChar(QChar(0x2011));
            return i + 1;
        case '*':
            // From here to the group's closing brace nothing is emitted, whatever destination
            // follows the \*; skip lives in GroupState, so the brace ends it.
            state.skip = true;
            return i + 1;
        case '\r':
        case '\n':
            // A backslash before a line break ends a paragraph, like \par.
            pendingSkip = 0;
            Paragraph();
            return i + 1;
        default: // \- optional hyphen, \| \: and unknown symbols
            pendingSkip = 0;
            return i + 1;
        }
    }

    void Word(const QByteArray &word, bool hasParam, int param)
    {
        pendingSkip = 0;
        // A word with no parameter or a non-zero one switches on: \b and \b1 set bold, \b0 clears
        // it.
        const bool on = !hasParam || param != 0;
        switch (KindOf(word)) {
        case WordKind::Unicode: {
            if (!hasParam)
                return;
            int code = param < 0 ? param + 65536 : param;
            if (code < 0 || code > 0xFFFF)
                code = 0xFFFD;
            EmitChar(QChar(static_cast<char16_t>(code)));
            pendingSkip = state.uc;
            return;
        }
        case WordKind::SkipDestination:
            state.skip = true;
            return;
        case WordKind::Paragraph:
            Paragraph();
            break;
        case WordKind::Line:
            EmitChar(QChar(QChar::LineSeparator));
            break;
        case WordKind::Tab:
            EmitChar(QLatin1Char('\t'));
            break;
        case WordKind::Bold:
            state.bold = on;
            break;
        case WordKind::Italic:
            state.italic = on;
            break;
        case WordKind::Underline:
            state.underline = on;
            break;
        case WordKind::UnderlineNone:
            state.underline = false;
            break;
        case WordKind::FontSize:
            if (hasParam && param > 0)
                state.halfPoints = std::clamp(param, 2, 400);
            break;
        case WordKind::Plain:
            // Resets only the character format; alignment, uc and skip stay.
            state.bold = state.italic = state.underline = false;
            state.halfPoints = 0;
            break;
        // \pard resets paragraph properties, of which only alignment is kept here, so it maps to
        // left alignment.
        case WordKind::AlignLeft:
            state.align = Qt::AlignLeft;
            break;
        case WordKind::AlignCenter:
            state.align = Qt::AlignHCenter;
            break;
        case WordKind::AlignRight:
            state.align = Qt::AlignRight;
            break;
        case WordKind::AlignJustify:
            state.align = Qt::AlignJustify;
            break;
        case WordKind::UnicodeSkip:
            if (hasParam)
                state.uc = std::clamp(param, 0, 16);
            break;
        case WordKind::EmDash:
            EmitChar(QChar(0x2014));
            break;
        case WordKind::EnDash:
            EmitChar(QChar(0x2013));
            break;
        case WordKind::Bullet:
            EmitChar(QChar(0x2022));
            break;
        case WordKind::LeftQuote:
            EmitChar(QChar(0x2018));
            break;
        case WordKind::RightQuote:
            EmitChar(QChar(0x2019));
            break;
        case WordKind::LeftDoubleQuote:
            EmitChar(QChar(0x201C));
            break;
        case WordKind::RightDoubleQuote:
            EmitChar(QChar(0x201D));
            break;
        case WordKind::Space:
            EmitChar(QLatin1Char(' '));
            break;
        case WordKind::Other:
            break; // fonts, colours, spacing, ...: the text does not change
        }
    }

    void EmitChar(QChar ch)
    {
        // Fallback characters are consumed before anything else, and count down even inside a
        // left-out destination.
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        if (state.skip)
            return;
        // Held-back breaks become real only now that text follows: a\par\par b gives two breaks,
        // with an empty paragraph between a and b.
        for (; pendingBlocks > 0; --pendingBlocks) {
            Flush();
            if (hasCursor)
                cursor.insertBlock();
            plain.append(QLatin1Char('\n'));
        }
        if (!runState.SameCharFormat(state)) {
            Flush();
            runState = state;
        }
        run.append(ch);
        // The plain text writes a line separator as a newline, while the document keeps U+2028.
        plain.append(ch == QChar::LineSeparator ? QChar(QLatin1Char('\n')) : ch);
    }

    void Paragraph()
    {
        if (state.skip)
            return;
        Flush();
        // Alignment is set on the paragraph just ended, with the state in force at the \par,
        // before the break is counted.
        ApplyAlignment();
        // The break is made when more text follows, so a closing \par adds no empty line.
        ++pendingBlocks;
    }

    void ApplyAlignment()
    {
        if (!hasCursor)
            return;
        QTextBlockFormat format = cursor.blockFormat();
        if (format.alignment() != state.align) {
            format.setAlignment(state.align);
            cursor.setBlockFormat(format);
        }
    }

    void Flush()
    {
        if (run.isEmpty())
            return;
        if (hasCursor) {
            // A fresh format: runs carry only weight, italic, underline and size, all else
            // following the document's defaults; 0 keeps the default size, and 24 half-points give
            // 12 points.
            QTextCharFormat format;
            format.setFontWeight(runState.bold ? QFont::Bold : QFont::Normal);
            format.setFontItalic(runState.italic);
            format.setFontUnderline(runState.underline);
            if (runState.halfPoints > 0)
                format.setFontPointSize(runState.halfPoints / 2.0);
            cursor.insertText(run, format);
        }
        run.clear();
    }

    // Held by reference, so the byte array must outlive the parser; Read and ToPlainText keep it
    // alive for the whole Run.
    const QByteArray &data;
    QTextCursor cursor;
    bool hasCursor = false;
    std::vector<GroupState> stack;
    GroupState state;
    // The format of the characters gathered in run; EmitChar compares it with state.
    GroupState runState;
    QString run;
    QString plain;
    int pendingSkip = 0;
    // Breaks owed by \par but made only when text follows, so trailing ones never reach the
    // document or the plain text.
    int pendingBlocks = 0;
};

} // namespace

// After leading spaces, tabs and line breaks, the data must begin with {\rtf exactly, case
// included; {\rtf1 passes.
bool CRtfReader::IsRtf(const QByteArray &data)
{
    qsizetype i = 0;
    while (i < data.size()
           && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// The plain text Run returns is discarded; only the document is filled.
void CRtfReader::Read(const QByteArray &rtf, QTextDocument *document)
{
    Parser parser(rtf, document);
    parser.Run();
}

QString CRtfReader::ToPlainText(const QByteArray &rtf)
{
    Parser parser(rtf, nullptr);
    return parser.Run();
}

QString CRtfReader::DecodeAnsi(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (char c : bytes)
        text.append(AnsiChar(static_cast<unsigned char>(c)));
    return text;
}

QString CRtfReader::DecodeText(const QByteArray &bytes)
{
    // A UTF-16 byte-order mark picks the byte order and is not part of the text; UTF-16 without a
    // mark is not detected.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                            : QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(body);
    // Any invalid UTF-8 sends the whole body, with its mark removed, through Windows-1252 instead:
    // a lone 0xE9 byte gives U+00E9.
    if (!utf8.hasError())
        return text;
    return DecodeAnsi(body);
}
