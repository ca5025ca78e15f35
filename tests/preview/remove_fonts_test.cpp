// Remove Fonts, Clear List, Delete Font, Save Fonts and the font list's keys.
#include "tests/preview/preview_fixture.h"

#include "documents/rtf_writer.h"
#include "platform/font_table.h"
#include "preview/preview_text.h"
#include "preview/progress_gauge.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <functional>

using namespace gv::preview;

using namespace gv::test;
using gv::preview::kCrLf;
using gv::preview::kSeparator;

namespace {

// Row order matters: entry i here is expected at list row i, and the deletion test pairs it with
// the family name at the same index.
const QStringList kThree{"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf", "plain_gamma_glyph_test.ttf"};

// One entry is four lines, each ended by kCrLf: family, full path, sample, separator. Entries
// follow each other with nothing between them, so the text expected for several fonts is their
// entryText results joined in list order.
QString entryText(const QString &family, const QString &file, const QString &sample = "Sample Text")
{
    return family + kCrLf + testFont(file) + kCrLf + sample + kCrLf + kSeparator + kCrLf;
}

// Goes through PreviewText rather than toPlainText(), which would give bare newlines and never
// equal the kCrLf line ends that entryText builds.
QString previewText(const gv::preview::PreviewWindow *prev)
{
    return gv::preview::PreviewText(*previewEdit(prev)->document()).text();
}

QStringList listItems(const gv::preview::PreviewWindow *prev)
{
    QStringList items;
    for (int i = 0; i < fontList(prev)->count(); ++i)
        items << fontList(prev)->text(i);
    return items;
}

} // namespace

TEST(RemoveFonts, UnloadsEverythingAndEmptiesTheLists)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, kThree + QStringList{"dejavu_sans_clash.ttf"});
    // Taken before the removal, so the later comparison shows that removing adds no message,
    // whatever opening the four files reported.
    const QStringList messages = messageLines(prev);
    prev->onRemoveFontsClicked();
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_EQ(fontList(prev)->count(), 0);
    EXPECT_TRUE(previewEdit(prev)->toPlainText().isEmpty());
    // Removing everything blanks the tooltip, whereas deleting the last single entry leaves the
    // count "0" in it.
    EXPECT_EQ(fontList(prev)->toolTip(), "");
    EXPECT_EQ(progressCaption(prev)->text(), "Removing Fonst");
    // The gauge ends back at 0, but its maximum is not reset with it.
    EXPECT_EQ(progressGauge(prev)->progress(), 0);
    EXPECT_EQ(progressGauge(prev)->maxValue(), 3);
    EXPECT_EQ(fontList(prev)->height(), 161);
    EXPECT_EQ(messageLines(prev), messages);
    // Nine flags in the order enabledStates returns them. Deleting the only entry gives the same
    // pattern except for the seventh flag, which is false here and true there.
    const std::array<bool, 9> states{true, false, false, false, false, true, false, false, true};
    EXPECT_EQ(enabledStates(prev), states);
}

