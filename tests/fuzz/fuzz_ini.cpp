// The INI reader on any file content. The first bytes name what is looked up (a section and
// a key of up to 15 bytes each, length-prefixed), the rest is the file. Whatever is read must
// keep the reader's promises: at most 2047 bytes of a value seen (so never more than 2047
// UTF-16 units), no line break inside a value, and the same value when the names are asked
// in other letter cases.

#include "FuzzInput.h"

#include "app/ThreadIni.h"

#include <QByteArray>
#include <QString>
#include <cstdlib>

namespace {

QString Name(fuzz::Input &input)
{
    const std::vector<uint8_t> bytes = input.Bytes(input.Byte() % 16);
    return QString::fromUtf8(reinterpret_cast<const char *>(bytes.data()),
                             static_cast<qsizetype>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const QString section = Name(input);
    const QString key = Name(input);
    const std::vector<uint8_t> rest = input.Rest();
    const QByteArray file(reinterpret_cast<const char *>(rest.data()),
                          static_cast<qsizetype>(rest.size()));

    const QString absent = QStringLiteral("\x01absent");
    const QString value = CIniFile::ValueIn(file, section, key, absent);
    if (value == absent)
        return 0;
    if (value.size() > 2047 || value.contains(QLatin1Char('\n')))
        std::abort();
    // The same lookup with other letter cases finds the same value.
    if (CIniFile::ValueIn(file, section.toUpper(), key.toLower(), absent) != value
        && section.toUpper().toLower() == section.toLower()
        && key.toUpper().toLower() == key.toLower())
        std::abort();
    return 0;
}
