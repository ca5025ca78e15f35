// Remove Fonts, Clear List, Delete Font, Save Fonts and the font list's keys.
#include "tests/preview/prev_fixture.h"

#include "platform/font_table.h"
#include "preview/preview_text.h"
#include "preview/progress_gauge.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

using namespace gv::test;
using gv::preview::kCrLf;
using gv::preview::kSeparator;

namespace {

const QStringList kThree{"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf", "plain_gamma_glyph_test.ttf"};

QString entryText(const QString &family, const QString &file, const QString &sample = "Sample Text")
{
    return family + kCrLf + testFont(file) + kCrLf + sample + kCrLf + kSeparator + kCrLf;
}

QString previewText(const TPrev *prev) { return gv::preview::PreviewText(*prev->PreviewFonts->document()).text(); }

QStringList listItems(const TPrev *prev)
{
    QStringList items;
    for (int i = 0; i < prev->ListFonts->count(); ++i)
        items << prev->ListFonts->item(i)->text();
    return items;
}

} // namespace

TEST(RemoveFonts, UnloadsEverythingAndEmptiesTheLists)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, kThree + QStringList{"dejavu_sans_clash.ttf"});
    const QStringList messages = messageLines(prev);
    prev->Button1Click();
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_EQ(prev->ListFonts->count(), 0);
    EXPECT_TRUE(prev->PreviewFonts->toPlainText().isEmpty());
    EXPECT_EQ(prev->ListFonts->toolTip(), "");
    EXPECT_EQ(prev->GaugeInfo->text(), "Removing Fonst");
    EXPECT_EQ(prev->Gauge1->progress(), 0);
    EXPECT_EQ(prev->Gauge1->maxValue(), 3);
    EXPECT_EQ(prev->ListFonts->height(), 161);
    EXPECT_EQ(messageLines(prev), messages);
    const std::array<bool, 9> states{true, false, false, false, false, true, false, false, true};
    EXPECT_EQ(enabledStates(prev), states);
}

TEST(RemoveFonts, InstallVirtuallyStillUnloadsEverything)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->Virtual->setChecked(true);
    seams.openAnswer = {testFont("zzzz_glyph_test.ttf")};
    prev->OKButtonClick();
    prev->Button1Click();
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_TRUE(prev->Virtual->isChecked());
    EXPECT_FALSE(prev->Virtual->isEnabled());
}

TEST(RemoveFonts, ClearListFromTheMenuRunsIt)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, kThree);
    prev->Clear1->trigger();
    EXPECT_EQ(prev->ListFonts->count(), 0);
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // Opening again works from the emptied state.
    seams.openAnswer = {testFont("plain_delta_glyph_test.ttf")};
    prev->OKButtonClick();
    EXPECT_EQ(listItems(prev), QStringList{"Delta Glyph Test"});
    EXPECT_EQ(previewText(prev), entryText("Delta Glyph Test", "plain_delta_glyph_test.ttf"));
}

TEST(DeleteFont, CutsTheEntryAndSelectsTheNext)
{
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
        TPrev *prev = openFonts(seams, kThree);
        prev->ListFonts->setCurrentRow(c.deleted);
        prev->N11->trigger();
        EXPECT_EQ(listItems(prev), c.remaining) << c.deleted;
        EXPECT_EQ(prev->openedFonts().size(), 2);
        QString expected;
        for (int i = 0; i < 3; ++i)
            if (i != c.deleted)
                expected += entryText(families[i], kThree[i]);
        EXPECT_EQ(previewText(prev), expected) << c.deleted;
        EXPECT_EQ(gv::fonts::loadCount(testFont(kThree[c.deleted])), 0);
        EXPECT_EQ(gv::fonts::loadedPaths().size(), 2);
        EXPECT_EQ(prev->ListFonts->currentRow(), c.selected) << c.deleted;
        // The new selection's name is highlighted in the preview.
        EXPECT_EQ(prev->PreviewFonts->textCursor().selectedText(), c.remaining[c.selected]);
        EXPECT_EQ(prev->ListFonts->toolTip(), "2");
        EXPECT_TRUE(prev->ListFonts->isEnabled());
        prev->Button1Click();
        gv::destroyWindows();
    }
}

TEST(DeleteFont, TheOnlyItemLeavesAnEmptyDisabledList)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, {"plain_beta_glyph_test.ttf"});
    prev->ListFonts->setCurrentRow(0);
    prev->N11Click();
    EXPECT_EQ(prev->ListFonts->count(), 0);
    EXPECT_EQ(prev->ListFonts->toolTip(), "0");
    EXPECT_TRUE(previewText(prev).isEmpty());
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // Open Fonts and "Glyph Vane" on, Remove and Install off, the save button as it was.
    const std::array<bool, 9> states{true, false, false, false, false, true, true, false, true};
    EXPECT_EQ(enabledStates(prev), states);
}

TEST(DeleteFont, AfterTheSampleBoxChangedExactlyTheEntrysLinesGo)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, kThree);
    prev->Edit2->setText("A much longer sample text than before");
    prev->ListFonts->setCurrentRow(1);
    prev->N11Click();
    EXPECT_EQ(previewText(prev), entryText("Alpha Glyph Test", kThree[0]) + entryText("Gamma Glyph Test", kThree[2]));
}

