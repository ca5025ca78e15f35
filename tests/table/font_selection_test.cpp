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

// Compares the family asked for, which QFont keeps even when no such font is installed. Tests that
// need the font really drawn ask QFontInfo as well.
bool cellsUse(gv::table::TableWindow *form, const QString &family)
{
    for (gv::table::CharacterCell *cell : characterCells(form))
        if (cell->font().family() != family)
            return false;
    return true;
}

bool samplesUse(gv::table::TableWindow *form, const QString &family)
{
    for (QPlainTextEdit *box : charsetSampleBoxes(form))
        if (box->font().family() != family)
            return false;
    return true;
}

QImage cellImage(gv::table::CharacterCell *cell) { return cell->grab().toImage(); }

} // namespace

TEST(FontSelection, PickingFromTheFontListAppliesTheFamilyEverywhere)
{
    gv::table::TableWindow *form = shownTableWindow();
    const int row = itemIndexOf(fontList(form), QStringLiteral("DejaVu Serif"));
    ASSERT_GE(row, 0);
    clickEntry(fontList(form), row);
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(form->currentFontName(), QStringLiteral("DejaVu Serif"));
    // The caption of the list picked from turns white and the other black, so the pair shows which
    // list the current name came from.
    EXPECT_EQ(textColour(fontListCaption(form)), QColor(Qt::white));
    EXPECT_EQ(textColour(favouritesCaption(form)), QColor(Qt::black));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
    // QFontInfo reports the font Qt resolved, so this proves that the installed family is used and
    // not a substitute under its name.
    EXPECT_EQ(QFontInfo(characterCell(form, 34)->font()).family(), QStringLiteral("DejaVu Serif"));
    // Size, merging and the boxes' size stay as they were.
    EXPECT_EQ(characterCell(form, 34)->font().pixelSize(), 43);
    // With merging off, a character missing from the chosen font isn't borrowed from another one,
    // which would misrepresent what the font contains.
    EXPECT_TRUE(characterCell(form, 34)->font().styleStrategy() & QFont::NoFontMerging);
    EXPECT_EQ(ansiSample(form)->font().pixelSize(), 20);

    // The keyboard picks as well.
    QTest::keyClick(fontList(form), Qt::Key_Down);
    EXPECT_EQ(fontNameBar(form)->toPlainText(), fontList(form)->item(row + 1)->text());
}

TEST(FontSelection, PickingAFavouriteSwapsTheLabelColours)
{
    // Settings and favourites have to be on disk before the window is created, as it starts from
    // them.
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=-1\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "DejaVu Sans Mono\r\n");
    gv::table::TableWindow *form = shownTableWindow();
    EXPECT_EQ(textColour(fontListCaption(form)), QApplication::palette().color(QPalette::WindowText));
    clickEntry(favouritesList(form), 0);
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(textColour(fontListCaption(form)), QColor(Qt::black));
    EXPECT_EQ(textColour(favouritesCaption(form)), QColor(Qt::white));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Sans Mono")));
}

