// The licence page's rich-text reader: the subset it understands, what it leaves out, and
// hostile or broken input.

#include "readers/URtfReader.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

using namespace Qt::StringLiterals;

// Each test feeds RTF bytes to CRtfReader and checks either the flat text from ToPlainText or the
// QTextDocument filled by Read.
class RtfReaderTest : public QObject {
    Q_OBJECT

    struct Run {
        QString text;
        QTextCharFormat format;
    };
    // Flattens the document into its fragments in order, one entry per run of equal character
    // format; block boundaries leave no separator in the list.
    static QList<Run> Runs(const QTextDocument &doc)
    {
        QList<Run> runs;
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it)
                runs.append({it.fragment().text(), it.fragment().charFormat()});
        }
        return runs;
    }

private Q_SLOTS:
    void plainText_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // Two \par in a row give an empty line; the final \par before the closing brace adds no
        // trailing newline.
        QTest::newRow("paragraphs")
            << QByteArray("{\\rtf1 One\\par Two\\par\\par Four\\par}") << "One\nTwo\n\nFour";
        // The font, colour and style tables, the info group and the starred generator group are
        // all dropped, so only the body text is left.
        QTest::newRow("tables skipped")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Tahoma;}{\\f1 Arial;}}"
                          "{\\colortbl;\\red0\\green0\\blue255;}{\\stylesheet{\\s0 Normal;}}"
                          "{\\info{\\title Secret}{\\author Someone}}{\\*\\generator Gen 1.0;}"
                          "\\f0\\cf1 Text}")
            << "Text";
        // \' takes two hex digits read as Windows-1252, which is why the single byte 80 gives the
        // euro sign.
        QTest::newRow("hex escapes")
            << QByteArray("{\\rtf1 caf\\'e9 \\'80 5\\'9f}") << QString::fromUtf8("café € 5Ÿ");
        QTest::newRow("unicode with fallback")
            << QByteArray("{\\rtf1 a\\u8212\\'97b \\uc2\\u8364 EUc}")
            << QString::fromUtf8("a—b €c");
        QTest::newRow("surrogate pair")
            << QByteArray("{\\rtf1 \\u-10179?\\u-8704?}") << QString::fromUtf8("\xF0\x9F\x98\x80");
        // \~ is a no-break space, and \- an optional hyphen that leaves nothing in the text.
        QTest::newRow("escaped symbols") << QByteArray("{\\rtf1 \\\\ \\{x\\} a\\~b c\\-d}")
                                         << QString::fromUtf8("\\ {x} a\u00A0b cd");
        QTest::newRow("typography")
            << QByteArray("{\\rtf1 \\ldblquote q\\rdblquote  \\lquote s\\rquote  \\bullet "
                          "\\endash \\emdash x\\tab y\\line z}")
            << QString::fromUtf8("“q” ‘s’ •–—x\ty\nz"); // a control word eats one blank
        // The blank after \b0 ends the control word, so only one of the two blanks reaches the
        // text.
        QTest::newRow("control word delimiter")
            << QByteArray("{\\rtf1\\b bold\\b0  plain}") << "bold plain";
        // \bin4 takes the next four bytes as raw data, so the four braces it covers end no group;
        // the fifth brace closes the starred group, and b follows.
        QTest::newRow("binary data") << QByteArray("{\\rtf1 a{\\*\\blip\\bin4 }}}}}b}") << "ab";
        QTest::newRow("picture skipped")
            << QByteArray("{\\rtf1 x{\\pict\\pngblip 89504e47}y}") << "xy";
        QTest::newRow("unknown destination") << QByteArray("{\\rtf1 x{\\*\\mynew stuff}y}") << "xy";
        QTest::newRow("field result kept")
            << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://a\"}{\\fldrslt link}}}")
            << "link";
        // Raw CR and LF in the source are ignored, but a backslash followed by a line break counts
        // as a paragraph break.
        QTest::newRow("line breaks in source") << QByteArray("{\\rtf1 a\r\nb\\\r\nc}") << "ab\nc";
        // Broken input ends where it breaks.
        QTest::newRow("unclosed") << QByteArray("{\\rtf1 abc") << "abc";
        // Reading stops once the outermost group closes, so text after it is dropped.
        QTest::newRow("extra close") << QByteArray("{\\rtf1 abc}}def") << "abc";
        QTest::newRow("truncated escape") << QByteArray("{\\rtf1 ab\\'4") << "ab";
        // A \' with no hex digits after it yields nothing, and the letters that follow are read as
        // plain text.
        QTest::newRow("bad escape") << QByteArray("{\\rtf1 ab\\'zzcd}") << "abzzcd";
        QTest::newRow("trailing backslash") << QByteArray("{\\rtf1 ab\\") << "ab";
        QTest::newRow("huge numbers")
            << QByteArray("{\\rtf1\\fs999999999999999999999 a\\u99999999999999 b\\uc99999999 c}")
            << QString::fromUtf8("a\uFFFDc"); // b is the fallback of the \u
        QTest::newRow("leading blanks") << QByteArray(" \r\n{\\rtf1 x}") << "x";
    }
    // Each row is checked through both paths, ToPlainText and Read, so the two must agree.
    void plainText()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        QCOMPARE(CRtfReader::ToPlainText(rtf), text);
        QTextDocument doc;
        CRtfReader::Read(rtf, &doc);
        // The document's plain text shows a no-break space as a blank.
        QCOMPARE(doc.toPlainText(), QString(text).replace(QChar(0x00A0), QChar(u' ')));
    }

    // \fs counts half-points, so \fs16 is 8 pt and \fs24 is 12 pt; a closing brace restores the
    // enclosing group's format, and \plain clears even the size set at the start.
    void formats()
    {
        QTextDocument doc;
        CRtfReader::Read("{\\rtf1\\fs16 n {\\b b}{\\i i}{\\ul u\\ulnone x}{\\fs24 big}"
                         "\\b\\i\\ul all\\plain  p}",
                         &doc);
        const QList<Run> runs = Runs(doc);
        QStringList texts;
        for (const Run &run : runs)
            texts << run.text;
        QCOMPARE(
            texts,
            QStringList({u"n "_s, u"b"_s, u"i"_s, u"u"_s, u"x"_s, u"big"_s, u"all"_s, u" p"_s}));
        QCOMPARE(runs[0].format.fontPointSize(), 8.0);
        QCOMPARE(runs[0].format.fontWeight(), int(QFont::Normal));
        QCOMPARE(runs[1].format.fontWeight(), int(QFont::Bold));
        QVERIFY(runs[2].format.fontItalic());
        QVERIFY(!runs[2].format.fontUnderline());
        QVERIFY(runs[3].format.fontUnderline());
        QVERIFY(!runs[4].format.fontUnderline());
        QCOMPARE(runs[5].format.fontPointSize(), 12.0);
        QVERIFY(runs[6].format.fontItalic() && runs[6].format.fontUnderline());
        QCOMPARE(runs[6].format.fontWeight(), int(QFont::Bold));
        QCOMPARE(runs[7].format.fontWeight(), int(QFont::Normal));
        QVERIFY(!runs[7].format.hasProperty(QTextFormat::FontPointSize));
    }

    void alignment()
    {
        QTextDocument doc;
        // \pard resets the paragraph to left alignment; the text after the last \par still forms a
        // fourth block.
        CRtfReader::Read("{\\rtf1\\qc Title\\par\\pard Body\\par\\qr Right\\par\\qj J}", &doc);
        QCOMPARE(doc.blockCount(), 4);
        QCOMPARE(doc.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
        QCOMPARE(doc.findBlockByNumber(1).blockFormat().alignment(), Qt::AlignLeft);
        QCOMPARE(doc.findBlockByNumber(2).blockFormat().alignment(), Qt::AlignRight);
        QCOMPARE(doc.findBlockByNumber(3).blockFormat().alignment(), Qt::AlignJustify);
    }

    // Nesting deeper than the limit ends the text instead of growing without bound.
    void deepNesting()
    {
        QByteArray rtf = "{\\rtf1 a";
        rtf += QByteArray(100000, '{');
        rtf += "b";
        rtf += QByteArray(100000, '}');
        QCOMPARE(CRtfReader::ToPlainText(rtf), QStringLiteral("a"));
        QByteArray fine = "{\\rtf1 a";
        // The outer group plus MaxDepth - 1 more stays within the limit, so b is kept; closing
        // braces beyond the outer group are dropped.
        fine += QByteArray(CRtfReader::MaxDepth - 1, '{') + "b" + QByteArray(300, '}');
        QCOMPARE(CRtfReader::ToPlainText(fine), QStringLiteral("ab"));
    }

    void detection_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("rtf");
        // Only data that starts with {\rtf, after any leading blanks, counts as RTF; a shorter
        // prefix or text before the brace does not.
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi x}") << true;
        QTest::newRow("blanks first") << QByteArray("\r\n {\\rtf1}") << true;
        QTest::newRow("text") << QByteArray("License {\\rtf1}") << false;
        QTest::newRow("brace only") << QByteArray("{\\rt") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void detection()
    {
        QFETCH(QByteArray, data);
        QFETCH(bool, rtf);
        QCOMPARE(CRtfReader::IsRtf(data), rtf);
    }

    void textDecoding_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("text");
        // UTF-8 is tried first, with its byte-order mark dropped; bytes that are not valid UTF-8
        // are read as Windows-1252, and a little-endian UTF-16 mark selects UTF-16.
        QTest::newRow("utf-8") << QByteArray("gr\xC3\xBC\xC3\x9F") << QString::fromUtf8("grüß");
        QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBFok") << "ok";
        QTest::newRow("windows-1252")
            << QByteArray("gr\xFC\xDF \x80") << QString::fromUtf8("grüß €");
        // The length 6 is needed because the bytes contain zeros, at which the C-string
        // constructor would stop.
        QTest::newRow("utf-16le") << QByteArray("\xFF\xFEo\0k\0", 6) << "ok";
    }
    void textDecoding()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, text);
        QCOMPARE(CRtfReader::DecodeText(data), text);
    }
};

QTEST_MAIN(RtfReaderTest)
#include "rtf_reader_test.moc"
