// The character-table window's controls, creation and close.
#include "tests/table/table_test_support.h"

#include "links/portal_links.h"
#include "platform/font_table.h"
#include "platform/seams.h"
#include "preview/Unit3.h"
#include "table/cell_layout.h"
#include "table/font_lists.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using namespace gv::test;

namespace {

QWidget *child(TForm1 *form, const char *name)
{
    auto *w = form->findChild<QWidget *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// "Key=Value" lines of the settings file in their order, section lines as "[Name]".
QStringList settingsLines()
{
    QStringList lines = settingsText().split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList keysOf(const QStringList &lines)
{
    QStringList keys;
    for (const QString &line : lines)
        keys << line.section(QLatin1Char('='), 0, 0);
    return keys;
}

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
    TForm1 *form = gv::createForm1();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quillmere Glyph Vane (V2)"));
    EXPECT_EQ(form->minimumSize(), QSize(679, 586));
    EXPECT_EQ(form->maximumSize(), QSize(679, 586));
    const struct {
        const char *name;
        QRect rect;
    } fixed[] = {
        {"Label2", {0, 0, 679, 68}},       {"Memo1", {0, 69, 681, 25}},        {"Shape1", {1, 99, 329, 456}},
        {"ScrollBox1", {1, 98, 328, 456}}, {"ListBox1", {337, 112, 164, 152}}, {"FavFonts", {514, 112, 164, 152}},
        {"Memo2", {386, 268, 293, 23}},    {"Memo3", {386, 296, 293, 31}},     {"Memo4", {386, 328, 293, 31}},
        {"Memo5", {386, 360, 293, 31}},    {"Memo6", {386, 392, 293, 31}},     {"Memo7", {386, 424, 293, 31}},
        {"Memo8", {386, 456, 293, 31}},    {"GroupBox1", {337, 490, 343, 64}}, {"StaticText1", {353, 505, 68, 20}},
        {"ScrollBar1", {426, 505, 219, 16}}, {"Label3", {647, 506, 28, 20}},   {"StaticText2", {353, 529, 65, 20}},
        {"ScrollBar2", {426, 529, 219, 16}}, {"Label4", {647, 531, 28, 20}},   {"Button1", {2, 560, 72, 25}},
    };
    for (const auto &c : fixed)
        EXPECT_EQ(child(form, c.name)->geometry(), c.rect) << c.name;

    // Labels size themselves to their text; their places are fixed.
    const struct {
        const char *name;
        QPoint at;
        const char *text;
        int pixels;
    } labels[] = {
        {"FontsList", {338, 98}, "Fonts List", 11}, {"FavFontsList", {515, 98}, "Fav. Fonts List", 11},
        {"Label5", {342, 275}, "Sample", 11},       {"Label6", {342, 313}, "ANSI", 11},
        {"Label7", {342, 345}, "Mac", 11},          {"Label8", {342, 377}, "OEM", 11},
        {"Label9", {342, 409}, "Symbol", 11},       {"Label10", {342, 441}, "Rus", 11},
        {"Label1", {342, 473}, "Default", 11},      {"StaticText1", {353, 505}, "Font Size", 13},
        {"StaticText2", {353, 529}, "Cell Size", 13},
    };
    for (const auto &l : labels) {
        auto *label = qobject_cast<QLabel *>(child(form, l.name));
        ASSERT_NE(label, nullptr) << l.name;
        EXPECT_EQ(label->pos(), l.at) << l.name;
        EXPECT_EQ(label->text(), QLatin1String(l.text));
        EXPECT_EQ(label->font().family(), QStringLiteral("MS Sans Serif")) << l.name;
        EXPECT_EQ(label->font().pixelSize(), l.pixels) << l.name;
        EXPECT_TRUE(label->font().bold()) << l.name;
    }
    for (const char *name : {"Label6", "Label7", "Label8", "Label9", "Label10", "Label1"})
        EXPECT_EQ(textColour(child(form, name)), QColor(88, 88, 88)) << name;

    EXPECT_EQ(form->Label2->palette().color(QPalette::Window), QColor(62, 0, 62));
    EXPECT_TRUE(form->Label2->autoFillBackground());
    EXPECT_EQ(form->Memo1->palette().color(QPalette::Base), QColor(0, 94, 0));
    EXPECT_EQ(form->Memo1->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(form->Memo1->font().pixelSize(), 16);
    EXPECT_TRUE(form->Memo1->font().bold());
    EXPECT_EQ(form->Memo2->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(form->Memo2->font().pixelSize(), 11);
    for (QPlainTextEdit *box : form->sampleBoxes()) {
        EXPECT_EQ(box->palette().color(QPalette::Base), QColor(218, 218, 218)) << box->objectName().toStdString();
        EXPECT_TRUE(box->isReadOnly());
        EXPECT_EQ(box->font().pixelSize(), 20);
        EXPECT_EQ(box->font().family(), QStringLiteral("MS Sans Serif"));
    }
    EXPECT_EQ(qobject_cast<QGroupBox *>(child(form, "GroupBox1"))->title(), QStringLiteral("Options"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("Install Fonts"));
    EXPECT_EQ(form->Label3->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(form->Label4->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);

    const struct {
        QScrollBar *bar;
        int maximum, page, value;
    } bars[] = {{form->ScrollBar1, 250, 2, 32}, {form->ScrollBar2, 295, 20, 50}};
    for (const auto &b : bars) {
        EXPECT_EQ(b.bar->minimum(), 0);
        EXPECT_EQ(b.bar->maximum(), b.maximum);
        EXPECT_EQ(b.bar->singleStep(), 1);
        EXPECT_EQ(b.bar->pageStep(), b.page);
        EXPECT_EQ(b.bar->value(), b.value);
        EXPECT_FALSE(b.bar->focusPolicy() & Qt::TabFocus);
    }
    EXPECT_EQ(form->ScrollBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    // The character table covers the frame that shows while it is hidden.
    const QObjectList order = form->children();
    EXPECT_LT(order.indexOf(form->Shape1), order.indexOf(form->ScrollBox1));

    ASSERT_EQ(form->PopupMenu1->actions().size(), 2);
    EXPECT_EQ(form->PopupMenu1->actions()[0], form->Showhidetable1);
    EXPECT_EQ(form->Showhidetable1->text(), QStringLiteral("Show/hide table"));
    EXPECT_EQ(form->Showhidetable1->objectName(), QStringLiteral("Showhidetable1"));
    EXPECT_EQ(form->GenerateHTMLtable1->text(), QStringLiteral("Generate HTML table"));
    EXPECT_EQ(form->GenerateHTMLtable1->objectName(), QStringLiteral("GenerateHTMLtable1"));
}

TEST(TableWindow, TabVisitsTheListsTheSampleBoxAndTheButtonOnly)
{
    TForm1 *form = shownForm1();
    EXPECT_EQ(QApplication::focusWidget(), form->ListBox1);
    QStringList visited;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(visited, (QStringList{"FavFonts", "Memo2", "Button1", "ListBox1", "FavFonts"}));
    for (QWidget *w : std::initializer_list<QWidget *>{form->Memo1, form->Memo3, form->Memo8, form->Items[0], form->Items[1]})
        EXPECT_FALSE(w->focusPolicy() & Qt::TabFocus) << w->objectName().toStdString();
}

TEST(TableWindow, CellsShowTheirCharactersWithHints)
{
    TForm1 *form = gv::createForm1();
    for (int k = 1; k <= 224; ++k) {
        gv::CharacterCell *cell = form->Items[size_t(k - 1)];
        ASSERT_EQ(cell->objectName(), gv::cells::cellName(k));
        ASSERT_EQ(form->findChild<gv::CharacterCell *>(gv::cells::cellName(k)), cell);
        EXPECT_EQ(cell->text(), QString(QChar(31 + k))) << k;
        EXPECT_EQ(cell->toolTip(), gv::cells::cellHint(k)) << k;
        EXPECT_EQ(cell->isReadOnly(), k != 2) << k;
        EXPECT_EQ(cell->focusPolicy(), Qt::ClickFocus);
        EXPECT_EQ(cell->alignment(), Qt::AlignCenter);
        EXPECT_EQ(cell->font().family(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(cell->font().pixelSize(), 43);
        EXPECT_EQ(cell->font().styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
        EXPECT_FALSE(cell->font().bold() || cell->font().italic() || cell->font().underline());
        EXPECT_EQ(cell->parentWidget(), form->ScrollBox1->content());
    }
    EXPECT_EQ(form->Items[0]->toolTip(), QStringLiteral("\" Space \", #32"));
    EXPECT_EQ(form->Items[33]->toolTip(), QStringLiteral("\" A \", #65"));
}

TEST(TableWindow, OnlyTheExclamationCellTakesTypingAndNoCellTakesEnter)
{
    TForm1 *form = shownForm1();
    gv::CharacterCell *bang = form->Items[1];
    QTest::mouseClick(bang, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), bang);
    QTest::keyClick(bang, Qt::Key_End);
    QTest::keyClicks(bang, QStringLiteral("xy"));
    QTest::keyClick(bang, Qt::Key_Return);
    QTest::keyClick(bang, Qt::Key_Enter);
    EXPECT_EQ(bang->text(), QStringLiteral("!xy"));

    gv::CharacterCell *a = form->Items[33];
    QTest::mouseClick(a, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), a);
    QTest::keyClicks(a, QStringLiteral("zz"));
    QTest::keyClick(a, Qt::Key_Delete);
    QTest::keyClick(a, Qt::Key_Backspace);
    EXPECT_EQ(a->text(), QStringLiteral("A"));
    QTest::keyClick(a, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A"));
}

namespace {

// A right-click as the window system reports it: the press, then the menu request.
void rightClick(QWidget *w, const QPoint &at)
{
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &menu);
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
}

} // namespace

TEST(TableWindow, RightClickOpensTheWindowsMenuOnCellsListsAndLabels)
{
    TForm1 *form = shownForm1();
    gv::CharacterCell *cell = form->Items[40];
    rightClick(cell, cell->rect().center());
    EXPECT_EQ(QApplication::focusWidget(), cell);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->close();

    // A right-click in a list opens the menu without selecting anything.
    const int before = form->ListBox1->itemIndex();
    rightClick(form->ListBox1->viewport(), form->ListBox1->visualItemRect(form->ListBox1->item(1)).center());
    EXPECT_EQ(form->ListBox1->itemIndex(), before);
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->close();

    rightClick(form->FontsList, QPoint(2, 2));
    EXPECT_TRUE(form->PopupMenu1->isVisible());
    form->PopupMenu1->close();

    // The edit boxes keep their own menus.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(2, 2));
    QApplication::sendEvent(form->Memo2->viewport(), &menu);
    EXPECT_FALSE(form->PopupMenu1->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMenu *>(w) && w->isVisible())
            w->close();
}

TEST(TableWindow, FirstRunShowsTheInstalledFamiliesAndTheDefaults)
{
    TForm1 *form = gv::createForm1();
    const QStringList expected = gv::withoutDefaultEntry(gv::fonts::installedFamilies());
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(form->ListBox1->entries(), expected);
    EXPECT_EQ(gv::indexOfIgnoringCase(form->ListBox1->entries(), QStringLiteral("Default")), -1);
    EXPECT_EQ(form->ListBox1->itemIndex(), 0);
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Type Sample Text Here"));
    for (QPlainTextEdit *box : form->sampleBoxes()) {
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Type Sample Text Here"));
        EXPECT_EQ(box->font().family(), QStringLiteral("MS Sans Serif"));
    }
    EXPECT_EQ(form->ScrollBar1->value(), 32);
    EXPECT_EQ(form->ScrollBar2->value(), 50);
    EXPECT_TRUE(form->tableShown());
    EXPECT_EQ(form->FavFonts->count(), 0);
    EXPECT_EQ(form->Label3->text(), QStringLiteral("32"));
    EXPECT_EQ(form->Label4->text(), QStringLiteral("50"));
    // A shown table is arranged by the creation: five cells a row.
    EXPECT_EQ(form->Items[5]->geometry(), QRect(4, 56, 50, 50));
    EXPECT_EQ(form->Items[223]->geometry(), QRect(160, 2292, 50, 50));
    EXPECT_EQ(form->Items[0]->font().family(), QStringLiteral("MS Sans Serif"));
}

TEST(TableWindow, LowerCaseYesIsAFirstRun)
{
    writeSettings("[Global]\nInstalled=yes\n[GlyphVane]\nSample=Stored\nShowTable=No\n");
    TForm1 *form = gv::createForm1();
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Type Sample Text Here"));
    EXPECT_TRUE(form->tableShown());
}

TEST(TableWindow, RestoresEveryStoredKey)
{
    writeSettings("[Global]\nInstalled=Yes\nCurrentApp=GlyphVane\n[GlyphVane]\nWidth=800\nHeight=700\nLeft=10\n"
                  "Top=20\nActiveFont=DejaVu Sans\nFontsPoz=1\nFavFontsPoz=1\nSample=Hello\nFontSize=24\n"
                  "CellSize=32\nScrollerPoz=100\nShowTable=Yes\n");
    writeFile(QStringLiteral("FavFonts.qgv"), "Zeta\nAlpha");
    TForm1 *form = gv::createForm1();
    EXPECT_EQ(form->size(), QSize(791, 672));
    EXPECT_EQ(form->pos(), QPoint(10, 20));
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(form->ListBox1->itemIndex(), 1);
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(form->ScrollBar1->value(), 24);
    EXPECT_EQ(form->ScrollBar2->value(), 32);
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"Zeta", "Alpha"}));
    EXPECT_EQ(form->FavFonts->itemIndex(), 1);
    EXPECT_TRUE(form->tableShown());
    EXPECT_EQ(form->Items[0]->font().pixelSize(), gv::cells::pointsToPixels(24, form->logicalDpiY()));
    // Arranged at 32 after 50 by the bar, then at 32 after 32 by the creation.
    EXPECT_EQ(form->Items[223]->geometry(), QRect(242, 820, 32, 32));
    EXPECT_EQ(form->ScrollBox1->verticalPosition(), 100);
    EXPECT_EQ(form->Items[0]->font().family(), QStringLiteral("DejaVu Sans"));
    for (QPlainTextEdit *box : form->sampleBoxes()) {
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Hello"));
        EXPECT_EQ(box->font().family(), QStringLiteral("DejaVu Sans"));
    }
}

TEST(TableWindow, StoredValuesOutsideTheControlsRanges)
{
    const struct {
        const char *settings;
        int fontSize, cellSize, fontsPoz, favPoz;
        const char *sample;
        bool shown;
    } cases[] = {
        {"FontSize=400\nCellSize=-5\n", 250, 0, 0, 0, "Type Sample Text Here", false},
        {"FontsPoz=abc\nFavFontsPoz=abc\nShowTable=Yes\n", 32, 50, 0, 0, "Type Sample Text Here", true},
        {"FontsPoz=-1\nFavFontsPoz=0\nSample=\nShowTable=yes\n", 32, 50, 0, 0, "Type Sample Text Here", false},
        {"FontsPoz=9999\nFavFontsPoz=7\nSample=two\nShowTable=No\n", 32, 50, 0, -1, "two", false},
        {"FontsPoz=0x1\nFavFontsPoz=$1\nSample=\"quoted\"\n", 32, 50, 1, 1, "quoted", false},
    };
    for (const auto &c : cases) {
        writeSettings((QByteArray("[Global]\nInstalled=Yes\n[GlyphVane]\n") + c.settings).constData());
        writeFile(QStringLiteral("FavFonts.qgv"), "One\nTwo\n");
        TForm1 *form = gv::createForm1();
        EXPECT_EQ(form->ScrollBar1->value(), c.fontSize) << c.settings;
        EXPECT_EQ(form->ScrollBar2->value(), c.cellSize) << c.settings;
        EXPECT_EQ(form->ListBox1->itemIndex(), c.fontsPoz) << c.settings;
        EXPECT_EQ(form->FavFonts->itemIndex(), c.favPoz) << c.settings;
        EXPECT_EQ(form->Memo2->toPlainText(), QLatin1String(c.sample)) << c.settings;
        EXPECT_EQ(form->tableShown(), c.shown) << c.settings;
        gv::destroyWindows();
    }
}

TEST(TableWindow, InstalledWithoutItsSectionGetsTheDefaultsAndAHiddenTable)
{
    writeSettings("[Global]\nInstalled=Yes\nCurrentApp=GlyphVane\n");
    TForm1 *form = gv::createForm1();
    EXPECT_EQ(form->size(), QSize(679, 586));
    EXPECT_EQ(form->pos(), QPoint(0, 0));
    EXPECT_TRUE(form->Memo1->toPlainText().isEmpty());
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Type Sample Text Here"));
    EXPECT_EQ(form->ScrollBar1->value(), 32);
    EXPECT_EQ(form->ScrollBar2->value(), 50);
    EXPECT_FALSE(form->tableShown());
    EXPECT_EQ(form->FavFonts->count(), 0);
    // Nothing arranged a hidden table at cell size 50: the form's geometry stays.
    for (int k = 1; k <= 224; ++k)
        EXPECT_EQ(form->Items[size_t(k - 1)]->geometry(), gv::cells::formGeometry(k)) << k;
}

TEST(TableWindow, SampleWithALineBreakComesBackAsItsFirstLine)
{
    TForm1 *form = gv::createForm1();
    form->Memo2->setPlainText(QStringLiteral("first\nsecond"));
    form->FormClose();
    gv::destroyWindows();
    form = gv::createForm1();
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("first"));
}

TEST(TableWindow, CloseWritesEveryKeyInOrderAndAnEmptyFavouritesFile)
{
    TForm1 *form = gv::createForm1();
    form->FormClose();
    const QStringList lines = settingsLines();
    EXPECT_EQ(keysOf(lines), (QStringList{"[Global]", "CurrentApp", "Installed", "[GlyphVane]", "Width", "Height",
                                          "Left", "Top", "ActiveFont", "FontsPoz", "FavFontsPoz", "Sample",
                                          "FontSize", "CellSize", "ScrollerPoz", "ShowTable"}));
    const struct {
        const char *key, *value;
    } values[] = {
        {"CurrentApp", "GlyphVane"}, {"Installed", "Yes"}, {"Width", "688"}, {"Height", "614"},
        {"ActiveFont", ""},          {"FontsPoz", "0"},     {"FavFontsPoz", "-1"},
        {"Sample", "Type Sample Text Here"}, {"FontSize", "32"}, {"CellSize", "50"}, {"ScrollerPoz", "0"},
        {"ShowTable", "Yes"},
    };
    for (const auto &v : values)
        EXPECT_EQ(valueOf(lines, QLatin1String(v.key)), QLatin1String(v.value)) << v.key;
    EXPECT_EQ(valueOf(lines, QStringLiteral("Left")), QString::number(form->pos().x()));
    EXPECT_TRUE(QFile::exists(QStringLiteral("FavFonts.qgv")));
    EXPECT_EQ(readFile(QStringLiteral("FavFonts.qgv")), QByteArray());
}

TEST(TableWindow, StateSurvivesARestart)
{
    TForm1 *form = gv::createForm1();
    form->Memo1->setPlainText(QStringLiteral("Some Family"));
    form->ListBox1->setItemIndex(form->ListBox1->count() - 1);
    form->FavFonts->addItems({"B", "A"});
    form->FavFonts->setItemIndex(1);
    form->Memo2->setPlainText(QStringLiteral("Sample"));
    form->ScrollBar1->setValue(24);
    // Cell size 50 as at start: the stored scroll position must survive anyway.
    form->ScrollBox1->setVerticalPosition(300);
    form->Showhidetable1Click();
    ASSERT_FALSE(form->tableShown());
    form->FormClose();
    gv::destroyWindows();

    form = gv::createForm1();
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("Some Family"));
    EXPECT_EQ(form->ListBox1->itemIndex(), form->ListBox1->count() - 1);
    EXPECT_EQ(form->FavFonts->entries(), (QStringList{"B", "A"}));
    EXPECT_EQ(form->FavFonts->itemIndex(), 1);
    EXPECT_EQ(form->Memo2->toPlainText(), QStringLiteral("Sample"));
    EXPECT_EQ(form->ScrollBar1->value(), 24);
    EXPECT_FALSE(form->tableShown());
    // Showing the table arranges it and scrolls to the stored position.
    form->Showhidetable1Click();
    EXPECT_EQ(form->Items[223]->geometry(), QRect(160, 2292, 50, 50));
    EXPECT_EQ(form->ScrollBox1->verticalPosition(), 300);
    form->FormClose();
    gv::destroyWindows();

    form = gv::createForm1();
    EXPECT_TRUE(form->tableShown());
    EXPECT_EQ(form->ScrollBox1->verticalPosition(), 300);
}

TEST(TableWindow, StoredScrollPositionBeyondTheTableGivesItsEnd)
{
    writeSettings("[GlyphVane]\nScrollerPoz=999999\nShowTable=Yes\n[Global]\nInstalled=Yes\n");
    TForm1 *form = gv::createForm1();
    const int range = 2292 + 50 - form->ScrollBox1->visibleHeight();
    EXPECT_EQ(form->ScrollBox1->verticalRange(), range);
    EXPECT_EQ(form->ScrollBox1->verticalPosition(), range);
}

TEST(TableWindow, ClosingTheHiddenWindowStoresItsState)
{
    TForm1 *form = shownForm1();
    form->Memo2->setPlainText(QStringLiteral("kept"));
    form->Button1Click();
    ASSERT_FALSE(form->isVisible());
    form->FormClose();
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("Sample")), QStringLiteral("kept"));
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("ShowTable")), QStringLiteral("Yes"));
}