TEST(FontSelection, AHiddenTableKeepsItsFontUntilShown)
{
    gv::table::TableWindow *form = shownTableWindow();
    showHideTableAction(form)->trigger();
    ASSERT_FALSE(form->tableShown());
    EXPECT_TRUE(tableFrame(form)->isVisible());
    clickEntry(fontList(form), itemIndexOf(fontList(form), QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
    // A pick reaches the sample boxes at once, but the cells keep the start font while the table
    // is hidden. Showing the table then applies the current name to them, as the last check
    // proves.
    EXPECT_TRUE(cellsUse(form, drawnFamilyFor(QStringLiteral("MS Sans Serif"))));
    showHideTableAction(form)->trigger();
    EXPECT_TRUE(form->tableShown());
    EXPECT_TRUE(cellTable(form)->isVisible());
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, ANameTypedIntoTheBarTakesEffectAtTheNextSampleKeystroke)
{
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseClick(fontNameBar(form)->viewport(), Qt::LeftButton);
    QTest::keyClicks(fontNameBar(form), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("DejaVu Serif"));
    // Typing changes the name bar's text, while cells and samples still have the start font. The
    // keystroke in the sample edit below is what applies the name to both.
    EXPECT_TRUE(cellsUse(form, drawnFamilyFor(QStringLiteral("MS Sans Serif"))));
    EXPECT_TRUE(samplesUse(form, drawnFamilyFor(QStringLiteral("MS Sans Serif"))));
    QTest::mouseClick(sampleEdit(form)->viewport(), Qt::LeftButton);
    QTest::keyClick(sampleEdit(form), Qt::Key_X);
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, AnEmptyNameLeavesEveryFontAsItIs)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    fontNameBar(form)->setPlainText(QStringLiteral("DejaVu Serif"));
    form->applySelectedFont();
    // After this currentFontName() is empty, yet applySelectedFont() leaves the fonts alone, so
    // the cells and boxes keep the family from the first call.
    fontNameBar(form)->clear();
    form->applySelectedFont();
    EXPECT_TRUE(form->currentFontName().isEmpty());
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_TRUE(samplesUse(form, QStringLiteral("DejaVu Serif")));
}

TEST(FontSelection, AnUnknownNameIsAcceptedAndDrawnWithASubstitute)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    fontNameBar(form)->setPlainText(QStringLiteral("No Such Family Anywhere"));
    form->applySelectedFont();
    EXPECT_TRUE(cellsUse(form, QStringLiteral("No Such Family Anywhere")));
    // The requested name stays in the QFont, while QFontInfo names the font Qt falls back to. That
    // name depends on the machine, so the test asks just for a non-empty one.
    EXPECT_FALSE(QFontInfo(characterCell(form, 34)->font()).family().isEmpty());
}

TEST(FontSelection, SampleBoxesShowTheTextInTheirCharacterSets)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    const QString text = QString::fromUtf16(u"\u041F\u0440\u0438\u0432\u0435\u0442\nsecond line");
    sampleEdit(form)->setPlainText(text);
    const auto expected = gv::table::charsetSamples(text);
    const auto boxes = charsetSampleBoxes(form);
    for (size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->toPlainText(), expected[i]) << i;
    EXPECT_EQ(russianSample(form)->toPlainText(), text); // Russian reads it back whole, both lines
    // The Russian bytes are read as Western characters: П is 0xCF in Windows-1251, and 0xCF reads
    // as U+00CF, Ï. ASCII text and the line break come through unchanged.
    EXPECT_EQ(ansiSample(form)->toPlainText(),
              QString::fromUtf16(u"\u00CF\u00F0\u00E8\u00E2\u00E5\u00F2\nsecond line"));
}

TEST(FontSelection, AFamilyNameLongerThan31CharactersIsDrawnInItsOwnFont)
{
    const QString family = loadTestFont("long_name_glyph_test.ttf");
    // The name must exceed 31 characters, or the cut at the end would change nothing.
    ASSERT_GT(family.size(), 31);
    gv::table::TableWindow *form = gv::app::createTableWindow();
    fontNameBar(form)->setPlainText(family);
    form->applySelectedFont();
    EXPECT_EQ(characterCell(form, 34)->font().family(), family);
    EXPECT_EQ(QFontInfo(characterCell(form, 34)->font()).family(), family);
    EXPECT_EQ(QFontInfo(ansiSample(form)->font()).family(), family);
    // Cut to 31 characters the name would match nothing and draw another font.
    QFont cut = characterCell(form, 34)->font();
    // The copy keeps the cell's size and strategy, so a different resolved font can come from the
    // shortened name alone.
    cut.setFamily(family.left(31));
    EXPECT_NE(QFontInfo(cut).family(), family);
}

