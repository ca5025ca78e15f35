// The preview window's creation, close, install-folder box, progress area,
// hover highlight and keyboard.
#include "tests/preview/prev_fixture.h"

#include "app/settings.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/registry.h"
#include "preview/panel_shapes.h"
#include "preview/progress_gauge.h"
#include "table/Unit1.h"
#include "tests/support/test_env.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QMenu>
#include <QTextBlock>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

using namespace gv::test;

namespace {

// Has to run before createPrev, because the stored options are applied while the window is being
// created.
void writeSettings(const QByteArray &text) { writeFile(workDir() + "/GlyphVane.conf", text); }

// The default "<absent>" tells a missing key from one that is stored with an empty value.
QString setting(const char *section, const char *key)
{
    return gv::IniFile(gv::kSettingsFileName).readString(section, key, "<absent>");
}

} // namespace

TEST(PreviewWindow, FirstCreationWithoutSettingsUsesTheDesign)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    EXPECT_EQ(prev->windowTitle(), "Preview Fonts");
    EXPECT_EQ(prev->size(), QSize(700, 625));
    EXPECT_EQ(prev->pos(), QPoint(290, 202));
    EXPECT_EQ(prev->minimumSize(), QSize(700, 400));
    EXPECT_EQ(prev->SpinEdit1->value(), 10);
    EXPECT_EQ(prev->SpinEdit2->value(), 10);
    EXPECT_EQ(prev->SpinEdit3->value(), 20);
    EXPECT_EQ(prev->Edit2->text(), "Sample Text");
    EXPECT_EQ(prev->GaugeInfo->text(), "Progress");
    EXPECT_EQ(prev->Gauge1->maxValue(), 100);
    EXPECT_EQ(prev->Gauge1->progress(), 0);
    EXPECT_FALSE(prev->Virtual->isChecked());
    // Follows the order of enabledStates: OKButton and Virtual on, Button1, Button4 and Button5
    // off, Button3 on, BitBtn2 and ListFonts off, Edit3 on. With no font opened there is nothing
    // to remove, install or uninstall.
    const std::array<bool, 9> creation{true, true, false, false, false, true, false, false, true};
    EXPECT_EQ(enabledStates(prev), creation);
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_TRUE(prev->lastOpenedPath().isEmpty());
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, ControlsHaveTheirNamesCaptionsAndMenu)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    const struct {
        const char *name;
        const char *caption;
    } buttons[] = {{"OKButton", "Open Fonts"}, {"Button1", "Remove Fonts"}, {"Button4", "Install Fonts"},
                   {"Button5", "Uninstall Fonts"}, {"Button3", "Glyph Vane"}};
    for (const auto &b : buttons) {
        auto *button = prev->findChild<QPushButton *>(b.name);
        // Stops the test here if the name is not found, since the next line dereferences the
        // pointer.
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
    }
    EXPECT_EQ(prev->findChild<QCheckBox *>("Virtual")->text(), "Install Virtually");
    for (const char *name : {"Label4", "Label11", "Label5", "GaugeInfo", "Label1", "Label2", "Label3"})
        EXPECT_NE(prev->findChild<QLabel *>(name), nullptr) << name;
    for (const char *name : {"Edit2", "Panel1", "PreviewFonts", "ListFonts", "Gauge1", "Edit3", "RichEdit2", "Shape1",
                             "BitBtn2", "SpinEdit1", "SpinEdit2", "SpinEdit3", "GroupBox2"})
        EXPECT_NE(prev->findChild<QWidget *>(name), nullptr) << name;
    const QList<QAction *> menu = prev->PopupMenu1->actions();
    // The entries are checked by position below, so the count has to hold before the list is
    // indexed.
    ASSERT_EQ(menu.size(), 3);
    EXPECT_EQ(menu[0]->text(), "Delete Font [Del]");
    EXPECT_EQ(menu[1]->text(), "Clear List (Ctrl+Del)");
    EXPECT_EQ(menu[2]->text(), "SaveFonts (Ctrl+S)");
    EXPECT_EQ(menu[0]->objectName(), "N11");
    EXPECT_EQ(menu[1]->objectName(), "Clear1");
    EXPECT_EQ(menu[2]->objectName(), "SaveFontsCtrlS1");
    EXPECT_TRUE(prev->OKButton->isDefault());
    EXPECT_TRUE(prev->PreviewFonts->acceptRichText());
    EXPECT_FALSE(prev->PreviewFonts->isReadOnly());
}

