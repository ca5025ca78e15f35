// Picking fonts, the six sample boxes and the favourites.
#include "tests/support/test_env.h"
#include "tests/table/table_test_support.h"

#include "platform/font_table.h"
#include "table/charset_samples.h"

#include <QApplication>
#include <QFontInfo>
#include <QRawFont>

using namespace gv::table;

using namespace gv::test;

namespace {

bool cellsUse(gv::table::TableWindow *form, const QString &family)
{
    for (gv::table::CharacterCell *cell : form->characterCells)
        if (cell->font().family() != family)
            return false;
    return true;
}

bool samplesUse(gv::table::TableWindow *form, const QString &family)
{
    for (QPlainTextEdit *box : form->charsetSampleBoxes())
        if (box->font().family() != family)
            return false;
    return true;
}

QImage cellImage(gv::table::CharacterCell *cell) { return cell->grab().toImage(); }

} // namespace

TEST(FontSelection, PickingFromTheFontListAppliesTheFamilyEverywhere)
{
    gv::table::TableWindow *form = shownTableWindow();
    const int row = itemIndexOf(form->fontList, QStringLiteral("DejaVu Serif"));
    ASSERT_GE(row, 0);
    clickEntry(form->fontList, row);
    EXPECT_EQ(form->fontNameBar->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->currentFontName(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(textColour(form->fontListCaption), QColor(Qt::white));
    EXPECT_EQ(textColour(form->favouritesCaption), QColor(Qt::black));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(QFontInfo(form->characterCells[33]->font()).family(), QStringLiteral("DejaVu Serif"));
    // Size, merging and the boxes' size stay as they were.
    EXPECT_EQ(form->characterCells[33]->font().pixelSize(), 43);
    EXPECT_TRUE(form->characterCells[33]->font().styleStrategy() & QFont::NoFontMerging);
    EXPECT_EQ(form->ansiSample->font().pixelSize(), 20);

    // The keyboard picks as well.
    QTest::keyClick(form->fontList, Qt::Key_Down);
    EXPECT_EQ(form->fontNameBar->toPlainText(), form->fontList->item(row + 1)->text());
}

TEST(FontSelection, PickingAFavouriteSwapsTheLabelColours)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=-1\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "DejaVu Sans Mono\r\n");
    gv::table::TableWindow *form = shownTableWindow();
    EXPECT_EQ(textColour(form->fontListCaption), QApplication::palette().color(QPalette::WindowText));
    clickEntry(form->favouritesList, 0);
    EXPECT_EQ(form->fontNameBar->toPlainText(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(textColour(form->fontListCaption), QColor(Qt::black));
    EXPECT_EQ(textColour(form->favouritesCaption), QColor(Qt::white));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Sans Mono")));
}

TEST(FontSelection, AHiddenTableKeepsItsFontUntilShown)
{
    gv::table::TableWindow *form = shownTableWindow();
    form->showHideTableAction->trigger();
    ASSERT_FALSE(form->tableShown());
    EXPECT_TRUE(form->tableFrame->isVisible());
    clickEntry(form->fontList, itemIndexOf(form->fontList, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(cellsUse(form, drawnFamilyFor(QStringLiteral("MS Sans Serif"))));
    form->showHideTableAction->trigger();
    EXPECT_TRUE(form->tableShown());
    EXPECT_TRUE(form->cellTable->isVisible());
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, ANameTypedIntoTheBarTakesEffectAtTheNextSampleKeystroke)
{
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseClick(form->fontNameBar->viewport(), Qt::LeftButton);
    QTest::keyClicks(form->fontNameBar, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->fontNameBar->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(cellsUse(form, drawnFamilyFor(QStringLiteral("MS Sans Serif"))));
    EXPECT_TRUE(samplesUse(form, drawnFamilyFor(QStringLiteral("MS Sans Serif"))));
    QTest::mouseClick(form->sampleEdit->viewport(), Qt::LeftButton);
    QTest::keyClick(form->sampleEdit, Qt::Key_X);
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, AnEmptyNameLeavesEveryFontAsItIs)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->fontNameBar->setPlainText(QStringLiteral("DejaVu Serif"));
    form->applySelectedFont();
    form->fontNameBar->clear();
    form->applySelectedFont();
    EXPECT_TRUE(form->currentFontName().isEmpty());
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, AnUnknownNameIsAcceptedAndDrawnWithASubstitute)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->fontNameBar->setPlainText(QStringLiteral("No Such Family Anywhere"));
    form->applySelectedFont();
    EXPECT_TRUE(cellsUse(form, QStringLiteral("No Such Family Anywhere")));
    EXPECT_FALSE(QFontInfo(form->characterCells[33]->font()).family().isEmpty());
}

TEST(FontSelection, SampleBoxesShowTheTextInTheirCharacterSets)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    const QString text = QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442\nsecond line");
    form->sampleEdit->setPlainText(text);
    const auto expected = gv::table::charsetSamples(text);
    const auto boxes = form->charsetSampleBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->toPlainText(), expected[i]) << i;
    EXPECT_EQ(form->russianSample->toPlainText(), text); // Russian reads it back whole, both lines
    EXPECT_EQ(form->ansiSample->toPlainText(),
              QString::fromUtf16(u"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2\nsecond line"));
}

TEST(FontSelection, AFamilyNameLongerThan31CharactersIsDrawnInItsOwnFont)
{
    const QString family = loadTestFont("long_name_glyph_test.ttf");
    ASSERT_GT(family.size(), 31);
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->fontNameBar->setPlainText(family);
    form->applySelectedFont();
    EXPECT_EQ(form->characterCells[33]->font().family(), family);
    EXPECT_EQ(QFontInfo(form->characterCells[33]->font()).family(), family);
    EXPECT_EQ(QFontInfo(form->ansiSample->font()).family(), family);
    // Cut to 31 characters the name would match nothing and draw another font.
    QFont cut = form->characterCells[33]->font();
    cut.setFamily(family.left(31));
    EXPECT_NE(QFontInfo(cut).family(), family);
}

TEST(FontSelection, ASymbolFontShowsItsSymbolsInTheCellsAndTheSymbolBox)
{
    const QString family = loadTestFont("symbol_glyph_test.ttf");
    gv::table::TableWindow *form = shownTableWindow();
    form->fontNameBar->setPlainText(family);
    form->sampleEdit->setPlainText(QStringLiteral("AB"));
    ASSERT_EQ(QFontInfo(form->characterCells[33]->font()).family(), family);

    const QRawFont raw = QRawFont::fromFont(form->characterCells[33]->font());
    for (int k : {1, 2, 34, 95, 129, 224}) {
        const auto glyphs = raw.glyphIndexesForString(gv::table::cells::cellText(k));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_NE(glyphs[0], 0u) << "cell " << k << " has no glyph of the symbol font";
    }
    // Codes the font has draw different glyphs; codes it lacks draw the same box.
    EXPECT_NE(cellImage(form->characterCells[33]), cellImage(form->characterCells[34])); // 0x41, 0x42
    EXPECT_EQ(cellImage(form->characterCells[95]), cellImage(form->characterCells[96])); // 0x7F, 0x80: missing

    const QRawFont symbolBox = QRawFont::fromFont(form->symbolSample->font());
    for (quint32 glyph : symbolBox.glyphIndexesForString(form->symbolSample->toPlainText()))
        EXPECT_NE(glyph, 0u);
}

TEST(FontSelection, DoubleClickOnTheFontListAddsANewFavouriteOnce)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=0\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "dejavu serif\n");
    gv::table::TableWindow *form = shownTableWindow();
    form->fontNameBar->setPlainText(QStringLiteral("Before"));
    form->applySelectedFont();

    doubleClickEntry(form->fontList, itemIndexOf(form->fontList, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(form->favouritesList->entries(), QStringList{"dejavu serif"});
    doubleClickEntry(form->fontList, itemIndexOf(form->fontList, QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(form->favouritesList->entries(), (QStringList{"dejavu serif", "DejaVu Sans"}));
    EXPECT_EQ(form->favouritesList->selectedRow(), 0);

    form->fontList->setSelectedRow(-1);
    form->onFontListDoubleClicked();
    EXPECT_EQ(form->favouritesList->count(), 2);
}

TEST(FontSelection, DoubleClickOnAFavouriteRemovesTheFirstMatch)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=-1\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "A\nb\nB\nDejaVu Serif\n");
    gv::table::TableWindow *form = shownTableWindow();

    // The same name stands earlier: that one goes, the selection stays on "B".
    form->favouritesList->setSelectedRow(2);
    form->onFavouritesDoubleClicked();
    EXPECT_EQ(form->favouritesList->entries(), (QStringList{"A", "B", "DejaVu Serif"}));
    EXPECT_EQ(form->favouritesList->selectedRow(), 1);

    doubleClickEntry(form->favouritesList, 2);
    EXPECT_EQ(form->favouritesList->entries(), (QStringList{"A", "B"}));
    EXPECT_EQ(form->favouritesList->selectedRow(), -1);
    // The removed family stays the current font.
    EXPECT_EQ(form->fontNameBar->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(textColour(form->favouritesCaption), QColor(Qt::white));
}

TEST(FontSelection, DoubleClickOnAnEmptyFavouritesListDoesNothing)
{
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseDClick(form->favouritesList->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(form->favouritesList->count(), 0);
    EXPECT_EQ(form->favouritesList->selectedRow(), -1);
}

TEST(FontSelection, SortingTheFavouritesOnceKeepsTheSelectedPosition)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=0\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "zeta\nBeta\nalpha\n");
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseDClick(form->favouritesCaption, Qt::LeftButton);
    EXPECT_EQ(form->favouritesList->entries(), (QStringList{"alpha", "Beta", "zeta"}));
    EXPECT_EQ(form->favouritesList->selectedRow(), 0);
    form->fontList->setSelectedRow(itemIndexOf(form->fontList, QStringLiteral("DejaVu Sans")));
    form->onFontListDoubleClicked();
    EXPECT_EQ(form->favouritesList->entries(), (QStringList{"alpha", "Beta", "zeta", "DejaVu Sans"}));
}

TEST(FontSelection, SortingTheFavouritesFollowsTheUsersAlphabet)
{
    const struct {
        const char *locale;
        QStringList sorted;
    } cases[] = {
        {"en_US", {"alpha", "École", "zeta", "Арфа", "Жук"}},
        {"ru_RU", {"Арфа", "Жук", "alpha", "École", "zeta"}},
    };
    const QLocale before;
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        writeFile(QStringLiteral("FavFonts.qgv"), QStringLiteral("Жук\nzeta\nÉcole\nАрфа\nalpha\n").toUtf8());
        gv::table::TableWindow *form = shownTableWindow();
        QTest::mouseDClick(form->favouritesCaption, Qt::LeftButton);
        EXPECT_EQ(form->favouritesList->entries(), c.sorted) << c.locale;
        gv::app::destroyWindows();
    }
    QLocale::setDefault(before);
}

