// Open Fonts with the generated test fonts: discovery, listing, the preview
// entries, the progress area and the states it leaves.
#include "tests/preview/preview_fixture.h"

#include "platform/file_lock.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "preview/preview_text.h"
#include "preview/progress_gauge.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <sys/stat.h>

using namespace gv::preview;

using namespace gv::test;
using gv::preview::FontEntry;
using gv::preview::kCrLf;
using gv::preview::kSeparator;

namespace {

// The default "<absent>" lets a test tell a key that was never written from one stored empty.
QString initialOpenDir()
{
    return gv::IniFile(gv::settings::kSettingsFileName).readString("PrevOptions", "InitialOpenDir", "<absent>");
}

// Gives the rows in list order, so a comparison also checks the order of the entries.
QStringList listItems(const gv::preview::PreviewWindow *prev)
{
    QStringList items;
    for (int i = 0; i < fontList(prev)->count(); ++i)
        items << fontList(prev)->text(i);
    return items;
}

QString previewText(const gv::preview::PreviewWindow *prev)
{
    return gv::preview::PreviewText(*previewEdit(prev)->document()).text();
}

} // namespace

// Checks the folder the dialog starts in for both cases: without a stored key it is /tmp, and a
// key stored empty is passed on empty.
TEST(OpenFonts, DialogIsAskedWithItsTitleFiltersAndStoredFolder)
{
    PreviewSeams seams;
    openFonts(seams, {});
    ASSERT_EQ(seams.openRequests.size(), 1);
    EXPECT_EQ(seams.openRequests[0].title, "Choose New Font");
    // Only the first two filters are compared, so filters added after them do not break this test.
    EXPECT_EQ(seams.openRequests[0].nameFilters.mid(0, 2), (QStringList{"True Type Font (*.ttf)", "All Files (*.*)"}));
    EXPECT_EQ(seams.openRequests[0].initialDir, "/tmp");

    writeFile(workDir() + "/GlyphVane.conf", "[PrevOptions]\r\nInitialOpenDir=\r\n");
    // The second click uses the same window, so the folder has to be read from the settings again
    // at each request.
    gv::app::previewWindow()->onOpenFontsClicked();
    EXPECT_EQ(seams.openRequests[1].initialDir, "");
}

// No answer is set, which the window takes as a cancelled dialog. The states are read before and
// after, so the test does not depend on which buttons start out enabled.
TEST(OpenFonts, CancelledDialogListsNothingAndChangesNoState)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    const auto before = enabledStates(prev);
    prev->onOpenFontsClicked();
    EXPECT_EQ(enabledStates(prev), before);
    EXPECT_EQ(fontList(prev)->height(), 161);
    EXPECT_EQ(progressCaption(prev)->text(), "Progress");
    // A cancelled Open must not even create the settings file.
    EXPECT_FALSE(QFile::exists(workDir() + "/GlyphVane.conf"));
    EXPECT_TRUE(prev->lastOpenedPath().isEmpty());
}

// One name sorts near the front, one near the end and one between, so a search for new families
// that looks only after the known ones would miss some.
TEST(OpenFonts, NewFamiliesAreFoundWhereverTheySort)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev =
        openFonts(seams, {"aaaa_glyph_test.ttf", "zzzz_glyph_test.ttf", "plain_gamma_glyph_test.ttf"});
    // The rows keep the order in which the files were chosen. Sorted, Gamma would come before
    // zzzz.
    EXPECT_EQ(listItems(prev), (QStringList{"AAAA Glyph Test", "zzzz Glyph Test", "Gamma Glyph Test"}));
    ASSERT_EQ(prev->openedFonts().size(), 3);
    EXPECT_EQ(prev->openedFonts()[1].path, testFont("zzzz_glyph_test.ttf"));
    EXPECT_TRUE(messageLines(prev).isEmpty());
    EXPECT_EQ(prev->lastOpenedPath(), testFont("plain_gamma_glyph_test.ttf"));
}

