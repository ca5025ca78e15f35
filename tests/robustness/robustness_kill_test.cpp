// SIGKILL at random moments of a close and of Install Fonts: afterwards
// every stored file is a complete version (the previous one or a new one),
// every copy in the fonts folder has its install record, the fonts folder
// holds only whole fonts, and the program runs again cleanly.
#include "platform/files.h"
#include "platform/install_records.h"
#include "platform/list_file.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "tests/robustness/robustness_support.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace gv;
using namespace gv::robust;

namespace {

// Kills per test: 5 in the normal run, GLYPHVANE_KILLS=50 for the full proof.
int killCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("GLYPHVANE_KILLS", &ok);
    return ok && n > 0 ? n : 5;
}

// Runs the driver to its end; its exit code (or -1 when it did not finish).
int runToEnd(const QStringList &args, QString *output = nullptr)
{
    QProcess p;
    p.setProgram(driverProgram());
    p.setArguments(args);
    p.start();
    const bool finished = p.waitForFinished(120000);
    if (output)
        *output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return finished && p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Starts the driver and kills it after delayMs; true when the kill hit it
// running. roundsDone counts the rounds it had finished by then.
bool runAndKill(const QStringList &args, int delayMs, int *roundsDone)
{
    QProcess p;
    const bool killedRunning = runDriverAndKill(p, args, delayMs);
    *roundsDone = int(p.readAllStandardOutput().count("round "));
    return killedRunning;
}

// A settings value the driver writes: "round-K-" and K % 7 * 300 x's.
bool completeRoundText(const QString &value)
{
    static const QRegularExpression form(QStringLiteral("^round-(\\d+)-(x*)$"));
    const auto m = form.match(value);
    return m.hasMatch() && m.captured(2).size() == m.captured(1).toInt() % 7 * 300;
}

// What is wrong with the stored files in the working directory; empty when nothing.
QStringList damageInStoredFiles(const QByteArray &settingsBefore)
{
    QStringList damage;
    const QByteArray settings = test::readFile(QStringLiteral("GlyphVane.conf"));
    if (QFile::exists(QStringLiteral("GlyphVane.conf")) && settings.isEmpty())
        damage << QStringLiteral("empty settings file");
    if (const QString lost = lostSettings(settingsBefore, settings); !lost.isEmpty())
        damage << lost;
    for (const QString &line : QString::fromUtf8(settings).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("Sample=")) || line.startsWith(QLatin1String("SampleText="))) {
            if (!completeRoundText(line.section(u'=', 1)))
                damage << QStringLiteral("cut value: ") + line.left(40);
        } else if (!line.startsWith(u'[') && !line.contains(u'=')) {
            damage << QStringLiteral("broken line: ") + line.left(40);
        }
    }
    const QByteArray favourites = test::readFile(QStringLiteral("FavFonts.qgv"));
    if (!favourites.isEmpty() && !favourites.endsWith("\r\n"))
        damage << QStringLiteral("FavFonts.qgv cut");
    const QStringList entries = parseListFile(favourites);
    const int round = entries.value(0).section(u'-', 1, 1).toInt();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.size() != round % 4 || entries.at(i) != QStringLiteral("fav-%1-%2").arg(round).arg(i))
            damage << QStringLiteral("FavFonts.qgv mixes versions");
    const QByteArray folders = test::readFile(QStringLiteral("Folders.qgv"));
    if (!folders.isEmpty() && !folders.endsWith("\r\n"))
        damage << QStringLiteral("Folders.qgv cut");
    return damage;
}

