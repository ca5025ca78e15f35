// What the program does between its last close and its end.
#include "app/windows.h"
#include "platform/font_table.h"
#include "preview/preview_window.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using gv::test::testFontsDir;
using gv::test::workDir;

using namespace gv::test;

namespace {

// An fc-cache ahead of the real one on PATH that only leaves a mark.
class MarkingFontCache {
public:
    MarkingFontCache() : m_path(qgetenv("PATH"))
    {
        const QString bin = workDir() + "/bin";
        QDir().mkpath(bin);
        gv::test::writeFile(bin + "/fc-cache", "#!/bin/sh\ntouch \"" + mark().toUtf8() + "\"\n");
        QFile::setPermissions(bin + "/fc-cache", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin) + ':' + m_path);
    }
    ~MarkingFontCache() { qputenv("PATH", m_path); }
    static QString mark() { return workDir() + "/fc-cache-ran"; }

private:
    QByteArray m_path;
};

} // namespace

// The preview's close with fonts listed used to run Remove, whose fc-cache run
// for other programs the close waited for: 2 s whenever fc-cache writes a cache.
// Its fonts were this process's own; they go with it, and no other program is told.
TEST(Leaving, TheLastCloseWaitsForNoFontCacheRun)
{
    const MarkingFontCache fontCache;
    QDir().mkpath(gv::test::dataHome() + "/fonts"); // fc-cache is run only on a folder that exists
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->openFiles({testFontsDir() + "/plain_alpha_glyph_test.ttf"});
    ASSERT_EQ(prev->openedFonts().size(), 1);
    ASSERT_FALSE(gv::fonts::loadedPaths().isEmpty());
    ASSERT_FALSE(QFile::exists(MarkingFontCache::mark()));

    EXPECT_TRUE(prev->close());
    EXPECT_FALSE(QFile::exists(MarkingFontCache::mark()));
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_EQ(fontList(prev)->count(), 0);
}