TEST(PreviewWindow, SpinBoxesHaveNoBoundsAndTakeNoTyping)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    for (QSpinBox *spin : {prev->SpinEdit1, prev->SpinEdit2, prev->SpinEdit3}) {
        // QSpinBox clamps setValue and stepping to its range, so reaching -1 from 0 and 10001 from
        // 10000 shows that neither end is in the way.
        spin->setValue(0);
        spin->stepDown();
        EXPECT_EQ(spin->value(), -1);
        spin->setValue(10000);
        spin->stepUp();
        EXPECT_EQ(spin->value(), 10001);
        EXPECT_TRUE(spin->findChild<QLineEdit *>()->isReadOnly());
        // Click focus keeps the boxes out of the Tab chain, which the tab order test further down
        // relies on.
        EXPECT_EQ(spin->focusPolicy(), Qt::ClickFocus);
    }
}

TEST(PreviewWindow, StoredOptionsAreReadOnlyWhenActiveIsYes)
{
    PreviewSeams seams;
    // The value is compared with its case: "yes" does not count as "Yes", so the sample, width and
    // size stored beside it must all be ignored.
    writeSettings("[PrevOptions]\r\nActive=yes\r\nSampleText=Ignored\r\nWidth=900\r\nFontNameSize=30\r\n");
    TPrev *prev = gv::createPrev();
    EXPECT_EQ(prev->Edit2->text(), "Sample Text");
    EXPECT_EQ(prev->width(), 700);
    EXPECT_EQ(prev->SpinEdit1->value(), 10);
}

TEST(PreviewWindow, StoredOptionsAreRestoredAndTheMinimumSizeHolds)
{
    PreviewSeams seams;
    // Width 500 and height 300 are below the minimum and become 700 by 400. The sizes go through
    // an integer reader that accepts a sign and a hexadecimal form: -3 stays negative, and $1E is
    // 1 * 16 + 14 = 30.
    writeSettings("[PrevOptions]\r\nActive=Yes\r\nSampleText=Quick brown fox\r\nTop=40\r\nLeft=50\r\n"
                  "Width=500\r\nHeight=300\r\nFontNameSize=12\r\nFileNameSize=-3\r\nSampleTextSize=$1E\r\n");
    TPrev *prev = gv::createPrev();
    EXPECT_EQ(prev->Edit2->text(), "Quick brown fox");
    // QPoint takes x first, so Left=50 and Top=40 give (50, 40).
    EXPECT_EQ(prev->pos(), QPoint(50, 40));
    EXPECT_EQ(prev->size(), QSize(700, 400));
    EXPECT_EQ(prev->SpinEdit1->value(), 12);
    EXPECT_EQ(prev->SpinEdit2->value(), -3);
    EXPECT_EQ(prev->SpinEdit3->value(), 30);
    // The restored FontNameSize must reach the preview document too, not just its spin box.
    EXPECT_EQ(prev->PreviewFonts->document()->defaultFont().pointSize(), 12);
    EXPECT_EQ(prev->PreviewFonts->document()->defaultFont().family(), "Arial");
}

TEST(PreviewWindow, MissingKeysKeepTheCurrentValuesAndAnEmptySampleBecomesSampleText)
{
    PreviewSeams seams;
    // Width is missing and stays at the designed 700, while the stored height of 700 replaces 625.
    // SampleText is present but empty, which is treated like a missing sample.
    writeSettings("[PrevOptions]\r\nActive=Yes\r\nSampleText=\r\nHeight=700\r\n");
    TPrev *prev = gv::createPrev();
    EXPECT_EQ(prev->Edit2->text(), "Sample Text");
    EXPECT_EQ(prev->size(), QSize(700, 700));
    EXPECT_EQ(prev->pos(), QPoint(290, 202));
    EXPECT_EQ(prev->SpinEdit3->value(), 20);
}

