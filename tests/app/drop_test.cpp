// Font files and folders dropped on either window, delivered as the real
// drag-and-drop events a desktop sends.
#include "app/windows.h"
#include "preview/preview_window.h"
#include "table/table_window.h"
#include "tests/support/archive_maker.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/table_window_controls.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTextEdit>
#include <functional>
#include <gtest/gtest.h>

using gv::test::testFontsDir;
using gv::test::workDir;
using gv::test::writeFile;

using namespace gv::test;

namespace {

// One drag's three answers, kept apart because a window could welcome the enter and still refuse
// the drop. A field stays false until its event has been sent and accepted.
struct DropAnswer {
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
};

// The enter, move and drop events of one drag of urls onto window's middle.
DropAnswer dropOn(QWidget *window, const QList<QUrl> &urls)
{
    // The events hold only a pointer to this data, so it has to outlive all three sends. A local
    // object does, because sendEvent returns only after the window has handled the event.
    QMimeData mime;
    mime.setUrls(urls);
    const QPoint middle = window->rect().center();
    // Move and link are offered beside copy so that the window has a real choice; with copy alone,
    // the check of the chosen action below would prove nothing.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    DropAnswer answer;
    QDragEnterEvent enter(middle, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &enter);
    answer.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(middle, offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &move);
    answer.moveAccepted = move.isAccepted();
    QDropEvent drop(QPointF(middle), offered, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window, &drop);
    answer.dropAccepted = drop.isAccepted();
    // The action is checked only for an accepted drop. It must be a copy, since a source that is
    // told "move" may delete its own files afterwards.
    if (answer.dropAccepted) {
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    }
    return answer;
}

// Runs the message loop until done() or a generous limit.
void spinUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before each pass, so one that already holds handles no events. After
    // 30000 ms the loop gives up without reporting it, and the caller's own expectations have to
    // notice.
    while (!done() && timer.elapsed() < 30000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

QStringList listItems(const gv::preview::PreviewWindow *prev)
{
    QStringList items;
    // Items are read in row order, so comparing the result with a list checks the order of the
    // fonts as well as their names.
    for (int i = 0; i < fontList(prev)->count(); ++i)
        items << fontList(prev)->text(i);
    return items;
}

void copyTestFont(const QString &name, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    // QFile::copy refuses to overwrite, so each target may be used once per test. The assertion
    // returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(QFile::copy(testFontsDir() + '/' + name, to)) << to.toStdString();
}

// A file URL needs the full path, hence the prefix. The file itself need not exist, which lets the
// tests name "gone.ttf".
QUrl local(const QString &relative) { return QUrl::fromLocalFile(workDir() + '/' + relative); }

// Gives each test the same files: beta.ttf and notes.txt at the top, alpha.ttf in drop, and
// gamma.otf with a text file one level deeper. Dropping the folder therefore has to search
// subfolders and pass over readme.txt.
class Drops : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyTestFont("plain_alpha_glyph_test.ttf", workDir() + "/drop/alpha.ttf");
        copyTestFont("plain_gamma_glyph_test.ttf", workDir() + "/drop/more/gamma.otf");
        copyTestFont("plain_beta_glyph_test.ttf", workDir() + "/beta.ttf");
        writeFile(workDir() + "/drop/more/readme.txt", "text");
        writeFile(workDir() + "/notes.txt", "text");
    }
    // The order expected after dropping beta.ttf and then the folder: the first URL's font comes
    // first, then the folder's fonts by path, drop/alpha.ttf before drop/more/gamma.otf. Sorting
    // by font name would put Alpha first and fail.
    const QStringList kAllThree = {"Beta Glyph Test", "Alpha Glyph Test", "Gamma Glyph Test"};
};

TEST_F(Drops, FontsAndFoldersDroppedOnThePreviewAreListed)
{
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    const DropAnswer answer = dropOn(prev, {local("beta.ttf"), local("drop")});
    EXPECT_TRUE(answer.enterAccepted);
    EXPECT_TRUE(answer.moveAccepted);
    EXPECT_TRUE(answer.dropAccepted);
    // Both conditions are needed: the third entry may be listed while the operation that added it
    // is still running.
    spinUntil([&] { return prev->openedFonts().size() == 3 && !prev->operationRunning(); });
    EXPECT_EQ(listItems(prev), kAllThree);
    QStringList paths;
    for (const auto &entry : prev->openedFonts())
        paths << entry.path;
    EXPECT_EQ(paths, QStringList(
                         {workDir() + "/beta.ttf", workDir() + "/drop/alpha.ttf", workDir() + "/drop/more/gamma.otf"}));
}