TEST(RemoveFonts, InstallVirtuallyStillUnloadsEverything)
{
    PreviewSeams seams;
    // The window is created by hand because the box has to be checked before any font is opened.
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    installVirtuallyBox(prev)->setChecked(true);
    seams.openAnswer = {testFont("zzzz_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    prev->onRemoveFontsClicked();
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // The box keeps its check mark although it can no longer be changed.
    EXPECT_TRUE(installVirtuallyBox(prev)->isChecked());
    EXPECT_FALSE(installVirtuallyBox(prev)->isEnabled());
}

TEST(RemoveFonts, ClearListFromTheMenuRunsIt)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, kThree);
    // Triggering the action also tests its connection, which a direct call to the slot would
    // bypass.
    clearListAction(prev)->trigger();
    EXPECT_EQ(fontList(prev)->count(), 0);
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // Opening again works from the emptied state.
    seams.openAnswer = {testFont("plain_delta_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    EXPECT_EQ(listItems(prev), QStringList{"Delta Glyph Test"});
    // An exact match with one entry shows that no line of the three cleared fonts, and no blank
    // line, is left in front of it.
    EXPECT_EQ(previewText(prev), entryText("Delta Glyph Test", "plain_delta_glyph_test.ttf"));
}

TEST(DeleteFont, CutsTheEntryAndSelectsTheNext)
{
    // The selection stays on the deleted row's number, now held by the following entry, unless
    // that was the last row. Deleting row 1 of three selects Gamma, moved up to row 1; deleting
    // row 2 leaves rows 0 and 1, so row 1 is selected.
    const struct {
        int deleted;
        QStringList remaining;
        int selected;
    } cases[] = {
        {0, {"Beta Glyph Test", "Gamma Glyph Test"}, 0},
        {1, {"Alpha Glyph Test", "Gamma Glyph Test"}, 1},
        {2, {"Alpha Glyph Test", "Beta Glyph Test"}, 1},
    };
    const QStringList families{"Alpha Glyph Test", "Beta Glyph Test", "Gamma Glyph Test"};
    for (const auto &c : cases) {
        PreviewSeams seams;
        gv::preview::PreviewWindow *prev = openFonts(seams, kThree);
        // The deletion acts on the current row, so the row is set first.
        fontList(prev)->setCurrentRow(c.deleted);
        deleteFontAction(prev)->trigger();
        EXPECT_EQ(listItems(prev), c.remaining) << c.deleted;
        EXPECT_EQ(prev->openedFonts().size(), 2);
        QString expected;
        // The expected preview is the untouched entries in their old order, with only the deleted
        // one skipped.
        for (int i = 0; i < 3; ++i)
            if (i != c.deleted)
                expected += entryText(families[i], kThree[i]);
        EXPECT_EQ(previewText(prev), expected) << c.deleted;
        // Together with the size check below, this shows that only the deleted file was unloaded.
        EXPECT_EQ(gv::fonts::loadCount(testFont(kThree[c.deleted])), 0);
        EXPECT_EQ(gv::fonts::loadedPaths().size(), 2);
        EXPECT_EQ(fontList(prev)->currentRow(), c.selected) << c.deleted;
        // The new selection's name is highlighted in the preview.
        EXPECT_EQ(previewEdit(prev)->textCursor().selectedText(), c.remaining[c.selected]);
        EXPECT_EQ(fontList(prev)->toolTip(), "2");
        EXPECT_TRUE(fontList(prev)->isEnabled());
        // The loaded fonts are read through free functions, not through the window, so fonts left
        // from this pass could be counted in the next one, which expects exactly two.
        prev->onRemoveFontsClicked();
        gv::app::destroyWindows();
    }
}

TEST(DeleteFont, TheOnlyItemLeavesAnEmptyDisabledList)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_beta_glyph_test.ttf"});
    fontList(prev)->setCurrentRow(0);
    prev->onDeleteFontTriggered();
    EXPECT_EQ(fontList(prev)->count(), 0);
    EXPECT_EQ(fontList(prev)->toolTip(), "0");
    EXPECT_TRUE(previewText(prev).isEmpty());
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // Open Fonts and "Glyph Vane" on, Remove and Install off, the save button as it was.
    const std::array<bool, 9> states{true, false, false, false, false, true, true, false, true};
    EXPECT_EQ(enabledStates(prev), states);
}

TEST(DeleteFont, AfterTheSampleBoxChangedExactlyTheEntrysLinesGo)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, kThree);
    // The entries already in the preview keep the old sample, as the expected text shows. The box
    // now holds 37 characters against the 11 of "Sample Text", so a cut measured from the box
    // would take 26 too many and run into Gamma's entry.
    sampleEdit(prev)->setText("A much longer sample text than before");
    fontList(prev)->setCurrentRow(1);
    prev->onDeleteFontTriggered();
    EXPECT_EQ(previewText(prev), entryText("Alpha Glyph Test", kThree[0]) + entryText("Gamma Glyph Test", kThree[2]));
}

