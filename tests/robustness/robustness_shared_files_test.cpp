// Two running copies changing the same file at once lose nothing of each
// other's, and what a copy killed in the middle of copying a font leaves is
// removed by the next copy, while a live copy's temporary is never touched.
// Another user's links named as the program's files are never written through.
#include "app/windows.h"
#include "platform/files.h"
#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "platform/xdg_folders.h"
#include "preview/preview_window.h"
#include "table/table_window.h"
#include "tests/robustness/robustness_support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv;
using namespace gv::robust;

namespace {

// Rounds of each race: 50 unless GLYPHVANE_RACES says otherwise.
int raceRounds()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("GLYPHVANE_RACES", &ok);
    return ok && n > 0 ? n : 50;
}

// Two drivers started once and run round by round: each round begins in
// both at the same moment, so their changes overlap.
class RacingPair {
public:
    RacingPair(const QStringList &first, const QStringList &second)
    {
        const QStringList *args[2] = {&first, &second};
        for (int i = 0; i < 2; ++i) {
            m_racers[i] = std::make_unique<QProcess>();
            m_racers[i]->start(driverProgram(), *args[i]);
        }
        for (auto &p : m_racers)
            m_ready = m_ready && waitForLine(*p, "ready");
    }
    ~RacingPair()
    {
        for (auto &p : m_racers) {
            p->closeWriteChannel();
            p->waitForFinished(10000);
        }
    }

    // Empty when both did the round; else what went wrong.
    QString round(int r)
    {
        if (!m_ready)
            return QStringLiteral("a driver did not get ready");
        // Both start at one moment, a little after both have read the line.
        const auto start = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        const QByteArray line =
            QByteArray::number(r) + ' ' +
            QByteArray::number(
                qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch()).count())) +
            '\n';
        for (auto &p : m_racers) // QProcess sends only when waited on: send now, to both
            if (p->write(line) != line.size() || !p->waitForBytesWritten(10000))
                return QStringLiteral("a driver took no round");
        QString failures;
        for (auto &p : m_racers)
            if (!waitForLine(*p, "done " + QByteArray::number(r)))
                failures += QString::fromLocal8Bit(p->readAllStandardError()) + QStringLiteral(" (no round %1)").arg(r);
        return failures;
    }

private:
    static bool waitForLine(QProcess &p, const QByteArray &line)
    {
        while (!p.canReadLine())
            if (!p.waitForReadyRead(30000))
                return false;
        return p.readLine().trimmed() == line;
    }

    std::unique_ptr<QProcess> m_racers[2];
    bool m_ready = true;
};