TEST(DeleteFont, TheSecondOfTwoEntriesOfOneFamily)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"});
    prev->ListFonts->setCurrentRow(1);
    prev->N11Click();
    ASSERT_EQ(prev->openedFonts().size(), 1);
    EXPECT_EQ(prev->openedFonts()[0].path, testFont("duo_glyph_test_regular.ttf"));
    EXPECT_EQ(previewText(prev), entryText("Duo Glyph Test", "duo_glyph_test_regular.ttf"));
    EXPECT_EQ(prev->PreviewFonts->textCursor().selectionStart(), 0);
    EXPECT_EQ(prev->PreviewFonts->textCursor().selectedText(), "Duo Glyph Test");
}

TEST(DeleteFont, AnEntryNotFoundInThePreviewStillLeavesTheLists)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, kThree);
    QTextCursor edit(prev->PreviewFonts->document()->findBlockByNumber(5)); // Beta's path line
    edit.insertText("x");
    const QString before = previewText(prev);
    prev->ListFonts->setCurrentRow(1);
    prev->N11Click();
    EXPECT_EQ(previewText(prev), before);
    EXPECT_EQ(listItems(prev), (QStringList{"Alpha Glyph Test", "Gamma Glyph Test"}));
    EXPECT_EQ(gv::fonts::loadCount(testFont(kThree[1])), 0);
}

TEST(FontListKeys, DelDeletesCtrlDelClearsCtrlSSaves)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, kThree);
    prev->ListFonts->setCurrentRow(0);
    QTest::keyClick(prev->ListFonts, Qt::Key_Delete);
    EXPECT_EQ(listItems(prev), (QStringList{"Beta Glyph Test", "Gamma Glyph Test"}));
    QTest::keyClick(prev->ListFonts, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(listItems(prev), QStringList{"Gamma Glyph Test"});

    QTest::keyClick(prev->ListFonts, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(seams.folderTitles, QStringList{"Save fonts in folder..."});
    QTest::keyClick(prev->ListFonts, Qt::Key_S);
    EXPECT_EQ(seams.folderTitles.size(), 1);

    seams.openAnswer = {};
    Prev->Button1Click();
    seams.openAnswer = {testFont(kThree[0]), testFont(kThree[1])};
    prev->OKButtonClick();
    prev->ListFonts->setCurrentRow(0);
    QTest::keyClick(prev->ListFonts, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prev->ListFonts->count(), 0);
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_EQ(prev->GaugeInfo->text(), "Removing Fonst");
}

TEST(SaveFonts, CopiesEveryListedFileAndUnloadsIt)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, kThree);
    const QString folder = workDir() + "/saved";
    QDir().mkpath(folder);
    writeFile(folder + "/plain_beta_glyph_test.ttf", "keep me");
    const auto states = enabledStates(prev);
    seams.folderAnswer = folder;
    prev->SaveFontsCtrlS1->trigger();
    EXPECT_EQ(readFile(folder + "/plain_alpha_glyph_test.ttf"), readFile(testFont(kThree[0])));
    EXPECT_EQ(readFile(folder + "/plain_beta_glyph_test.ttf"), "keep me");
    EXPECT_EQ(readFile(folder + "/plain_gamma_glyph_test.ttf"), readFile(testFont(kThree[2])));
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_EQ(prev->ListFonts->count(), 3); // still listed
    EXPECT_EQ(enabledStates(prev), states);
    EXPECT_TRUE(messageLines(prev).isEmpty());
    EXPECT_EQ(prev->GaugeInfo->text(), "Copying");
    EXPECT_EQ(prev->ListFonts->height(), 161);
}

TEST(SaveFonts, IntoTheFontsOwnFolderCopiesNothingAndStillUnloads)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
    const QByteArray bytes = readFile(testFont("plain_alpha_glyph_test.ttf"));
    const QStringList before = QDir(testFontsDir()).entryList(QDir::Files);
    seams.folderAnswer = testFontsDir();
    prev->FormDblClick();
    EXPECT_EQ(readFile(testFont("plain_alpha_glyph_test.ttf")), bytes);
    EXPECT_EQ(QDir(testFontsDir()).entryList(QDir::Files), before);
    EXPECT_EQ(gv::fonts::loadCount(testFont("plain_alpha_glyph_test.ttf")), 0);
}

TEST(SaveFonts, CancelledChangesNothingAndAnEmptyListCopiesNothing)
{
    PreviewSeams seams;
    TPrev *prev = openFonts(seams, {"plain_alpha_glyph_test.ttf"});
    prev->GaugeInfo->setText("before");
    seams.folderAnswer = "";
    prev->FormDblClick();
    EXPECT_EQ(prev->GaugeInfo->text(), "before");
    EXPECT_EQ(gv::fonts::loadCount(testFont("plain_alpha_glyph_test.ttf")), 1);

    prev->Button1Click();
    const QString folder = workDir() + "/empty";
    QDir().mkpath(folder);
    seams.folderAnswer = folder;
    prev->FormDblClick();
    EXPECT_EQ(seams.folderTitles.size(), 2);
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(prev->GaugeInfo->text(), "Copying");
    EXPECT_EQ(prev->ListFonts->height(), 161);
}
