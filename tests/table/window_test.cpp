// The character-table window's controls, creation and close.
#include "tests/table/table_test_support.h"

#include "links/portal_links.h"
#include "platform/font_table.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "table/cell_layout.h"
#include "table/font_lists.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>

using namespace gv::table;

using namespace gv::test;

namespace {

// Searches the whole tree below the form by object name. A missing child is reported here under
// its name, and the null pointer still goes back to the caller.
QWidget *child(gv::table::TableWindow *form, const char *name)
{
    auto *w = form->findChild<QWidget *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// "Key=Value" lines of the settings file in their order, section lines as "[Name]".
QStringList settingsLines()
{
    // The settings file ends its lines with CR LF, so the split leaves an empty piece after the
    // last one, which is dropped. An empty file therefore gives an empty list.
    QStringList lines = settingsText().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Takes the text before the first equals sign. A line without one, such as "[Global]", comes
// through whole, so section lines keep their place among the keys.
QStringList keysOf(const QStringList &lines)
{
    QStringList keys;
    for (const QString &line : lines)
        keys << line.section(QLatin1Char('='), 0, 0);
    return keys;
}

// The equals sign is part of the match and the search is anchored at the line start, so "FontsPoz"
// does not find "FavFontsPoz". Sections are ignored and the first match wins. The "<absent>"
// result keeps a missing key apart from one with an empty value, such as ActiveFont.
QString valueOf(const QStringList &lines, const QString &key)
{
    for (const QString &line : lines)
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QStringLiteral("<absent>");
}

} // namespace

TEST(TableWindow, ControlsStandWhereTheLayoutPutsThem)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quillmere Glyph Vane (V2)"));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(form->minimumSize(), QSize(679, 586));
    EXPECT_EQ(form->maximumSize(), QSize(679, 586));
    const struct {
        const char *name;
        QRect rect;
    } fixed[] = {
        {"titleBand", {0, 0, 679, 68}},
        {"fontNameBar", {0, 69, 681, 25}},
        {"tableFrame", {1, 99, 329, 456}},
        {"cellTable", {1, 98, 328, 456}},
        {"fontList", {337, 112, 164, 152}},
        {"favouritesList", {514, 112, 164, 152}},
        {"sampleEdit", {386, 268, 293, 23}},
        {"ansiSample", {386, 296, 293, 31}},
        {"macSample", {386, 328, 293, 31}},
        {"oemSample", {386, 360, 293, 31}},
        {"symbolSample", {386, 392, 293, 31}},
        {"russianSample", {386, 424, 293, 31}},
        {"defaultCharsetSample", {386, 456, 293, 31}},
        {"optionsGroup", {337, 490, 343, 64}},
        {"fontSizeCaption", {353, 505, 68, 20}},
        {"fontSizeBar", {426, 505, 219, 16}},
        {"fontSizeValue", {647, 506, 28, 20}},
        {"cellSizeCaption", {353, 529, 65, 20}},
        {"cellSizeBar", {426, 529, 219, 16}},
        {"cellSizeValue", {647, 531, 28, 20}},
        {"installFontsButton", {2, 560, 72, 25}},
    };
    // Geometry is relative to the widget's parent. The name is streamed so that a failure tells
    // which row of the table was wrong.
    for (const auto &c : fixed)
        EXPECT_EQ(child(form, c.name)->geometry(), c.rect) << c.name;

    // Labels size themselves to their text; their places are fixed.
    const struct {
        const char *name;
        QPoint at;
        const char *text;
        int pixels;
    } labels[] = {
        {"fontListCaption", {338, 98}, "Fonts List", 11},
        {"favouritesCaption", {515, 98}, "Fav. Fonts List", 11},
        {"sampleCaption", {342, 275}, "Sample", 11},
        {"ansiCaption", {342, 313}, "ANSI", 11},
        {"macCaption", {342, 345}, "Mac", 11},
        {"oemCaption", {342, 377}, "OEM", 11},
        {"symbolCaption", {342, 409}, "Symbol", 11},
        {"russianCaption", {342, 441}, "Rus", 11},
        {"defaultCharsetCaption", {342, 473}, "Default", 11},
        {"fontSizeCaption", {353, 505}, "Font Size", 13},
        {"cellSizeCaption", {353, 529}, "Cell Size", 13},
    };
    for (const auto &l : labels) {
        // The cast gives null for a child that is not a label, hence the ASSERT before the pointer
        // is used.
        auto *label = qobject_cast<QLabel *>(child(form, l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->pos(), l.at) << l.name;
        EXPECT_EQ(label->text(), QLatin1String(l.text));
        EXPECT_EQ(label->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif"))) << l.name;
        EXPECT_EQ(label->font().pixelSize(), l.pixels) << l.name;
        EXPECT_TRUE(label->font().bold()) << l.name;
    }
    for (const char *name :
         {"ansiCaption", "macCaption", "oemCaption", "symbolCaption", "russianCaption", "defaultCharsetCaption"})
        EXPECT_EQ(textColour(child(form, name)), QColor(88, 88, 88)) << name;

    EXPECT_EQ(titleBand(form)->palette().color(QPalette::Window), QColor(62, 0, 62));
    // A plain widget paints its palette's window colour only when it fills its background; without
    // this flag the colour checked above would be set but not seen.
    EXPECT_TRUE(titleBand(form)->autoFillBackground());
    EXPECT_EQ(fontNameBar(form)->palette().color(QPalette::Base), QColor(0, 94, 0));
    EXPECT_EQ(fontNameBar(form)->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(fontNameBar(form)->font().pixelSize(), 16);
    EXPECT_TRUE(fontNameBar(form)->font().bold());
    EXPECT_EQ(sampleEdit(form)->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(sampleEdit(form)->font().pixelSize(), 11);
    for (QPlainTextEdit *box : charsetSampleBoxes(form)) {
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(218, 218, 218)) << box->objectName().toStdString();
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(box->font().pixelSize(), 20);
        EXPECT_EQ(box->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif")));
    }
    EXPECT_EQ(qobject_cast<QGroupBox *>(child(form, "optionsGroup"))->title(), QStringLiteral("Options"));
    EXPECT_EQ(installFontsButton(form)->text(), QStringLiteral("Install Fonts"));
    // The mask drops the vertical bits, so the check holds whatever the vertical alignment is.
    EXPECT_EQ(fontSizeValue(form)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(cellSizeValue(form)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    // The start values 32 and 50 are also the defaults that the first-run and restore tests
    // expect. A page step is 2 font sizes but 20 cell sizes.
    const struct {
        QScrollBar *bar;
        int maximum, page, value;
    } bars[] = {{fontSizeBar(form), 250, 2, 32}, {cellSizeBar(form), 295, 20, 50}};
    for (const auto &b : bars) {
        EXPECT_EQ(b.bar->minimum(), 0);
        EXPECT_EQ(b.bar->maximum(), b.maximum);
        EXPECT_EQ(b.bar->singleStep(), 1);
        EXPECT_EQ(b.bar->pageStep(), b.page);
        EXPECT_EQ(b.bar->value(), b.value);
        // Only the Tab bit is tested; the bars may still take focus in another way.
        EXPECT_FALSE(b.bar->focusPolicy() & Qt::TabFocus);
    }
    EXPECT_EQ(cellTable(form)->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The character table covers the frame that shows while it is hidden.
    const QObjectList order = form->children();
    // Siblings are stacked in the order of the children list, the later ones on top. Were the
    // frame behind the table in this list, it would cover the visible cells.
    EXPECT_LT(order.indexOf(tableFrame(form)), order.indexOf(cellTable(form)));

    // The size is asserted first because the checks below index the list up to 2.
    ASSERT_EQ(contextMenu(form)->actions().size(), 3);
    EXPECT_EQ(contextMenu(form)->actions()[0], showHideTableAction(form));
    EXPECT_EQ(showHideTableAction(form)->text(), QStringLiteral("Show/hide table"));
    EXPECT_EQ(showHideTableAction(form)->objectName(), QStringLiteral("showHideTableAction"));
    EXPECT_EQ(generateHtmlTableAction(form)->text(), QStringLiteral("Generate HTML table"));
    EXPECT_EQ(generateHtmlTableAction(form)->objectName(), QStringLiteral("generateHtmlTableAction"));
    EXPECT_EQ(contextMenu(form)->actions()[2], fontDetailsAction(form));
    EXPECT_EQ(fontDetailsAction(form)->text(), QStringLiteral("Font Details..."));
    EXPECT_EQ(fontDetailsAction(form)->objectName(), QStringLiteral("fontDetailsAction"));
}

// Tab order is checked by really walking it, and the widgets left out are checked by their focus
// policy as well.
TEST(TableWindow, TabVisitsTheListsTheSampleBoxAndTheButtonOnly)
{
    // The window has to be active, as QApplication has no focus widget without an active window.
    gv::table::TableWindow *form = shownTableWindow();
    EXPECT_EQ(QApplication::focusWidget(), fontList(form));
    QStringList visited;
    // There are four stops, so the fourth press returns to the font list and the fifth shows that
    // the round starts again.
    for (int i = 0; i < 5; ++i) {
        // The key goes to whichever widget has the focus at that moment. If the sample box took
        // Tab as text, its name would appear twice in the list and the comparison would fail.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited,
              (QStringList{"favouritesList", "sampleEdit", "installFontsButton", "fontList", "favouritesList"}));
    for (QWidget *w : std::initializer_list<QWidget *>{fontNameBar(form), ansiSample(form), defaultCharsetSample(form),
                                                       characterCell(form, 1), characterCell(form, 2)})
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
}

TEST(TableWindow, CellsShowTheirCharactersWithHints)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // One cell for each character code from 32 to 255, which makes 224.
    EXPECT_EQ(form->findChildren<gv::table::CharacterCell *>().size(), 224);
    for (int k = 1; k <= 224; ++k) {
        gv::table::CharacterCell *cell = characterCell(form, k);
        // Cells count from 1 and cell k shows code 31 + k: cell 1 is the space (32), cell 34 is
        // "A" (65) and cell 224 is code 255. The other tests pick their cells by this rule.
        EXPECT_EQ(cell->text(), QString(QChar(31 + k))) << k;
        EXPECT_EQ(cell->toolTip(), gv::table::cells::cellHint(k)) << k;
        // Cell 2, the exclamation mark, is the one cell that can be edited.
        EXPECT_EQ(cell->isReadOnly(), k != 2) << k;
        EXPECT_EQ(cell->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(cell->alignment(), Qt::AlignCenter);
        EXPECT_EQ(cell->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif")));
        // The default size is 32 points, which at 96 dots per inch is 42.67 pixels, rounded to 43.
        EXPECT_EQ(cell->font().pixelSize(), 43);
        // Without this strategy Qt may draw a character the font lacks with a glyph from another
        // font, and the table would show characters the font does not have.
        EXPECT_EQ(cell->font().styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
        EXPECT_FALSE(cell->font().bold() || cell->font().italic() || cell->font().underline());
        // The cells are children of the scrolled content, not of the table itself, so their
        // geometry is in content coordinates and does not change with scrolling.
        EXPECT_EQ(cell->parentWidget(), cellTable(form)->content());
    }
    // These two literals pin the wording of the hint, which the loop only compares with cellHint's
    // own result.
    EXPECT_EQ(characterCell(form, 1)->toolTip(), QStringLiteral("\" Space \", #32"));
    EXPECT_EQ(characterCell(form, 34)->toolTip(), QStringLiteral("\" A \", #65"));
}

// By default Qt shows tool tips only in the active window. This test makes another window active
// and expects the hint all the same.
TEST(TableWindow, HintsShowWhileAnotherWindowIsActive)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->show();
    QWidget other;
    // Placed to the right of the form, so that it does not lie over the cell the pointer moves to.
    other.setGeometry(form->frameGeometry().right() + 40, 0, 100, 100);
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // Without this the test could pass on an active form and prove nothing.
    ASSERT_FALSE(form->isActiveWindow());
    gv::table::CharacterCell *cell = characterCell(form, 34);
    // Through the window system, as a real pointer moves, with no button
    // held (an earlier test's double-click leaves QTest's button down).
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, QPoint(1, 1));
    // The move is sent to the native window, so Qt itself finds the cell under the pointer. The
    // cell's centre is therefore mapped to the form's coordinates first.
    QTest::mouseMove(form->windowHandle(), cell->mapTo(form, cell->rect().center()));
    // A tool tip comes up after a delay, so the test waits for it, for 3 seconds at the longest.
    EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("\" A \", #65"));
    // The tip is a window of its own and could otherwise stay up into the next test.
    QToolTip::hideText();
}

TEST(TableWindow, OnlyTheExclamationCellTakesTypingAndNoCellTakesEnter)
{
    gv::table::TableWindow *form = shownTableWindow();
    gv::table::CharacterCell *bang = characterCell(form, 2);
    QTest::mouseClick(bang, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), bang);
    // End puts the cursor behind the "!" wherever the click set it, so the typed letters must give
    // "!xy".
    QTest::keyClick(bang, Qt::Key_End);
    QTest::keyClicks(bang, QStringLiteral("xy"));
    // Return is the main key and Enter the one on the keypad. Neither may add anything to the
    // text.
    QTest::keyClick(bang, Qt::Key_Return);
    QTest::keyClick(bang, Qt::Key_Enter);
    EXPECT_EQ(bang->text(), QStringLiteral("!xy"));

    gv::table::CharacterCell *a = characterCell(form, 34);
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), a);
    // Typing and both erasing keys are tried, since a read-only cell has to refuse removal as well
    // as input.
    QTest::keyClicks(a, QStringLiteral("zz"));
    QTest::keyClick(a, Qt::Key_Delete);
    QTest::keyClick(a, Qt::Key_Backspace);
    EXPECT_EQ(a->text(), QStringLiteral("A"));
    // Being read-only must not stop the user from selecting the character and copying it.
    QTest::keyClick(a, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A"));
}

namespace {

// A right-click as the window system reports it: the press, then the menu request.
void rightClick(QWidget *w, const QPoint &at)
{
    // QTest sends the press straight to the widget, and no menu request follows from it. The press
    // is still needed, because it is what moves the focus, so the request is sent by hand after
    // it.
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &menu);
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
}

} // namespace

TEST(TableWindow, RightClickOpensTheWindowsMenuOnCellsListsAndLabels)
{
    gv::table::TableWindow *form = shownTableWindow();
    gv::table::CharacterCell *cell = characterCell(form, 41);
    rightClick(cell, cell->rect().center());
    // The right button gives the cell the focus just as the left one does.
    EXPECT_EQ(QApplication::focusWidget(), cell);
    EXPECT_TRUE(contextMenu(form)->isVisible());
    // Closed after each step; a menu left open would make the next visibility check pass by
    // itself.
    contextMenu(form)->close();

    // A right-click in a list opens the menu without selecting anything.
    const int before = fontList(form)->selectedRow();
    // The entry clicked is row 1, while a window without stored settings starts on row 0. A click
    // that selected would therefore change the row.
    rightClick(fontList(form)->viewport(), fontList(form)->visualItemRect(fontList(form)->item(1)).center());
    EXPECT_EQ(fontList(form)->selectedRow(), before);
    EXPECT_TRUE(contextMenu(form)->isVisible());
    contextMenu(form)->close();

    rightClick(fontListCaption(form), QPoint(2, 2));
    EXPECT_TRUE(contextMenu(form)->isVisible());
    contextMenu(form)->close();

    // The edit boxes keep their own menus.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2),
                           sampleEdit(form)->viewport()->mapToGlobal(QPoint(2, 2)));
    // The request goes to the viewport, the part of the edit box that receives such events.
    QApplication::sendEvent(sampleEdit(form)->viewport(), &menu);
    EXPECT_FALSE(contextMenu(form)->isVisible());
    // The edit box's own menu is a top-level window without a pointer here, so whatever menu is
    // still visible is looked up and closed.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w) && w->isVisible())
            w->close();
}

TEST(TableWindow, FirstRunShowsTheInstalledFamiliesAndTheDefaults)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // The expectation is built from the families of the machine the test runs on, so it holds with
    // any set of fonts.
    const QStringList expected = gv::table::withoutDefaultEntry(gv::fonts::installedFamilies());
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(fontList(form)->entries(), expected);
    EXPECT_EQ(gv::table::indexOfIgnoringCase(fontList(form)->entries(), QStringLiteral("Default")), -1);
    EXPECT_EQ(fontList(form)->selectedRow(), 0);
    // Row 0 is selected at the start, yet the name bar stays empty: this first selection does not
    // choose a font.
    EXPECT_TRUE(fontNameBar(form)->toPlainText().isEmpty());
    EXPECT_EQ(sampleEdit(form)->toPlainText(), QStringLiteral("Type Sample Text Here"));
    for (QPlainTextEdit *box : charsetSampleBoxes(form)) {
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Type Sample Text Here"));
        EXPECT_EQ(box->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif")));
    }
    EXPECT_EQ(fontSizeBar(form)->value(), 32);
    EXPECT_EQ(cellSizeBar(form)->value(), 50);
    EXPECT_TRUE(form->tableShown());
    EXPECT_EQ(favouritesList(form)->count(), 0);
    EXPECT_EQ(fontSizeValue(form)->text(), QStringLiteral("32"));
    EXPECT_EQ(cellSizeValue(form)->text(), QStringLiteral("50"));
    // A shown table is arranged by the creation: five cells a row.
    EXPECT_EQ(characterCell(form, 6)->geometry(), QRect(4, 56, 50, 50));
    // At size 50 the cells stand 52 apart, starting at 4. Cell 224 is the fourth in row 45, so x
    // is 4 + 3 * 52 = 160 and y is 4 + 44 * 52 = 2292.
    EXPECT_EQ(characterCell(form, 224)->geometry(), QRect(160, 2292, 50, 50));
    EXPECT_EQ(characterCell(form, 1)->font().family(), drawnFamilyFor(QStringLiteral("MS Sans Serif")));
}

TEST(TableWindow, LowerCaseYesIsAFirstRun)
{
    // The value is compared with its case, so "yes" is not "Yes". Sample and ShowTable hold values
    // that differ from the defaults, which shows that the whole file is passed over.
    writeSettings("[Global]\nInstalled=yes\n[GlyphVane]\nSample=Stored\nShowTable=No\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    EXPECT_EQ(sampleEdit(form)->toPlainText(), QStringLiteral("Type Sample Text Here"));
    EXPECT_TRUE(form->tableShown());
}

TEST(TableWindow, RestoresEveryStoredKey)
{
    // Nearly every value differs from its default, so a key that is not read shows up as a failure
    // below.
    writeSettings("[Global]\nInstalled=Yes\nCurrentApp=GlyphVane\n[GlyphVane]\nWidth=800\nHeight=700\nLeft=10\n"
                  "Top=20\nActiveFont=DejaVu Sans\nFontsPoz=1\nFavFontsPoz=1\nSample=Hello\nFontSize=24\n"
                  "CellSize=32\nScrollerPoz=100\nShowTable=Yes\n");
    // The names are out of alphabetical order and the last line has no line end. Both names must
    // be read, in the file's order.
    writeFile(QStringLiteral("FavFonts.qgv"), "Zeta\nAlpha");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // The file holds the outer size and the form reports the inner one: 800 - 9 = 791 and 700 - 28
    // = 672.
    EXPECT_EQ(form->size(), QSize(791, 672));
    EXPECT_EQ(form->pos(), QPoint(10, 20));
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(fontList(form)->selectedRow(), 1);
    EXPECT_EQ(sampleEdit(form)->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(fontSizeBar(form)->value(), 24);
    EXPECT_EQ(cellSizeBar(form)->value(), 32);
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"Zeta", "Alpha"}));
    EXPECT_EQ(favouritesList(form)->selectedRow(), 1);
    EXPECT_TRUE(form->tableShown());
    // The stored font size is in points, while the cell's font is set in pixels, so the
    // expectation is converted with the form's own resolution.
    EXPECT_EQ(characterCell(form, 1)->font().pixelSize(), gv::table::cells::pointsToPixels(24, form->logicalDpiY()));
    // Arranged at 32 after 50 by the bar, then at 32 after 32 by the creation.
    EXPECT_EQ(characterCell(form, 224)->geometry(), QRect(242, 820, 32, 32));
    // A position of 100 can hold only once the cells are arranged and the table has a range to
    // scroll in.
    EXPECT_EQ(cellTable(form)->verticalPosition(), 100);
    EXPECT_EQ(characterCell(form, 1)->font().family(), QStringLiteral("DejaVu Sans"));
    for (QPlainTextEdit *box : charsetSampleBoxes(form)) {
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Hello"));
        EXPECT_EQ(box->font().family(), QStringLiteral("DejaVu Sans"));
    }
}

// Hostile stored geometry gives a window the screen can show and never one
// below the design (a stored size below it gave a 1 x 1 window nobody could
// resize); the close stores the window as it really is.
TEST(TableWindow, StoredGeometryIsKeptToTheScreenAndTheDesign)
{
    // The expected rectangles are worked out from this screen size, so on another screen the cases
    // would mean nothing.
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800)) << "the offscreen screen";
    // Client rectangles: the stored outer size less the 9 x 28 frame.
    const struct {
        const char *what;
        const char *keys;
        // Sizes are cut to the screen, 800 - 9 = 791 by 800 - 28 = 772, and raised to at least 679
        // x 586. Places are moved so that the outer window fits: 700 x 614 at 5000, 5000 goes to
        // 800 - 700 = 100 and 800 - 614 = 186. Negative places become 0.
        QRect expected;
    } cases[] = {
        {"huge", "Width=2147483647\nHeight=2147483647\nLeft=2147483647\nTop=2147483647\n", {0, 0, 791, 772}},
        {"zero", "Width=0\nHeight=0\nLeft=30\nTop=40\n", {30, 40, 679, 586}},
        {"below the design", "Width=300\nHeight=200\nLeft=10\nTop=20\n", {10, 20, 679, 586}},
        {"negative", "Width=-5\nHeight=-2147483648\nLeft=-2147483648\nTop=-10\n", {0, 0, 679, 586}},
        {"off the screen", "Width=700\nHeight=614\nLeft=5000\nTop=5000\n", {100, 186, 691, 586}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        writeSettings((QByteArray("[Global]\nInstalled=Yes\n[GlyphVane]\n") + c.keys).constData());
        gv::table::TableWindow *form = gv::app::createTableWindow();
        ASSERT_EQ(QRect(form->pos(), form->size()), c.expected);
        // The restored size, which may be larger than the design, becomes both limits.
        EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the size stays fixed";
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The frame is added again because the file stores outer sizes. The rectangle is taken
        // before the store, while the window is still on the screen.
        const QRect shown(form->pos(), form->size() + QSize(9, 28));
        form->storeStateAndQuit();
        const QStringList lines = settingsLines();
        EXPECT_EQ(QRect(valueOf(lines, QStringLiteral("Left")).toInt(), valueOf(lines, QStringLiteral("Top")).toInt(),
                        valueOf(lines, QStringLiteral("Width")).toInt(),
                        valueOf(lines, QStringLiteral("Height")).toInt()),
                  shown);
        // The next case needs a window that is built from its own settings.
        gv::app::destroyWindows();
    }
}

// Out-of-range and malformed values must fall back or be limited one by one, without upsetting the
// other keys.
TEST(TableWindow, StoredValuesOutsideTheControlsRanges)
{
    const struct {
        const char *settings;
        // The sizes are limited to their bars: 400 becomes 250 and -5 becomes 0. A list position
        // that is no number counts as 0, while "0x1" and "$1" are both read as hexadecimal 1. Past
        // the end the lists differ: the font list goes to row 0, the favourites to no selection
        // (-1).
        int fontSize, cellSize, fontsPoz, favPoz;
        // An empty stored sample gives the default text, and quotes around a value are taken off.
        const char *sample;
        // The table is shown for exactly "Yes". The value "yes" and a missing key both leave it
        // hidden.
        bool shown;
    } cases[] = {
        {"FontSize=400\nCellSize=-5\n", 250, 0, 0, 0, "Type Sample Text Here", false},
        {"FontsPoz=abc\nFavFontsPoz=abc\nShowTable=Yes\n", 32, 50, 0, 0, "Type Sample Text Here", true},
        {"FontsPoz=-1\nFavFontsPoz=0\nSample=\nShowTable=yes\n", 32, 50, 0, 0, "Type Sample Text Here", false},
        {"FontsPoz=9999\nFavFontsPoz=7\nSample=two\nShowTable=No\n", 32, 50, 0, -1, "two", false},
        {"FontsPoz=0x1\nFavFontsPoz=$1\nSample=\"quoted\"\n", 32, 50, 1, 1, "quoted", false},
    };
    for (const auto &c : cases) {
        // Installed=Yes has to lead each case, or the window would treat it as a first run and
        // ignore the keys under test.
        writeSettings((QByteArray("[Global]\nInstalled=Yes\n[GlyphVane]\n") + c.settings).constData());
        // Two favourites make position 1 the last valid one and 7 an invalid one.
        writeFile(QStringLiteral("FavFonts.qgv"), "One\nTwo\n");
        gv::table::TableWindow *form = gv::app::createTableWindow();
        EXPECT_EQ(fontSizeBar(form)->value(), c.fontSize) << c.settings;
        EXPECT_EQ(cellSizeBar(form)->value(), c.cellSize) << c.settings;
        EXPECT_EQ(fontList(form)->selectedRow(), c.fontsPoz) << c.settings;
        EXPECT_EQ(favouritesList(form)->selectedRow(), c.favPoz) << c.settings;
        EXPECT_EQ(sampleEdit(form)->toPlainText(), QLatin1String(c.sample)) << c.settings;
        EXPECT_EQ(form->tableShown(), c.shown) << c.settings;
        gv::app::destroyWindows();
    }
}

// Missing keys give the same values as a first run except for the table, which is hidden here and
// shown there.
TEST(TableWindow, InstalledWithoutItsSectionGetsTheDefaultsAndAHiddenTable)
{
    writeSettings("[Global]\nInstalled=Yes\nCurrentApp=GlyphVane\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    EXPECT_EQ(form->size(), QSize(679, 586));
    // Without stored places the window goes to the top left corner.
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_TRUE(fontNameBar(form)->toPlainText().isEmpty());
    EXPECT_EQ(sampleEdit(form)->toPlainText(), QStringLiteral("Type Sample Text Here"));
    EXPECT_EQ(fontSizeBar(form)->value(), 32);
    EXPECT_EQ(cellSizeBar(form)->value(), 50);
    EXPECT_FALSE(form->tableShown());
    EXPECT_EQ(favouritesList(form)->count(), 0);
    // Nothing arranged a hidden table at cell size 50: the form's geometry stays.
    for (int k = 1; k <= 224; ++k)
        EXPECT_EQ(characterCell(form, k)->geometry(), gv::table::cells::startGeometry(k)) << k;
}

// The favourites are loaded whatever the settings say, so a lost settings file does not cost the
// user the list.
TEST(TableWindow, TheFavouritesFileOutlivesTheSettingsFile)
{
    // Has CR LF line ends and a letter outside ASCII, so the comparison at the end of a round also
    // covers line ends and encoding.
    const QByteArray favourites = QStringLiteral("Zeta\r\nÉcole\r\nAlpha\r\n").toUtf8();
    const struct {
        const char *settings;
        // On a first run nothing is selected. Once installed, a missing FavFontsPoz counts as 0
        // and selects the first entry.
        int selected;
    } cases[] = {
        {"", -1},                          // no settings file
        {"[Global]\nInstalled=yes\n", -1}, // settings of a first run
        {"[Global]\nInstalled=Yes\nCurrentApp=GlyphVane\n", 0},
    };
    for (const auto &[settings, selected] : cases) {
        // Closing the window writes a settings file, so what the round before left behind is
        // removed first.
        QFile::remove(QStringLiteral("GlyphVane.conf"));
        if (*settings)
            writeSettings(settings);
        writeFile(QStringLiteral("FavFonts.qgv"), favourites);
        gv::table::TableWindow *form = gv::app::createTableWindow();
        EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"Zeta", "École", "Alpha"})) << settings;
        EXPECT_EQ(favouritesList(form)->selectedRow(), selected) << settings;
        EXPECT_TRUE(form->close()) << settings;
        // The close rewrites the favourites from the list, and an unchanged list must give the
        // same bytes.
        EXPECT_EQ(readFile(QStringLiteral("FavFonts.qgv")), favourites) << settings;
        gv::app::destroyWindows();
    }
}