TEST(PreviewWindow, CreatedFromTheCharacterTableTakesItsSampleAndPosition)
{
    PreviewSeams seams;
    // The character table has to exist, with its text and position set, before the preview is
    // created, because both are taken over at creation. The size still comes from the design.
    TForm1 *form = gv::createForm1();
    form->move(123, 77);
    form->Memo2->setPlainText("Glyphs from the table");
    TPrev *prev = gv::createPrev();
    EXPECT_EQ(prev->Edit2->text(), "Glyphs from the table");
    EXPECT_EQ(prev->pos(), QPoint(123, 77));
    EXPECT_EQ(prev->size(), QSize(700, 625));
}

TEST(PreviewWindow, PreviewStartsWithAFirstLineIndentOfFivePoints)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    // Converts points to pixels with 72 points to the inch: at 96 dpi, 5 * 96 / 72 is about 6.67
    // pixels.
    const qreal expected = 5.0 * prev->PreviewFonts->logicalDpiX() / 72.0;
    EXPECT_DOUBLE_EQ(prev->PreviewFonts->document()->firstBlock().blockFormat().textIndent(), expected);
}

TEST(PreviewWindow, InstallFolderComesFromTheShellFoldersKeyAndHistoryFromTheListFile)
{
    PreviewSeams seams;
    // The list file holds one folder per line, and the box must show them in file order. The
    // current text comes from elsewhere, so it need not be one of the items.
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n/home/u/Fonts\r\n");
    TPrev *prev = gv::createPrev();
    ASSERT_EQ(prev->Edit3->count(), 2);
    EXPECT_EQ(prev->Edit3->itemText(0), "/srv/fonts");
    EXPECT_EQ(prev->Edit3->itemText(1), "/home/u/Fonts");
    // The shell folder of a fresh data folder is the user's fonts folder.
    EXPECT_EQ(prev->Edit3->currentText(), gv::userFontsFolder());
}

TEST(PreviewWindow, InstallFolderIsEmptyWhenTheShellFolderValueIsMissing)
{
    PreviewSeams seams;
    // Removes just the value and leaves the key, before the window is created and looks it up. A
    // missing value must give an empty box without an error message.
    if (auto key = gv::RegistryKey::open(gv::kShellFoldersKey)) {
        key->deleteValue("Fonts");
        key->close();
    }
    TPrev *prev = gv::createPrev();
    EXPECT_EQ(prev->Edit3->currentText(), "");
    EXPECT_TRUE(seams.errors.isEmpty());
}

TEST(PreviewWindow, LeavingTheInstallFolderBoxKeepsTheHistoryMostRecentFirst)
{
    PreviewSeams seams;
    writeFile(workDir() + "/Folders.qgv", "/srv/fonts\r\n/home/u/Fonts\r\n");
    TPrev *prev = gv::createPrev();
    const auto history = [prev] {
        QStringList items;
        for (int i = 0; i < prev->Edit3->count(); ++i)
            items << prev->Edit3->itemText(i);
        return items;
    };
    // Matches /home/u/Fonts when case is ignored, so that entry moves to the front in its stored
    // spelling instead of being added twice. The edit field keeps what was typed.
    prev->Edit3->setEditText("/HOME/U/fonts");
    prev->Edit3Exit();
    EXPECT_EQ(history(), (QStringList{"/home/u/Fonts", "/srv/fonts"}));
    EXPECT_EQ(prev->Edit3->currentText(), "/HOME/U/fonts");
    // This folder matches no entry, so it is put in front and the other two move down.
    prev->Edit3->setEditText("/opt/new");
    prev->Edit3Exit();
    EXPECT_EQ(history(), (QStringList{"/opt/new", "/home/u/Fonts", "/srv/fonts"}));
    EXPECT_EQ(prev->Edit3->currentText(), "/opt/new");
    prev->Edit3Enter();
    // Entering the box widens its drop-down list to at least 250 pixels, so the popup does not
    // depend on the width of the box itself.
    EXPECT_GE(prev->Edit3->view()->minimumWidth(), 250);
}