// Copies in the fonts folder that no record names, damage of the records,
// and files in the fonts folder that are not whole copies of a source font.
// A record whose file is gone (a kill between record and copy, or between
// deletion and forgetting) names nothing to delete and is dropped later.
QStringList damageInInstall(const QList<QByteArray> &sourceFonts, int *leftovers)
{
    QStringList damage;
    QList<installs::InstalledFile> records;
    try {
        records = installs::allRecords();
    } catch (const PlatformError &error) {
        damage << error.message();
    }
    const QDir fonts(userFontsFolder());
    for (const QFileInfo &fi : fonts.entryInfoList(QDir::Files | QDir::Hidden)) {
        if (files::isTemporaryName(fi.fileName())) {
            ++*leftovers; // an unfinished copy under a hidden temporary name
            continue;
        }
        if (!sourceFonts.contains(test::readFile(fi.absoluteFilePath())))
            damage << QStringLiteral("partial font: ") + fi.fileName();
        const bool recorded = std::any_of(records.cbegin(), records.cend(), [&](const installs::InstalledFile &r) {
            return r.path == fi.absoluteFilePath() && r.copied;
        });
        if (!recorded)
            damage << QStringLiteral("a copy without its record: ") + fi.fileName();
    }
    return damage;
}

// Three soak fonts copied into sources; their bytes.
QList<QByteArray> copySoakFonts(const QString &sources)
{
    QList<QByteArray> bytes;
    for (int k = 1; k <= 3; ++k) {
        const QString name = QStringLiteral("soak-%1.ttf").arg(k, 2, 10, QLatin1Char('0'));
        QFile::copy(hostileFontsDir() + QStringLiteral("/soak/") + name, sources + u'/' + name);
        bytes << test::readFile(sources + u'/' + name);
    }
    return bytes;
}

} // namespace

TEST(KilledAtRandomMoments, CloseOfBothWindowsLeavesCompleteFiles)
{
    QDir::setCurrent(test::workDir());
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(runToEnd({QStringLiteral("close-preview"), QStringLiteral("10")}), 0);
    const int span = int(timer.elapsed());

    QRandomGenerator rng(20240603);
    int kills = 0;
    int midway = 0; // kills after the first round, while files were being rewritten
    for (int i = 0; i < killCount(); ++i) {
        const QByteArray before = test::readFile(QStringLiteral("GlyphVane.conf"));
        // A moment anywhere in the start-up and the first ten closes.
        const int delay = int(rng.bounded(span));
        int rounds = 0;
        kills += runAndKill({QStringLiteral("close-preview"), QStringLiteral("1000")}, delay, &rounds);
        midway += rounds > 0;
        const QStringList damage = damageInStoredFiles(before);
        EXPECT_TRUE(damage.isEmpty()) << "kill " << i << " after " << delay
                                      << " ms: " << damage.join(u'\n').toStdString();
    }
    EXPECT_GE(kills, killCount() * 3 / 4) << "most kills hit the program while it ran";
    std::printf("%d of %d kills hit the running close, %d after its first round (span %d ms)\n", kills, killCount(),
                midway, span);

    QString output;
    EXPECT_EQ(runToEnd({QStringLiteral("close-preview"), QStringLiteral("2")}, &output), 0) << output.toStdString();
    EXPECT_TRUE(damageInStoredFiles({}).isEmpty());
}

