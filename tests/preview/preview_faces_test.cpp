// Each preview entry's sample is drawn in its own file's face: two files of
// one family show two different faces, and a character the face lacks is
// the face's own missing-glyph box, not a glyph borrowed from another font.
#include "tests/preview/preview_fixture.h"

#include <QFontInfo>
#include <QGlyphRun>
#include <QLineEdit>
#include <QRawFont>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

using namespace gv::test;

namespace {

// The face Qt draws the sample line (line 3) of entry k with.
QString drawnStyle(gv::preview::PreviewWindow *prev, int k)
{
    const QTextBlock sample = previewEdit(prev)->document()->findBlockByNumber(k * 4 + 2);
    const QTextCharFormat format = sample.begin().fragment().charFormat();
    return QFontInfo(format.font()).styleName();
}

} // namespace

TEST(PreviewFaces, EveryFileOfAFamilyIsDrawnInItsOwnFace)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"});
    ASSERT_EQ(prev->openedFonts().size(), 2);
    EXPECT_EQ(
        QFontInfo(previewEdit(prev)->document()->findBlockByNumber(2).begin().fragment().charFormat().font()).family(),
        "Duo Glyph Test");
    EXPECT_EQ(drawnStyle(prev, 0), "Regular");
    EXPECT_EQ(drawnStyle(prev, 1), "Bold");
}

TEST(PreviewFaces, CharactersTheFaceLacksAreNotBorrowedFromOtherFonts)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    // Omega and a CJK ideograph are in no test font; the installed fonts
    // have at least the omega.
    sampleEdit(prev)->setText(QString::fromUtf8("A\u03A9B\u4E00"));
    seams.openAnswer = {testFont("plain_alpha_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    ASSERT_EQ(prev->openedFonts().size(), 1);

    // Typed into the sample line later, or resized: still the face alone.
    QTextCursor typing(previewEdit(prev)->document()->findBlockByNumber(2));
    typing.movePosition(QTextCursor::EndOfBlock);
    typing.insertText(QString::fromUtf8("\u03A9"));
    sampleTextSizeBox(prev)->setValue(31);

    const QTextBlock sample = previewEdit(prev)->document()->findBlockByNumber(2);
    ASSERT_EQ(sample.text(), QString::fromUtf8("A\u03A9B\u4E00\u03A9"));
    // The line laid out as the preview lays it out: its text in its formats.
    QList<QTextLayout::FormatRange> formats;
    for (auto it = sample.begin(); !it.atEnd(); ++it)
        formats.append(
            {it.fragment().position() - sample.position(), it.fragment().length(), it.fragment().charFormat()});
    QTextLayout layout(sample.text(), sample.charFormat().font());
    layout.setFormats(formats);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_FALSE(runs.isEmpty());
    int glyphs = 0;
    for (const QGlyphRun &run : runs) {
        EXPECT_EQ(run.rawFont().familyName(), "Alpha Glyph Test");
        glyphs += int(run.glyphIndexes().size());
    }
    EXPECT_EQ(glyphs, 5); // the missing ones drawn too, as boxes
}