TEST(PreviewWindow, DoubleClickOnTheInstallFolderBoxChoosesAFolder)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->Edit3->setEditText("/before");
    // An empty answer means that no folder was chosen: the text must stay as it was and the
    // history must not grow.
    seams.folderAnswer = "";
    // The double click goes to the line edit inside the combo box, as that is the widget under the
    // mouse there.
    QTest::mouseDClick(prev->Edit3->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(seams.folderTitles, QStringList{"Choose folder to install fonts"});
    EXPECT_EQ(prev->Edit3->currentText(), "/before");
    EXPECT_EQ(prev->Edit3->count(), 0);

    seams.folderAnswer = "/picked/folder";
    // Calls the handler directly this time. A chosen folder becomes the text and also enters the
    // history, without a separate Edit3Exit.
    prev->Edit33DblClick();
    EXPECT_EQ(prev->Edit3->currentText(), "/picked/folder");
    ASSERT_EQ(prev->Edit3->count(), 1);
    EXPECT_EQ(prev->Edit3->itemText(0), "/picked/folder");
}

TEST(PreviewWindow, CloseWritesOptionsGlobalAndTheFolderList)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->Edit2->setText("Stored sample");
    prev->SpinEdit2->setValue(14);
    prev->move(10, 20);
    prev->resize(800, 500);
    prev->Edit3->setEditText("/opt/fonts");
    // Leaving the box is what puts the typed folder into the history, and the history is what
    // close writes to Folders.qgv.
    prev->Edit3Exit();
    EXPECT_TRUE(prev->close());
    EXPECT_TRUE(seams.errors.isEmpty());
    // Compares the whole file, so section order, key order and CRLF line ends count as well. The
    // move to (10, 20) appears as Top=20 before Left=10, and values the test did not touch are
    // written too.
    EXPECT_EQ(readFile(workDir() + "/GlyphVane.conf"),
              "[PrevOptions]\r\nActive=Yes\r\nSampleText=Stored sample\r\nTop=20\r\nLeft=10\r\nWidth=800\r\n"
              "Height=500\r\nFontNameSize=10\r\nFileNameSize=14\r\nSampleTextSize=20\r\n"
              "[Global]\r\nCurrentApp=Prev\r\nInstalled=Yes\r\n");
    EXPECT_EQ(readFile(workDir() + "/Folders.qgv"), "/opt/fonts\r\n");
}

TEST(PreviewWindow, ClosingWithTheCharacterTableClosesItFirst)
{
    PreviewSeams seams;
    gv::createForm1();
    TPrev *prev = gv::createPrev();
    Form1->show();
    EXPECT_TRUE(prev->close());
    EXPECT_FALSE(Form1->isVisible());
    // CurrentApp must name the preview once both windows have closed, whatever closing the table
    // stored. The Sample key in the table's own section shows that its settings were saved as
    // well.
    EXPECT_EQ(setting("Global", "CurrentApp"), "Prev");
    EXPECT_NE(setting("GlyphVane", "Sample"), "<absent>");
}

TEST(PreviewWindow, AFolderListThatCannotBeWrittenKeepsTheWindowOpen)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    // A directory cannot be opened as a file for writing, whatever the user's permissions, so the
    // failure is certain.
    QDir(workDir()).mkdir("Folders.qgv"); // a folder where the file should go
    // QWidget::close returns false when the close event is ignored, which is how a failed write
    // keeps the window on screen.
    EXPECT_FALSE(prev->close());
    EXPECT_TRUE(prev->isVisible());
    EXPECT_EQ(seams.errors, QStringList{"Cannot create file Folders.qgv"});
    // The settings were written before.
    EXPECT_EQ(setting("PrevOptions", "Active"), "Yes");
    EXPECT_EQ(setting("Global", "CurrentApp"), "Prev");
}

