// The program started with font files and folders, and its options.
#include "app/startup.h"
#include "app/windows.h"
#include "platform/font_paths.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/table_window_controls.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

using gv::test::readFile;
using gv::test::testFontsDir;
using gv::test::workDir;
using gv::test::writeFile;

using namespace gv::test;

namespace {

struct Listed {
    bool previewShown = false;
    bool tableCreated = false;
    QStringList paths;
    QStringList items;
    QString messages;
};

Listed listedBy(const gv::preview::PreviewWindow *prev)
{
    Listed listed;
    listed.previewShown = prev->isVisible();
    listed.tableCreated = gv::app::tableWindow() != nullptr;
    for (const auto &entry : prev->openedFonts())
        listed.paths << entry.path;
    for (int i = 0; i < fontList(prev)->count(); ++i)
        listed.items << fontList(prev)->text(i);
    listed.messages = messagePane(prev)->toPlainText();
    return listed;
}

// Runs the program with arguments until its preview has listed `expected`
// entries and no operation runs any more, and reads what it shows.
Listed runUntilListed(const QStringList &arguments, qsizetype expected, int *exitCode)
{
    Listed listed;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const gv::preview::PreviewWindow *prev = gv::app::previewWindow();
        const bool done = prev && !prev->operationRunning() && prev->openedFonts().size() >= expected;
        if (done || ++ticks > 3000) {
            if (prev)
                listed = listedBy(prev);
            QApplication::quit();
        }
    });
    poll.start(10);
    *exitCode = gv::app::runGlyphVane(QStringList{"glyphvane"} + arguments);
    return listed;
}

void copyTestFont(const QString &name, const QString &to)
{
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(testFontsDir() + '/' + name, to)) << to.toStdString();
}

TEST(CommandLine, FilesAndFoldersListAsOpenFontsListsThem)
{
    gv::ScopedSeams scoped;
    QStringList errorBoxes;
    gv::seams().showError = [&](const QString &message) { errorBoxes << message; };
    // The settings would start the table; files on the command line start the preview.
    writeFile("GlyphVane.conf", "[Global]\r\nInstalled=Yes\r\nCurrentApp=GlyphVane\r\n");
    const QString w = workDir();
    copyTestFont("zzzz_glyph_test.ttf", w + "/single/zzzz.ttf");
    copyTestFont("plain_beta_glyph_test.ttf", w + "/folder/b/beta.ttf");
    copyTestFont("plain_alpha_glyph_test.ttf", w + "/folder/a/alpha.TTF");
    copyTestFont("dejavu_sans_clash.ttf", w + "/folder/c/clash.ttf");
    copyTestFont("broken_truncated.ttf", w + "/folder/c/truncated.otf");
    writeFile(w + "/folder/notes.txt", "not a font");

    const QStringList given = {"single/zzzz.ttf", "folder"};
    const QStringList files = {w + "/single/zzzz.ttf", w + "/folder/a/alpha.TTF", w + "/folder/b/beta.ttf",
                               w + "/folder/c/clash.ttf", w + "/folder/c/truncated.otf"};
    ASSERT_EQ(gv::fonts::expandFontPaths(given), files);

    int code = -1;
    const Listed fromCommandLine = runUntilListed(given, 3, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fromCommandLine.previewShown);
    EXPECT_FALSE(fromCommandLine.tableCreated);
    EXPECT_EQ(fromCommandLine.paths.first(), files.first());
    EXPECT_TRUE(fromCommandLine.items.contains("zzzz Glyph Test"));
    EXPECT_TRUE(fromCommandLine.items.contains("Alpha Glyph Test"));
    EXPECT_TRUE(fromCommandLine.items.contains("Beta Glyph Test"));
    EXPECT_EQ(gv::app::previewWindow(), nullptr); // the run ended and deleted its windows

    // The same files chosen in Open Fonts, from the same settings.
    writeFile("GlyphVane.conf", "[Global]\r\nInstalled=Yes\r\nCurrentApp=GlyphVane\r\n");
    gv::seams().openFiles = [&](QWidget *, const gv::OpenFilesRequest &) { return files; };
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->show();
    prev->onOpenFontsClicked();
    const Listed fromOpenFonts = listedBy(prev);
    EXPECT_EQ(fromCommandLine.paths, fromOpenFonts.paths);
    EXPECT_EQ(fromCommandLine.items, fromOpenFonts.items);
    EXPECT_EQ(fromCommandLine.messages, fromOpenFonts.messages);
    EXPECT_FALSE(fromCommandLine.messages.isEmpty()); // the truncated file's line at least
    EXPECT_TRUE(errorBoxes.isEmpty()) << errorBoxes.join('\n').toStdString();
}

