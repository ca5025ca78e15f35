// Start-up, switching between the two windows, and the order of the close handlers.
#include "app/startup.h"
#include "app/windows.h"
#include "platform/font_details.h"
#include "platform/seams.h"
#include "platform/settings.h"
#include "preview/font_details_window.h"
#include "preview/preview_window.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/table_window_controls.h"
#include "tests/support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

using namespace gv::app;
using namespace gv::settings;

using gv::test::readFile;
using gv::test::writeFile;

using namespace gv::test;

namespace {

// The key names of one section, in file order.
QStringList keysOf(const QByteArray &ini, const QString &section)
{
    QStringList keys;
    bool inSection = false;
    // Only CRLF separates lines here. A file written with bare LF would stay one long line and
    // fail the comparisons, so the tests check the line ends too.
    for (const QString &line : QString::fromUtf8(ini).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(u'[')) {
            // The whole header is compared, so a section whose name merely begins alike does not
            // match, and the next header ends the section.
            inSection = line == u'[' + section + u']';
            continue;
        }
        // Takes the text before the first equals sign, so a value that contains one, as in
        // "Sample=a=b", still gives the key "Sample".
        if (inSection && line.contains(u'='))
            keys << line.section(u'=', 0, 0);
    }
    return keys;
}

// Headers keep their brackets and are listed as often as they occur, so a section written twice
// fails the comparison.
QStringList sectionsOf(const QByteArray &ini)
{
    QStringList sections;
    for (const QString &line : QString::fromUtf8(ini).split(QStringLiteral("\r\n")))
        if (line.startsWith(u'['))
            sections << line;
    return sections;
}

// The table's twelve keys in the order they are written. The tests compare whole lists, so a key
// that is added, missing or moved fails them.
const QStringList kTableKeys = {"Width",       "Height", "Left",     "Top",      "ActiveFont",  "FontsPoz",
                                "FavFontsPoz", "Sample", "FontSize", "CellSize", "ScrollerPoz", "ShowTable"};

TEST(WindowSwitching, EachWindowIsCreatedOnceAndKeepsWhatWasTyped)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    sampleEdit(table)->setPlainText("typed in the table");

    table->onInstallFontsClicked();
    ASSERT_NE(gv::app::previewWindow(), nullptr);
    gv::preview::PreviewWindow *preview = gv::app::previewWindow();
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(preview->isVisible());

    // Several rounds, because a window wrongly created anew might appear only on a later switch.
    // The pointers must stay the same and exactly one of the two windows may be visible after each
    // step.
    for (int round = 0; round < 3; ++round) {
        preview->onShowTableClicked();
        EXPECT_EQ(gv::app::tableWindow(), table);
        EXPECT_TRUE(table->isVisible());
        EXPECT_FALSE(preview->isVisible());
        table->onInstallFontsClicked();
        EXPECT_EQ(gv::app::previewWindow(), preview);
        EXPECT_FALSE(table->isVisible());
        EXPECT_TRUE(preview->isVisible());
    }
    // The text survives because switching only hides the table; a window created again would have
    // lost it.
    EXPECT_EQ(sampleEdit(table)->toPlainText(), "typed in the table");
}

TEST(WindowSwitching, DoubleClickOnFontNameBarShowsBothWindows)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    // Going to the preview and back leaves it existing but hidden, which is the state in which the
    // double click has something to show.
    table->onInstallFontsClicked();
    gv::app::previewWindow()->onShowTableClicked();
    ASSERT_FALSE(gv::app::previewWindow()->isVisible());
    table->onFontNameBarDoubleClicked();
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(gv::app::previewWindow()->isVisible());
}

