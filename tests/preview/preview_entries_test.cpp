// Selecting and deleting entries in a bare text edit, without the window.
#include "preview/preview_entries.h"

#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace gv::preview;

namespace {

const FontEntry kAlpha{"Alpha Glyph Test", "/fonts/alpha.ttf"};
const FontEntry kDuoRegular{"Duo Glyph Test", "/fonts/duo_regular.ttf"};
const FontEntry kDuoBold{"Duo Glyph Test", "/fonts/duo_bold.ttf"};
const QString kSample = QStringLiteral("Sample Text");

QString entryText(const FontEntry &e)
{
    return e.family + kCrLf + e.path + kCrLf + kSample + kCrLf + kSeparator + kCrLf;
}

// A preview holding the three entries, two of one family.
class PreviewEntries : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const FontEntry &e : {kAlpha, kDuoRegular, kDuoBold})
            appendPreviewEntry(*edit.document(), e, kSample, {});
    }
    QString text() const { return PreviewText(*edit.document()).text(); }
    QString selected() const { return edit.textCursor().selectedText(); }
    // Plain-text position of the selection's start.
    int selectionStart() const
    {
        return PreviewText(*edit.document()).fromDocument(edit.textCursor().selectionStart());
    }

    QTextEdit edit;
};

TEST_F(PreviewEntries, ShowingAnEntrySelectsItsOwnNameEvenBesideItsFamilysOtherFile)
{
    ASSERT_TRUE(showEntry(edit, kDuoBold, kSample));
    EXPECT_EQ(selected(), kDuoBold.family);
    EXPECT_EQ(selectionStart(), int(entryText(kAlpha).size() + entryText(kDuoRegular).size()));

    // An entry the preview does not hold leaves the selection where it was.
    ASSERT_TRUE(showEntry(edit, kAlpha, kSample));
    EXPECT_FALSE(showEntry(edit, FontEntry{"Gone Glyph Test", "/fonts/gone.ttf"}, kSample));
    EXPECT_EQ(selectionStart(), 0);
    EXPECT_EQ(selected(), kAlpha.family);
}

TEST_F(PreviewEntries, DeletingAnEntryTakesExactlyItsFourLines)
{
    ASSERT_TRUE(deleteEntryLines(edit, kDuoRegular));
    EXPECT_EQ(text(), entryText(kAlpha) + entryText(kDuoBold));
    EXPECT_FALSE(deleteEntryLines(edit, kDuoRegular));
    EXPECT_EQ(text(), entryText(kAlpha) + entryText(kDuoBold));

    ASSERT_TRUE(deleteEntryLines(edit, kDuoBold));
    ASSERT_TRUE(deleteEntryLines(edit, kAlpha));
    EXPECT_EQ(text(), QString());
}

} // namespace