TEST(TableWindow, FailedWritesAtCloseKeepTheWindowOpen)
{
    gv::ScopedSeams seams;
    QStringList errors;
    gv::seams().showError = [&](const QString &m) { errors << m; };

    TForm1 *form = shownForm1();
    // The favourites file cannot be replaced: everything before it is written.
    QDir().mkdir(QStringLiteral("FavFonts.qgv"));
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors, QStringList{"Cannot create file FavFonts.qgv"});
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("ScrollerPoz")), QStringLiteral("0"));
    EXPECT_EQ(valueOf(settingsLines(), QStringLiteral("ShowTable")), QStringLiteral("<absent>"));
    QDir().rmdir(QStringLiteral("FavFonts.qgv"));

    // A read-only working folder: the first write fails.
    QFile::remove(QStringLiteral("GlyphVane.conf"));
    QFile::setPermissions(workDir(), QFile::ReadOwner | QFile::ExeOwner);
    errors.clear();
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(errors, QStringList{"Unable to write to ./GlyphVane.conf"});
    QFile::setPermissions(workDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    errors.clear();
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(errors.isEmpty());
}

TEST(TableWindow, InstallFontsSwitchesToThePreviewWindow)
{
    TForm1 *form = shownForm1();
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    ASSERT_NE(Prev, nullptr);
    EXPECT_TRUE(Prev->isVisible());
    TPrev *first = Prev;
    Prev->Button3Click();
    EXPECT_TRUE(form->isVisible());
    form->Button1Click();
    EXPECT_EQ(Prev, first);
    EXPECT_EQ(Form1, form);
}

