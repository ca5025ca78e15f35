// The saved preview's HTML page, compared with independently made files.
#include "documents/preview_page.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace gv::documents;

using namespace gv;

namespace {

// Shared with tests/data/documents/make_expected_pages.py.
const QList<documents::FontEntry> kTwoFonts = {
    {QStringLiteral("Verdana"), QStringLiteral("/usr/share/fonts/truetype/verdana.ttf")},
    {QStringLiteral("Q&A <Bold> \"Quoted\""),
     QStringLiteral("/tmp/\u0428\u0440\u0438\u0444\u0442\u044b/a&b \u2713\U0001F600.ttf")},
};
// Mixes Cyrillic letters, markup characters, an em dash that Windows-1251 has and a snowman that
// it lacks, so each way of writing a character is used.
const QString kSample = QStringLiteral("\u0421\u044a\u0435\u0448\u044c \u0435\u0449\u0451 <b>&\u2014 \u2603");

QByteArray expectedPage(const char *fileName)
{
    return test::readFile(test::sourceDir() + QStringLiteral("/tests/data/documents/") + QLatin1String(fileName));
}

} // namespace

TEST(PreviewPage, MatchesTheExpectedFilesByteForByte)
{
    const QByteArray none = expectedPage("preview_page_0_entries.html");
    const QByteArray two = expectedPage("preview_page_2_entries.html");
    // Both files must hold something, or an empty page could pass as equal.
    ASSERT_FALSE(none.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    EXPECT_EQ(previewPage({}, 0, kSample), none);
    EXPECT_EQ(previewPage(kTwoFonts, 2, kSample), two);
}

TEST(PreviewPage, EmptyListHasTwoLinesAndShowsZero)
{
    const QList<QByteArray> lines = previewPage({}, 0, QString()).split('\n');
    // Two lines, each ending in a line break, split into three pieces, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    // \xb7 is the middle dot as one Windows-1251 byte, not its two-byte UTF-8 form.
    EXPECT_TRUE(lines[0].startsWith("<html><head><title>Quillmere Glyph Vane \xb7 Fonts \xb7 0</title>"));
    EXPECT_TRUE(lines[0].endsWith("<Font Name=Arial>\r"));
    EXPECT_EQ(lines[1], "</Body></Html>\r");
    EXPECT_TRUE(lines[2].isEmpty());
}

TEST(PreviewPage, EmptySampleLeavesTheClosingTagsAlone)
{
    const QList<QByteArray> lines = previewPage(kTwoFonts.mid(0, 1), 1, QString()).split('\n');
    // One opening line, six for the entry, one closing line and the empty piece after the last
    // line break.
    ASSERT_EQ(lines.size(), 2 + 6 + 1);
    EXPECT_EQ(lines[4], "<Font Size=+5 Face=\"Verdana\" Size=-1>\r");
    EXPECT_EQ(lines[5], "</Font><BR>\r");
}
