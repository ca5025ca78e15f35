// Draws the preview window with five opened fonts, one selected, into
// $GLYPHVANE_SCREENSHOT_DIR/preview-five-fonts.png; skipped without it.
#include "tests/preview/preview_fixture.h"

#include "tests/support/test_env.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTextEdit>

using namespace gv::preview;

using namespace gv::test;

TEST(PreviewScreenshot, FiveFontsOneSelected)
{
    const QString dir = qEnvironmentVariable("GLYPHVANE_SCREENSHOT_DIR");
    // GTEST_SKIP returns from the test, so no window is made and no folder is touched.
    if (dir.isEmpty())
        GTEST_SKIP() << "set GLYPHVANE_SCREENSHOT_DIR to write the screenshot";
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    // The fonts are opened from a folder any reader could have, not the build's.
    const QString downloads = QStringLiteral("/tmp/Downloads");
    // QFile::copy does not overwrite, so files left by an earlier run would make the copies below
    // fail.
    QDir(downloads).removeRecursively();
    QDir().mkpath(downloads);
    for (const char *f : {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf", "plain_gamma_glyph_test.ttf",
                          "plain_delta_glyph_test.ttf", "plain_epsilon_glyph_test.ttf"}) {
        const QString copy = downloads + QLatin1Char('/') + QLatin1String(f);
        ASSERT_TRUE(QFile::copy(testFont(f), copy));
        // The same paths become the answer of the open dialog, in this order, which is also the
        // order the rows are checked in.
        seams.openAnswer << copy;
    }
    installFolderBox(prev)->setEditText(QStringLiteral("/home/user/.local/share/fonts"));
    // Puts the cursor at the start without selecting, so the box shows the beginning of the path.
    installFolderBox(prev)->lineEdit()->home(false);
    sampleEdit(prev)->setText("The quick brown fox 0123");
    prev->onOpenFontsClicked();
    ASSERT_EQ(fontList(prev)->count(), 5);
    // Rows count from 0, so row 2 is the third font, Gamma. The next check confirms that the
    // preview selected its text as well.
    fontList(prev)->setCurrentRow(2);
    ASSERT_EQ(previewEdit(prev)->textCursor().selectedText(), "Gamma Glyph Test");
    // Lets pending layout and paint events run, so the picture shows the selection.
    QApplication::processEvents();
    QDir().mkpath(dir);
    EXPECT_TRUE(prev->grab().save(dir + "/preview-five-fonts.png"));
    // Only the width differs in the second picture, which shows how the controls follow a wider
    // window.
    prev->resize(1240, 625);
    QApplication::processEvents();
    EXPECT_TRUE(prev->grab().save(dir + "/preview-wide.png"));
    // The fonts are removed from the window before their files are deleted from the folder.
    prev->onRemoveFontsClicked();
    QDir(downloads).removeRecursively();
}

// Under a real display (-platform xcb in Xvfb) only: the whole screen with
// the install-folder box's drop-down open over long folders, as
// $GLYPHVANE_SCREENSHOT_DIR/preview-folder-history.png.
TEST(PreviewScreenshot, FolderHistoryDropDown)
{
    const QString dir = qEnvironmentVariable("GLYPHVANE_SCREENSHOT_DIR");
    if (dir.isEmpty() || QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "run with -platform xcb and GLYPHVANE_SCREENSHOT_DIR to write the screenshot";
    PreviewSeams seams;
    // The folder history has to be on disk before the window is created, since that is when it is
    // read. The long paths test how the drop-down copes with its width.
    writeFile(workDir() + "/Folders.qgv", "/home/user/Fonts/Collections/Humanist Sans and Serif Families\r\n"
                                          "/home/user/Fonts/Projects/Annual Report/Licensed Display Faces\r\n"
                                          "/home/user/.local/share/fonts\r\n");
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    prev->activateWindow();
    // The click and the drop-down need an active window, and under a real display activation
    // arrives some time after the request.
    ASSERT_TRUE(QTest::qWaitForWindowActive(prev));
    installFolderBox(prev)->setEditText("/home/user/.local/share/fonts"); // not the test's own data folder
    QTest::mouseClick(installFolderBox(prev)->lineEdit(), Qt::LeftButton);
    installFolderBox(prev)->showPopup();
    // Gives the display time to show the drop-down; qWait keeps the event loop running meanwhile.
    QTest::qWait(500);
    QDir().mkpath(dir);
    // The drop-down is a window of its own, which grab() on the preview window would miss, so
    // ImageMagick's import captures the whole screen. execute waits for it and returns its exit
    // code, or a negative value if it cannot be run.
    EXPECT_EQ(QProcess::execute("import", {"-window", "root", dir + "/preview-folder-history.png"}), 0);
    installFolderBox(prev)->hidePopup();
}