TEST(DeleteFont, TheSecondOfTwoEntriesOfOneFamily)
{
    PreviewSeams seams;
    // Both files carry the same family name, so the name alone would find the first entry; the
    // path line is what tells them apart.
    gv::preview::PreviewWindow *prev = openFonts(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"});
    fontList(prev)->setCurrentRow(1);
    prev->onDeleteFontTriggered();
    ASSERT_EQ(prev->openedFonts().size(), 1);
    EXPECT_EQ(prev->openedFonts()[0].path, testFont("duo_glyph_test_regular.ttf"));
    EXPECT_EQ(previewText(prev), entryText("Duo Glyph Test", "duo_glyph_test_regular.ttf"));
    EXPECT_EQ(previewEdit(prev)->textCursor().selectionStart(), 0);
    EXPECT_EQ(previewEdit(prev)->textCursor().selectedText(), "Duo Glyph Test");
}

TEST(DeleteFont, AnEntryNotFoundInThePreviewStillLeavesTheLists)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, kThree);
    // At four lines an entry, Alpha has blocks 0 to 3 and Beta's name is block 4. The inserted
    // character lands at the start of block 5, so that line no longer equals the path of the
    // listed font.
    QTextCursor edit(previewEdit(prev)->document()->findBlockByNumber(5)); // Beta's path line
    edit.insertText("x");
    // Read after the edit, so it includes the stray character; the deletion must leave the preview
    // exactly like this.
    const QString before = previewText(prev);
    fontList(prev)->setCurrentRow(1);
    prev->onDeleteFontTriggered();
    EXPECT_EQ(previewText(prev), before);
    EXPECT_EQ(listItems(prev), (QStringList{"Alpha Glyph Test", "Gamma Glyph Test"}));
    EXPECT_EQ(gv::fonts::loadCount(testFont(kThree[1])), 0);
}

TEST(EmptiedPreview, KeepsItsFirstLineIndentOfFivePoints)
{
    const struct {
        const char *way;
        // Each way must empty a list holding one opened font.
        std::function<void(gv::preview::PreviewWindow *)> empty;
    } ways[] = {
        {"Remove Fonts",
         [](gv::preview::PreviewWindow *prev) { QTest::mouseClick(removeFontsButton(prev), Qt::LeftButton); }},
        {"Clear List", [](gv::preview::PreviewWindow *prev) { clearListAction(prev)->trigger(); }},
        {"Delete Font on the only entry",
         [](gv::preview::PreviewWindow *prev) {
             fontList(prev)->setCurrentRow(0);
             deleteFontAction(prev)->trigger();
         }},
        {"Uninstall Fonts", [](gv::preview::PreviewWindow *prev) { prev->onUninstallFontsClicked(); }},
    };
    for (const auto &w : ways) {
        PreviewSeams seams;
        gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
        const int dpi = previewEdit(prev)->logicalDpiX();
        w.empty(prev);
        ASSERT_EQ(fontList(prev)->count(), 0) << w.way;
        // A font is opened again because the indent has to carry over to text added after the
        // emptying.
        seams.openAnswer = {testFont("plain_beta_glyph_test.ttf")};
        prev->onOpenFontsClicked();
        ASSERT_EQ(fontList(prev)->count(), 1) << w.way;
        const QTextDocument &preview = *previewEdit(prev)->document();
        // Text indents are in pixels, so five points become 5 * dpi / 72, about 6.67 at 96 dpi.
        // The walk covers every block, including the empty one after the last line end.
        for (QTextBlock block = preview.begin(); block.isValid(); block = block.next())
            EXPECT_DOUBLE_EQ(block.blockFormat().textIndent(), 5.0 * dpi / 72.0)
                << w.way << ", line " << block.blockNumber();
        const QByteArray rtf = gv::documents::documentToRtf(preview, dpi);
        // RTF counts indents in twentieths of a point, so five points are written as 100. One
        // paragraph is enough to satisfy this check; the next one rules out paragraphs written
        // with a zero indent.
        EXPECT_TRUE(rtf.contains("\\pard\\fi100")) << w.way;
        EXPECT_FALSE(rtf.contains("\\fi0")) << w.way;
        prev->onRemoveFontsClicked();
        gv::app::destroyWindows();
    }
}

