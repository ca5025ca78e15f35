// Shared files change under a lock: while another holder keeps it, a change
// waits, and one that cannot have it in time fails with the message of any
// failed write and writes nothing.
#include "platform/file_lock.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "tests/platform/lock_holder.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace gv {
namespace {

using namespace std::chrono_literals;

// A short wait keeps the test quick; the program's own is seconds.
class SharedFileLock : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = lockTimeout();
        setLockTimeout(150ms);
    }
    void TearDown() override { setLockTimeout(m_saved); }

private:
    std::chrono::milliseconds m_saved{};
};

QString thrownMessage(const std::function<void()> &call)
{
    try {
        call();
    } catch (const PlatformError &e) {
        return e.message();
    }
    return {};
}

struct Change {
    const char *what;
    QString file;
    std::function<void()> change;
    QString message;
};

std::vector<Change> changesOfSharedFiles()
{
    return {
        {"a settings key", QStringLiteral("./GlyphVane.conf"),
         [] { IniFile(QStringLiteral("./GlyphVane.conf")).writeString("Global", "Installed", "Yes"); },
         QStringLiteral("Unable to write to ./GlyphVane.conf (another running program holds its lock)")},
        {"a window's close", QStringLiteral("./GlyphVane.conf"),
         [] {
             IniFile ini(settings::kSettingsFileName);
             settings::storeTableClose(ini, settings::TableSection{});
         },
         QStringLiteral("Unable to write to ./GlyphVane.conf (another running program holds its lock)")},
        {"a list file", QStringLiteral("FavFonts.qgv"), [] { saveListFile("FavFonts.qgv", {"Arial"}); },
         QStringLiteral("Cannot create file FavFonts.qgv (another running program holds its lock)")},
        {"a registry value", registryFilePath(),
         [] { RegistryKey::open(kFontsKey)->writeString("Value (TrueType)", "/v.ttf"); },
         QStringLiteral("Failed to set data for 'Value (TrueType)'")},
    };
}

TEST_F(SharedFileLock, AChangeThatCannotHaveTheLockFailsAsAWriteAndWritesNothing)
{
    ASSERT_TRUE(RegistryKey::open(kFontsKey)); // the registry file exists
    for (const Change &c : changesOfSharedFiles()) {
        SCOPED_TRACE(c.what);
        test::writeFile(c.file, test::readFile(c.file)); // exists, even if empty
        const QByteArray before = test::readFile(c.file);
        {
            const FileLock otherCopy(c.file);
            ASSERT_TRUE(otherCopy.locked());
            EXPECT_EQ(thrownMessage(c.change), c.message);
            EXPECT_EQ(test::readFile(c.file), before);
        }
        EXPECT_EQ(thrownMessage(c.change), QString()) << "the lock is free again";
        EXPECT_NE(test::readFile(c.file), before);
    }
    const FileLock otherCopy(registryFilePath());
    auto key = RegistryKey::open(kFontsKey);
    EXPECT_FALSE(key->deleteValue("Value (TrueType)"));
    EXPECT_FALSE(createRegistryKey("HKEY_CURRENT_USER\\Software\\Locked"));
    EXPECT_TRUE(key->valueExists("Value (TrueType)")) << "reading needs no lock";
}

TEST_F(SharedFileLock, AChangeWaitsForALockHeldBriefly)
{
    setLockTimeout(5s);
    for (const Change &c : changesOfSharedFiles()) {
        SCOPED_TRACE(c.what);
        RegistryKey::open(kFontsKey);
        auto otherCopy = std::make_unique<FileLock>(c.file);
        ASSERT_TRUE(otherCopy->locked());
        std::thread release([&] {
            std::this_thread::sleep_for(100ms);
            otherCopy.reset();
        });
        EXPECT_EQ(thrownMessage(c.change), QString());
        release.join();
    }
}