TEST(TableWindow, SampleWithALineBreakComesBackAsItsFirstLine)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // The settings file keeps one key to a line, so the text behind the line break cannot be read
    // back as part of the value.
    sampleEdit(form)->setPlainText(QStringLiteral("first\nsecond"));
    form->storeStateAndQuit();
    // The old window must be gone so that the next one takes its text from the file.
    gv::app::destroyWindows();
    form = gv::app::createTableWindow();
    EXPECT_EQ(sampleEdit(form)->toPlainText(), QStringLiteral("first"));
}

// Starts without stored settings and checks the complete file that the first close leaves.
TEST(TableWindow, CloseWritesEveryKeyInOrderAndAnEmptyFavouritesFile)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    form->storeStateAndQuit();
    const QStringList lines = settingsLines();
    // The order of keys is part of the file's form, so the whole list is compared, section lines
    // included.
    EXPECT_EQ(keysOf(lines), (QStringList{"[Global]", "CurrentApp", "Installed", "[GlyphVane]", "Width", "Height",
                                          "Left", "Top", "ActiveFont", "FontsPoz", "FavFontsPoz", "Sample", "FontSize",
                                          "CellSize", "ScrollerPoz", "ShowTable"}));
    // The sizes are the outer ones: 679 + 9 = 688 and 586 + 28 = 614. FavFontsPoz is -1 because
    // the empty list has no selection, and ActiveFont must be present although it is empty.
    const struct {
        const char *key, *value;
    } values[] = {
        {"CurrentApp", "GlyphVane"}, {"Installed", "Yes"}, {"Width", "688"},      {"Height", "614"},
        {"ActiveFont", ""},          {"FontsPoz", "0"},    {"FavFontsPoz", "-1"}, {"Sample", "Type Sample Text Here"},
        {"FontSize", "32"},          {"CellSize", "50"},   {"ScrollerPoz", "0"},  {"ShowTable", "Yes"},
    };
    for (const auto &v : values)
        EXPECT_EQ(valueOf(lines, QLatin1String(v.key)), QLatin1String(v.value)) << v.key;
    // The place on the screen is not fixed for a first run, so the stored value is compared with
    // where the window really is.
    EXPECT_EQ(valueOf(lines, QStringLiteral("Left")), QString::number(form->pos().x()));
    // Existence is checked apart from the content: the file must be there even with no favourites
    // to hold.
    EXPECT_TRUE(QFile::exists(QStringLiteral("FavFonts.qgv")));
    EXPECT_EQ(readFile(QStringLiteral("FavFonts.qgv")), QByteArray());
}