TEST(WindowSwitching, FontDetailsOfTheTablesFamilyShowItsInstalledFilesAndLeaveThePreviewAlone)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    sampleEdit(table)->setPlainText("Sample of the table");
    // An exact match is needed, since a looser one could also find families such as DejaVu Sans
    // Mono.
    const QList<QListWidgetItem *> dejaVu = fontList(table)->findItems("DejaVu Sans", Qt::MatchExactly);
    ASSERT_FALSE(dejaVu.isEmpty());
    fontList(table)->setCurrentItem(dejaVu.first());
    // Selecting the item in code is not a click, so the click handler is called directly. The
    // assertion below confirms that the table took over the family.
    table->onFontListClicked();
    ASSERT_EQ(table->currentFontName(), "DejaVu Sans");
    // The expected number of files comes from the same lookup on this machine, so the test does
    // not depend on how many DejaVu Sans files are installed.
    const QStringList files = gv::fonts::details::installedFilesOfFamily(table->currentFontName());
    ASSERT_FALSE(files.isEmpty()) << table->currentFontName().toStdString();

    fontDetailsAction(table)->trigger();
    gv::preview::FontDetailsWindow *details = gv::preview::fontDetailsWindow();
    ASSERT_NE(details, nullptr);
    EXPECT_TRUE(details->isVisible());
    // The regular face, not the bold one whose file name sorts first.
    EXPECT_EQ(QFileInfo(details->details().path).fileName(), "DejaVuSans.ttf");
    EXPECT_EQ(details->fileChooser->count(), files.size());
    EXPECT_TRUE(table->isVisible());
    EXPECT_EQ(gv::app::previewWindow(), nullptr) << "the preview is not created for it";
}

TEST(WindowSwitching, PreviewFirstCreatesTheTableOnlyWhenAsked)
{
    // The settings have to be in place before the first window is created. The stored sample then
    // shows that a table created later, on request, still reads its own section.
    writeFile("GlyphVane.conf", "[Global]\r\nInstalled=Yes\r\nCurrentApp=Prev\r\n[GlyphVane]\r\nSample=stored\r\n");
    gv::app::createPreviewWindow()->show();
    EXPECT_EQ(gv::app::tableWindow(), nullptr);
    gv::app::previewWindow()->onShowTableClicked();
    ASSERT_NE(gv::app::tableWindow(), nullptr);
    EXPECT_EQ(sampleEdit(gv::app::tableWindow())->toPlainText(), "stored");
}

TEST(Closing, TableCloseWritesGlobalThenItsTwelveKeysAndAnEmptyFavourites)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    EXPECT_TRUE(table->close());

    const QByteArray ini = readFile("GlyphVane.conf");
    EXPECT_EQ(sectionsOf(ini), QStringList({"[Global]", "[GlyphVane]"}));
    EXPECT_EQ(keysOf(ini, "Global"), QStringList({"CurrentApp", "Installed"}));
    // Checks the values as well as the place: [Global] opens the file, and closing the table
    // records the table as the current program.
    EXPECT_TRUE(ini.startsWith("[Global]\r\nCurrentApp=GlyphVane\r\nInstalled=Yes\r\n"));
    EXPECT_EQ(keysOf(ini, "GlyphVane"), kTableKeys);
    // The favourites file is written even when there are none, so it must exist and be empty.
    ASSERT_TRUE(QFile::exists("FavFonts.qgv"));
    EXPECT_EQ(QFile("FavFonts.qgv").size(), 0);
}

TEST(Closing, PreviewClosedWithTableHiddenWritesBothAndCurrentAppPrev)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    table->onInstallFontsClicked();
    ASSERT_FALSE(table->isVisible());

    // The table is hidden but still exists, so closing the preview has to save the table's section
    // and favourites along with its own settings.
    EXPECT_TRUE(gv::app::previewWindow()->close());
    const QByteArray ini = readFile("GlyphVane.conf");
    EXPECT_EQ(sectionsOf(ini), QStringList({"[Global]", "[GlyphVane]", "[PrevOptions]"}));
    EXPECT_EQ(keysOf(ini, "Global"), QStringList({"CurrentApp", "Installed"}));
    EXPECT_TRUE(ini.contains("CurrentApp=Prev\r\n"));
    EXPECT_EQ(keysOf(ini, "GlyphVane"), kTableKeys);
    // Only the first nine keys are compared, so other keys may follow them in this section.
    EXPECT_EQ(keysOf(ini, "PrevOptions").mid(0, 9),
              QStringList({"Active", "SampleText", "Top", "Left", "Width", "Height", "FontNameSize", "FileNameSize",
                           "SampleTextSize"}));
    EXPECT_TRUE(QFile::exists("Folders.qgv"));
    EXPECT_TRUE(QFile::exists("FavFonts.qgv"));
}

