/*
 * Checks the text of the preview and the lookups made in it. Entries are appended to a
 * QTextDocument, and PreviewText reads them back as plain text with CR LF breaks, in which names,
 * samples and whole entries are found, resized or measured. The plain text counts a break as two
 * characters and the document counts it as one, so expected positions are sums of line lengths
 * plus two for each break, and formatAt converts them before it reads a format.
 */
#include "preview/preview_text.h"

#include "documents/rtf_writer.h"
#include "tests/support/test_env.h"

#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace gv::preview;

namespace {

const FontEntry kAlpha{"Alpha Glyph Test", "/fonts/alpha.ttf"};
const FontEntry kDuoRegular{"Duo Glyph Test", "/fonts/duo_regular.ttf"};
const FontEntry kDuoBold{"Duo Glyph Test", "/fonts/duo_bold.ttf"};
const PreviewSizes kSizes{10, 11, 20};

// One entry as plain text, each of its four lines ended by CR LF. Its size is also the offset at
// which the next entry starts.
QString entryText(const FontEntry &e, const QString &sample)
{
    return e.family + kCrLf + e.path + kCrLf + sample + kCrLf + kSeparator + kCrLf;
}

// The format of the character at plain-text position of text.
QTextCharFormat formatAt(QTextDocument &doc, int position)
{
    const PreviewText text(doc);
    QTextCursor c(&doc);
    // A cursor without a selection reports the format of the character before it, so it is put one
    // past the wanted character.
    c.setPosition(text.toDocument(position) + 1);
    return c.charFormat();
}

struct Preview {
    QTextDocument doc;
    explicit Preview(const QList<FontEntry> &entries, const QString &sample = "Sample Text")
    {
        for (const FontEntry &e : entries)
            appendPreviewEntry(doc, e, sample, kSizes);
    }
    // Builds a new PreviewText for each search, so changes made to doc in between are seen.
    int find(const QString &s) const { return PreviewText(doc).find(s); }
};

} // namespace

TEST(PreviewText, EntriesAreFourLinesWithCrLfBreaks)
{
    Preview p({kAlpha, kDuoRegular});
    EXPECT_EQ(PreviewText(p.doc).text(), entryText(kAlpha, "Sample Text") + entryText(kDuoRegular, "Sample Text"));
    EXPECT_EQ(kSeparator.size(), 15);
    EXPECT_EQ(kSeparator.at(0), QChar(0x2014));
}

TEST(PreviewText, LinesGetTheirFontsAndSizes)
{
    Preview p({kAlpha});
    const int name = 0;
    const int path = int(kAlpha.family.size()) + 2;
    const int sample = path + int(kAlpha.path.size()) + 2;
    // 11 is the length of "Sample Text", 2 that of its CR LF.
    const int separator = sample + 11 + 2;
    // Only the sample is kept to its own face; the other lines may borrow.
    // They are drawn with what the machine has for Arial, and saved as Arial.
    const QString arial = gv::test::drawnFamilyFor("Arial");
    // named is the family kept in a property for saving; it is empty for the sample, which is
    // drawn and saved under one family.
    const struct {
        int position;
        QString family;
        QString named;
        double points;
        bool ownFaceOnly;
    } lines[] = {{name, arial, "Arial", 10, false},
                 {path, arial, "Arial", 11, false},
                 {sample, "Alpha Glyph Test", "", 20, true},
                 {separator, arial, "Arial", 10, false}};
    for (const auto &l : lines) {
        const QTextCharFormat f = formatAt(p.doc, l.position);
        EXPECT_EQ(f.fontFamilies().toStringList(), QStringList{l.family}) << l.position;
        EXPECT_EQ(f.stringProperty(gv::documents::kNamedFamilyProperty), l.named) << l.position;
        EXPECT_EQ(f.fontPointSize(), l.points) << l.position;
        EXPECT_EQ(f.fontStyleStrategy() == QFont::NoFontMerging, l.ownFaceOnly) << l.position;
    }
}

TEST(PreviewText, FileLineHookRunsBetweenLineTwoAndThree)
{
    QTextDocument doc;
    QString seen;
    // The hook reads the document while the entry is half written: the path and its break are
    // there, the sample is not.
    appendPreviewEntry(doc, kAlpha, "S", kSizes, [&] { seen = PreviewText(doc).text(); });
    EXPECT_EQ(seen, kAlpha.family + kCrLf + kAlpha.path + kCrLf);
}