// Goes through three windows: the first stores a hidden table, the second restores it hidden and
// then stores it shown, and the third restores it shown. The scroll position has to come through
// both ways.
TEST(TableWindow, StateSurvivesARestart)
{
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // The name is plain text here and need not belong to an installed family.
    fontNameBar(form)->setPlainText(QStringLiteral("Some Family"));
    fontList(form)->setSelectedRow(fontList(form)->count() - 1);
    // Added out of alphabetical order, so that a sort on the way out or in would be noticed.
    favouritesList(form)->addItems({"B", "A"});
    favouritesList(form)->setSelectedRow(1);
    sampleEdit(form)->setPlainText(QStringLiteral("Sample"));
    fontSizeBar(form)->setValue(24);
    // Cell size 50 as at start: the stored scroll position must survive anyway.
    cellTable(form)->setVerticalPosition(300);
    // Hides the table after it was scrolled, so position 300 has to be stored while the table is
    // not visible.
    form->onShowHideTableTriggered();
    ASSERT_FALSE(form->tableShown());
    form->storeStateAndQuit();
    gv::app::destroyWindows();

    form = gv::app::createTableWindow();
    EXPECT_EQ(fontNameBar(form)->toPlainText(), QStringLiteral("Some Family"));
    EXPECT_EQ(fontList(form)->selectedRow(), fontList(form)->count() - 1);
    EXPECT_EQ(favouritesList(form)->entries(), (QStringList{"B", "A"}));
    EXPECT_EQ(favouritesList(form)->selectedRow(), 1);
    EXPECT_EQ(sampleEdit(form)->toPlainText(), QStringLiteral("Sample"));
    EXPECT_EQ(fontSizeBar(form)->value(), 24);
    EXPECT_FALSE(form->tableShown());
    // Showing the table arranges it and scrolls to the stored position.
    form->onShowHideTableTriggered();
    EXPECT_EQ(characterCell(form, 224)->geometry(), QRect(160, 2292, 50, 50));
    // The position was kept aside while the table was hidden and is applied when it is shown.
    EXPECT_EQ(cellTable(form)->verticalPosition(), 300);
    form->storeStateAndQuit();
    gv::app::destroyWindows();

    // This time the table is shown from the start, so the position must be applied during
    // creation, without a toggle.
    form = gv::app::createTableWindow();
    EXPECT_TRUE(form->tableShown());
    EXPECT_EQ(cellTable(form)->verticalPosition(), 300);
}