// A family that is already installed is refused, and its file is unloaded again.
TEST(OpenFonts, InstalledFamilyGivesTheMessageAndNoEntry)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"dejavu_sans_clash.ttf"});
    EXPECT_EQ(messageLines(prev), QStringList{"Font \"dejavu_sans_clash.ttf\" may be already installed."});
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    // Every chosen file was installed already.
    const std::array<bool, 9> states{true, false, false, false, false, true, true, false, true};
    EXPECT_EQ(enabledStates(prev), states);
    // With nothing listed no folder is stored, yet the last opened path below still moves to the
    // refused file.
    EXPECT_EQ(initialOpenDir(), "<absent>");
    EXPECT_EQ(prev->lastOpenedPath(), testFont("dejavu_sans_clash.ttf"));
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
}

// Covers an empty file, a cut one, random bytes and plain text, all of which get the same reason,
// in the order chosen.
TEST(OpenFonts, BrokenFilesAreReportedAndNothingIsListed)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev =
        openFonts(seams, {"broken_empty.ttf", "broken_truncated.ttf", "broken_random.ttf", "broken_text.ttf"});
    // Begins with the quotation mark that closes the file name, so each expected line is the
    // opening part plus this text.
    const QString notAFont = "\" cannot be opened: it is not a font file that can be read.";
    EXPECT_EQ(messageLines(prev),
              (QStringList{"Font \"broken_empty.ttf" + notAFont, "Font \"broken_truncated.ttf" + notAFont,
                           "Font \"broken_random.ttf" + notAFont, "Font \"broken_text.ttf" + notAFont}));
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    // A failed Open leaves the button ready for another try.
    EXPECT_TRUE(openFontsButton(prev)->isEnabled());
}

// Entries belong to files, not families: both styles are listed, and only the bold one needs its
// style in the name. Each file is loaded once.
TEST(OpenFonts, TwoFilesOfOneFamilyGiveTwoEntries)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"});
    EXPECT_EQ(listItems(prev), (QStringList{"Duo Glyph Test", QString::fromUtf8("Duo Glyph Test \u00B7 Bold")}));
    EXPECT_EQ(gv::fonts::loadCount(testFont("duo_glyph_test_regular.ttf")), 1);
    EXPECT_EQ(gv::fonts::loadCount(testFont("duo_glyph_test_bold.ttf")), 1);
}

// A collection is one file, so it gets one row even though it brings two families.
TEST(OpenFonts, ACollectionWithTwoNewFamiliesGivesOneEntryUnderTheFirstSortedName)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"collection_glyph_test.ttc"});
    EXPECT_EQ(listItems(prev), QStringList{"Collection One Glyph Test"});
}

// Opens one good, one installed and one broken font. Loading is needed to find the family names,
// so the two that are not listed have to be released again.
TEST(OpenFonts, ListedFilesStayLoadedAndTheOthersDoNot)
{
    PreviewSeams seams;
    openFonts(seams, {"plain_alpha_glyph_test.ttf", "dejavu_sans_clash.ttf", "broken_text.ttf"});
    EXPECT_EQ(gv::fonts::loadedPaths(), QStringList{testFont("plain_alpha_glyph_test.ttf")});
    EXPECT_TRUE(gv::fonts::isRenderable(testFont("plain_alpha_glyph_test.ttf")));
}

