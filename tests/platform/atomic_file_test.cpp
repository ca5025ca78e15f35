// What killed writes leave beside a file, and only that, goes with the next write.
#include "platform/atomic_file.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv {
namespace {

QString inWork(const QString &name) { return test::workDir() + QLatin1Char('/') + name; }

// One name a line, to read in a failure.
std::string folderEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name)
        .join(u'\n')
        .toStdString();
}

QByteArray encoded(const QString &path) { return QFile::encodeName(path); }

TEST(AtomicFile, NextWriteRemovesOnlyTemporariesWhoseWriterIsGone)
{
    enum Kind { Plain, Locked, OtherUsers, Link, Folder };
    const struct {
        const char *name;
        Kind kind;
        bool removed;
    } cases[] = {
        {".settings.conf.0123456789abc.tmp", Plain, true},
        {".settings.conf.zzzzzzzzzzzzz.tmp", Plain, true},
        // Its writer is still writing.
        {".settings.conf.000000000live.tmp", Locked, false},
        // Theirs to clean, even for root.
        {".settings.conf.00000000other.tmp", OtherUsers, false},
        {".settings.conf.0000000000lnk.tmp", Link, false},
        {".settings.conf.000000000fold.tmp", Folder, false},
        // The user's own files that only look alike.
        {".settings.conf.bak.tmp", Plain, false},
        {".settings.conf.0123456789ABC.tmp", Plain, false},
        {".settings.conf.0123456789abcd.tmp", Plain, false},
        {".settings.conf.0123-56789ab.tmp", Plain, false},
        {".settings.conf.0123456789abc.tmp.old", Plain, false},
        {".settings.conf.0123456789abc.partial", Plain, false},
        {"settings.conf.0123456789abc.tmp", Plain, false},
        {"x.settings.conf.0123456789abc.tmp", Plain, false},
        {".settings.conf.tmp", Plain, false},
        // Another file's: its own writes clean it.
        {".other.conf.0123456789abc.tmp", Plain, false},
    };
    const QString folder = inWork("settings");
    ASSERT_TRUE(QDir().mkpath(folder));
    test::writeFile(inWork("linked"), "the link's target");
    QStringList kept{QStringLiteral("settings.conf")};
    int alive = -1;
    for (const auto &c : cases) {
        const QString path = folder + u'/' + QLatin1String(c.name);
        if (c.kind == OtherUsers && ::geteuid() != 0)
            continue; // only root can give a file away
        if (c.kind == Link) {
            ASSERT_EQ(::symlink(encoded(inWork("linked")).constData(), encoded(path).constData()), 0);
        } else if (c.kind == Folder) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            test::writeFile(path, "half a file");
        }
        if (c.kind == OtherUsers) {
            ASSERT_EQ(::chown(encoded(path).constData(), 65534, 65534), 0);
        }
        if (c.kind == Locked) {
            alive = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
            ASSERT_EQ(::flock(alive, LOCK_EX), 0); // as a writer still writing holds it
        }
        if (!c.removed)
            kept << QLatin1String(c.name);
    }
    kept.sort();

    ASSERT_TRUE(writeFileAtomically(folder + QStringLiteral("/settings.conf"), "[Global]\r\n"));
    EXPECT_EQ(folderEntries(folder), kept.join(u'\n').toStdString());
    EXPECT_EQ(test::readFile(folder + QStringLiteral("/settings.conf")), QByteArray("[Global]\r\n"));
    EXPECT_EQ(test::readFile(inWork("linked")), QByteArray("the link's target"));

    // Once its writer is gone, the next write takes it too.
    ::close(alive);
    ASSERT_TRUE(writeFileAtomically(folder + QStringLiteral("/settings.conf"), "[Global]\r\nInstalled=Yes\r\n"));
    kept.removeAll(QStringLiteral(".settings.conf.000000000live.tmp"));
    EXPECT_EQ(folderEntries(folder), kept.join(u'\n').toStdString());
}

// Through a link the user made, the file is written in the link's target's
// folder, and that is where its leftovers are looked for.
TEST(AtomicFile, LeftoversAreRemovedBesideTheLinksTarget)
{
    ASSERT_TRUE(QDir().mkpath(inWork("dotfiles")));
    test::writeFile(inWork("dotfiles/real.conf"), "old");
    test::writeFile(inWork("dotfiles/.real.conf.0123456789abc.tmp"), "half a file");
    ASSERT_EQ(::symlink("dotfiles/real.conf", encoded(inWork("settings.conf")).constData()), 0);

    ASSERT_TRUE(writeFileAtomically(inWork("settings.conf"), "new"));
    EXPECT_EQ(test::readFile(inWork("dotfiles/real.conf")), QByteArray("new"));
    EXPECT_EQ(folderEntries(inWork("dotfiles")), "real.conf");
}

} // namespace
} // namespace gv
