/*
 * Table-driven checks of the small text helpers: caption padding, parsing integer lists into a
 * caller's buffer, MAC formatting, and the hex-text and WPS-PIN checks. Each table pairs an input
 * with its exact expected result. The ParseIntList test also watches the slots past the capacity
 * to catch writes beyond it.
 */
#include "app/utility.h"

#include <gtest/gtest.h>

#include <vector>

// PadGroupCaption adds only the spaces that are missing, so a caption always ends with exactly one
// space on each side. Padded text is left as it is, a lone space stays one space, and an empty
// string stays empty.
TEST(Utility, PadGroupCaption)
{
    const struct {
        QString in, out;
    } cases[] = {
        {QStringLiteral("Mode"), QStringLiteral(" Mode ")},
        {QStringLiteral(" Mode "), QStringLiteral(" Mode ")},
        {QStringLiteral(" Mode"), QStringLiteral(" Mode ")},
        {QStringLiteral("Mode "), QStringLiteral(" Mode ")},
        {QStringLiteral(" "), QStringLiteral(" ")},
        {QString(), QString()},
    };
    for (const auto &c : cases) {
        QString text = c.in;
        PadGroupCaption(text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

// The return value counts every number found, even past capacity, but only the first capacity
// values are stored: "10, 20,x,30" with capacity 2 returns 3 and stores 10 and 20. Commas and runs
// of spaces separate fields, and empty fields are skipped.
TEST(Utility, ParseIntList)
{
    // Fields that are not whole numbers are skipped (x, 1.5, 2e3). $ and 0x mark hex, so both give
    // 16. 2147483648 is out of int32 range and is skipped, while -2147483648 is kept. A quoted
    // field is read inside its quotes, and a comma or space inside quotes does not split it, so "1
    // 2" and "8,9" are dropped whole.
    const struct {
        const char *text;
        int capacity;
        int count;
        std::vector<int32_t> stored;
    } cases[] = {
        {"10, 20,x,30", 16, 3, {10, 20, 30}},
        {"10, 20,x,30", 2, 3, {10, 20}},
        {"", 16, 0, {}},
        {"   ", 16, 0, {}},
        {"  5  6 ", 16, 2, {5, 6}},
        {"1,,2,", 16, 2, {1, 2}},
        {"\"1 2\",3", 16, 1, {3}},
        {"\"7\", \"8,9\"", 16, 1, {7}},
        {"$10,0x10,-3,+4", 16, 4, {16, 16, -3, 4}},
        {"2147483648,-2147483648", 16, 1, {INT32_MIN}},
        {"1.5 2e3 3", 16, 1, {3}},
        {"4,5,6", 0, 3, {}},
    };
    for (const auto &c : cases) {
        // Seventeen slots preset to 12345, one more than the largest capacity, so any write past
        // capacity shows up as a changed slot.
        std::vector<int32_t> values(17, 12345);
        EXPECT_EQ(ParseIntList(QString::fromUtf8(c.text), values.data(), c.capacity), c.count)
            << c.text;
        for (size_t i = 0; i < values.size(); ++i) {
            const int32_t expected = i < c.stored.size() ? c.stored[i] : 12345;
            EXPECT_EQ(values[i], expected) << c.text << " slot " << i;
        }
    }
}

// Each byte becomes two uppercase hex digits, joined by colons. A plain six-byte uint8_t array is
// accepted as well, and 0x0b and 0x01 keep their leading zero.
TEST(Utility, MacToText)
{
    const MacAddr mac {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
    EXPECT_EQ(MacToText(mac), QStringLiteral("00:1A:2B:3C:4D:5E"));
    const uint8_t high[6] = {0xFF, 0xa0, 0x0b, 0x10, 0x01, 0xCD};
    EXPECT_EQ(MacToText(high), QStringLiteral("FF:A0:0B:10:01:CD"));
}

// Every character must be an ASCII hex digit of either case. An empty string passes; a 0x prefix,
// a trailing space or an accented letter fails.
TEST(Utility, IsHexText)
{
    const struct {
        QString text;
        bool hex;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("0123456789abcdefABCDEF"), true},
        {QStringLiteral("0x12"), false},
        {QStringLiteral("12 "), false},
        {QStringLiteral("g"), false},
        {QStringLiteral("A\u00C9"), false},
        {QStringLiteral("\uFF11"), false}, // a full-width digit is no hex digit
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsHexText(c.text), c.hex) << c.text.toStdString();
}

// Only strings of exactly eight or four digits can pass; seven or nine digits, a letter, a space,
// a sign or an empty string fail. Digits are weighted 3, 1, 3, 1 from the left, and the weighted
// sum must be a multiple of 10.
TEST(Utility, IsValidWpsPin)
{
    const struct {
        const char *pin;
        bool valid;
    } cases[] = {
        // 1·3 + 2 + 3·3 + 4 + 5·3 + 6 + 7·3 + 0 = 60
        {"12345670", true},
        {"12345678", false},
        // 3·0 + 0 + 3·0 + 0 + 0 + 0 + 3·0 + 0 = 0; leading zeros count
        {"00000000", true},
        {"0000", true},
        // 3·1 + 2 + 3·3 + 6 = 20, 3·1 + 2 + 3·3 + 4 = 18
        {"1236", true},
        {"1234", false},
        // 3·9 + 9 + 3·9 + 7 = 70
        {"9997", true},
        {"1234567", false},
        {"123456700", false},
        {"1234567A", false},
        {"1234 670", false},
        {"", false},
        {"+2345670", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsValidWpsPin(QString::fromUtf8(c.pin)), c.valid) << c.pin;

    // Every single changed digit of a valid PIN makes it invalid.
    for (const char *valid : {"12345670", "00000000", "1236"}) {
        const QString pin = QString::fromUtf8(valid);
        for (int i = 0; i < pin.size(); ++i) {
            for (char d = '0'; d <= '9'; ++d) {
                // Changing one digit by d, from 1 to 9, moves the sum by d or 3·d, and neither is
                // ever a multiple of 10; that is why every such change must fail.
                if (pin[i] == QLatin1Char(d))
                    continue;
                QString changed = pin;
                changed[i] = QLatin1Char(d);
                EXPECT_FALSE(IsValidWpsPin(changed)) << changed.toStdString();
            }
        }
    }
}