// The races' working folder and data folder, on a tmpfs where one can be
// mounted: each change ends with an fsync, which on this disk costs more
// than everything else the race does.
class RaceFolder {
public:
    RaceFolder() : m_disk(test::workDir() + QStringLiteral("/race"), 16 * 1024)
    {
        const QString root = test::workDir() + QStringLiteral("/race");
        QDir().mkpath(root + QStringLiteral("/data"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        QDir::setCurrent(root);
    }
    ~RaceFolder()
    {
        QDir::setCurrent(test::workDir());
        qputenv("XDG_DATA_HOME", QFile::encodeName(test::dataHome()));
    }

private:
    SmallDisk m_disk;
};

// The names of the values of the registry's fonts key, as the file holds them.
QStringList registryValueNames()
{
    QStringList names;
    const QJsonDocument doc = QJsonDocument::fromJson(test::readFile(registryFilePath()));
    for (const QJsonValue &key : doc.object().value(QStringLiteral("keys")).toArray())
        for (const QJsonValue &value : key.toObject().value(QStringLiteral("values")).toArray())
            names << value.toObject().value(QStringLiteral("name")).toString();
    return names;
}

} // namespace

// Two copies installing 15 fonts each used to leave 25 values of 30 behind.
// Every other round starts with no registry file, so both copies also make
// their first use together.
TEST(TwoCopiesAtOnce, RegistryKeepsEveryValueOfBoth)
{
    const RaceFolder folder;
    const int rounds = raceRounds();
    int found = 0;
    RacingPair pair({"race", "registry", "A", "15"}, {"race", "registry", "B", "15"});
    for (int r = 1; r <= rounds; ++r) {
        if (r % 2)
            QFile::remove(registryFilePath());
        const QString a = QStringLiteral("A-%1").arg(r), b = QStringLiteral("B-%1").arg(r);
        ASSERT_EQ(pair.round(r), QString()) << "round " << r;
        const QStringList names = registryValueNames();
        const auto ofRound = std::count_if(names.begin(), names.end(), [&](const QString &n) {
            return n.startsWith(a + u'-') || n.startsWith(b + u'-');
        });
        EXPECT_EQ(ofRound, 30) << "round " << r;
        EXPECT_TRUE(RegistryKey::open(kShellFoldersKey)) << "round " << r;
        found += int(ofRound);
    }
    std::printf("registry: %d rounds, %d values expected, %d found\n", rounds, rounds * 30, found);
}

TEST(TwoCopiesAtOnce, SettingsKeepEveryKeyOfBoth)
{
    const RaceFolder folder;
    const int rounds = raceRounds();
    int found = 0;
    RacingPair pair({"race", "settings", "A", "15"}, {"race", "settings", "B", "15"});
    for (int r = 1; r <= rounds; ++r) {
        if (r % 2)
            QFile::remove(QStringLiteral("GlyphVane.conf"));
        const QString a = QStringLiteral("A-%1").arg(r), b = QStringLiteral("B-%1").arg(r);
        ASSERT_EQ(pair.round(r), QString()) << "round " << r;
        const IniFile ini(QStringLiteral("./GlyphVane.conf"));
        int ofRound = 0;
        for (int i = 1; i <= 15; ++i)
            for (const QString &tag : {a, b})
                ofRound += ini.readString(QStringLiteral("Race"), QStringLiteral("%1-%2").arg(tag).arg(i), {}) == tag;
        EXPECT_EQ(ofRound, 30) << "round " << r;
        found += ofRound;
    }
    std::printf("settings keys: %d rounds, %d keys expected, %d found\n", rounds, rounds * 30, found);
}

// The two windows' closes, each in its own copy, used to leave 17 to 22 of
// the 26 lines.
TEST(TwoCopiesAtOnce, ClosesOfBothWindowsKeepAllTwentySixLines)
{
    const RaceFolder folder;
    const int rounds = raceRounds();
    int found = 0;
    RacingPair pair({"race", "close-table", "table", "1"}, {"race", "close-preview", "preview", "1"});
    for (int r = 1; r <= rounds; ++r) {
        QFile::remove(QStringLiteral("GlyphVane.conf"));
        ASSERT_EQ(pair.round(r), QString()) << "round " << r;
        const QByteArray file = test::readFile(QStringLiteral("GlyphVane.conf"));
        const int lines = int(file.count("\r\n"));
        EXPECT_EQ(lines, 26) << "round " << r << ":\n" << file.toStdString();
        EXPECT_EQ(iniKeys(file).size(), 23) << "round " << r;
        const IniFile ini(QStringLiteral("./GlyphVane.conf"));
        EXPECT_EQ(ini.readString("GlyphVane", "Sample", {}), QStringLiteral("table-%1").arg(r));
        EXPECT_EQ(ini.readString("PrevOptions", "SampleText", {}), QStringLiteral("preview-%1").arg(r));
        found += lines;
    }
    std::printf("closes: %d rounds, %d lines expected, %d found\n", rounds, rounds * 26, found);
}

namespace {

// Hidden temporary copies in folder.
QStringList temporariesIn(const QString &folder)
{
    return QDir(folder).entryList({QString::fromLatin1(files::kTemporaryPrefix) + u'*'}, QDir::Files | QDir::Hidden);
}

// Starts the copy driver and kills it after delayMs; true when it was still running.
bool copyAndKill(const QString &source, const QString &folder, int delayMs)
{
    QProcess p;
    return runDriverAndKill(p, {QStringLiteral("copy"), source, folder, QStringLiteral("1000")}, delayMs);
}

} // namespace

// A kill in the middle of a copy leaves a hidden temporary; the next copy
// into that folder removes it, and the folder holds only whole copies.
TEST(KilledCopies, TheNextCopyRemovesWhatKilledCopiesLeft)
{
    const QString folder = test::workDir() + QStringLiteral("/fonts");
    QDir().mkpath(folder);
    const QString source = makeRandomFile(test::workDir(), 16 << 20);
    const QByteArray whole = test::readFile(source);
    QElapsedTimer timer;
    timer.start();
    QProcess warmUp;
    warmUp.start(driverProgram(), {QStringLiteral("copy"), source, folder, QStringLiteral("4")});
    ASSERT_TRUE(warmUp.waitForFinished(60000) && warmUp.exitCode() == 0) << warmUp.readAllStandardError().toStdString();
    const int span = int(timer.elapsed());

    bool ok = false;
    const int env = qEnvironmentVariableIntValue("GLYPHVANE_KILLS", &ok);
    const int kills = ok && env > 0 ? env : 20;
    QRandomGenerator rng(20240605);
    int hits = 0, leftBehind = 0, leftAfterNext = 0;
    for (int i = 0; i < kills; ++i) {
        const QStringList before = temporariesIn(folder);
        hits += copyAndKill(source, folder, int(rng.bounded(span)));
        const QStringList after = temporariesIn(folder);
        leftBehind += int(after.size());
        // What the previous kill left, the copies of this run removed (unless killed before their first copy).
        for (const QString &name : before)
            leftAfterNext += after.contains(name);
        for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files)) {
            EXPECT_EQ(fi.size(), whole.size()) << "partial copy " << fi.fileName().toStdString();
            QFile::remove(fi.absoluteFilePath()); // whole copies are not the point, and 16 MB each
        }
    }
    QProcess next;
    next.start(driverProgram(), {QStringLiteral("copy"), source, folder, QStringLiteral("1")});
    ASSERT_TRUE(next.waitForFinished(60000) && next.exitCode() == 0) << next.readAllStandardError().toStdString();
    EXPECT_EQ(temporariesIn(folder), QStringList()) << "the next install cleans up";
    EXPECT_GE(hits, kills * 3 / 4);
    EXPECT_GT(leftBehind, 0) << "no kill hit a copy: the test proves nothing";
    std::printf("%d kills (%d hit the running copy), %d temporaries left by kills, %d still there after a later "
                "copy started, 0 after the next copy\n",
                kills, hits, leftBehind, leftAfterNext);
}

