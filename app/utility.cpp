#include "app/utility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <limits>
#include <thread>

void PadGroupCaption(QString &text)
{
    if (text.isEmpty())
        return;
    if (text.front() != QLatin1Char(' '))
        text.prepend(QLatin1Char(' '));
    if (text.back() != QLatin1Char(' '))
        text.append(QLatin1Char(' '));
}

bool TextToInt(const QString &text, int32_t &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i < text.size() && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i >= text.size())
        return false;
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return false;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > 0xFFFFFFFFull)
            return false;
    }
    if (base == 16) {
        // Hexadecimal digits give the 32-bit pattern ("$FFFFFFFF" is -1).
        const uint32_t bits = static_cast<uint32_t>(magnitude);
        value = static_cast<int32_t>(negative ? 0u - bits : bits);
        return true;
    }
    if (negative ? magnitude > 0x80000000ull : magnitude > 0x7FFFFFFFull)
        return false;
    value = negative ? static_cast<int32_t>(0 - static_cast<int64_t>(magnitude))
                     : static_cast<int32_t>(magnitude);
    return true;
}

namespace {

// Splits a comma text: items are separated by commas or by blanks (any character up to the
// space); an item in double quotes may hold either, and two quotes in it stand for one.
QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const auto isBlank = [](QChar c) { return c.unicode() <= u' '; };
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && isBlank(text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (text[i] == QLatin1Char('"')) {
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            const qsizetype begin = i;
            while (i < n && !isBlank(text[i]) && text[i] != QLatin1Char(','))
                ++i;
            item = text.mid(begin, i - begin);
        }
        items.append(item);
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == QLatin1Char(',')) {
            ++i;
            if (i == n)
                items.append(QString()); // a trailing comma ends in an empty item
            while (i < n && isBlank(text[i]))
                ++i;
        }
    }
    return items;
}

} // namespace

int ParseIntList(const QString &text, int32_t *values, int capacity)
{
    int count = 0;
    for (const QString &item : SplitCommaText(text)) {
        int32_t value = 0;
        if (!TextToInt(item, value))
            continue;
        if (values && count < capacity)
            values[count] = value;
        ++count;
    }
    return count;
}

QString MacToText(const uint8_t *mac)
{
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3],
                             mac[4], mac[5]);
}

bool IsHexText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

bool IsValidWpsPin(const QString &text)
{
    if (text.size() != 4 && text.size() != 8)
        return false;
    uint32_t value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    // The WPS checksum: from the lowest digit, weights 1, 3, 1, 3, ...
    uint32_t sum = 0;
    for (int k = 0; k < 8; ++k) {
        const uint32_t digit = value % 10;
        value /= 10;
        sum += (k % 2 == 0) ? digit : 3 * digit;
    }
    return sum % 10 == 0;
}

bool WaitWithMessages(uint32_t milliseconds)
{
    if (milliseconds == 0)
        return true;
    QElapsedTimer clock;
    clock.start();
    const qint64 duration = milliseconds;
    if (!QCoreApplication::instance()) {
        // Without an event loop there is nothing to keep alive.
        std::this_thread::sleep_for(std::chrono::milliseconds(duration));
        return true;
    }
    // A nested event loop ended by a timer: timers, sockets, painting and clicks go on, and
    // the thread sleeps in between. Loop in case the timer fires a little early.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = duration; left > 0; left = duration - clock.elapsed()) {
        timer.start(std::chrono::milliseconds(left));
        loop.exec();
        if (timer.isActive()) {
            // The loop ended before its time: the application is quitting, and a new loop
            // would end at once again. Sleep out the rest instead of spinning.
            timer.stop();
            left = duration - clock.elapsed();
            if (left > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(left));
            break;
        }
    }
    return true;
}

QString WireText(const char *field, size_t size)
{
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

bool CopyWireText(char *field, size_t size, const QString &text)
{
    if (size == 0)
        return false;
    std::memset(field, 0, size);
    const QByteArray bytes = text.toUtf8();
    if (size_t(bytes.size()) > size - 1)
        return false;
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}