TEST(PreviewText, PositionsMapBetweenCrLfTextAndDocument)
{
    QTextDocument doc;
    doc.setPlainText("ab\ncd\n\nef");
    const PreviewText text(doc);
    ASSERT_EQ(text.text(), "ab\r\ncd\r\n\r\nef");
    // Each break passed takes one off the position: plain 10 is the "e" after three breaks, so it
    // is 7 in the document.
    const struct {
        int plain;
        int document;
    } cases[] = {{0, 0},  {2, 2}, {3, 3} /* between CR and LF: after the break */, {4, 3}, {6, 5}, {8, 6},
                 {10, 7}, {12, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(text.toDocument(c.plain), c.document) << c.plain;
    // The round trip starts from document positions because a plain one inside a break does not
    // survive it: plain 3 goes to 3 and comes back as 4.
    for (int docPos : {0, 2, 3, 5, 6, 7, 9})
        EXPECT_EQ(text.toDocument(text.fromDocument(docPos)), docPos) << docPos;
    EXPECT_EQ(text.fromDocument(3), 4);
    EXPECT_EQ(text.fromDocument(7), 10);
}

TEST(PreviewText, FindIsExactCaseSensitiveAndInsideWords)
{
    Preview p({kAlpha});
    EXPECT_EQ(p.find("Glyph"), 6);
    EXPECT_EQ(p.find("glyph"), -1);
    EXPECT_EQ(p.find(nameKey(kAlpha)), 0);
    EXPECT_EQ(p.find(kAlpha.family + "\n" + kAlpha.path), -1); // a break is CR LF, not LF alone
    // The sample key begins with the path, so the match is at the path line: 16 characters of
    // family plus 2 is 18.
    EXPECT_EQ(p.find(sampleKey(kAlpha, "Sample Text")), int(kAlpha.family.size()) + 2);
    // The key does not end with a break, so the beginning of the sample is enough for a match.
    EXPECT_EQ(p.find(sampleKey(kAlpha, "Sample")), int(kAlpha.family.size()) + 2);
}

TEST(PreviewText, ResizingChangesOnlyTheSizeOfOneLineOfEveryEntry)
{
    Preview p({kAlpha, kDuoRegular});
    const int second = int(entryText(kAlpha, "Sample Text").size());
    // Offset of the sample line within its entry: family and path, each with its break.
    const auto sampleLine = [](const FontEntry &e) { return int(e.family.size() + 2 + e.path.size() + 2); };

    resizeLines(p.doc, {kAlpha, kDuoRegular}, "Sample Text", PreviewLine::SampleText, 30);
    for (int start : {sampleLine(kAlpha), second + sampleLine(kDuoRegular)}) {
        EXPECT_EQ(formatAt(p.doc, start).fontPointSize(), 30);
        EXPECT_EQ(formatAt(p.doc, start + 10).fontPointSize(), 30); // last character
    }
    // Family and own-face drawing kept; neighbours untouched, separator included.
    EXPECT_EQ(formatAt(p.doc, second + sampleLine(kDuoRegular)).fontFamilies().toStringList(),
              QStringList{"Duo Glyph Test"});
    EXPECT_EQ(formatAt(p.doc, second + sampleLine(kDuoRegular)).fontStyleStrategy(), QFont::NoFontMerging);
    // Three before the sample is the last character of the path, as CR LF takes two.
    EXPECT_EQ(formatAt(p.doc, sampleLine(kAlpha) - 3).fontPointSize(), 11);
    // 11 characters of sample and 2 of break lead to the first character of the separator.
    EXPECT_EQ(formatAt(p.doc, sampleLine(kAlpha) + 13).fontPointSize(), 10);

    resizeLines(p.doc, {kAlpha, kDuoRegular}, "Sample Text", PreviewLine::FontName, 14);
    resizeLines(p.doc, {kAlpha, kDuoRegular}, "Sample Text", PreviewLine::FileName, 7);
    EXPECT_EQ(formatAt(p.doc, second).fontPointSize(), 14);
    EXPECT_EQ(formatAt(p.doc, second + int(kDuoRegular.family.size()) + 2).fontPointSize(), 7);
    EXPECT_EQ(formatAt(p.doc, second - 3).fontPointSize(), 10); // first entry's separator
}

TEST(PreviewText, AfterTheSampleBoxChangedOnlyTheNameLineIsResized)
{
    Preview p({kAlpha});
    const int path = int(kAlpha.family.size()) + 2;
    const int sample = path + int(kAlpha.path.size()) + 2;
    // The sample passed here is not the one in the document, so the path and sample lines are not
    // matched and keep 11 and 20, while the name line is found without it.
    for (PreviewLine line : {PreviewLine::FontName, PreviewLine::FileName, PreviewLine::SampleText})
        resizeLines(p.doc, {kAlpha}, "Edited sample", line, 33);
    EXPECT_EQ(formatAt(p.doc, 0).fontPointSize(), 33);
    EXPECT_EQ(formatAt(p.doc, path).fontPointSize(), 11);
    EXPECT_EQ(formatAt(p.doc, sample).fontPointSize(), 20);
    // Back to the text the entry was written with: both work again.
    resizeLines(p.doc, {kAlpha}, "Sample Text", PreviewLine::FileName, 9);
    resizeLines(p.doc, {kAlpha}, "Sample Text", PreviewLine::SampleText, 9);
    EXPECT_EQ(formatAt(p.doc, path).fontPointSize(), 9);
    EXPECT_EQ(formatAt(p.doc, sample).fontPointSize(), 9);
}

TEST(PreviewText, SizesBelowOnePointGiveOnePointAndStayReversible)
{
    EXPECT_EQ(effectivePointSize(0), 1);
    EXPECT_EQ(effectivePointSize(-40), 1);
    EXPECT_EQ(effectivePointSize(1), 1);
    EXPECT_EQ(effectivePointSize(72), 72);
    Preview p({kAlpha});
    const QString before = PreviewText(p.doc).text();
    // -3 is applied as one point. The text does not change, so the later call with 12 still finds
    // the line.
    resizeLines(p.doc, {kAlpha}, "Sample Text", PreviewLine::FontName, -3);
    EXPECT_EQ(formatAt(p.doc, 0).fontPointSize(), 1);
    EXPECT_EQ(PreviewText(p.doc).text(), before);
    resizeLines(p.doc, {kAlpha}, "Sample Text", PreviewLine::FontName, 12);
    EXPECT_EQ(formatAt(p.doc, 0).fontPointSize(), 12);
}

TEST(PreviewText, TwoFilesOfOneFamilyKeepTheirOwnLines)
{
    Preview p({kDuoRegular, kDuoBold});
    const PreviewText text(p.doc);
    // Both entries have the same family, so the path has to tell them apart; the family alone
    // would find the first one twice.
    const TextRange regular = entryName(text, kDuoRegular);
    const TextRange bold = entryName(text, kDuoBold);
    EXPECT_EQ(regular.start, 0);
    EXPECT_EQ(bold.start, int(entryText(kDuoRegular, "Sample Text").size()));
    EXPECT_EQ(bold.length, int(kDuoBold.family.size()));
}

TEST(PreviewText, EntryRangesForSelectingAndCutting)
{
    Preview p({kAlpha, kDuoRegular, kDuoBold});
    const PreviewText text(p.doc);
    const int second = int(entryText(kAlpha, "Sample Text").size());
    const TextRange through = entryThroughSample(text, kDuoRegular, "Sample Text");
    EXPECT_EQ(through.start, second);
    EXPECT_EQ(text.text().mid(through.start, through.length),
              kDuoRegular.family + kCrLf + kDuoRegular.path + kCrLf + "Sample Text");
    // The whole entry is 23 characters more than name, path and sample.
    const TextRange whole = wholeEntry(text, kDuoRegular);
    // 11 is the sample; 23 is the separator's 15 dashes plus four breaks of two characters.
    EXPECT_EQ(whole.length, kDuoRegular.family.size() + kDuoRegular.path.size() + 11 + 23);
    EXPECT_FALSE(entryName(text, {"Missing", "/x.ttf"}).found());
}

TEST(PreviewText, WholeEntryFollowsTheLinesNotTheSampleBox)
{
    // Written with one sample, then the box changed: the cut still takes
    // exactly the entry's four lines.
    Preview p({kAlpha, kDuoRegular}, "Hello");
    const PreviewText text(p.doc);
    // No sample is passed, so the entry's end has to come from the document's own lines, here with
    // "Hello".
    const TextRange whole = wholeEntry(text, kAlpha);
    EXPECT_EQ(text.text().mid(whole.start, whole.length), entryText(kAlpha, "Hello"));
}