TEST(TableWindow, StoredScrollPositionBeyondTheTableGivesItsEnd)
{
    // The sections stand in the opposite order to the one the close writes; reading must not
    // depend on it.
    writeSettings("[GlyphVane]\nScrollerPoz=999999\nShowTable=Yes\n[Global]\nInstalled=Yes\n");
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // The last cell ends at 2292 + 50 = 2342, and the range is what does not fit into the visible
    // height. With 456 visible pixels, for example, it would be 1886.
    const int range = 2292 + 50 - cellTable(form)->visibleHeight();
    EXPECT_EQ(cellTable(form)->verticalRange(), range);
    EXPECT_EQ(cellTable(form)->verticalPosition(), range);
}

TEST(TableWindow, ClosingTheHiddenWindowStoresItsState)
{
    gv::table::TableWindow *form = shownTableWindow();
    sampleEdit(form)->setPlainText(QStringLiteral("kept"));
    // Switching to the preview hides this window but does not destroy it, so its controls still
    // hold the state to be stored.
    form->onInstallFontsClicked();
    ASSERT_FALSE(form->isVisible());
    form->storeStateAndQuit();
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("Sample")), QStringLiteral("kept"));
    // ShowTable tells about the table inside the window, so it stays "Yes" although the window
    // itself is hidden.
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("ShowTable")), QStringLiteral("Yes"));
}