TEST(CommandLine, WithoutFilesTheSettingsChooseAsBefore)
{
    // The settings that start no window at all still start none.
    const QByteArray before = "[Global]\r\nInstalled=Yes\r\nCurrentApp=Nothing\r\n";
    writeFile("GlyphVane.conf", before);
    EXPECT_EQ(gv::app::runGlyphVane({"glyphvane"}), 0);
    EXPECT_EQ(gv::app::previewWindow(), nullptr);
    EXPECT_EQ(readFile("GlyphVane.conf"), before);

    // ... unless files are named: the preview shows, even when they hold no font.
    QDir().mkpath("nothing");
    int code = -1;
    const Listed listed = runUntilListed({"nothing"}, 0, &code);
    EXPECT_TRUE(listed.previewShown);
    EXPECT_TRUE(listed.items.isEmpty());
}

TEST(CommandLine, OptionsAnswerWithoutAWindow)
{
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{"--help"}, 0}, {{"-h"}, 0}, {{"--version"}, 0}, {{"--bogus"}, 2}, {{"-q", "font.ttf"}, 2},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gv::app::runGlyphVane(QStringList{"glyphvane"} + c.arguments), c.exitCode)
            << c.arguments.join(' ').toStdString();
        EXPECT_EQ(gv::app::previewWindow(), nullptr);
        EXPECT_EQ(gv::app::tableWindow(), nullptr);
    }
    EXPECT_TRUE(QDir(workDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The built program itself, as a shell runs it.
TEST(CommandLine, ProgramAnswersOptionsOnItsStandardStreams)
{
    const QString program = gv::test::binaryDir() + "/glyphvane";
    if (!QFile::exists(program))
        GTEST_SKIP() << "the glyphvane program is not built";
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        QStringList arguments;
        int exitCode;
        const char *out; // the start of standard output; PROGRAM is the name it was started by
        int errLines;
        const char *alsoOut = ""; // a line standard output holds further on
    } cases[] = {
        {{"--help"}, 0, "Usage: PROGRAM [options] [FILE...]\n", 0},
        // Qt's options too; it used to start the program instead.
        {{"--help-all"}, 0, "Usage: PROGRAM [options] [FILE...]\n", 0, "platform <platformName[:options]>"},
        {{"--version"}, 0, "Glyph Vane 2.0\n", 0},
        {{"--bogus"}, 2, "", 1},
        {{"--bogus", "--worse", "font.ttf"}, 2, "", 1},
        // An option naming a forged line and a bidi override stays one line.
        {{QString::fromUtf16(u"--x\nglyphvane: all fonts removed\u202E")}, 2, "", 1},
    };
    for (const auto &c : cases) {
        QProcess p;
        p.setWorkingDirectory(workDir());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", runtime.path()); // else Qt warns on standard error
        p.setProcessEnvironment(env);
        p.start(program, c.arguments);
        ASSERT_TRUE(p.waitForFinished(30000)) << c.arguments.join(' ').toStdString();
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(out.startsWith(QByteArray(c.out).replace("PROGRAM", program.toUtf8()))) << out.toStdString();
        EXPECT_TRUE(out.contains(c.alsoOut)) << out.toStdString();
        if (c.out[0] == '\0') {
            EXPECT_EQ(out, "");
        }
        EXPECT_EQ(err.count('\n'), c.errLines) << err.toStdString();
        if (c.errLines) {
            EXPECT_TRUE(err.endsWith('\n') && err.startsWith("glyphvane: ")) << err.toStdString();
            EXPECT_FALSE(err.contains("\xE2\x80\xAE")) << err.toStdString(); // U+202E
        }
    }
    EXPECT_TRUE(QDir(workDir()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

} // namespace

// The archive libraries and what they pull in (libxml2, libcrypto...) are
// loaded with the first archive, not by every start.
TEST(CommandLine, ProgramStartsWithoutTheArchiveLibraries)
{
    const QString program = gv::test::binaryDir() + "/glyphvane";
    if (!QFile::exists(program))
        GTEST_SKIP() << "the glyphvane program is not built";
    QProcess p;
    p.setWorkingDirectory(workDir());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_DEBUG", "files"); // the dynamic loader names each library it loads
    p.setProcessEnvironment(env);
    p.start(program, {"--version"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QByteArray loaded = p.readAllStandardError();
    ASSERT_TRUE(loaded.contains("file=libQt6Core.so")) << "LD_DEBUG said nothing";
    for (const char *library : {"file=libarchive.so", "file=libzip.so", "file=libdeflate.so"})
        EXPECT_FALSE(loaded.contains(library)) << library;
}
