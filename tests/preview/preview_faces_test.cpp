// Each preview entry's sample is drawn in its own file's face: two files of
// one family show two different faces.
#include "tests/preview/preview_fixture.h"

#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

using namespace gv::test;

namespace {

// The face Qt draws the sample line (line 3) of entry k with.
QString drawnStyle(gv::preview::PreviewWindow *prev, int k)
{
    const QTextBlock sample = prev->previewEdit->document()->findBlockByNumber(k * 4 + 2);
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
        QFontInfo(prev->previewEdit->document()->findBlockByNumber(2).begin().fragment().charFormat().font()).family(),
        "Duo Glyph Test");
    EXPECT_EQ(drawnStyle(prev, 0), "Regular");
    EXPECT_EQ(drawnStyle(prev, 1), "Bold");
}