TEST_F(Drops, AnythingElseIsRefusedAndChangesNothing)
{
    // notes.txt exists but has no font suffix, and gone.ttf has the suffix but does not exist, so
    // neither property alone may be enough for a drop to be accepted.
    const struct {
        const char *what;
        QList<QUrl> urls;
    } cases[] = {
        {"a text file", {local("notes.txt")}},
        {"a font that is gone", {local("gone.ttf")}},
        {"a web address", {QUrl("https://example.org/font.ttf")}},
        {"no urls", {}},
    };
    // Both windows serve all eight combinations of case and target, so anything a refused drop
    // left in the list would also show up in the later rounds.
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    gv::table::TableWindow *table = gv::app::createTableWindow();
    for (const auto &c : cases) {
        for (QWidget *window : {static_cast<QWidget *>(prev), static_cast<QWidget *>(table)}) {
            // The preview is hidden first and shown again only when it is the target. In the
            // table's rounds it must stay hidden, which is how a refused drop that still brought
            // up the preview would be caught.
            prev->hide();
            window->show();
            const DropAnswer answer = dropOn(window, c.urls);
            EXPECT_FALSE(answer.enterAccepted) << c.what;
            EXPECT_FALSE(answer.moveAccepted) << c.what;
            EXPECT_FALSE(answer.dropAccepted) << c.what;
            // Lets work that the drop may have queued run before the list is checked; otherwise a
            // late opening would go unseen.
            QApplication::processEvents();
            EXPECT_EQ(fontList(prev)->count(), 0) << c.what;
            EXPECT_EQ(prev->isVisible(), window == prev) << c.what;
        }
    }
}

TEST_F(Drops, FontsDroppedOnTheTableOpenInThePreview)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    const DropAnswer answer = dropOn(table, {local("beta.ttf"), local("drop")});
    EXPECT_TRUE(answer.enterAccepted);
    EXPECT_TRUE(answer.moveAccepted);
    EXPECT_TRUE(answer.dropAccepted);
    // No preview exists before this drop, so the condition tests the pointer before it asks for
    // the fonts.
    spinUntil([] {
        const auto *prev = gv::app::previewWindow();
        return prev && prev->openedFonts().size() == 3 && !prev->operationRunning();
    });
    ASSERT_NE(gv::app::previewWindow(), nullptr);
    EXPECT_TRUE(gv::app::previewWindow()->isVisible());
    EXPECT_EQ(listItems(gv::app::previewWindow()), kAllThree);
}

// A font dropped with other files: the font opens, and Open says why for
// each other file, as for files named on the command line; an address of
// another machine is no file.
void expectFontOpenedAndTheRestExplained(QWidget *window)
{
    window->show();
    // Four URLs give one font and two message lines. The local notes.txt and gone.ttf are each
    // explained, in the order they were dropped, while the web address gets no line.
    const DropAnswer answer = dropOn(
        window, {local("notes.txt"), local("beta.ttf"), QUrl("https://example.org/font.ttf"), local("gone.ttf")});
    EXPECT_TRUE(answer.enterAccepted);
    EXPECT_TRUE(answer.moveAccepted);
    EXPECT_TRUE(answer.dropAccepted);
    spinUntil([] {
        const auto *prev = gv::app::previewWindow();
        return prev && prev->openedFonts().size() == 1 && !prev->operationRunning();
    });
    gv::preview::PreviewWindow *prev = gv::app::previewWindow();
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(listItems(prev), QStringList{"Beta Glyph Test"});
    const QStringList lines = messagePane(prev)->toPlainText().split('\n', Qt::SkipEmptyParts);
    // This has to be an assertion, because the checks below index both lines and would read past
    // the end of a shorter list.
    ASSERT_EQ(lines.size(), 2) << messagePane(prev)->toPlainText().toStdString();
    EXPECT_TRUE(lines[0].startsWith("Font \"notes.txt\" cannot be opened: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Font \"gone.ttf\" cannot be opened: ")) << lines[1].toStdString();
}

TEST_F(Drops, AFontWithOtherFilesOnTheTableOpensAndTheRestIsExplained)
{
    expectFontOpenedAndTheRestExplained(gv::app::createTableWindow());
}

TEST_F(Drops, AFontWithOtherFilesOnThePreviewOpensAndTheRestIsExplained)
{
    expectFontOpenedAndTheRestExplained(gv::app::createPreviewWindow());
}

// An archive is welcome on either window; its fonts open in the preview,
// shown under the archive's path.
TEST_F(Drops, ArchivesDroppedOnEitherWindowOpenTheirFonts)
{
    // The archive holds one font and one text file, so exactly one entry is expected; README must
    // not become a second.
    const QString archive = workDir() + "/Fonts.tar.bz2";
    gv::test::writeArchive(
        archive, gv::test::ArchiveFormat::TarBz2,
        {{"Fonts/static/beta.ttf", gv::test::readFile(workDir() + "/beta.ttf")}, {"Fonts/README", "text"}});
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    const DropAnswer answer = dropOn(table, {QUrl::fromLocalFile(archive)});
    EXPECT_TRUE(answer.enterAccepted);
    EXPECT_TRUE(answer.dropAccepted);
    spinUntil([] {
        const auto *prev = gv::app::previewWindow();
        return prev && prev->openedFonts().size() == 1 && !prev->operationRunning();
    });
    ASSERT_NE(gv::app::previewWindow(), nullptr);
    ASSERT_EQ(gv::app::previewWindow()->openedFonts().size(), 1);
    // The shown path is the archive's path followed by the member's name, as if the archive were a
    // folder.
    EXPECT_EQ(gv::app::previewWindow()->openedFonts()[0].displayPath, archive + "/Fonts/static/beta.ttf");
    // The preview exists by now and takes the same archive directly. Only the acceptance is
    // checked here; the opening that follows is not awaited.
    EXPECT_TRUE(dropOn(gv::app::previewWindow(), {QUrl::fromLocalFile(archive)}).dropAccepted);
}

} // namespace