TEST(PreviewWindow, ProgressAreaIsUncoveredAndCoveredByThirtyFivePixels)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    const QRect full = prev->ListFonts->geometry();
    EXPECT_EQ(full, QRect(8, 8, 193, 161));
    EXPECT_TRUE(prev->ListFonts->geometry().contains(prev->Gauge1->geometry()));
    prev->uncoverProgressArea();
    // Uncovering takes 35 pixels off the list's height, 161 - 35 = 126, and leaves its top left
    // corner in place. The gauge and its label lie in the strip this frees.
    EXPECT_EQ(prev->ListFonts->geometry(), QRect(8, 8, 193, 126));
    EXPECT_FALSE(prev->ListFonts->geometry().intersects(prev->Gauge1->geometry()));
    EXPECT_FALSE(prev->ListFonts->geometry().intersects(prev->GaugeInfo->geometry()));
    // Covering must be the exact reverse, or the list would shrink or grow with repeated use.
    prev->coverProgressArea();
    EXPECT_EQ(prev->ListFonts->geometry(), full);
}

TEST(PreviewWindow, AnchoredControlsFollowTheWindowAndLinksShowWhenWide)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    const QRect preview = prev->PreviewFonts->geometry();
    const QRect button = prev->Button3->geometry();
    const QRect pane = prev->RichEdit2->geometry();
    const QRect list = prev->ListFonts->geometry();
    prev->resize(prev->width() + 300, prev->height() + 100);
    // Each control has its own anchoring: the preview grows both ways, Button3 moves down without
    // growing, the message pane widens, and the list keeps its place and size.
    EXPECT_EQ(prev->PreviewFonts->geometry(), preview.adjusted(0, 0, 300, 100));
    EXPECT_EQ(prev->Button3->geometry(), button.translated(0, 100));
    EXPECT_EQ(prev->RichEdit2->geometry(), pane.adjusted(0, 0, 300, 0));
    EXPECT_EQ(prev->ListFonts->geometry(), list);
    // The links lie right of the designed width and come into view when wider.
    EXPECT_GE(prev->GroupBox2->x(), 757);
    // The window is now 700 + 300 = 1000 pixels wide, so a left edge at 757 or beyond can fall
    // inside it, which it cannot at 700.
    EXPECT_LT(prev->GroupBox2->x(), prev->width());
}

TEST(PreviewWindow, HoverThickensTheSizeRowFrameAndOtherControlsThinIt)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    // Sends the move event straight to the widget, so the result does not depend on where the real
    // pointer is. No button is pressed, which makes it a hover and not a drag.
    const auto moveOver = [](QWidget *w) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(w, &move);
    };
    EXPECT_EQ(prev->Shape1->penWidth(), 1);
    for (QWidget *thick : std::initializer_list<QWidget *>{prev->Shape1, prev->Label1, prev->Label3, prev->SpinEdit2}) {
        // Thins the frame before each widget, so a width of 2 must come from this widget and not
        // from the one before it.
        moveOver(prev->Button1);
        EXPECT_EQ(prev->Shape1->penWidth(), 1);
        moveOver(thick);
        EXPECT_EQ(prev->Shape1->penWidth(), 2) << thick->objectName().toStdString();
    }
    // The lists and text panes appear through their viewports, since a scroll area's mouse events
    // arrive there.
    for (QWidget *thin : std::initializer_list<QWidget *>{prev->Panel1, prev->Label5, prev->ListFonts->viewport(),
                                                           prev->OKButton, prev->Edit2, prev->Button3,
                                                           prev->PreviewFonts->viewport(), prev->RichEdit2->viewport()}) {
        // Thickens the frame first, so that each widget has to thin it by itself.
        moveOver(prev->Shape1);
        moveOver(thin);
        EXPECT_EQ(prev->Shape1->penWidth(), 1) << thin->objectName().toStdString();
    }
    // Other controls leave it as it is.
    moveOver(prev->Shape1);
    // Neither of these two may change the frame, so it keeps the 2 that Shape1 set.
    moveOver(prev->GaugeInfo);
    moveOver(prev->BitBtn2);
    EXPECT_EQ(prev->Shape1->penWidth(), 2);
}