// Checks text and formats together. An entry takes four lines: name, path, sample and separator.
TEST(OpenFonts, EachEntryIsWrittenIntoThePreviewInItsOwnFont)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    sampleEdit(prev)->setText("Hello there");
    // The sample and the size are set before the Open, because they are used when the entries are
    // written.
    fileNameSizeBox(prev)->setValue(8);
    seams.openAnswer = {testFont("plain_alpha_glyph_test.ttf"), testFont("plain_beta_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    const QString alpha = testFont("plain_alpha_glyph_test.ttf");
    const QString beta = testFont("plain_beta_glyph_test.ttf");
    EXPECT_EQ(previewText(prev), "Alpha Glyph Test" + kCrLf + alpha + kCrLf + "Hello there" + kCrLf + kSeparator +
                                     kCrLf + "Beta Glyph Test" + kCrLf + beta + kCrLf + "Hello there" + kCrLf +
                                     kSeparator + kCrLf);
    // Block 6 is the sample line of the second entry: 1 * 4 + 2. The block before it is the path
    // line, which took the size 8 set above.
    QTextBlock block = previewEdit(prev)->document()->findBlockByNumber(6);
    const QTextCharFormat sample = block.begin().fragment().charFormat();
    EXPECT_EQ(sample.fontFamilies().toStringList(), QStringList{"Beta Glyph Test"});
    EXPECT_EQ(sample.fontPointSize(), 20);
    EXPECT_EQ(block.previous().begin().fragment().charFormat().fontPointSize(), 8);
    // The sample line really draws with the loaded font.
    EXPECT_EQ(QFontInfo(sample.font()).family(), "Beta Glyph Test");
}

// Checks the state a successful Open leaves behind, from the selected row to the progress area.
TEST(OpenFonts, EndsWithTheFirstItemSelectedTheListFocusedAndTheFolderStored)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // A widget has focus only in the active window, so without this the hasFocus check could not
    // pass.
    QApplication::setActiveWindow(prev);
    seams.openAnswer = {testFont("plain_delta_glyph_test.ttf"), testFont("plain_epsilon_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    EXPECT_EQ(fontList(prev)->currentRow(), 0);
    // Row 0 is current, but its name is not selected in the preview: the cursor stays at the start
    // without a selection.
    EXPECT_EQ(previewEdit(prev)->textCursor().position(), 0);
    EXPECT_FALSE(previewEdit(prev)->textCursor().hasSelection());
    // The tooltip carries the number of listed fonts.
    EXPECT_EQ(fontList(prev)->toolTip(), "2");
    EXPECT_TRUE(fontList(prev)->hasFocus());
    EXPECT_EQ(initialOpenDir(), testFontsDir());
    const std::array<bool, 9> states{false, false, true, true, false, false, true, true, true};
    EXPECT_EQ(enabledStates(prev), states);
    EXPECT_EQ(fontList(prev)->height(), 161);
    // The bar is back at 0, while the caption keeps the name of the last step.
    EXPECT_EQ(progressGauge(prev)->progress(), 0);
    EXPECT_EQ(progressCaption(prev)->text(), "Parsing Fonts");
}

// Records the bar during the Open, since its end state shows only the reset.
TEST(OpenFonts, BarMaximumIsTheNumberOfChosenFilesAndStopsAtTheListedShare)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    // Every position the bar takes, with the caption it had then.
    struct Sample {
        QString caption;
        int max;
        int progress;
    };
    QList<Sample> samples;
    // The slot runs inside the change itself, so caption, maximum and position are taken at the
    // same moment.
    QObject::connect(progressGauge(prev), &QProgressBar::valueChanged, [&] {
        samples.append(
            {progressCaption(prev)->text(), progressGauge(prev)->maxValue(), progressGauge(prev)->progress()});
    });
    // One installed, one new and one broken font: reading counts up to 3, while parsing stops at 1
    // because just one is listed. The maximum stays 3 in both steps.
    seams.openAnswer = {testFont("dejavu_sans_clash.ttf"), testFont("plain_alpha_glyph_test.ttf"),
                        testFont("broken_text.ttf")};
    prev->onOpenFontsClicked();
    // The highest position is kept for each step, as the bar also falls back to 0. If no sample
    // had a step's caption, its peak would stay 0 and fail the check below.
    int readingPeak = 0;
    int parsingPeak = 0;
    for (const Sample &s : samples) {
        if (s.caption == "Reading Fonts") {
            EXPECT_EQ(s.max, 3);
            readingPeak = std::max(readingPeak, s.progress);
        } else if (s.caption == "Parsing Fonts") {
            EXPECT_EQ(s.max, 3);
            parsingPeak = std::max(parsingPeak, s.progress);
        }
    }
    EXPECT_EQ(readingPeak, 3);
    EXPECT_EQ(parsingPeak, 1);
    EXPECT_EQ(prev->openedFonts().size(), 1);
}

// The folder comes from the first chosen file, even when that file cannot be opened. A second file
// has to be listed, since an Open that lists nothing stores no folder.
TEST(OpenFonts, FileInTheRootFolderStoresTheRoot)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    // No test may write to "/": answer with a path there that cannot load,
    // then one that can, and check what a root-folder answer would store.
    seams.openAnswer = {"/glyphvane-no-such-font.ttf", testFont("plain_alpha_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    EXPECT_EQ(initialOpenDir(), "/");
}

// Uses enough entries that the last one lies below the visible part of the preview.
TEST(ListFontsClick, SelectsTheNameOfTheEntryAndScrollsItsSampleIntoView)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    QStringList files;
    // The three files are chosen three times over, and a repeated file gets a row of its own: 3 *
    // 3 + 1 makes the 10 rows asserted below.
    for (int i = 0; i < 3; ++i)
        files << "plain_alpha_glyph_test.ttf"
              << "plain_beta_glyph_test.ttf"
              << "plain_gamma_glyph_test.ttf";
    files << "zzzz_glyph_test.ttf";
    seams.openAnswer.clear();
    for (const QString &f : files)
        seams.openAnswer << testFont(f);
    prev->onOpenFontsClicked();
    ASSERT_EQ(fontList(prev)->count(), 10);
    // Lets the pending layout finish, so that scroll range and line positions are real when the
    // row is clicked.
    QApplication::processEvents();
    fontList(prev)->setCurrentRow(9); // as a click or an arrow key does
    const QTextCursor c = previewEdit(prev)->textCursor();
    EXPECT_EQ(c.selectedText(), "zzzz Glyph Test");
    const gv::preview::PreviewText text(*previewEdit(prev)->document());
    // The text counts a line end as two characters and the document as one, so positions must be
    // converted. After the 16 letters of "Alpha Glyph Test" the next line starts at 17 in the
    // document and at 18 in the text.
    EXPECT_EQ(text.fromDocument(c.selectionStart()), text.find("zzzz Glyph Test" + kCrLf));
    // The entry's sample line is in view: the preview scrolled to the end.
    QScrollBar *bar = previewEdit(prev)->verticalScrollBar();
    EXPECT_GT(bar->value(), 0);
    // Block 38 is the sample line of row 9: 9 * 4 + 2.
    const QRect sampleLine =
        previewEdit(prev)->cursorRect(QTextCursor(previewEdit(prev)->document()->findBlockByNumber(38)));
    EXPECT_TRUE(previewEdit(prev)->viewport()->rect().intersects(sampleLine));

    // The same family from another file: its own entry, found by its path.
    fontList(prev)->setCurrentRow(3);
    EXPECT_EQ(text.fromDocument(previewEdit(prev)->textCursor().selectionStart()),
              text.find("Alpha Glyph Test" + kCrLf + testFont("plain_alpha_glyph_test.ttf")));
}

// The user can edit the preview. If a row's name line no longer matches, a click must leave the
// selection alone instead of marking the wrong text.
TEST(ListFontsClick, AnEntryWhoseNameLineWasEditedChangesNothing)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"});
    // Block 4 is the second entry's name line, as the first entry fills blocks 0 to 3.
    QTextCursor edit(previewEdit(prev)->document()->findBlockByNumber(4));
    edit.setPosition(edit.position() + 2);
    edit.insertText("x"); // "Bexta Glyph Test"
    QTextCursor user(previewEdit(prev)->document());
    // A selection from 2 to 5, inside the first entry, serves as a marker: any move caused by the
    // click would change it.
    user.setPosition(2);
    user.setPosition(5, QTextCursor::KeepAnchor);
    previewEdit(prev)->setTextCursor(user);
    fontList(prev)->setCurrentRow(1);
    EXPECT_EQ(previewEdit(prev)->textCursor().selectionStart(), 2);
    EXPECT_EQ(previewEdit(prev)->textCursor().selectionEnd(), 5);
}