TEST(KilledAtRandomMoments, InstallAndUninstallLeaveNoUnrecordedCopyOrPartialFont)
{
    const QString sources = test::workDir() + QStringLiteral("/sources");
    QDir().mkpath(sources);
    QDir().mkpath(userFontsFolder());
    const QList<QByteArray> sourceFonts = copySoakFonts(sources);
    QDir::setCurrent(test::workDir());
    QElapsedTimer timer;
    timer.start();
    QString output;
    ASSERT_EQ(runToEnd({QStringLiteral("install"), sources, QStringLiteral("4")}, &output), 0) << output.toStdString();
    const int span = int(timer.elapsed());
    ASSERT_EQ(output.count(QStringLiteral("installed 3")), 4) << output.toStdString();

    QRandomGenerator rng(20240604);
    int kills = 0;
    int midway = 0;
    int leftovers = 0;
    for (int i = 0; i < killCount(); ++i) {
        const int delay = int(rng.bounded(span));
        int rounds = 0;
        kills += runAndKill({QStringLiteral("install"), sources, QStringLiteral("1000")}, delay, &rounds);
        midway += rounds > 0;
        const QStringList damage = damageInInstall(sourceFonts, &leftovers);
        EXPECT_TRUE(damage.isEmpty()) << "kill " << i << " after " << delay
                                      << " ms: " << damage.join(u'\n').toStdString();
    }
    EXPECT_GE(kills, killCount() * 3 / 4);
    std::printf("%d of %d kills hit the running install, %d after its first round (span %d ms); %d unfinished copies "
                "left hidden\n",
                kills, killCount(), midway, span, leftovers);

    // A whole round installs and uninstalls everything: no file and no
    // record is left, and the copies the kills left unfinished are gone.
    EXPECT_EQ(runToEnd({QStringLiteral("install"), sources, QStringLiteral("1")}, &output), 0) << output.toStdString();
    int stillHidden = 0;
    EXPECT_TRUE(damageInInstall(sourceFonts, &stillHidden).isEmpty());
    EXPECT_EQ(stillHidden, 0);
    EXPECT_TRUE(QDir(userFontsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(installs::allRecords().isEmpty());
}

// Three copies installing and uninstalling the same fonts at once, each into
// a folder of its own, all into one folder, and all into the user's fonts
// folder: no copy is left unrecorded or behind, no record names a file
// another copy deleted for good, and the user's own files stay as they were.
TEST(ThreeCopiesAtOnce, InstallAndUninstallTouchNoOtherCopysFilesAndNoUsersFile)
{
    const QString sources = test::workDir() + QStringLiteral("/sources");
    QDir().mkpath(sources);
    const QList<QByteArray> sourceFonts = copySoakFonts(sources);
    QDir::setCurrent(test::workDir());
    bool ok = false;
    const int env = qEnvironmentVariableIntValue("GLYPHVANE_ROUNDS", &ok);
    const QString rounds = QString::number(ok && env > 0 ? env : 3);
    const QString own = test::workDir() + QStringLiteral("/own-");
    const QString shared = test::workDir() + QStringLiteral("/one-folder");
    const struct {
        const char *what;
        QStringList folders; // one per copy
    } cases[] = {
        {"a folder each", {own + u'1', own + u'2', own + u'3'}},
        {"one folder", {shared, shared, shared}},
        {"the user's fonts folder", {userFontsFolder(), userFontsFolder(), userFontsFolder()}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The user's own files: another font, and one under a source's name.
        QMap<QString, QByteArray> usersOwn;
        for (const QString &folder : c.folders) {
            QDir().mkpath(folder);
            usersOwn[folder + QStringLiteral("/users-own.ttf")] = sourceFonts.at(1);
            usersOwn[folder + QStringLiteral("/soak-03.ttf")] = "the user's soak-03, not the source's";
        }
        for (auto it = usersOwn.cbegin(); it != usersOwn.cend(); ++it)
            test::writeFile(it.key(), it.value());

        std::vector<std::unique_ptr<QProcess>> copies;
        for (const QString &folder : c.folders) {
            copies.push_back(std::make_unique<QProcess>());
            copies.back()->setProcessChannelMode(QProcess::MergedChannels);
            copies.back()->start(driverProgram(), {QStringLiteral("install"), sources, folder, rounds});
        }
        for (auto &copy : copies) {
            ASSERT_TRUE(copy->waitForFinished(300000));
            EXPECT_EQ(copy->exitCode(), 0) << copy->readAll().toStdString();
        }
        for (auto it = usersOwn.cbegin(); it != usersOwn.cend(); ++it)
            EXPECT_EQ(test::readFile(it.key()), it.value()) << it.key().toStdString();
        int leftovers = 0;
        for (const QString &folder : c.folders) {
            for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) {
                if (usersOwn.contains(fi.absoluteFilePath()))
                    continue;
                leftovers += files::isTemporaryName(fi.fileName()) ? 0 : 1;
                ADD_FAILURE() << "left behind: " << fi.absoluteFilePath().toStdString();
            }
        }
        EXPECT_EQ(leftovers, 0);
        for (const installs::InstalledFile &record : installs::allRecords())
            EXPECT_TRUE(usersOwn.contains(record.path) && !record.copied)
                << "a record of a copy after every Uninstall: " << record.path.toStdString();
        QFile::remove(installs::recordsFilePath());
    }
}
