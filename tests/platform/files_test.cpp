// Copy without replacing, delete with the error code, and error texts.
#include "platform/files.h"
#include "tests/support/permission_bits.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace gv::files {
namespace {

QString inWork(const char *name) { return test::workDir() + QLatin1Char('/') + QLatin1String(name); }

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(Files, CopyMakesAnIdenticalFileWithTheSourcesPermissions)
{
    QByteArray bytes;
    for (int i = 0; i < 200000; ++i)
        bytes += char(i * 7);
    test::writeFile(inWork("source.ttf"), bytes);
    QFile::setPermissions(inWork("source.ttf"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    QDir().mkpath(inWork("fonts"));

    EXPECT_EQ(copyNoReplace(inWork("source.ttf"), inWork("fonts/source.ttf")), 0);
    EXPECT_EQ(test::readFile(inWork("fonts/source.ttf")), bytes);
    EXPECT_EQ(QFileInfo(inWork("fonts/source.ttf")).permissions() & 0x0FFF,
              QFileInfo(inWork("source.ttf")).permissions() & 0x0FFF);
    EXPECT_EQ(folderEntries(inWork("fonts")), QStringList{QStringLiteral("source.ttf")});
}

TEST(Files, CopyNeverReplacesAnExistingFile)
{
    test::writeFile(inWork("new.ttf"), "new");
    test::writeFile(inWork("old.ttf"), "old");
    EXPECT_EQ(copyNoReplace(inWork("new.ttf"), inWork("old.ttf")), EEXIST);
    EXPECT_EQ(test::readFile(inWork("old.ttf")), QByteArray("old"));
    // A file copied onto itself, as an install from the install folder does.
    EXPECT_EQ(copyNoReplace(inWork("new.ttf"), inWork("new.ttf")), EEXIST);
    EXPECT_EQ(test::readFile(inWork("new.ttf")), QByteArray("new"));
    EXPECT_EQ(folderEntries(test::workDir()), (QStringList{"new.ttf", "old.ttf"}));
}

TEST(Files, FailedCopiesLeaveNothingBehind)
{
    test::writeFile(inWork("source.ttf"), "font");
    QDir().mkpath(inWork("fonts"));
    QDir().mkpath(inWork("a-folder"));
    struct Case {
        QString source, destination;
        int error;
    };
    const Case cases[] = {
        {inWork("missing.ttf"), inWork("fonts/missing.ttf"), ENOENT},
        {inWork("source.ttf"), inWork("no-such-folder/source.ttf"), ENOENT},
        {inWork("a-folder"), inWork("fonts/a-folder"), EISDIR},
        {QString(), inWork("fonts/empty"), ENOENT},
        // Reading fails after the copy has begun: no partial destination.
        {QStringLiteral("/proc/self/mem"), inWork("fonts/mem"), EIO},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(copyNoReplace(c.source, c.destination), c.error) << c.source.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.destination)) << c.destination.toStdString();
    }
    EXPECT_TRUE(folderEntries(inWork("fonts")).isEmpty()) << folderEntries(inWork("fonts")).join(u' ').toStdString();
}

TEST(Files, CopyIntoAReadOnlyFolderIsRefused)
{
    const test::PermissionBitsBind bitsBind; // root too
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    test::writeFile(inWork("source.ttf"), "font");
    QDir().mkpath(inWork("locked"));
    QFile::setPermissions(inWork("locked"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(copyNoReplace(inWork("source.ttf"), inWork("locked/source.ttf")), EACCES);
    EXPECT_TRUE(folderEntries(inWork("locked")).isEmpty());
}

// What a killed copy leaves is removed, and nothing else: not a temporary
// whose writer still holds its lock, not a folder, not another hidden file.
TEST(Files, AbandonedTemporariesAndOnlyThoseAreRemoved)
{
    QDir().mkpath(inWork("fonts/.glyphvane-copy-7-folder"));
    const QStringList kept{".glyphvane-copy-7-folder", ".glyphvane-copy-8-alive", ".other-hidden", "font.ttf"};
    for (const char *name : {".glyphvane-copy-8-alive", ".other-hidden", "font.ttf", ".glyphvane-copy-9-killed",
                             ".glyphvane-copy-killed-by-an-older-build"})
        test::writeFile(inWork("fonts/") + QLatin1String(name), "partial");
    const int alive = ::open(QFile::encodeName(inWork("fonts/.glyphvane-copy-8-alive")).constData(), O_RDONLY);
    ASSERT_EQ(::flock(alive, LOCK_EX), 0); // as a writer still copying holds it

    EXPECT_EQ(removeAbandonedTemporaries(inWork("fonts")), 2);
    EXPECT_EQ(folderEntries(inWork("fonts")), kept);
    EXPECT_EQ(removeAbandonedTemporaries(inWork("fonts")), 0);

    // Once its writer is gone, the next copy into the folder removes it.
    ::close(alive);
    test::writeFile(inWork("source.ttf"), "font");
    EXPECT_EQ(copyNoReplace(inWork("source.ttf"), inWork("fonts/new.ttf")), 0);
    EXPECT_EQ(folderEntries(inWork("fonts")),
              (QStringList{".glyphvane-copy-7-folder", ".other-hidden", "font.ttf", "new.ttf"}));
    EXPECT_EQ(removeAbandonedTemporaries(inWork("no-such-folder")), 0);
}

TEST(Files, DeleteReturnsTheErrorCode)
{
    test::writeFile(inWork("gone.ttf"), "x");
    QDir().mkpath(inWork("folder"));
    EXPECT_EQ(deleteFile(inWork("gone.ttf")), 0);
    EXPECT_FALSE(QFileInfo::exists(inWork("gone.ttf")));
    EXPECT_EQ(deleteFile(inWork("gone.ttf")), ENOENT);
    EXPECT_EQ(deleteFile(QString()), ENOENT);
    EXPECT_EQ(deleteFile(inWork("folder")), EISDIR);
    EXPECT_TRUE(QFileInfo(inWork("folder")).isDir());
}

TEST(Files, ErrorTextIsTheSystemsText)
{
    EXPECT_EQ(errorText(ENOENT), QStringLiteral("No such file or directory"));
    EXPECT_EQ(errorText(EACCES), QStringLiteral("Permission denied"));
    EXPECT_FALSE(errorText(123456).isEmpty());
}

} // namespace
} // namespace gv::files