// Each of the three boxes resizes its own kind of line. The path and sample boxes do so only while
// the sample box still holds the text that was written into the entries.
TEST(SizeSpinBoxes, ResizeTheirLineOfEveryEntryAndKeepTheUsersSelection)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"});
    QTextDocument *doc = previewEdit(prev)->document();
    const auto size = [doc](int block) {
        return doc->findBlockByNumber(block).begin().fragment().charFormat().fontPointSize();
    };
    QTextCursor user(doc);
    // The selection runs backwards, from anchor 30 to position 3. Comparing both ends later also
    // shows that its direction was kept.
    user.setPosition(30);
    user.setPosition(3, QTextCursor::KeepAnchor);
    previewEdit(prev)->setTextCursor(user);

    fontNameSizeBox(prev)->setValue(16);
    fileNameSizeBox(prev)->setValue(6);
    sampleTextSizeBox(prev)->setValue(40);
    // The entries start at blocks 0 and 4, and the offsets 0 to 3 are the name, path, sample and
    // separator lines.
    for (int entry : {0, 4}) {
        EXPECT_EQ(size(entry), 16);
        EXPECT_EQ(size(entry + 1), 6);
        EXPECT_EQ(size(entry + 2), 40);
        EXPECT_EQ(size(entry + 3), 10); // the separator keeps its size
    }
    EXPECT_EQ(previewEdit(prev)->textCursor().anchor(), 30);
    EXPECT_EQ(previewEdit(prev)->textCursor().position(), 3);

    // After the sample text box changed, only the name line follows.
    sampleEdit(prev)->setText("Changed");
    fontNameSizeBox(prev)->setValue(12);
    fileNameSizeBox(prev)->setValue(9);
    sampleTextSizeBox(prev)->setValue(9);
    // The name line takes the new 12. The path and sample lines keep the 6 and 40 from before,
    // although their boxes now say 9.
    EXPECT_EQ(size(0), 12);
    EXPECT_EQ(size(1), 6);
    EXPECT_EQ(size(2), 40);

    // Sizes of 0 and below show as 1 point and change no text.
    const QString before = doc->toPlainText();
    // With the written text back in the box, the sample line follows its size again.
    sampleEdit(prev)->setText("Sample Text");
    sampleTextSizeBox(prev)->setValue(-5);
    EXPECT_EQ(size(2), 1);
    EXPECT_EQ(doc->toPlainText(), before);
}