// A copy that is still writing keeps its temporary however often others
// clean up; once it is killed, the temporary goes.
TEST(KilledCopies, ALiveCopysTemporaryIsKeptUntilItsWriterIsKilled)
{
    const QString folder = test::workDir() + QStringLiteral("/fonts");
    QDir().mkpath(folder);
    // The driver stages a copy and waits, alive, before giving it its name.
    test::writeFile(test::workDir() + QStringLiteral("/source.ttf"), "part of a font");
    QProcess writer;
    writer.start(driverProgram(), {QStringLiteral("stage"), test::workDir() + QStringLiteral("/source.ttf"),
                                   folder + QStringLiteral("/staged.ttf")});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(writer.waitForReadyRead(30000));
    ASSERT_EQ(writer.readLine().trimmed(), QByteArray("staged"));
    ASSERT_EQ(temporariesIn(folder).size(), 1);
    const QString temporary = temporariesIn(folder).first();
    EXPECT_TRUE(temporary.contains(QString::number(writer.processId()))) << temporary.toStdString();

    EXPECT_EQ(files::removeAbandonedTemporaries(folder), 0);
    test::writeFile(test::workDir() + QStringLiteral("/other.ttf"), "font");
    EXPECT_EQ(
        files::copyNoReplace(test::workDir() + QStringLiteral("/other.ttf"), folder + QStringLiteral("/other.ttf")), 0);
    EXPECT_EQ(temporariesIn(folder), QStringList{temporary}) << "a live copy's temporary is kept";

    ::kill(pid_t(writer.processId()), SIGKILL);
    writer.waitForFinished();
    EXPECT_EQ(temporariesIn(folder), QStringList{temporary}) << "the kill left it";
    EXPECT_EQ(files::removeAbandonedTemporaries(folder), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("other.ttf")});
}

