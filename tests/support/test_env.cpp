/*
 * Gives a test its own temporary folder tree and helpers to find, write and read files. The
 * listener makes the tree before a test and removes it after, and g_dir holds it in between, so
 * workDir, dataHome and configHome may be called only while a test runs.
 * installFreshDirectoryListener has to be called before the tests start, from the directory to
 * return to after a test.
 */
#include "tests/support/test_env.h"

#include "app/windows.h"
#include "platform/font_table.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace gv::test {
namespace {

std::unique_ptr<QTemporaryDir> g_dir;
QString g_startDir;

class FreshDirectoryPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        g_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/glyphvane-test-XXXXXX"));
        const QString root = g_dir->path();
        QDir(root).mkpath(QStringLiteral("work"));
        QDir(root).mkpath(QStringLiteral("data"));
        QDir(root).mkpath(QStringLiteral("cache"));
        QDir(root).mkpath(QStringLiteral("config"));
        // The variables must be set before resetAll below; child programs such as fc-match inherit
        // them too.
        qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/data")));
        // The user's own fontconfig configuration is never written by a test.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/cache")));
        QDir::setCurrent(root + QStringLiteral("/work"));
        // No load of an earlier test stays, and fontconfig sees this test's folders.
        gv::fonts::resetAll();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        // Windows go first, while the test's folders and variables still stand.
        gv::app::destroyWindows();
        // Leave the work folder before the tree that holds it is deleted.
        QDir::setCurrent(g_startDir);
        // A test may have made folders read-only; make them removable again.
        QDir root(g_dir->path());
        const auto restore = [](const QString &path) {
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        // The root comes first, since listing its entries needs read and search rights on it.
        restore(root.path());
        for (const QFileInfo &fi : root.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            restore(fi.absoluteFilePath());
        g_dir.reset();
    }
};

} // namespace

// The listener list takes ownership of what is appended, so the bare new needs no delete.
void installFreshDirectoryListener()
{
    g_startDir = QDir::currentPath();
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshDirectoryPerTest);
}

QString workDir() { return g_dir->path() + QStringLiteral("/work"); }
QString dataHome() { return g_dir->path() + QStringLiteral("/data"); }
QString configHome() { return g_dir->path() + QStringLiteral("/config"); }
QString sourceDir() { return QStringLiteral(GLYPHVANE_SOURCE_DIR); }
QString binaryDir() { return QStringLiteral(GLYPHVANE_BINARY_DIR); }
QString testFontsDir() { return binaryDir() + QStringLiteral("/test-fonts"); }

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QString drawnFamilyFor(const QString &named)
{
    QProcess match;
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family}"), named});
    match.waitForFinished();
    // fc-match may print several names for one family, parted by commas. Asked for MS Sans Serif,
    // an answer of DejaVu Sans gives DejaVu Sans; no output, as when the program is missing, gives
    // the asked name back.
    const QStringList families = QString::fromUtf8(match.readAllStandardOutput()).split(u',', Qt::SkipEmptyParts);
    if (families.isEmpty() || families.contains(named, Qt::CaseInsensitive))
        return named;
    return families.first();
}

} // namespace gv::test