TEST(FontSelection, ASymbolFontShowsItsSymbolsInTheCellsAndTheSymbolBox)
{
    const QString family = loadTestFont("symbol_glyph_test.ttf");
    gv::table::TableWindow *form = shownTableWindow();
    fontNameBar(form)->setPlainText(family);
    // applySelectedFont() isn't called here: changing the sample text is what applies the name in
    // the bar, and the next check depends on it.
    sampleEdit(form)->setPlainText(QStringLiteral("AB"));
    ASSERT_EQ(QFontInfo(characterCell(form, 34)->font()).family(), family);

    // Glyph number 0 is a font's missing-glyph entry. QRawFont looks in this one font, with no
    // fallback to others, so a non-zero number proves the symbol font has the character.
    const QRawFont raw = QRawFont::fromFont(characterCell(form, 34)->font());
    for (int k : {1, 2, 34, 95, 129, 224}) {
        const auto glyphs = raw.glyphIndexesForString(gv::table::cells::cellText(k));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_NE(glyphs[0], 0u) << "cell " << k << " has no glyph of the symbol font";
    }
    // Codes the font has draw different glyphs; codes it lacks draw the same box.
    EXPECT_NE(cellImage(characterCell(form, 34)), cellImage(characterCell(form, 35))); // 0x41, 0x42
    EXPECT_EQ(cellImage(characterCell(form, 96)), cellImage(characterCell(form, 97))); // 0x7F, 0x80: missing

    const QRawFont symbolBox = QRawFont::fromFont(symbolSample(form)->font());
    for (quint32 glyph : symbolBox.glyphIndexesForString(symbolSample(form)->toPlainText()))
        EXPECT_NE(glyph, 0u);
}

TEST(FontSelection, DoubleClickOnTheFontListAddsANewFavouriteOnce)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=0\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "dejavu serif\n");
    gv::table::TableWindow *form = shownTableWindow();
    fontNameBar(form)->setPlainText(QStringLiteral("Before"));
    form->applySelectedFont();

    doubleClickEntry(fontList(form), itemIndexOf(fontList(form), QStringLiteral("DejaVu Serif")));
    // The stored "dejavu serif" matches "DejaVu Serif" without regard to case, so nothing is added
    // and the entry keeps its spelling.
    EXPECT_EQ(favouritesList(form)->entries(), QStringList{"dejavu serif"});
    doubleClickEntry(fontList(form), itemIndexOf(fontList(form), QStringLiteral("DejaVu Sans")));
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"dejavu serif", "DejaVu Sans"}));
    EXPECT_EQ(favouritesList(form)->selectedRow(), 0);

    // With no row selected there is no name to add, so calling the handler directly must leave the
    // two favourites as they are.
    fontList(form)->setSelectedRow(-1);
    form->onFontListDoubleClicked();
    EXPECT_EQ(favouritesList(form)->count(), 2);
}

TEST(FontSelection, DoubleClickOnAFavouriteRemovesTheFirstMatch)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=-1\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "A\nb\nB\nDejaVu Serif\n");
    gv::table::TableWindow *form = shownTableWindow();

    // The same name stands earlier: that one goes, the selection stays on "B".
    favouritesList(form)->setSelectedRow(2);
    // Row 2 is "B", whose first match without regard to case is "b" in row 1. Removing that row
    // moves "B" up to row 1, and the selected index has to follow.
    form->onFavouritesDoubleClicked();
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"A", "B", "DejaVu Serif"}));
    EXPECT_EQ(favouritesList(form)->selectedRow(), 1);

    // Row 2 is now "DejaVu Serif". The click picks it as the current font, then the double-click
    // removes it and leaves nothing selected.
    doubleClickEntry(favouritesList(form), 2);
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"A", "B"}));
    EXPECT_EQ(favouritesList(form)->selectedRow(), -1);
    // The removed family stays the current font.
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(cellsUse(form, QStringLiteral("DejaVu Serif")));
    EXPECT_EQ(textColour(favouritesCaption(form)), QColor(Qt::white));
}

TEST(FontSelection, DoubleClickOnAnEmptyFavouritesListDoesNothing)
{
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseDClick(favouritesList(form)->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(favouritesList(form)->count(), 0);
    EXPECT_EQ(favouritesList(form)->selectedRow(), -1);
}

TEST(FontSelection, SortingTheFavouritesOnceKeepsTheSelectedPosition)
{
    writeSettings("[Global]\nInstalled=Yes\n[GlyphVane]\nFavFontsPoz=0\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "zeta\nBeta\nalpha\n");
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseDClick(favouritesCaption(form), Qt::LeftButton);
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"alpha", "Beta", "zeta"}));
    // The selection holds its row and not its name: row 0 was "zeta" and is "alpha" after the
    // sort.
    EXPECT_EQ(favouritesList(form)->selectedRow(), 0);
    fontList(form)->setSelectedRow(itemIndexOf(fontList(form), QStringLiteral("DejaVu Sans")));
    form->onFontListDoubleClicked();
    // The list isn't kept sorted: the next favourite is appended after "zeta" and not put in its
    // alphabetical place.
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"alpha", "Beta", "zeta", "DejaVu Sans"}));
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
    // A default-constructed QLocale copies the current default, which is process-wide and so must
    // be put back at the end.
    const QLocale before;
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QLatin1String(c.locale)));
        // Both passes start from the same unsorted names, written as UTF-8. Destroying the windows
        // at the end of a pass lets the next one start afresh from the file under its own locale.
        writeFile(QStringLiteral("FavFonts.qgv"), QStringLiteral("Жук\nzeta\nÉcole\nАрфа\nalpha\n").toUtf8());
        gv::table::TableWindow *form = shownTableWindow();
        QTest::mouseDClick(favouritesCaption(form), Qt::LeftButton);
        EXPECT_EQ(favouritesList(form)->entries(), c.sorted) << c.locale;
        gv::app::destroyWindows();
    }
    QLocale::setDefault(before);
}