// Started in a shared sticky folder (/tmp), where another user placed links
// named as the program's files that lead to files of the user's: the close
// writes into none of them, makes nothing beside them, and says why.
TEST(AnotherUsersLinks, AreNeverWrittenThroughByACloseAndTheErrorSaysWhy)
{
    const QString shared = test::workDir() + QStringLiteral("/shared");
    QDir().mkpath(shared);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = test::workDir() + QStringLiteral("/bashrc");
    const QString reason = QStringLiteral(" (it is a link another user made)");
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {QStringLiteral("GlyphVane.conf"), unableToWriteTo(settings::kSettingsFileName) + reason},
        {QStringLiteral("FavFonts.qgv"), cannotCreateFile(settings::kFavouritesFileName) + reason},
        {QStringLiteral("Folders.qgv"), cannotCreateFile(settings::kFoldersFileName) + reason},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        QDir::setCurrent(test::workDir());
        QDir(shared).removeRecursively();
        QDir().mkpath(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        test::writeFile(victim, "export PATH\n");
        const QByteArray link = QFile::encodeName(shared + u'/' + c.file);
        ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), link.constData()), 0);
        ASSERT_EQ(::lchown(link.constData(), 65534, 65534), 0); // the other user's
        QDir::setCurrent(shared);

        QStringList messages;
        {
            const ErrorBoxRecorder errors;
            app::createTableWindow()->show();
            preview::PreviewWindow *prev = app::createPreviewWindow();
            prev->show();
            prev->close();
            if (app::tableWindow()->isVisible())
                app::tableWindow()->close();
            messages = errors.messages;
        }
        app::destroyWindows();
        EXPECT_EQ(messages.value(0), c.message);
        EXPECT_EQ(test::readFile(victim), "export PATH\n");
        EXPECT_TRUE(QFileInfo(QString::fromUtf8(link)).isSymLink());
        EXPECT_FALSE(QFileInfo::exists(QString::fromUtf8(link) + QStringLiteral(".lock")));
    }
    QDir::setCurrent(test::workDir());
}

// With umask 000 the program's folders and files are still the user's: its
// own folder 0700, the fonts folder 0755 (so an install takes it as the
// user's, not as a shared folder), files 0644 and lock files 0600.
TEST(UmaskZero, TheProgramsFoldersAndFilesKeepTheirModes)
{
    const QString sources = test::workDir() + QStringLiteral("/sources");
    QDir().mkpath(sources);
    ASSERT_TRUE(
        QFile::copy(hostileFontsDir() + QStringLiteral("/soak/soak-01.ttf"), sources + QStringLiteral("/a.ttf")));
    QDir::setCurrent(test::workDir());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    const mode_t saved = ::umask(0); // the driver inherits it
    install.start(driverProgram(), {QStringLiteral("install"), sources, QStringLiteral("1")});
    ::umask(saved);
    ASSERT_TRUE(install.waitForFinished(120000));
    EXPECT_EQ(install.exitCode(), 0) << install.readAll().toStdString();

    const auto mode = [](const QString &path) {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(mode(test::dataHome() + QStringLiteral("/glyphvane")), 0700u);
    EXPECT_EQ(mode(userFontsFolder()), 0755u);
    EXPECT_EQ(files::sharedFolderReason(userFontsFolder()).toStdString(), "") << "the next install takes it";
    const QFileInfoList files =
        QDir(test::dataHome() + QStringLiteral("/glyphvane")).entryInfoList(QDir::Files | QDir::Hidden);
    EXPECT_FALSE(files.isEmpty());
    for (const QFileInfo &file : files)
        EXPECT_EQ(mode(file.filePath()), file.fileName().endsWith(QLatin1String(".lock")) ? 0600u : 0644u)
            << file.fileName().toStdString();
}