TEST(TableWindow, FailedWritesAtCloseKeepTheWindowOpen)
{
    gv::ScopedSeams seams;
    QStringList errors;
    // Messages are collected in a list, so the test can compare their exact text and number.
    gv::seams().showError = [&](const QString &m) { errors << m; };

    gv::table::TableWindow *form = shownTableWindow();
    // The favourites file cannot be replaced: the settings are written all the same.
    QDir().mkdir(QStringLiteral("FavFonts.qgv"));
    // A folder now bears the name of the favourites file, so that file cannot be written. A result
    // of false from close() means that the window refused to close.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors, QStringList{"Cannot create file FavFonts.qgv"});
    // ScrollerPoz and ShowTable are the last two keys in the file, so finding them shows that the
    // settings were written to the end.
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("ScrollerPoz")), QStringLiteral("0"));
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("ShowTable")), QStringLiteral("Yes"));
    // Taken away so that the next failure comes from the folder's permissions alone.
    QDir().rmdir(QStringLiteral("FavFonts.qgv"));

    // A read-only working folder: the first write fails.
    QFile::remove(QStringLiteral("GlyphVane.conf"));
    // Without the write permission no file can be created in the folder, while it can still be
    // entered and read.
    QFile::setPermissions(workDir(), QFile::ReadOwner | QFile::ExeOwner);
    errors.clear();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    // One message is expected in all: after the settings have failed, the favourites must not add
    // a second one.
    EXPECT_EQ(errors, QStringList{"Unable to write to ./GlyphVane.conf"});
    // Given back both for the last close and so that the folder can be written to again after the
    // test.
    QFile::setPermissions(workDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    errors.clear();
    // The same window closes as soon as the writes succeed, so the earlier failures must not leave
    // anything behind that blocks it.
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(errors.isEmpty());
}

