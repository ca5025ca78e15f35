// Several running copies of the program: a change of the installed fonts made
// by one copy, or by any other program, reaches the others' lists and every
// program started afterwards (fc-list).
#include "platform/fontconfig_dirs.h"
#include "platform/registry.h"
#include "tests/preview/preview_fixture.h"
#include "tests/support/test_env.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

using namespace gv::test;

namespace {

// Far longer than a notice takes: only a notice that never comes fails.
constexpr int kPatienceMs = 20000;

// A running copy of the program: the character table, and the preview
// window with files opened when args say so.
class RunningCopy {
public:
    explicit RunningCopy(const QStringList &args = {"watch"})
    {
        m_process.setProgram(QStringLiteral(GLYPHVANE_COPY));
        m_process.setArguments(args);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
        m_ready = nextLine() == "ready";
    }
    ~RunningCopy()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished();
    }
    bool ready() const { return m_ready; }

    // Waits for the next notice; false when none came.
    bool waitForNotice(int ms = kPatienceMs)
    {
        while (true) {
            const QString line = nextLine(ms);
            if (line == "notice")
                return ++m_notices, true;
            if (line.isNull())
                return false;
        }
    }
    // Notices that arrive within ms (none waited for beyond).
    int noticesWithin(int ms)
    {
        int seen = 0;
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (waitForNotice(int(deadline.remainingTime())))
                ++seen;
        }
        return seen;
    }
    // The "Fonts List" after a double-click on its caption.
    QStringList refill()
    {
        m_process.write("refill\n");
        QStringList families;
        while (nextLine() != "list") {
        }
        for (QString line = nextLine(); !line.isNull() && line != "end"; line = nextLine())
            families << line;
        return families;
    }

    // Clicks Install Fonts or Uninstall Fonts; the message pane's lines.
    QStringList click(const QByteArray &button)
    {
        m_process.write(button + "\n");
        QStringList lines;
        for (QString line = nextLine(); !line.isNull() && line != "done"; line = nextLine()) {
            if (line != "notice")
                lines << line;
        }
        return lines;
    }

private:
    QString nextLine(int ms = kPatienceMs)
    {
        QDeadlineTimer deadline(ms);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() ||
                !m_process.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1))))
                return m_process.canReadLine() ? QString::fromUtf8(m_process.readLine()).trimmed() : QString();
        }
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    bool m_ready = false;
    int m_notices = 0;
};

QString fcList()
{
    QProcess p;
    p.start("fc-list", {":", "family", "style"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int shell(const QString &command) { return QProcess::execute("sh", {"-c", command}); }

} // namespace

TEST(FontChanges, AnotherCopysInstallAndUninstallReachARunningCopyAndEveryNewProgram)
{
    RunningCopy running;
    ASSERT_TRUE(running.ready());
    const QString fonts = gv::userFontsFolder(); // made by the install, after the copy started
    ASSERT_FALSE(QFileInfo::exists(fonts));
    RunningCopy installing(
        {"preview", fonts, testFont("duo_glyph_test_regular.ttf"), testFont("duo_glyph_test_bold.ttf")});
    ASSERT_TRUE(installing.ready());

    EXPECT_EQ(installing.click("install"),
              (QStringList{"duo_glyph_test_regular.ttf installed as Duo Glyph Test in folder " + fonts,
                           "duo_glyph_test_bold.ttf installed as Duo Glyph Test Bold in folder " + fonts}));
    ASSERT_TRUE(running.waitForNotice());
    EXPECT_TRUE(running.refill().contains("Duo Glyph Test"));
    const QString listed = fcList();
    EXPECT_TRUE(listed.contains("Duo Glyph Test:style=Regular")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("Duo Glyph Test:style=Bold")) << listed.toStdString();

    EXPECT_EQ(installing.click("uninstall"),
              (QStringList{fonts + "/duo_glyph_test_regular.ttf Removed  as font Duo Glyph Test",
                           fonts + "/duo_glyph_test_bold.ttf Removed  as font Duo Glyph Test Bold"}));
    ASSERT_TRUE(running.waitForNotice());
    EXPECT_FALSE(running.refill().contains("Duo Glyph Test"));
    EXPECT_FALSE(fcList().contains("Duo Glyph Test"));
    EXPECT_TRUE(QDir(fonts).isEmpty());
}

TEST(FontChanges, APlainCopyIntoTheUsersFontsFolderGivesOneNoticeForTheBurst)
{
    RunningCopy running;
    ASSERT_TRUE(running.ready());
    const QString fonts = gv::userFontsFolder();
    ASSERT_EQ(shell("mkdir -p '" + fonts + "' && cp '" + testFont("plain_alpha_glyph_test.ttf") + "' '" +
                    testFont("plain_beta_glyph_test.ttf") + "' '" + testFont("plain_gamma_glyph_test.ttf") + "' '" +
                    fonts + "'"),
              0);
    ASSERT_TRUE(running.waitForNotice());
    EXPECT_EQ(running.noticesWithin(2500), 0);
    const QStringList listed = running.refill();
    for (const char *family : {"Alpha Glyph Test", "Beta Glyph Test", "Gamma Glyph Test"})
        EXPECT_TRUE(listed.contains(family)) << family;

    ASSERT_EQ(shell("rm '" + fonts + "/plain_beta_glyph_test.ttf'"), 0);
    ASSERT_TRUE(running.waitForNotice());
    EXPECT_FALSE(running.refill().contains("Beta Glyph Test"));
}

TEST(FontChanges, CopiesInstallingIntoTheirOwnFoldersAtOnceKeepEveryFolderInTheConfiguration)
{
    RunningCopy running;
    ASSERT_TRUE(running.ready());
    const struct {
        const char *folder;
        const char *file;
        const char *family;
    } copies[] = {
        {"one", "plain_alpha_glyph_test.ttf", "Alpha Glyph Test"},
        {"two", "plain_beta_glyph_test.ttf", "Beta Glyph Test"},
        {"three", "plain_gamma_glyph_test.ttf", "Gamma Glyph Test"},
        {"four", "plain_delta_glyph_test.ttf", "Delta Glyph Test"},
    };
    std::vector<std::unique_ptr<QProcess>> installs;
    QStringList folders;
    for (const auto &c : copies) {
        const QString folder = workDir() + "/" + c.folder;
        QDir().mkpath(folder);
        folders << folder;
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(GLYPHVANE_COPY), {"install", folder, testFont(c.file)});
        installs.push_back(std::move(p));
    }
    for (auto &p : installs)
        EXPECT_TRUE(p->waitForFinished(60000) && p->exitCode() == 0);
    QStringList own = gv::fonts::fontconfig::ownFolders();
    own.sort();
    folders.sort();
    EXPECT_EQ(own, folders);
    const QString listed = fcList();
    // The copies' changes may reach the running copy as more than one burst:
    // the last notice comes at most a burst's length after the last change.
    ASSERT_TRUE(running.waitForNotice());
    running.noticesWithin(2500);
    const QStringList runningList = running.refill();
    for (const auto &c : copies) {
        EXPECT_TRUE(listed.contains(c.family)) << c.family;
        EXPECT_TRUE(runningList.contains(c.family)) << c.family;
    }
    // Nothing beside the program's file and its lock.
    EXPECT_EQ(QDir(configHome() + "/fontconfig/conf.d").entryList(QDir::Files | QDir::Hidden),
              (QStringList{".glyphvane.lock", "90-glyphvane.conf"}));
}
