// A running copy hears of fonts another program puts into the user's fonts
// folder: the installed-family list shows them within 5 s, whatever
// fontconfig's own rescan interval (30 s) says.
#include "platform/font_table.h"
#include "platform/font_watcher.h"
#include "platform/xdg_folders.h"
#include "tests/support/test_env.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>

using gv::test::testFontsDir;

namespace {

// The promise to the user: every running copy lists a new font within this.
constexpr int kPromisedMs = 5000;

bool listedWithin(const QString &family, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (gv::fonts::installedFamilies().contains(family))
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return gv::fonts::installedFamilies().contains(family);
}

void copyFont(const char *file, const QString &to)
{
    QDir().mkpath(to);
    ASSERT_TRUE(QFile::copy(testFontsDir() + "/" + file, to + "/" + file)) << to.toStdString();
}

} // namespace

TEST(FontWatcher, AFontCopiedIntoTheUsersFontsFolderIsListedWithinFiveSeconds)
{
    const struct {
        const char *what;
        bool folderBefore; // the fonts folder holds a font, cached by fc-cache, before the start
        const char *below; // where the new font goes below the fonts folder
    } cases[] = {
        {"into a fonts folder already read and cached", true, ""},
        {"into a family folder made in it", true, "/Delta"},
        {"into a fonts folder made after the start", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString fonts = gv::userFontsFolder();
        QDir(fonts).removeRecursively();
        if (c.folderBefore) {
            copyFont("plain_alpha_glyph_test.ttf", fonts);
            ASSERT_EQ(QProcess::execute("fc-cache", {fonts}), 0);
        }
        gv::fonts::noticeFromElsewhere(); // as a copy started now reads them
        ASSERT_EQ(gv::fonts::installedFamilies().contains("Alpha Glyph Test"), c.folderBefore);
        ASSERT_FALSE(gv::fonts::installedFamilies().contains("Delta Glyph Test"));

        gv::fonts::FontWatcher watcher;
        watcher.start();
        QSignalSpy notices(&watcher, &gv::fonts::FontWatcher::noticed);
        copyFont("plain_delta_glyph_test.ttf", fonts + c.below);
        EXPECT_TRUE(listedWithin("Delta Glyph Test", kPromisedMs));
        EXPECT_GE(notices.size(), 1);

        ASSERT_TRUE(QFile::remove(fonts + c.below + "/plain_delta_glyph_test.ttf"));
        const QDeadlineTimer deadline(kPromisedMs);
        while (gv::fonts::installedFamilies().contains("Delta Glyph Test") && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_FALSE(gv::fonts::installedFamilies().contains("Delta Glyph Test"));
    }
}
