/*
 * Checks charsetSamples, which turns a text into windows-1251 bytes and reads those bytes back in
 * six character sets. The SampleCharset value is the index of its result.
 */
#include "table/charset_samples.h"

#include <gtest/gtest.h>

using namespace gv::table;

using gv::table::SampleCharset;

TEST(CharsetSamples, EachBoxReadsTheWindows1251BytesInItsCharset)
{
    // "Текст Ђ", a line break and a character windows-1251 cannot hold.
    const auto samples =
        gv::table::charsetSamples(QString::fromUtf16(u"\u0422\u0435\u043A\u0441\u0442 \u0402\n\u65E5"));
    // The first letter is byte 0xD2, read as U+00D2 in Ansi, U+201C in Mac and U+2565 in Oem. The
    // last character has no windows-1251 byte and becomes a question mark before the bytes are
    // read back, so it is the same in the six results.
    const struct {
        SampleCharset charset;
        const char16_t *expected;
    } cases[] = {
        {SampleCharset::Ansi, u"\u00D2\u00E5\u00EA\u00F1\u00F2 \u20AC\n?"},
        {SampleCharset::Mac, u"\u201C\u00C2\u00CD\u00D2\u00DA \u00C4\n?"},
        {SampleCharset::Oem, u"\u2565\u0445\u044A\u0451\u0404 \u0410\n?"},
        {SampleCharset::Symbol, u"\u00D2\u00E5\u00EA\u00F1\u00F2 \u0080\n?"},
        {SampleCharset::Russian, u"\u0422\u0435\u043A\u0441\u0442 \u0402\n?"},
        {SampleCharset::Default, u"\u0422\u0435\u043A\u0441\u0442 \u0402\n?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(samples[size_t(c.charset)], QString::fromUtf16(c.expected)) << int(c.charset);
}

TEST(CharsetSamples, AsciiReadsTheSameEverywhere)
{
    for (const QString &s : gv::table::charsetSamples(QStringLiteral("Type Sample Text Here")))
        EXPECT_EQ(s, QStringLiteral("Type Sample Text Here"));
    // Empty text gives empty samples, with no filler text in its place.
    for (const QString &s : gv::table::charsetSamples(QString()))
        EXPECT_TRUE(s.isEmpty());
}