// With no operation running the close goes through at once, so the results can be checked without
// running the event loop.
TEST(OpenFonts, ClosingWithFontsListedStoresFirstThenUnloadsEverything)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev =
        openFonts(seams, {"plain_alpha_glyph_test.ttf", "duo_glyph_test_regular.ttf", "zzzz_glyph_test.ttf"});
    ASSERT_EQ(gv::fonts::loadedPaths().size(), 3);
    EXPECT_TRUE(prev->close());
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_EQ(fontList(prev)->count(), 0);
    EXPECT_EQ(gv::IniFile(gv::settings::kSettingsFileName).readString("PrevOptions", "Active", ""), "Yes");
    EXPECT_TRUE(seams.errors.isEmpty());
}

// Opening fonts runs the event loop in between, so a user's commands can arrive halfway. This test
// sends two of them from a timer.
TEST(OpenFonts, ListCommandsAndACloseWaitForTheRunningOperation)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // While Open Fonts processes messages, the user clears the list and closes the window.
    bool closedAtOnce = true;
    // Stays -1 unless the timer fired, so the check for 0 or more proves that the commands really
    // came in.
    int listedWhenCleared = -1;
    // The timer cannot fire before the event loop runs, and that first happens inside the Open
    // below.
    QTimer::singleShot(0, prev, [&] {
        listedWhenCleared = fontList(prev)->count();
        clearListAction(prev)->trigger();
        closedAtOnce = prev->close();
    });
    seams.openAnswer = {testFont("plain_alpha_glyph_test.ttf"), testFont("plain_beta_glyph_test.ttf")};
    prev->onOpenFontsClicked();
    EXPECT_GE(listedWhenCleared, 0);
    // The close is refused for the moment but not forgotten: the window is still visible here and
    // goes once events are processed.
    EXPECT_FALSE(closedAtOnce);
    EXPECT_EQ(fontList(prev)->count(), 2); // the clear was held back
    EXPECT_TRUE(prev->isVisible());
    // Once it has ended, the close runs: settings stored, fonts unloaded.
    QApplication::processEvents();
    EXPECT_FALSE(prev->isVisible());
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // The folder was stored by the Open itself, which ran to its end before the close.
    EXPECT_EQ(initialOpenDir(), testFontsDir());
    EXPECT_EQ(gv::IniFile(gv::settings::kSettingsFileName).readString("PrevOptions", "Active", ""), "Yes");
}