TEST_F(SharedFileLock, TheLockFileStaysEmptyBesideTheFile)
{
    IniFile(QStringLiteral("./GlyphVane.conf")).writeString("Global", "Installed", "Yes");
    saveListFile("Folders.qgv", {"/tmp"});
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Folders.qgv", "Folders.qgv.lock", "GlyphVane.conf", "GlyphVane.conf.lock"}));
    EXPECT_EQ(QFileInfo("GlyphVane.conf.lock").size(), 0);
    EXPECT_EQ(QFileInfo("Folders.qgv.lock").size(), 0);
}

TEST_F(SharedFileLock, NoLockFileIsMadeInAFolderMarkedReadOnly)
{
    QDir().mkpath("read-only");
    QFile::setPermissions("read-only", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(thrownMessage([] { IniFile("read-only/GlyphVane.conf").writeString("Global", "Installed", "Yes"); }),
              "Unable to write to read-only/GlyphVane.conf");
    EXPECT_EQ(thrownMessage([] { saveListFile("read-only/FavFonts.qgv", {"Arial"}); }),
              "Cannot create file read-only/FavFonts.qgv");
    EXPECT_TRUE(QDir("read-only").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// While a lock is waited for the window must keep answering: the wait runs
// the callback the window gives it, but only while it waits.
class LockWaitCallback : public SharedFileLock {
protected:
    void SetUp() override
    {
        SharedFileLock::SetUp();
        test::writeFile(m_file, "shared");
    }
    void TearDown() override
    {
        setLockWaitCallback({});
        SharedFileLock::TearDown();
    }
    const QString m_file = test::workDir() + QStringLiteral("/shared.txt");
};

TEST_F(LockWaitCallback, ALockAnotherProgramHoldsIsGivenUpWhileTheCallbackRunsRepeatedly)
{
    setLockTimeout(1s);
    int calls = 0;
    setLockWaitCallback([&calls] { ++calls; });
    {
        const FileLock free(m_file);
        EXPECT_TRUE(free.locked());
    }
    EXPECT_EQ(calls, 0) << "a lock had at once waits for nothing";

    const test::LockHolder otherProgram(FileLock::lockFilePath(m_file));
    ASSERT_TRUE(otherProgram.holding());
    const FileLock waited(m_file); // the holder never lets go: returning at all means the wait is bounded
    EXPECT_FALSE(waited.locked());
    EXPECT_GE(calls, 2);
}

TEST_F(LockWaitCallback, ALockWaitedForInsideTheCallbackDoesNotRunItAgain)
{
    setLockTimeout(300ms);
    const test::LockHolder otherProgram(FileLock::lockFilePath(m_file));
    ASSERT_TRUE(otherProgram.holding());
    int calls = 0;
    int depth = 0;
    int deepest = 0;
    setLockWaitCallback([&] {
        deepest = std::max(deepest, ++depth);
        if (++calls == 1) {
            const FileLock inner(m_file);
            EXPECT_FALSE(inner.locked());
        }
        --depth;
    });
    const FileLock outer(m_file);
    EXPECT_FALSE(outer.locked());
    EXPECT_GE(calls, 1);
    EXPECT_EQ(deepest, 1);
}

TEST_F(LockWaitCallback, ACallbackThatThrowsEndsTheWaitWithoutKeepingTheLockFileOpen)
{
    setLockTimeout(5s);
    auto otherCopy = std::make_unique<FileLock>(m_file);
    ASSERT_TRUE(otherCopy->locked());
    setLockWaitCallback([] { throw std::runtime_error("closed"); });
    const auto openFiles = [] { return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size(); };
    const qsizetype before = openFiles();
    EXPECT_THROW(FileLock waiting(m_file), std::runtime_error);
    EXPECT_EQ(openFiles(), before);
}

// Another user who can write the working folder (a sticky /tmp) places
// links named as the program's files, to files of the user's; every
// change through such a name is refused, says why, and changes nothing.
class AnotherUsersLinks : public SharedFileLock {
protected:
    void SetUp() override
    {
        SharedFileLock::SetUp();
        QDir().mkpath(QStringLiteral("shared"));
        ASSERT_EQ(::chmod("shared", 01777), 0);
        test::writeFile(m_victim, "user's own text\n");
    }
    // A link in the shared folder, made by the other user (uid 65534).
    void strangersLink(const QString &name, const QString &target)
    {
        const QByteArray link = QFile::encodeName(QStringLiteral("shared/") + name);
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
        ASSERT_EQ(::lchown(link.constData(), kStranger, kStranger), 0);
    }
    QStringList sharedEntries() const
    {
        return QDir(QStringLiteral("shared"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    }
    static constexpr uid_t kStranger = 65534;
    const QString m_victim = test::workDir() + QStringLiteral("/notes.txt");
};

std::vector<Change> changesInTheSharedFolder()
{
    return {
        {"a settings key", QStringLiteral("GlyphVane.conf"),
         [] { IniFile(QStringLiteral("shared/GlyphVane.conf")).writeString("Global", "Installed", "Yes"); },
         QStringLiteral("Unable to write to shared/GlyphVane.conf (%1)")},
        {"a list file", QStringLiteral("Folders.qgv"), [] { saveListFile("shared/Folders.qgv", {"/tmp"}); },
         QStringLiteral("Cannot create file shared/Folders.qgv (%1)")},
        {"a list's changes", QStringLiteral("FavFonts.qgv"), [] { saveListChanges("shared/FavFonts.qgv", {"Arial"}); },
         QStringLiteral("Cannot create file shared/FavFonts.qgv (%1)")},
    };
}

TEST_F(AnotherUsersLinks, AreNeverWrittenThrough)
{
    // One link straight to the user's file, one by way of a link of the user's own.
    ASSERT_EQ(::symlink("shared/GlyphVane.conf", "own-link"), 0);
    for (const Change &c : changesInTheSharedFolder()) {
        SCOPED_TRACE(c.what);
        strangersLink(c.file, m_victim);
        EXPECT_EQ(thrownMessage(c.change), c.message.arg("it is a link another user made"));
        EXPECT_EQ(test::readFile(m_victim), "user's own text\n");
        EXPECT_EQ(sharedEntries(), QStringList{c.file}) << "no lock file, no temporary";
        EXPECT_TRUE(QFileInfo(QStringLiteral("shared/") + c.file).isSymLink());
        QFile::remove(QStringLiteral("shared/") + c.file);
    }
    strangersLink(QStringLiteral("GlyphVane.conf"), m_victim);
    EXPECT_EQ(thrownMessage([] { IniFile(QStringLiteral("own-link")).writeString("Global", "Installed", "Yes"); }),
              QStringLiteral("Unable to write to own-link (it leads to a link another user made)"));
    EXPECT_EQ(test::readFile(m_victim), "user's own text\n");
}

TEST_F(AnotherUsersLinks, AndLockFilesAreNeverUsed)
{
    for (const Change &c : changesInTheSharedFolder()) {
        SCOPED_TRACE(c.what);
        const QString lockName = FileLock::lockFilePath(c.file);
        // The other user's link as the lock file: not even created through.
        strangersLink(lockName, test::workDir() + QStringLiteral("/made-through-the-link"));
        EXPECT_EQ(thrownMessage(c.change), c.message.arg("its lock file is a link another user made"));
        EXPECT_FALSE(QFileInfo::exists(test::workDir() + QStringLiteral("/made-through-the-link")));
        EXPECT_EQ(sharedEntries(), QStringList{lockName});
        QFile::remove(QStringLiteral("shared/") + lockName);

        // The other user's own lock file, which they could hold for ever:
        // refused at once rather than waited on.
        test::writeFile(QStringLiteral("shared/") + lockName, "");
        ASSERT_EQ(::chown(QFile::encodeName(QStringLiteral("shared/") + lockName).constData(), kStranger, kStranger),
                  0);
        setLockTimeout(std::chrono::milliseconds(60000));
        EXPECT_EQ(thrownMessage(c.change), c.message.arg("its lock file belongs to another user"));
        setLockTimeout(150ms);
        EXPECT_EQ(sharedEntries(), QStringList{lockName});
        QFile::remove(QStringLiteral("shared/") + lockName);
    }
}

// A link the user made, into a dotfiles repository say, keeps working: the
// file it leads to is replaced whole, in its own folder, and stays where the
// link leads.
TEST_F(AnotherUsersLinks, TheUsersOwnLinkIsFollowed)
{
    QDir().mkpath(QStringLiteral("dotfiles"));
    test::writeFile(QStringLiteral("dotfiles/GlyphVane.conf"), "[Global]\r\nInstalled=Yes\r\n");
    ASSERT_EQ(::chmod("dotfiles/GlyphVane.conf", 0640), 0);
    ASSERT_EQ(::symlink("dotfiles/GlyphVane.conf", "GlyphVane.conf"), 0);
    ASSERT_EQ(::symlink("../dotfiles/Folders.qgv", "shared/Folders.qgv"), 0); // the user's own, in a shared folder

    IniFile(QStringLiteral("./GlyphVane.conf")).writeString("Global", "CurrentApp", "Prev");
    saveListFile(QStringLiteral("shared/Folders.qgv"), {"/tmp"});

    EXPECT_TRUE(QFileInfo(QStringLiteral("GlyphVane.conf")).isSymLink());
    EXPECT_TRUE(QFileInfo(QStringLiteral("shared/Folders.qgv")).isSymLink());
    EXPECT_EQ(test::readFile(QStringLiteral("dotfiles/GlyphVane.conf")),
              "[Global]\r\nInstalled=Yes\r\nCurrentApp=Prev\r\n");
    EXPECT_EQ(test::readFile(QStringLiteral("dotfiles/Folders.qgv")), "/tmp\r\n");
    EXPECT_EQ(IniFile(QStringLiteral("./GlyphVane.conf")).readString("Global", "CurrentApp", ""), "Prev");
    EXPECT_EQ(QFileInfo(QStringLiteral("dotfiles/GlyphVane.conf")).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup)
        << "a replaced file keeps its mode";
    EXPECT_EQ(QDir(QStringLiteral("dotfiles")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Folders.qgv", "GlyphVane.conf"}));
}

// Whatever the umask: only the user can open a lock file, so nobody else
// can hold it; a file the program makes is the user's to write.
TEST_F(SharedFileLock, LockFilesAreTheUsersAloneWhateverTheUmask)
{
    const mode_t saved = ::umask(0);
    IniFile(QStringLiteral("./GlyphVane.conf")).writeString("Global", "Installed", "Yes");
    saveListFile("Folders.qgv", {"/tmp"});
    // One an earlier version left readable by all becomes the user's alone.
    test::writeFile(QStringLiteral("FavFonts.qgv.lock"), "");
    ASSERT_EQ(::chmod("FavFonts.qgv.lock", 0644), 0);
    saveListFile("FavFonts.qgv", {"Arial"});
    // Another name of a file of the user's (a hard link another user made)
    // is no lock file of an earlier version: its mode stays.
    test::writeFile(QStringLiteral("notes.txt"), "notes");
    ASSERT_EQ(::chmod("notes.txt", 0644), 0);
    ASSERT_EQ(::link("notes.txt", "Linked.qgv.lock"), 0);
    saveListFile("Linked.qgv", {"Arial"});
    ::umask(saved);
    const auto mode = [](const char *name) {
        struct stat info {};
        return ::stat(name, &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    for (const char *lock : {"GlyphVane.conf.lock", "Folders.qgv.lock", "FavFonts.qgv.lock"})
        EXPECT_EQ(mode(lock), 0600u) << lock;
    for (const char *file : {"GlyphVane.conf", "Folders.qgv", "FavFonts.qgv", "notes.txt"})
        EXPECT_EQ(mode(file), 0644u) << file;
}

} // namespace
} // namespace gv
