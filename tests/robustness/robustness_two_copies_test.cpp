// Two copies of the program open in one folder, each changes something, and
// both close, one after the other: neither loses what the other changed.
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "tests/robustness/robustness_support.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace gv;

namespace {

// A copy of the program with one window open, closed when the test says.
class ClosingCopy {
public:
    explicit ClosingCopy(const QStringList &windowAndChanges)
    {
        m_process.setWorkingDirectory(test::workDir());
        m_process.start(robust::driverProgram(), QStringList{"change-and-close"} + windowAndChanges);
        m_ready = readLine() == "ready";
    }
    bool ready() const { return m_ready; }
    // Makes the copy's changes and closes its window; true when it closed.
    bool changeAndClose()
    {
        m_process.write("\n");
        m_process.waitForBytesWritten(10000);
        const bool closed = readLine() == "closed";
        return m_process.waitForFinished(30000) && closed && m_process.exitCode() == 0;
    }

private:
    QByteArray readLine()
    {
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(30000))
                return {};
        return m_process.readLine().trimmed();
    }
    QProcess m_process;
    bool m_ready = false;
};

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Copy A used to lose its favourite and its font size to copy B's close.
TEST(TwoCopiesClosing, EachKeepsTheOthersFavouritesAndSettings)
{
    const struct {
        const char *what;
        QByteArray favouritesBefore; // none: no file
        QStringList changesOfA;
        QStringList changesOfB;
        QStringList favouritesAfter;
    } cases[] = {
        {"a first start",
         {},
         {"favourite=Alpha Sans", "font-size=40"},
         {"favourite=Beta Serif"},
         {"Alpha Sans", "Beta Serif"}},
        {"A removes one B keeps",
         "Kept\r\nGone\r\n",
         {"favourite=Alpha Sans", "unfavourite=Gone", "font-size=40"},
         {"favourite=Beta Serif"},
         {"Alpha Sans", "Beta Serif", "Kept"}},
    };
    for (const auto &c : cases) {
        QFile::remove("FavFonts.qgv");
        QFile::remove("GlyphVane.conf");
        if (!c.favouritesBefore.isNull())
            test::writeFile("FavFonts.qgv", c.favouritesBefore);
        ClosingCopy a(QStringList{"table"} + c.changesOfA);
        ClosingCopy b(QStringList{"table"} + c.changesOfB);
        ASSERT_TRUE(a.ready() && b.ready()) << c.what;
        ASSERT_TRUE(a.changeAndClose()) << c.what;
        ASSERT_TRUE(b.changeAndClose()) << c.what;
        EXPECT_EQ(sorted(loadListFile("FavFonts.qgv")), c.favouritesAfter) << c.what;
        EXPECT_EQ(IniFile("./GlyphVane.conf").readInteger("GlyphVane", "FontSize", 0), 40) << c.what;
    }
}

TEST(TwoCopiesClosing, EachKeepsTheOthersInstallFoldersAndPreviewSettings)
{
    ClosingCopy a({"preview", "folder=/srv/fonts-a", "sample-size=30"});
    ClosingCopy b({"preview", "folder=/srv/fonts-b"});
    ASSERT_TRUE(a.ready() && b.ready());
    ASSERT_TRUE(a.changeAndClose());
    ASSERT_TRUE(b.changeAndClose());
    const QStringList folders = loadListFile("Folders.qgv");
    EXPECT_TRUE(folders.contains("/srv/fonts-a")) << folders.join(' ').toStdString();
    EXPECT_TRUE(folders.contains("/srv/fonts-b")) << folders.join(' ').toStdString();
    EXPECT_EQ(IniFile("./GlyphVane.conf").readInteger("PrevOptions", "SampleTextSize", 0), 30);
}