TEST(PreviewWindow, DoubleClickOnTheBareBackgroundSavesFontsButNotOnAControl)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    // The point lies near the bottom of the 625 pixel high window, where no control covers the
    // background.
    QTest::mouseDClick(prev, Qt::LeftButton, Qt::NoModifier, QPoint(300, 607));
    EXPECT_EQ(seams.folderTitles, QStringList{"Save fonts in folder..."});
    QTest::mouseDClick(prev->Panel1, Qt::LeftButton, Qt::NoModifier, QPoint(600, 300));
    QTest::mouseDClick(prev->Button3, Qt::LeftButton);
    // The count is still 1 from the background, so neither the panel nor the button passed its
    // double click on to the window.
    EXPECT_EQ(seams.folderTitles.size(), 1);
}

TEST(PreviewWindow, TabOrderRunsThroughTheEnabledControls)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    // Keyboard focus needs an active window; without one focusWidget can return null, and the loop
    // below dereferences it.
    QApplication::setActiveWindow(prev);
    prev->OKButton->setFocus();
    // At creation the list and the three font buttons are disabled.
    QStringList order;
    for (int i = 0; i < 3; ++i) {
        // Records the focus before pressing Tab, so the first name is the starting control and the
        // effect of the last Tab is not checked.
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{"OKButton", "Edit2", "PreviewFonts"}));

    // Qt skips disabled widgets when tabbing. Once these four are enabled they must appear between
    // OKButton and Edit2, which shows that they had their place in the chain all along.
    for (QWidget *w : std::initializer_list<QWidget *>{prev->ListFonts, prev->Button1, prev->Button4, prev->Button5})
        w->setEnabled(true);
    prev->OKButton->setFocus();
    order.clear();
    for (int i = 0; i < 7; ++i) {
        order << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(order,
              (QStringList{"OKButton", "ListFonts", "Button1", "Button4", "Button5", "Edit2", "PreviewFonts"}));
}

TEST(PreviewWindow, EnterRunsOpenFontsUnlessAButtonOrRichTextHasTheFocus)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    QApplication::setActiveWindow(prev);
    prev->Edit2->setFocus();
    // OKButton is the default button, so Return in a line edit runs it and asks for files once.
    QTest::keyClick(prev->Edit2, Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
    prev->PreviewFonts->setFocus();
    // Types a letter first, so that Return splits real text. Two blocks then show that the editor
    // used the key as a line break, and the request count stays at 1.
    QTest::keyClick(prev->PreviewFonts, Qt::Key_A);
    QTest::keyClick(prev->PreviewFonts, Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
    EXPECT_EQ(prev->PreviewFonts->document()->blockCount(), 2);
    // With the default button disabled, Return in the same field must do nothing, so the count
    // does not move.
    prev->OKButton->setEnabled(false);
    prev->Edit2->setFocus();
    QTest::keyClick(prev->Edit2, Qt::Key_Return);
    EXPECT_EQ(seams.openRequests.size(), 1);
}

TEST(PreviewWindow, GlyphVaneSwitchesToTheCharacterTableCreatingItOnce)
{
    PreviewSeams seams;
    TPrev *prev = gv::createPrev();
    prev->show();
    // Form1 is a global pointer and must be null here, or the test could not tell that the click
    // creates the table.
    EXPECT_EQ(Form1, nullptr);
    prev->Button3->click();
    ASSERT_NE(Form1, nullptr);
    TForm1 *first = Form1;
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(prev->isVisible());
    // Switching hid the preview, so it is shown again before the second switch.
    prev->show();
    prev->Button3Click();
    // The same pointer means that the second switch reused the existing table, along with whatever
    // state it holds.
    EXPECT_EQ(Form1, first);
}