TEST(TableWindow, DoubleClickOnTheFontNameBarShowsThePreviewBesideIt)
{
    TForm1 *form = shownForm1();
    ASSERT_EQ(Prev, nullptr);
    QTest::mouseDClick(form->Memo1->viewport(), Qt::LeftButton);
    ASSERT_NE(Prev, nullptr); // created as "Install Fonts" would
    EXPECT_TRUE(Prev->isVisible());
    EXPECT_TRUE(form->isVisible());
    TPrev *first = Prev;
    Prev->hide();
    form->Memo1DblClick();
    EXPECT_EQ(Prev, first);
    EXPECT_TRUE(Prev->isVisible());
}

TEST(TableWindow, PortalElementsOpenTheirAddresses)
{
    gv::ScopedSeams seams;
    QStringList opened;
    gv::seams().shellOpen = [&](const QString &t) { opened << t; };
    TForm1 *form = gv::createForm1();
    using gv::links::PortalLink;
    const struct {
        gv::links::ClickableLabel *control;
        PortalLink link;
    } cases[] = {
        {form->Image1, PortalLink::Banner},           {form->StaticText3, PortalLink::StaticText3},
        {form->StaticText4, PortalLink::StaticText4}, {form->StaticText5, PortalLink::StaticText5},
        {form->StaticText7, PortalLink::StaticText7}, {form->StaticText8, PortalLink::StaticText8},
        {form->StaticText9, PortalLink::StaticText9}, {form->StaticText11, PortalLink::StaticText11},
    };
    for (const auto &c : cases) {
        opened.clear();
        emit c.control->clicked();
        ASSERT_EQ(opened.size(), 1);
        gv::ScopedSeams inner;
        QString expected;
        gv::seams().shellOpen = [&](const QString &t) { expected = t; };
        gv::links::openPortalLink(c.link, gv::links::PortalWindow::CharacterTable);
        EXPECT_EQ(opened.first(), expected);
    }
    EXPECT_EQ(form->Image1->objectName(), QStringLiteral("Image1"));
    EXPECT_EQ(form->GroupBox2->objectName(), QStringLiteral("GroupBox2"));
}

TEST(TableWindow, GenerateHtmlTableWritesThePageOfTheFontNameBar)
{
    gv::ScopedSeams seams;
    QStringList opened;
    gv::seams().shellOpen = [&](const QString &t) { opened << t; };
    TForm1 *form = gv::createForm1();
    form->Memo1->setPlainText(QStringLiteral("Family <Test>"));
    form->GenerateHTMLtable1->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("FontTable.html"))) << opened.first().toStdString();
    EXPECT_TRUE(readFile(opened.first()).contains("Family &lt;Test&gt;"));
}
