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
#include <sys/stat.h>
#include <unistd.h>

namespace gv::files {
namespace {

// Builds a path in this test's work folder. The name goes through QLatin1String, so names given
// here must be plain ASCII to come out as typed.
QString inWork(const char *name) { return test::workDir() + QLatin1Char('/') + QLatin1String(name); }

QStringList folderEntries(const QString &folder)
{
    // Hidden entries are listed because a copy's temporaries begin with a dot: without that flag,
    // one left behind would go unnoticed. Sorting by name lets callers compare with a literal
    // list, which must then be written in the same order.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The installed copy is the user's: readable by all, writable by nobody
// else, whatever bits the source had.
TEST(Files, CopyMakesAnIdenticalFileWrittenOnlyByTheUser)
{
    QByteArray bytes;
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, zero and
    // newline among them, so a copy that treats the data as text would fail. The length is no
    // multiple of 4096, so the last short block counts too.
    for (int i = 0; i < 200000; ++i)
        bytes += char(i * 7);
    QDir().mkpath(inWork("fonts"));
    // One mode tighter than the 0644 expected of the copy, one looser and one the owner cannot
    // write: a copy that took over the source's bits would fail in each round.
    for (const mode_t mode : {0600, 0777, 0444}) {
        test::writeFile(inWork("source.ttf"), bytes);
        ASSERT_EQ(::chmod(QFile::encodeName(inWork("source.ttf")).constData(), mode), 0);
        EXPECT_EQ(copyNoReplace(inWork("source.ttf"), inWork("fonts/source.ttf")), 0);
        EXPECT_EQ(test::readFile(inWork("fonts/source.ttf")), bytes);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(inWork("fonts/source.ttf")).constData(), &info), 0);
        // The mask drops the file type but keeps the setuid, setgid and sticky bits, so one of
        // those carried over would show as well.
        EXPECT_EQ(info.st_mode & 07777, 0644u) << "source mode " << std::oct << mode;
        // The finished font is the only entry: the temporary used on the way must be gone by the
        // time the copy returns.
        EXPECT_EQ(folderEntries(inWork("fonts")), QStringList{QStringLiteral("source.ttf")});
        // Without this the next round would get EEXIST, as the copy never replaces a file.
        QFile::remove(inWork("fonts/source.ttf"));
        // Gives the owner write access back after 0444, so that writeFile can open the source
        // again whatever order the modes are listed in.
        QFile::setPermissions(inWork("source.ttf"), QFile::ReadOwner | QFile::WriteOwner);
    }
}

TEST(Files, CopyNeverReplacesAnExistingFile)
{
    test::writeFile(inWork("new.ttf"), "new");
    test::writeFile(inWork("old.ttf"), "old");
    // The error code is the return value itself, 0 meaning success; the test has no need to look
    // at errno.
    EXPECT_EQ(copyNoReplace(inWork("new.ttf"), inWork("old.ttf")), EEXIST);
    EXPECT_EQ(test::readFile(inWork("old.ttf")), QByteArray("old"));
    // A file copied onto itself, as an install from the install folder does.
    EXPECT_EQ(copyNoReplace(inWork("new.ttf"), inWork("new.ttf")), EEXIST);
    EXPECT_EQ(test::readFile(inWork("new.ttf")), QByteArray("new"));
    // The two fonts are all there is, so neither refused copy left a temporary in the destination
    // folder, which here is the work folder itself. This relies on the work folder being empty
    // when the test starts.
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
    // The two ENOENT rows with real names differ in which side is absent: the source in the first,
    // the destination's folder in the second. /proc/self/mem can be opened, but reading at offset
    // 0 fails with EIO because nothing is mapped there, which gives a read error without a broken
    // disk.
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
    // The check in the loop sees only the final names. This one would also find a temporary left
    // under a name of its own, by whichever row.
    EXPECT_TRUE(folderEntries(inWork("fonts")).isEmpty()) << folderEntries(inWork("fonts")).join(u' ').toStdString();
}

TEST(Files, CopyIntoAReadOnlyFolderIsRefused)
{
    // A named object, so it lives to the end of the test, past the copy whose refusal is checked.
    const test::PermissionBitsBind bitsBind; // root too
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    test::writeFile(inWork("source.ttf"), "font");
    QDir().mkpath(inWork("locked"));
    // Mode 0500: the folder can still be entered and listed, so creating an entry is what fails,
    // and the listing below can show that nothing was made.
    QFile::setPermissions(inWork("locked"), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(copyNoReplace(inWork("source.ttf"), inWork("locked/source.ttf")), EACCES);
    EXPECT_TRUE(folderEntries(inWork("locked")).isEmpty());
}

// What a killed copy leaves is removed, and nothing else: not a temporary
// whose writer still holds its lock, not a folder, not another hidden file,
// not a user's font whose name only begins like a temporary's.
TEST(Files, AbandonedTemporariesAndOnlyThoseAreRemoved)
{
    QDir().mkpath(inWork("fonts/.glyphvane-copy-7-folder.partial"));
    // Each name breaks one condition for removal: the ending is .ttf, it is a folder, its lock is
    // held, there is no ending, or it is no temporary's name at all. The list is in name order, as
    // folderEntries returns it.
    const QStringList kept{".glyphvane-copy-1-AAAAAA.ttf",
                           ".glyphvane-copy-7-folder.partial",
                           ".glyphvane-copy-8-alive0.partial",
                           ".glyphvane-copy-9-killed",
                           ".other-hidden",
                           "font.ttf"};
    // Two of these have the full form and no lock, 9-kiLLed.partial and 12-a1B2c3.partial, hence
    // the 2 expected below.
    for (const char *name :
         {".glyphvane-copy-8-alive0.partial", ".other-hidden", "font.ttf", ".glyphvane-copy-9-killed",
          ".glyphvane-copy-1-AAAAAA.ttf", ".glyphvane-copy-9-kiLLed.partial", ".glyphvane-copy-12-a1B2c3.partial"})
        test::writeFile(inWork("fonts/") + QLatin1String(name), "partial");
    // A flock lock belongs to the open file, not to the process. When the code under test opens
    // the same file again it meets this lock as if another process held it, so no second process
    // is needed. A descriptor open for reading is enough for LOCK_EX.
    const int alive = ::open(QFile::encodeName(inWork("fonts/.glyphvane-copy-8-alive0.partial")).constData(), O_RDONLY);
    ASSERT_EQ(::flock(alive, LOCK_EX), 0); // as a writer still copying holds it

    EXPECT_EQ(removeAbandonedTemporaries(inWork("fonts")), 2);
    EXPECT_EQ(folderEntries(inWork("fonts")), kept);
    // A second pass finds nothing more to take: the locked file is skipped again, not counted.
    EXPECT_EQ(removeAbandonedTemporaries(inWork("fonts")), 0);

    // Once its writer is gone, the next copy into the folder removes it.
    ::close(alive);
    test::writeFile(inWork("source.ttf"), "font");
    EXPECT_EQ(copyNoReplace(inWork("source.ttf"), inWork("fonts/new.ttf")), 0);
    QStringList after = kept;
    after.removeAll(".glyphvane-copy-8-alive0.partial");
    after << "new.ttf";
    after.sort();
    EXPECT_EQ(folderEntries(inWork("fonts")), after);
    // A folder that does not exist counts as one with nothing to remove, not as an error.
    EXPECT_EQ(removeAbandonedTemporaries(inWork("no-such-folder")), 0);
}

TEST(Files, TemporaryNamesAreRecognisedWhole)
{
    // The full form: the prefix, a decimal number, a dash, six letters or digits, then .partial.
    for (const char *name : {".glyphvane-copy-1-AAAAAA.partial", ".glyphvane-copy-4242-x9Y8z7.partial"})
        EXPECT_TRUE(isTemporaryName(QLatin1String(name))) << name;
    // Each name is off in one place: another ending, no ending, a letter for the number, five
    // characters instead of six, something before the prefix, something after the ending. A match
    // on part of the name would let the removal take a user's file.
    for (const char *name : {".glyphvane-copy-1-AAAAAA.ttf", ".glyphvane-copy-1-AAAAAA",
                             ".glyphvane-copy-x-AAAAAA.partial", ".glyphvane-copy-1-AAAAA.partial",
                             "a.glyphvane-copy-1-AAAAAA.partial", ".glyphvane-copy-1-AAAAAA.partial.ttf"})
        EXPECT_FALSE(isTemporaryName(QLatin1String(name))) << name;
}

TEST(Files, AFolderOtherUsersCanWriteIsNamedShared)
{
    // The sticky bit does not help here: in a 01777 folder others cannot rename what is there, but
    // they can still add files. 0757 shows that write access for others is enough without the
    // group's.
    const struct {
        mode_t mode;
        bool shared;
    } cases[] = {{0755, false}, {0700, false}, {0777, true}, {01777, true}, {0757, true}};
    for (const auto &c : cases) {
        QDir().mkpath(inWork("folder"));
        ASSERT_EQ(::chmod(QFile::encodeName(inWork("folder")).constData(), c.mode), 0);
        // Only whether there is a reason is compared here; the next test checks the wording.
        EXPECT_EQ(!sharedFolderReason(inWork("folder")).isEmpty(), c.shared) << std::oct << c.mode;
    }
    // A group of the user's own is no one else's.
    ASSERT_EQ(::chmod(QFile::encodeName(inWork("folder")).constData(), 0775), 0);
    EXPECT_TRUE(sharedFolderReason(inWork("folder")).isEmpty());
    ASSERT_EQ(::chmod(QFile::encodeName(inWork("folder")).constData(), 0755), 0);
}

// A folder inside one another user could rename, and so swap for their own,
// is no safer than one they can write. The test folder lies in /tmp, sticky
// and root's: that is no reason.
TEST(Files, AFolderOtherUsersCouldSwapIsNamedShared)
{
    constexpr uid_t stranger = 65534;
    // The mode is set by chmod after mkpath, so the umask plays no part, and before chown, since
    // an owner who gives a folder away could no longer change it. gid_t(-1) leaves the group as it
    // is. An ASSERT in a lambda returns from the lambda only: the failure is recorded and the test
    // goes on.
    const auto make = [](const char *folder, mode_t mode, uid_t owner = ::geteuid()) {
        QDir().mkpath(inWork(folder));
        const QByteArray path = QFile::encodeName(inWork(folder));
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        ASSERT_EQ(::chown(path.constData(), owner, gid_t(-1)), 0);
    };
    make("open", 0777);
    make("open/fonts", 0755);
    make("open/sub/fonts", 0755);
    make("sticky", 01777);
    make("sticky/fonts", 0755);
    make("sticky/theirs", 0755, stranger);
    make("sticky/theirs/fonts", 0755);
    make("theirs", 0755, stranger);
    make("theirs/fonts", 0755);
    make("mine", 0755);
    make("mine/fonts", 0755);
    // lchown gives away the link itself; chown would follow it and change the owner of the target.
    const auto link = [](const char *target, const char *name, uid_t owner) {
        const QByteArray path = QFile::encodeName(inWork(name));
        ASSERT_EQ(::symlink(QFile::encodeName(inWork(target)).constData(), path.constData()), 0);
        ASSERT_EQ(::lchown(path.constData(), owner, gid_t(-1)), 0);
    };
    link("mine", "sticky/their-link", stranger);
    link("mine", "sticky/my-link", ::geteuid());
    link("open", "mine/to-open", ::geteuid());

    // An empty reason means the folder is accepted. Otherwise the text names the folder or link at
    // fault, not the folder asked about: for open/sub/fonts it names open, two levels up, and
    // through mine/to-open it names open by its real path.
    const struct {
        const char *folder;
        QString reason;
    } cases[] = {
        {"mine/fonts", {}},
        {"sticky/fonts", {}},
        {"sticky/my-link/fonts", {}},
        {"open/fonts", QStringLiteral("other users can write to the folder %1 above it").arg(inWork("open"))},
        {"open/sub/fonts", QStringLiteral("other users can write to the folder %1 above it").arg(inWork("open"))},
        {"mine/to-open/fonts", QStringLiteral("other users can write to the folder %1 above it").arg(inWork("open"))},
        {"mine/to-open/../mine/fonts", {}}, // ".." leaves the link's target, not the link
        {"theirs/fonts", QStringLiteral("the folder %1 above it belongs to another user").arg(inWork("theirs"))},
        {"sticky/theirs/fonts",
         QStringLiteral("the folder %1 above it belongs to another user").arg(inWork("sticky/theirs"))},
        {"sticky/their-link/fonts",
         QStringLiteral("the link %1 on its path belongs to another user").arg(inWork("sticky/their-link"))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(sharedFolderReason(inWork(c.folder)).toStdString(), c.reason.toStdString()) << c.folder;
}

// Whatever the umask, a folder made has the mode asked for, and so have the
// folders made above it; one already there keeps its own.
TEST(Files, FoldersAreMadeWithTheModeAskedFor)
{
    // Made beforehand with a mode that neither call below asks for, so a changed mode would show.
    QDir().mkpath(inWork("there"));
    ASSERT_EQ(::chmod(QFile::encodeName(inWork("there")).constData(), 0750), 0);
    // Gives 0 when the folder cannot be looked up, which equals none of the modes expected, so a
    // folder that was never made fails the comparison too.
    const auto mode = [](const char *folder) {
        struct stat info {};
        return ::stat(QFile::encodeName(inWork(folder)).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    // Under 0077 a plain mkdir with 0755 would give 0700, so the mode has to be set apart from
    // making the folder. The loop variable hides the function of the same name, hence the ::umask
    // calls.
    for (const mode_t umask : {0000, 0077}) {
        // The umask belongs to the whole process. The checks up to its restoring are EXPECTs,
        // which do not leave the test, so a failure cannot carry the changed mask into later
        // tests.
        const mode_t saved = ::umask(umask);
        EXPECT_EQ(makeFolderPath(inWork("there/data/glyphvane"), 0700), 0);
        EXPECT_EQ(makeFolderPath(inWork("there/fonts"), 0755), 0);
        EXPECT_EQ(makeFolderPath(inWork("there/fonts"), 0700), 0) << "a folder there already is no failure";
        ::umask(saved);
        EXPECT_EQ(mode("there"), 0750u);
        // data was not asked for by name; it was made on the way to glyphvane and has that call's
        // mode.
        EXPECT_EQ(mode("there/data"), 0700u) << std::oct << umask;
        EXPECT_EQ(mode("there/data/glyphvane"), 0700u) << std::oct << umask;
        EXPECT_EQ(mode("there/fonts"), 0755u) << std::oct << umask;
        // Both folders go, so that the second umask is tested on folders newly made.
        QDir(inWork("there/data")).removeRecursively();
        QDir(inWork("there/fonts")).removeRecursively();
    }
    test::writeFile(inWork("a-file"), "x");
    // A plain file in the middle of the path gives ENOTDIR, and an empty path ENOENT, as the
    // system calls themselves would answer.
    EXPECT_EQ(makeFolderPath(inWork("a-file/fonts"), 0755), ENOTDIR);
    EXPECT_EQ(makeFolderPath(QString(), 0755), ENOENT);
}

TEST(Files, DeleteReturnsTheErrorCode)
{
    test::writeFile(inWork("gone.ttf"), "x");
    QDir().mkpath(inWork("folder"));
    EXPECT_EQ(deleteFile(inWork("gone.ttf")), 0);
    EXPECT_FALSE(QFileInfo::exists(inWork("gone.ttf")));
    EXPECT_EQ(deleteFile(inWork("gone.ttf")), ENOENT);
    EXPECT_EQ(deleteFile(QString()), ENOENT);
    // EISDIR is what Linux gives for unlinking a folder; POSIX names EPERM for it. The folder must
    // survive the attempt.
    EXPECT_EQ(deleteFile(inWork("folder")), EISDIR);
    EXPECT_TRUE(QFileInfo(inWork("folder")).isDir());
}

TEST(Files, ErrorTextIsTheSystemsText)
{
    EXPECT_EQ(errorText(ENOENT), QStringLiteral("No such file or directory"));
    EXPECT_EQ(errorText(EACCES), QStringLiteral("Permission denied"));
    // For a number the system does not know, only some text is required, since its wording is the
    // C library's affair.
    EXPECT_FALSE(errorText(123456).isEmpty());
}

} // namespace
} // namespace gv::files
