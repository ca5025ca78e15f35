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
#include <thread>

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

} // namespace
} // namespace gv