TEST(FontSelection, RefillingTheFontListShowsNewFamiliesAndSelectsNothing)
{
    gv::table::TableWindow *form = shownTableWindow();
    clickEntry(form->fontList, itemIndexOf(form->fontList, QStringLiteral("DejaVu Serif")));
    const QString path = testFontsDir() + QStringLiteral("/zzzz_glyph_test.ttf");
    gv::fonts::load(path);
    gv::fonts::notifyApplication();
    EXPECT_EQ(itemIndexOf(form->fontList, QStringLiteral("zzzz Glyph Test")), -1);
    QTest::mouseDClick(form->fontListCaption, Qt::LeftButton);
    EXPECT_GE(itemIndexOf(form->fontList, QStringLiteral("zzzz Glyph Test")), 0);
    EXPECT_EQ(itemIndexOf(form->fontList, QStringLiteral("Default")), -1);
    EXPECT_EQ(form->fontList->selectedRow(), -1);
    EXPECT_EQ(form->fontNameBar->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(textColour(form->fontListCaption), QColor(Qt::white));
    gv::fonts::unload(path);
    gv::fonts::notifyApplication();
    form->onFontListCaptionDoubleClicked();
    EXPECT_EQ(itemIndexOf(form->fontList, QStringLiteral("zzzz Glyph Test")), -1);
}

TEST(FontSelection, TheFontListIsInTheUsersAlphabet)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    gv::table::TableWindow *form = shownTableWindow();
    const QStringList paths = {testFontsDir() + QStringLiteral("/zzzz_glyph_test.ttf"),
                               testFontsDir() + QStringLiteral("/ecole_glyph_test.ttf")};
    for (const QString &path : paths)
        gv::fonts::load(path);
    gv::fonts::notifyApplication();
    form->onFontListCaptionDoubleClicked();
    const int ecole = itemIndexOf(form->fontList, QStringLiteral("École Glyph Test"));
    ASSERT_GE(ecole, 0);
    EXPECT_LT(ecole, itemIndexOf(form->fontList, QStringLiteral("zzzz Glyph Test"))) << "É sorts with E, not after z";
    EXPECT_LT(itemIndexOf(form->fontList, QStringLiteral("DejaVu Serif")), ecole);
    for (const QString &path : paths)
        gv::fonts::unload(path);
    gv::fonts::notifyApplication();
    QLocale::setDefault(before);
}

TEST(FontSelection, ShowHideTwiceReturnsToTheStart)
{
    gv::table::TableWindow *form = shownTableWindow();
    const QRect last = form->characterCells[223]->geometry();
    form->onShowHideTableTriggered();
    EXPECT_FALSE(form->cellTable->isVisible());
    EXPECT_TRUE(form->tableFrame->isVisible());
    form->onShowHideTableTriggered();
    EXPECT_TRUE(form->cellTable->isVisible());
    EXPECT_EQ(form->characterCells[223]->geometry(), last);
    form->storeStateAndQuit();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("ShowTable=Yes")));
}
