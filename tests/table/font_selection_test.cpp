// Picking fonts, the six sample boxes and the favourites.
#include "tests/support/test_env.h"
#include "tests/table/table_test_support.h"

#include "platform/font_table.h"
#include "table/charset_samples.h"

#include <QApplication>
#include <QFontInfo>
#include <QRawFont>

using namespace gv::test;

namespace {

bool cellsUse(TForm1 *form, const QString &family)
{
    for (gv::CharacterCell *cell : form->Items)
        if (cell->font().family() != family)
            return false;
    return true;
}

bool samplesUse(TForm1 *form, const QString &family)
{
    for (QPlainTextEdit *box : form->sampleBoxes())
        if (box->font().family() != family)
            return false;
    return true;
}

QImage cellImage(gv::CharacterCell *cell) { return cell->grab().toImage(); }

} // namespace

TEST(FontSelection, PickingFromTheFontListAppliesTheFamilyEverywhere)
{
    TForm1 *form = shownForm1();
    const int row = itemIndexOf(form->ListBox1, QStringLiteral("DejaVu Serif"));
    ASSERT_GE(row, 0);
    clickEntry(form->ListBox1, row);
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(CurrentFontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(textColour(form->FontsList), QColor(Qt::white));
    EXPECT_EQ(textColour(form->FavFontsList), QColor(Qt::black));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(QFontInfo(form->Items[33]->font()).family(), QStringLiteral("DejaVu Serif"));
    // Size, merging and the boxes' size stay as they were.
    EXPECT_EQ(form->Items[33]->font().pixelSize(), 43);
    EXPECT_TRUE(form->Items[33]->font().styleStrategy() & QFont::NoFontMerging);
    EXPECT_EQ(form->Memo3->font().pixelSize(), 20);

    // The keyboard picks as well.
    QTest::keyClick(form->ListBox1, Qt::Key_Down);
    EXPECT_EQ(form->Memo1->toPlainText(), form->ListBox1->item(row + 1)->text());
}

TEST(FontSelection, PickingAFavouriteSwapsTheLabelColours)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=-1\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "DejaVu Sans Mono\r\n");
    TForm1 *form = shownForm1();
    EXPECT_EQ(textColour(form->FontsList), QApplication::palette().color(QPalette::WindowText));
    clickEntry(form->FavFonts, 0);
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(textColour(form->FontsList), QColor(Qt::black));
    EXPECT_EQ(textColour(form->FavFontsList), QColor(Qt::white));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Sans Mono")));
}

TEST(FontSelection, AHiddenTableKeepsItsFontUntilShown)
{
    TForm1 *form = shownForm1();
    form->Showhidetable1->trigger();
    ASSERT_FALSE(form->tableShown());
    EXPECT_TRUE(form->Shape1->isVisible());
    clickEntry(form->ListBox1, itemIndexOf(form->ListBox1, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("MS Sans Serif")));
    form->Showhidetable1->trigger();
    EXPECT_TRUE(form->tableShown());
    EXPECT_TRUE(form->ScrollBox1->isVisible());
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, ANameTypedIntoTheBarTakesEffectAtTheNextSampleKeystroke)
{
    TForm1 *form = shownForm1();
    QTest::mouseClick(form->Memo1->viewport(), Qt::LeftButton);
    QTest::keyClicks(form->Memo1, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("MS Sans Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("MS Sans Serif")));
    QTest::mouseClick(form->Memo2->viewport(), Qt::LeftButton);
    QTest::keyClick(form->Memo2, Qt::Key_X);
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, AnEmptyNameLeavesEveryFontAsItIs)
{
    TForm1 *form = gv::createForm1();
    form->Memo1->setPlainText(QStringLiteral("DejaVu Serif"));
    form->ApplySelectedFont();
    form->Memo1->clear();
    form->ApplySelectedFont();
    EXPECT_TRUE(CurrentFontName.isEmpty());
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, AnUnknownNameIsAcceptedAndDrawnWithASubstitute)
{
    TForm1 *form = gv::createForm1();
    form->Memo1->setPlainText(QStringLiteral("No Such Family Anywhere"));
    form->ApplySelectedFont();
    EXPECT_TRUE(cellsUse(form, QStringLiteral("No Such Family Anywhere")));
    EXPECT_FALSE(QFontInfo(form->Items[33]->font()).family().isEmpty());
}

TEST(FontSelection, SampleBoxesShowTheTextInTheirCharacterSets)
{
    TForm1 *form = gv::createForm1();
    const QString text = QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442\nsecond line");
    form->Memo2->setPlainText(text);
    const auto expected = gv::charsetSamples(text);
    const auto boxes = form->sampleBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->toPlainText(), expected[i]) << i;
    EXPECT_EQ(form->Memo7->toPlainText(), text); // Russian reads it back whole, both lines
    EXPECT_EQ(form->Memo3->toPlainText(), QString::fromUtf16(u"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2\nsecond line"));
}

TEST(FontSelection, AFamilyNameLongerThan31CharactersIsDrawnInItsOwnFont)
{
    const QString family = loadTestFont("long_name_glyph_test.ttf");
    ASSERT_GT(family.size(), 31);
    TForm1 *form = gv::createForm1();
    form->Memo1->setPlainText(family);
    form->ApplySelectedFont();
    EXPECT_EQ(form->Items[33]->font().family(), family);
    EXPECT_EQ(QFontInfo(form->Items[33]->font()).family(), family);
    EXPECT_EQ(QFontInfo(form->Memo3->font()).family(), family);
    // Cut to 31 characters the name would match nothing and draw another font.
    QFont cut = form->Items[33]->font();
    cut.setFamily(family.left(31));
    EXPECT_NE(QFontInfo(cut).family(), family);
}

TEST(FontSelection, ASymbolFontShowsItsSymbolsInTheCellsAndTheSymbolBox)
{
    const QString family = loadTestFont("symbol_glyph_test.ttf");
    TForm1 *form = shownForm1();
    form->Memo1->setPlainText(family);
    form->Memo2->setPlainText(QStringLiteral("AB"));
    ASSERT_EQ(QFontInfo(form->Items[33]->font()).family(), family);

    const QRawFont raw = QRawFont::fromFont(form->Items[33]->font());
    for (int k : {1, 2, 34, 95, 129, 224}) {
        const auto glyphs = raw.glyphIndexesForString(gv::cells::cellText(k));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_NE(glyphs[0], 0u) << "cell " << k << " has no glyph of the symbol font";
    }
    // Codes the font has draw different glyphs; codes it lacks draw the same box.
    EXPECT_NE(cellImage(form->Items[33]), cellImage(form->Items[34]));  // 0x41, 0x42
    EXPECT_EQ(cellImage(form->Items[95]), cellImage(form->Items[96]));  // 0x7F, 0x80: missing

    const QRawFont symbolBox = QRawFont::fromFont(form->Memo6->font());
    for (quint32 glyph : symbolBox.glyphIndexesForString(form->Memo6->toPlainText()))
        EXPECT_NE(glyph, 0u);
}

TEST(FontSelection, DoubleClickOnTheFontListAddsANewFavouriteOnce)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=0\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "dejavu serif\n");
    TForm1 *form = shownForm1();
    form->Memo1->setPlainText(QStringLiteral("Before"));
    form->ApplySelectedFont();

    doubleClickEntry(form->ListBox1, itemIndexOf(form->ListBox1, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(form->FavFonts->entries(), QStringList{"dejavu serif"});
    doubleClickEntry(form->ListBox1, itemIndexOf(form->ListBox1, QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"dejavu serif", "DejaVu Sans"}));
    EXPECT_EQ(form->FavFonts->itemIndex(), 0);

    form->ListBox1->setItemIndex(-1);
    form->ListBox1DblClick();
    EXPECT_EQ(form->FavFonts->count(), 2);
}