TEST(FontSelection, RefillingTheFontListShowsNewFamiliesAndSelectsNothing)
{
    gv::table::TableWindow *form = shownTableWindow();
    clickEntry(fontList(form), itemIndexOf(fontList(form), QStringLiteral("DejaVu Serif")));
    const QString path = testFontsDir() + QStringLiteral("/zzzz_glyph_test.ttf");
    gv::fonts::load(path);
    gv::fonts::notifyApplication();
    // Loading a font and notifying the application doesn't refill the list; the double-click on
    // its caption does.
    EXPECT_EQ(itemIndexOf(fontList(form), QStringLiteral("zzzz Glyph Test")), -1);
    QTest::mouseDClick(fontListCaption(form), Qt::LeftButton);
    EXPECT_GE(itemIndexOf(fontList(form), QStringLiteral("zzzz Glyph Test")), 0);
    EXPECT_EQ(itemIndexOf(fontList(form), QStringLiteral("Default")), -1);
    // The refill drops the selection but not the current name, so the bar and the caption's colour
    // stay as the earlier pick left them.
    EXPECT_EQ(fontList(form)->selectedRow(), -1);
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(textColour(fontListCaption(form)), QColor(Qt::white));
    // A font loaded here stays in the process until it is unloaded. The refill after that has to
    // drop the family from the list again.
    gv::fonts::unload(path);
    gv::fonts::notifyApplication();
    form->onFontListCaptionDoubleClicked();
    EXPECT_EQ(itemIndexOf(fontList(form), QStringLiteral("zzzz Glyph Test")), -1);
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
    const int ecole = itemIndexOf(fontList(form), QStringLiteral("École Glyph Test"));
    ASSERT_GE(ecole, 0);
    // É is U+00C9, above "z" in code order, so a plain comparison of codes would put this family
    // after "zzzz Glyph Test".
    EXPECT_LT(ecole, itemIndexOf(fontList(form), QStringLiteral("zzzz Glyph Test"))) << "É sorts with E, not after z";
    EXPECT_LT(itemIndexOf(fontList(form), QStringLiteral("DejaVu Serif")), ecole);
    // Loaded fonts and the default locale are shared by the whole process, so both are undone for
    // the tests that follow.
    for (const QString &path : paths)
        gv::fonts::unload(path);
    gv::fonts::notifyApplication();
    QLocale::setDefault(before);
}

TEST(FontSelection, ShowHideTwiceReturnsToTheStart)
{
    gv::table::TableWindow *form = shownTableWindow();
    // Taken before hiding, to compare with the layout after the table is shown again; visibility
    // alone wouldn't reveal a shifted or resized cell.
    const QRect last = characterCell(form, 224)->geometry();
    form->onShowHideTableTriggered();
    EXPECT_FALSE(cellTable(form)->isVisible());
    EXPECT_TRUE(tableFrame(form)->isVisible());
    form->onShowHideTableTriggered();
    EXPECT_TRUE(cellTable(form)->isVisible());
    EXPECT_EQ(characterCell(form, 224)->geometry(), last);
    // Writes the state to the settings, where two toggles must leave the table recorded as shown.
    form->storeStateAndQuit();
    EXPECT_TRUE(settingsText().contains(QStringLiteral("ShowTable=Yes")));
}