// The buttons still enabled while an Open begins (Open Fonts, "Glyph Vane",
// and the others an Install leaves on) start nothing inside it: a second
// Open or a window switch nested in the first left a hidden or stuck window.
TEST(OpenFonts, ButtonsPressedWhileAnOperationRunsStartNothing)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    int tableRequests = 0;
    QObject::connect(prev, &gv::preview::PreviewWindow::tableRequested, prev, [&tableRequests] { ++tableRequests; });
    QStringList pressed;
    QTimer presser;
    // Fires each time the event loop comes round and clicks the buttons that are enabled at that
    // moment. Outside an operation it does nothing, because there the clicks would have their
    // usual effect.
    QObject::connect(&presser, &QTimer::timeout, prev, [&] {
        if (!prev->operationRunning())
            return;
        for (QPushButton *button : {openFontsButton(prev), showTableButton(prev), removeFontsButton(prev),
                                    installFontsButton(prev), uninstallFontsButton(prev)}) {
            // A button is clicked once only. Its text is noted before the click, so a nested event
            // loop cannot click it again.
            if (button->isEnabled() && !pressed.contains(button->text())) {
                pressed << button->text();
                button->click();
            }
        }
    });
    presser.start(0);
    // Gives a nested Open something to list: had one started, the count below would be 3 instead
    // of 2.
    seams.openAnswer = {testFont("plain_alpha_glyph_test.ttf")};
    prev->openFiles({testFont("plain_alpha_glyph_test.ttf"), testFont("plain_beta_glyph_test.ttf")});
    presser.stop();
    // Without a click on Open Fonts during the run, the checks that follow would prove nothing.
    ASSERT_TRUE(pressed.contains("Open Fonts")) << pressed.join(", ").toStdString();
    EXPECT_TRUE(seams.openRequests.isEmpty()) << "no dialog opened inside the running Open";
    EXPECT_EQ(tableRequests, 0);
    EXPECT_TRUE(prev->isVisible());
    EXPECT_EQ(fontList(prev)->count(), 2);
    EXPECT_EQ(messageLines(prev), QStringList());
}