TEST(FontSelection, DoubleClickOnAFavouriteRemovesTheFirstMatch)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=-1\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "A\nb\nB\nDejaVu Serif\n");
    TForm1 *form = shownForm1();

    // The same name stands earlier: that one goes, the selection stays on "B".
    form->FavFonts->setItemIndex(2);
    form->FavFontsDblClick();
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"A", "B", "DejaVu Serif"}));
    EXPECT_EQ(form->FavFonts->itemIndex(), 1);

    doubleClickEntry(form->FavFonts, 2);
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"A", "B"}));
    EXPECT_EQ(form->FavFonts->itemIndex(), -1);
    // The removed family stays the current font.
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(textColour(form->FavFontsList), QColor(Qt::white));
}

TEST(FontSelection, DoubleClickOnAnEmptyFavouritesListDoesNothing)
{
    TForm1 *form = shownForm1();
    QTest::mouseDClick(form->FavFonts->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(form->FavFonts->count(), 0);
    EXPECT_EQ(form->FavFonts->itemIndex(), -1);
}

TEST(FontSelection, SortingTheFavouritesOnceKeepsTheSelectedPosition)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=0\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "zeta\nBeta\nalpha\n");
    TForm1 *form = shownForm1();
    QTest::mouseDClick(form->FavFontsList, Qt::LeftButton);
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"alpha", "Beta", "zeta"}));
    EXPECT_EQ(form->FavFonts->itemIndex(), 0);
    form->ListBox1->setItemIndex(itemIndexOf(form->ListBox1, QStringLiteral("DejaVu Sans")));
    form->ListBox1DblClick();
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"alpha", "Beta", "zeta", "DejaVu Sans"}));
}

TEST(FontSelection, RefillingTheFontListShowsNewFamiliesAndSelectsNothing)
{
    TForm1 *form = shownForm1();
    clickEntry(form->ListBox1, itemIndexOf(form->ListBox1, QStringLiteral("DejaVu Serif")));
    const QString path = testFontsDir() + QStringLiteral("/zzzz_glyph_test.ttf");
    gv::fonts::load(path);
    gv::fonts::notifyApplication();
    EXPECT_EQ(itemIndexOf(form->ListBox1, QStringLiteral("zzzz Glyph Test")), -1);
    QTest::mouseDClick(form->FontsList, Qt::LeftButton);
    EXPECT_GE(itemIndexOf(form->ListBox1, QStringLiteral("zzzz Glyph Test")), 0);
    EXPECT_EQ(itemIndexOf(form->ListBox1, QStringLiteral("Default")), -1);
    EXPECT_EQ(form->ListBox1->itemIndex(), -1);
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(textColour(form->FontsList), QColor(Qt::white));
    gv::fonts::unload(path);
    gv::fonts::notifyApplication();
    form->FontsListDblClick();
    EXPECT_EQ(itemIndexOf(form->ListBox1, QStringLiteral("zzzz Glyph Test")), -1);
}

TEST(FontSelection, ShowHideTwiceReturnsToTheStart)
{
    TForm1 *form = shownForm1();
    const QRect last = form->Items[223]->geometry();
    form->Showhidetable1Click();
    EXPECT_FALSE(form->ScrollBox1->isVisible());
    EXPECT_TRUE(form->Shape1->isVisible());
    form->Showhidetable1Click();
    EXPECT_TRUE(form->ScrollBox1->isVisible());
    EXPECT_EQ(form->Items[223]->geometry(), last);
    form->FormClose();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("ShowTable=Yes")));
}
