// The licence reader on any file content: the rich-text reader (to plain text, and for some
// inputs into a document, as the licence page shows it) and the plain-text decoding. It never fails
// and never ends the program; nested groups beyond its depth limit end the text.

#include "readers/URtfReader.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QTextDocument>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // What the document posted (its layout's and objects' own events) is delivered now, so
    // that nothing piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (CRtfReader::IsRtf(bytes)) {
        // Each byte gives at most one character: a character of the text is either one byte,
        // an escape or a symbol word of several.
        if (CRtfReader::ToPlainText(bytes).size() > bytes.size())
            std::abort();
        // The same parser fills a document as the licence page shows it; that costs far more,
        // so one input in eight (chosen by its content, so that a run repeats) goes there too.
        if (qHash(bytes) % 8 == 0) {
            QTextDocument document;
            CRtfReader::Read(bytes, &document);
            if (document.characterCount() > bytes.size() + 1)
                std::abort();
        }
    } else {
        const QString text = CRtfReader::DecodeText(bytes);
        // Every byte gives at most one character (a UTF-8 sequence gives fewer).
        if (text.size() > bytes.size())
            std::abort();
    }
    // What the document posted (its layout's and objects' own events) is delivered now, so
    // that nothing piles up from one input to the next.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