TEST(FontListKeys, DelDeletesCtrlDelClearsCtrlSSaves)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, kThree);
    fontList(prev)->setCurrentRow(0);
    QTest::keyClick(fontList(prev), Qt::Key_Delete);
    EXPECT_EQ(listItems(prev), (QStringList{"Beta Glyph Test", "Gamma Glyph Test"}));
    // No row is set here: the first deletion left Beta selected at row 0, and Shift with Delete
    // acts like Delete alone.
    QTest::keyClick(fontList(prev), Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(listItems(prev), QStringList{"Gamma Glyph Test"});

    QTest::keyClick(fontList(prev), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(seams.folderTitles, QStringList{"Save fonts in folder..."});
    // Without Ctrl the key must not ask for a folder, so the count of recorded titles stays at
    // one.
    QTest::keyClick(fontList(prev), Qt::Key_S);
    EXPECT_EQ(seams.folderTitles.size(), 1);

    seams.openAnswer = {};
    gv::app::previewWindow()->onRemoveFontsClicked();
    seams.openAnswer = {testFont(kThree[0]), testFont(kThree[1])};
    prev->onOpenFontsClicked();
    fontList(prev)->setCurrentRow(0);
    // Two rows are listed, so a plain deletion would leave one; reaching zero shows that Ctrl
    // makes the key clear the list.
    QTest::keyClick(fontList(prev), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(fontList(prev)->count(), 0);
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_EQ(progressCaption(prev)->text(), "Removing Fonst");
}

TEST(SaveFonts, CopiesEveryListedFileAndUnloadsIt)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, kThree);
    const QString folder = workDir() + "/saved";
    QDir().mkpath(folder);
    // A file of the same name already waits in the target folder. It must keep its content, and
    // the fonts before and after it must still be copied.
    writeFile(folder + "/plain_beta_glyph_test.ttf", "keep me");
    const auto states = enabledStates(prev);
    seams.folderAnswer = folder;
    saveFontsAction(prev)->trigger();
    EXPECT_EQ(readFile(folder + "/plain_alpha_glyph_test.ttf"), readFile(testFont(kThree[0])));
    EXPECT_EQ(readFile(folder + "/plain_beta_glyph_test.ttf"), "keep me");
    EXPECT_EQ(readFile(folder + "/plain_gamma_glyph_test.ttf"), readFile(testFont(kThree[2])));
    // Saving unloads the fonts but keeps their rows, so a listed font is not necessarily a loaded
    // one.
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_EQ(fontList(prev)->count(), 3); // still listed
    EXPECT_EQ(enabledStates(prev), states);
    EXPECT_TRUE(messageLines(prev).isEmpty());
    EXPECT_EQ(progressCaption(prev)->text(), "Copying");
    EXPECT_EQ(fontList(prev)->height(), 161);
}

TEST(SaveFonts, IntoTheFontsOwnFolderCopiesNothingAndStillUnloads)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
    const QByteArray bytes = readFile(testFont("plain_alpha_glyph_test.ttf"));
    // The listing is compared as well as the bytes, so a copy under another name would be noticed
    // too.
    const QStringList before = QDir(testFontsDir()).entryList(QDir::Files);
    seams.folderAnswer = testFontsDir();
    prev->onSaveFontsRequested();
    EXPECT_EQ(readFile(testFont("plain_alpha_glyph_test.ttf")), bytes);
    EXPECT_EQ(QDir(testFontsDir()).entryList(QDir::Files), before);
    EXPECT_EQ(gv::fonts::loadCount(testFont("plain_alpha_glyph_test.ttf")), 0);
}

TEST(SaveFonts, CancelledChangesNothingAndAnEmptyListCopiesNothing)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
    // A marker text, so that any caption written by the cancelled save would show.
    progressCaption(prev)->setText("before");
    seams.folderAnswer = "";
    prev->onSaveFontsRequested();
    EXPECT_EQ(progressCaption(prev)->text(), "before");
    EXPECT_EQ(gv::fonts::loadCount(testFont("plain_alpha_glyph_test.ttf")), 1);

    prev->onRemoveFontsClicked();
    const QString folder = workDir() + "/empty";
    QDir().mkpath(folder);
    seams.folderAnswer = folder;
    prev->onSaveFontsRequested();
    // One title comes from the cancelled save and one from this one: the folder is asked for even
    // when the list is empty.
    EXPECT_EQ(seams.folderTitles.size(), 2);
    EXPECT_TRUE(QDir(folder).isEmpty());
    // The caption changes although there was nothing to copy, unlike after the cancelled save.
    EXPECT_EQ(progressCaption(prev)->text(), "Copying");
    EXPECT_EQ(fontList(prev)->height(), 161);
}