// Files a drop or the desktop hands over while Open runs are opened after it,
// as an Open of their own: never inside the running one.
TEST(OpenFonts, FilesHandedOverWhileAnOpenRunsAreOpenedAfterIt)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    bool handedOver = false;
    QTimer hander;
    QObject::connect(&hander, &QTimer::timeout, prev, [&] {
        if (handedOver || !prev->operationRunning())
            return;
        // Set before the call, so a timer tick from inside openFiles cannot hand the file over a
        // second time.
        handedOver = true;
        prev->openFiles({testFont("plain_gamma_glyph_test.ttf")});
    });
    hander.start(0);
    prev->openFiles({testFont("plain_alpha_glyph_test.ttf"), testFont("plain_beta_glyph_test.ttf")});
    ASSERT_TRUE(handedOver);
    // The second Open starts later, from the event loop, so the test waits for it, for ten seconds
    // at most.
    QElapsedTimer waited;
    waited.start();
    // Both conditions are needed: between the two Opens nothing is running, but the third font is
    // still to come.
    while ((prev->operationRunning() || fontList(prev)->count() < 3) && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    hander.stop();
    // Gamma comes last because its Open began after the first one had finished. Three separators
    // show that no entry was written twice or left out.
    EXPECT_EQ(listItems(prev), (QStringList{"Alpha Glyph Test", "Beta Glyph Test", "Gamma Glyph Test"}));
    EXPECT_EQ(previewText(prev).count(kSeparator), 3);
    EXPECT_FALSE(prev->operationRunning());
}

// Another program holding the settings file's lock costs Open only the
// remembered folder: every font is listed, the line says why, and the
// window ends as an Open with entries does.
TEST(OpenFonts, ASettingsLockHeldElsewhereOnlyLosesTheRememberedFolder)
{
    PreviewSeams seams;
    // The timeout applies to the whole process, so it is saved here and put back for the tests
    // that follow.
    const auto saved = gv::lockTimeout();
    // Shortens the wait for a lock that will not come free during this Open.
    gv::setLockTimeout(std::chrono::milliseconds(100));
    writeFile(workDir() + "/GlyphVane.conf", "[PrevOptions]\r\n");
    QProcess holder;
    // The flock tool creates the lock file and holds the lock while its command runs. Thirty
    // seconds is far longer than the Open needs.
    holder.start("flock", {workDir() + "/GlyphVane.conf.lock", "sleep", "30"});
    ASSERT_TRUE(holder.waitForStarted());
    // waitForStarted says only that the process runs. The file appears when flock opens it, which
    // is just before it takes the lock, hence the further pause of 100 ms.
    while (!QFile::exists(workDir() + "/GlyphVane.conf.lock"))
        QThread::msleep(1);
    QThread::msleep(100);
    gv::preview::PreviewWindow *prev =
        openFonts(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf", "plain_gamma_glyph_test.ttf"});
    holder.kill();
    holder.waitForFinished();
    gv::setLockTimeout(saved);
    // The failure must reach the message pane and not an error box.
    EXPECT_TRUE(seams.errors.isEmpty()) << seams.errors.join('\n').toStdString();
    EXPECT_EQ(fontList(prev)->count(), 3);
    EXPECT_EQ(messageLines(prev),
              QStringList{"The folder of the opened fonts is not remembered: Unable to write to ./GlyphVane.conf "
                          "(another running program holds its lock)"});
    EXPECT_TRUE(installFontsButton(prev)->isEnabled());
    EXPECT_TRUE(removeFontsButton(prev)->isEnabled());
    EXPECT_EQ(initialOpenDir(), "<absent>");
}

// A file that is no font, or cannot be read, is not "already installed":
// its line says what is wrong with it.
TEST(OpenFonts, FilesThatCannotBeReadSayWhy)
{
    PreviewSeams seams;
    const QString pipe = workDir() + "/pipe.ttf";
    // Opening a pipe that has no writer blocks, so the test would hang if the file's type were not
    // checked before it is read.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // /dev/zero has no end, so reading it whole would never finish.
    gv::preview::PreviewWindow *prev = openFonts(seams, {workDir() + "/missing.ttf", pipe, "/dev/zero"});
    // The lines give the file name without its folder, and the reason tells a missing file from
    // one of the wrong type.
    EXPECT_EQ(messageLines(prev), (QStringList{"Font \"missing.ttf\" cannot be opened: No such file or directory.",
                                               "Font \"pipe.ttf\" cannot be opened: it is not a regular file.",
                                               "Font \"zero\" cannot be opened: it is not a regular file."}));
    EXPECT_TRUE(prev->openedFonts().isEmpty());
}