TEST(TableWindow, InstallFontsSwitchesToThePreviewWindow)
{
    gv::table::TableWindow *form = shownTableWindow();
    QTest::mouseClick(installFontsButton(form), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    ASSERT_NE(gv::app::previewWindow(), nullptr);
    EXPECT_TRUE(gv::app::previewWindow()->isVisible());
    // Kept to show that the second switch brings back the same preview window and does not create
    // another.
    gv::preview::PreviewWindow *first = gv::app::previewWindow();
    gv::app::previewWindow()->onShowTableClicked();
    EXPECT_TRUE(form->isVisible());
    form->onInstallFontsClicked();
    EXPECT_EQ(gv::app::previewWindow(), first);
    // The way there and back must leave the application with the same table window as well.
    EXPECT_EQ(gv::app::tableWindow(), form);
}

TEST(TableWindow, DoubleClickOnTheFontNameBarShowsThePreviewBesideIt)
{
    gv::table::TableWindow *form = shownTableWindow();
    // The preview does not exist until it is asked for, so this test starts without one.
    ASSERT_EQ(gv::app::previewWindow(), nullptr);
    // In a text box the viewport receives the mouse events, so the double-click is sent there.
    QTest::mouseDClick(fontNameBar(form)->viewport(), Qt::LeftButton);
    ASSERT_NE(gv::app::previewWindow(), nullptr); // created as "Install Fonts" would
    EXPECT_TRUE(gv::app::previewWindow()->isVisible());
    EXPECT_TRUE(form->isVisible());
    gv::preview::PreviewWindow *first = gv::app::previewWindow();
    // Hides the preview and calls the slot directly, to show that an existing preview is shown
    // again and not replaced.
    gv::app::previewWindow()->hide();
    form->onFontNameBarDoubleClicked();
    EXPECT_EQ(gv::app::previewWindow(), first);
    EXPECT_TRUE(gv::app::previewWindow()->isVisible());
}

TEST(TableWindow, PortalElementsOpenTheirAddresses)
{
    gv::ScopedSeams seams;
    QStringList opened;
    gv::seams().shellOpen = [&](const QString &t) { opened << t; };
    gv::table::TableWindow *form = gv::app::createTableWindow();
    using gv::links::PortalLink;
    // Pairs each clickable control with the link it stands for; the links of the group are
    // numbered from 0 to 6.
    const struct {
        gv::links::ClickableLabel *control;
        PortalLink link;
    } cases[] = {
        {banner(form), PortalLink::Banner},
        {portalLink(form, 0), PortalLink::Humor},
        {portalLink(form, 1), PortalLink::TipsAndTricks},
        {portalLink(form, 2), PortalLink::NoticeBoard},
        {portalLink(form, 3), PortalLink::UsefulLinks},
        {portalLink(form, 4), PortalLink::Forums},
        {portalLink(form, 5), PortalLink::Commerce},
        {portalLink(form, 6), PortalLink::Downloads},
    };
    for (const auto &c : cases) {
        opened.clear();
        // The signal is emitted directly, so the test covers what the window does on a click and
        // not how the label detects one.
        emit c.control->clicked();
        ASSERT_EQ(opened.size(), 1);
        // The second set of seams catches the address that openPortalLink itself gives for the
        // link, without adding to the list of opened ones. The test thus checks that each control
        // leads to its own link and holds no address text.
        gv::ScopedSeams inner;
        QString expected;
        gv::seams().shellOpen = [&](const QString &t) { expected = t; };
        gv::links::openPortalLink(c.link, gv::links::PortalWindow::CharacterTable);
        EXPECT_EQ(opened.first(), expected);
    }
    EXPECT_EQ(banner(form)->objectName(), QStringLiteral("banner"));
    EXPECT_EQ(portalGroup(form)->objectName(), QStringLiteral("portalGroup"));
}

TEST(TableWindow, GenerateHtmlTableWritesThePageOfTheFontNameBar)
{
    gv::ScopedSeams seams;
    QStringList opened;
    gv::seams().shellOpen = [&](const QString &t) { opened << t; };
    gv::table::TableWindow *form = gv::app::createTableWindow();
    // The angle brackets are there to check that the name is escaped: left as they are, a browser
    // would take "<Test>" for a tag.
    fontNameBar(form)->setPlainText(QStringLiteral("Family <Test>"));
    generateHtmlTableAction(form)->trigger();
    // Asserted because the checks below read the first entry of the list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("FontTable.html"))) << opened.first().toStdString();
    // The page is read from the very path that was passed on for opening, so a file written
    // elsewhere would be noticed.
    EXPECT_TRUE(readFile(opened.first()).contains("Family &lt;Test&gt;"));
}