TEST(Closing, TableClosedWhilePreviewExistsLeavesPreviewSettingsAlone)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    table->onInstallFontsClicked();
    // Both windows exist now and the preview is the hidden one, the reverse of the test above.
    // Here the hidden window's settings and its folder list must not be written.
    gv::app::previewWindow()->onShowTableClicked();
    EXPECT_TRUE(table->close());
    const QByteArray ini = readFile("GlyphVane.conf");
    EXPECT_FALSE(ini.contains("[PrevOptions]"));
    EXPECT_TRUE(ini.contains("CurrentApp=GlyphVane"));
    EXPECT_FALSE(QFile::exists("Folders.qgv"));
}

TEST(Closing, ReadOnlyWorkingDirectoryKeepsTheWindowOpenAndShowsTheError)
{
    gv::ScopedSeams scoped;
    QStringList errors;
    // Collects the messages in a list, so that the test can compare their text and their number.
    gv::seams().showError = [&](const QString &m) { errors << m; };

    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    // Without the write bit on the folder no new file can be created in it, so saving the settings
    // fails while the folder stays readable.
    QFile::setPermissions(".", QFile::ReadOwner | QFile::ExeOwner);
    // A close that cannot save must be refused, or the settings would be lost along with the
    // window.
    EXPECT_FALSE(table->close());
    // Write permission has to return before the second close below, which is expected to succeed.
    QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    EXPECT_TRUE(table->isVisible());
    // Exactly one message is expected: the close stops at the first file it cannot write and does
    // not go on to report the favourites file.
    EXPECT_EQ(errors, QStringList({"Unable to write to ./GlyphVane.conf"}));
    EXPECT_FALSE(QFile::exists("GlyphVane.conf"));

    // The close can be retried once the folder is writable again.
    EXPECT_TRUE(table->close());
    EXPECT_TRUE(readFile("GlyphVane.conf").startsWith("[Global]\r\nCurrentApp=GlyphVane\r\n"));
}

TEST(StartUp, UnknownCurrentAppEndsAtOnceWithNothingWritten)
{
    const QByteArray before = "[Global]\r\nInstalled=Yes\r\nCurrentApp=Nothing\r\n";
    writeFile("GlyphVane.conf", before);
    // Nothing in this test quits the event loop, so the call has to return by itself without
    // waiting for a window to close.
    EXPECT_EQ(gv::app::runGlyphVane(), 0);
    EXPECT_EQ(gv::app::tableWindow(), nullptr);
    EXPECT_EQ(gv::app::previewWindow(), nullptr);
    EXPECT_EQ(readFile("GlyphVane.conf"), before);
}

TEST(StartUp, OpensTheWindowTheTableNames)
{
    // An empty file and "yes" in the wrong case both lead to the table, even with CurrentApp=Prev;
    // only the exact "Yes" lets CurrentApp choose the preview.
    const struct {
        QByteArray ini;
        bool table;
        bool preview;
    } cases[] = {
        {"", true, false},
        {"[Global]\r\nInstalled=yes\r\nCurrentApp=Prev\r\n", true, false},
        {"[Global]\r\nInstalled=Yes\r\nCurrentApp=GlyphVane\r\n", true, false},
        {"[Global]\r\nInstalled=Yes\r\nCurrentApp=Prev\r\n", false, true},
    };
    for (const auto &c : cases) {
        // The file is written anew for each case, since the run before it may have saved its own
        // settings there.
        writeFile("GlyphVane.conf", c.ini);
        bool sawTable = false, sawPreview = false;
        // Creation itself processes pending events, so wait until the loop shows a window.
        QTimer poll;
        // Limits the wait to about a second, 100 ticks of 10 ms, so that a run that shows no
        // window ends and fails the checks instead of hanging.
        int ticks = 0;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Both windows are looked at in the same tick before quitting, so a second window
            // visible at that moment would be noticed too.
            sawTable = gv::app::tableWindow() && gv::app::tableWindow()->isVisible();
            sawPreview = gv::app::previewWindow() && gv::app::previewWindow()->isVisible();
            if (sawTable || sawPreview || ++ticks > 100)
                QApplication::quit();
        });
        // Started before the run because the run's own event loop delivers the ticks; the call
        // below returns only once that loop has ended.
        poll.start(10);
        gv::app::runGlyphVane();
        EXPECT_EQ(sawTable, c.table) << c.ini.toStdString();
        EXPECT_EQ(sawPreview, c.preview) << c.ini.toStdString();
        EXPECT_EQ(gv::app::tableWindow(), nullptr); // the run deletes its windows at the end
    }
}

} // namespace
