// The records of what Glyph Vane installed: keyed by the installed file,
// carried over from the registry of earlier versions, recorded before a
// copy appears, and deleting only a copy Glyph Vane made that still holds
// the bytes it copied.
#include "platform/file_lock.h"
#include "platform/install_records.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace gv::installs {
namespace {

QString inWork(const QString &name) { return test::workDir() + QLatin1Char('/') + name; }

QByteArray sha256(const QByteArray &bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// Records a copy of bytes at path as Install does: the record first, then the file.
InstalledFile installCopy(const QString &path, const QByteArray &bytes)
{
    const InstalledFile record{path,
                               QFileInfo(path).absolutePath(),
                               {{QStringLiteral("Larkspur"), QStringLiteral("Bold")}},
                               true,
                               sha256(bytes)};
    EXPECT_EQ(recordThenPublish(record,
                                [&] {
                                    test::writeFile(path, bytes);
                                    return 0;
                                }),
              0);
    return record;
}

// Uninstall's request for the record at path, whatever its bytes, in a
// folder Glyph Vane installs into.
RemovalRequest removalOf(const QString &path, std::function<int(const QString &)> deleteFile)
{
    return {path, {}, [](const QString &) { return true; }, std::move(deleteFile)};
}

int removeFile(const QString &path) { return QFile::remove(path) ? 0 : errno; }

template <typename Call> QString thrownMessage(Call call)
{
    try {
        call();
    } catch (const PlatformError &e) {
        return e.message();
    }
    return {};
}

TEST(InstallRecords, ValueNamesAreTheFacesRegistrationNames)
{
    const struct {
        Face face;
        const char *value;
    } cases[] = {
        {{"Larkspur", "Regular"}, "Larkspur (TrueType)"},
        {{"Larkspur", ""}, "Larkspur (TrueType)"},
        {{"Larkspur", "Book"}, "Larkspur (TrueType)"},
        {{"Larkspur", "Bold Italic"}, "Larkspur Bold Italic (TrueType)"},
        {{"Noto Sans", "Condensed Italic"}, "Noto Sans Condensed Italic (TrueType)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(valueName(c.face), QString::fromUtf8(c.value)) << c.value;
}

// Files recorded in two folders, or two fonts with one face name, each keep
// their own record: the name of a face never decides which file is deleted.
TEST(InstallRecords, RecordsAreKeyedByTheFileNotByTheFaceName)
{
    QDir().mkpath(inWork("a"));
    QDir().mkpath(inWork("b"));
    const InstalledFile inA = installCopy(inWork("a/larkspur.ttf"), "font bytes");
    const InstalledFile inB = installCopy(inWork("b/larkspur.ttf"), "font bytes");
    ASSERT_EQ(allRecords().size(), 2);
    EXPECT_EQ(pathOfValue(QStringLiteral("Larkspur Bold (TrueType)")), inB.path) << "the latest record answers";

    const RemovalResult removed = forgetAndDelete(removalOf(inWork("a//larkspur.ttf"), removeFile));
    EXPECT_EQ(removed.outcome, Removal::Deleted);
    EXPECT_FALSE(QFileInfo::exists(inA.path));
    EXPECT_TRUE(QFileInfo::exists(inB.path)) << "another folder's copy of the same font stays";
    EXPECT_FALSE(findRecord(inA.path));
    EXPECT_TRUE(findRecord(inB.path));
    EXPECT_EQ(pathOfValue(QStringLiteral("Larkspur Bold (TrueType)")), inB.path);
}

TEST(InstallRecords, OnlyACopyStillHoldingItsBytesIsDeleted)
{
    const struct {
        const char *what;
        bool copied;
        QByteArray bytesNow; // empty: the file is gone
        Removal outcome;
        bool fileStays;
        bool recordStays;
        int deleteError;
    } cases[] = {
        {"a copy as copied", true, "font", Removal::Deleted, false, false, 0},
        {"a copy changed since", true, "the user's edit", Removal::Changed, true, false, 0},
        {"a file that was there before", false, "font", Removal::NotCopied, true, false, 0},
        {"a copy already gone", true, {}, Removal::Deleted, false, false, 0},
        {"a copy that cannot be deleted", true, "font", Removal::DeleteFailed, true, true, EACCES},
    };
    for (const auto &c : cases) {
        const QString path = inWork("fonts/font.ttf");
        QDir().mkpath(inWork("fonts"));
        if (c.copied) {
            installCopy(path, "font");
        } else {
            test::writeFile(path, "font");
            ASSERT_TRUE(recordFoundFile({path, inWork("fonts"), {{QStringLiteral("A"), {}}}, false, {}}));
        }
        if (c.bytesNow.isEmpty())
            QFile::remove(path);
        else
            test::writeFile(path, c.bytesNow);
        int deletions = 0;
        const RemovalResult removal = forgetAndDelete(removalOf(path, [&](const QString &file) {
            ++deletions;
            return c.deleteError ? c.deleteError : removeFile(file);
        }));
        EXPECT_EQ(removal.outcome, c.outcome) << c.what;
        EXPECT_EQ(removal.error, c.deleteError) << c.what;
        EXPECT_EQ(QFileInfo::exists(path), c.fileStays) << c.what;
        EXPECT_EQ(bool(findRecord(path)), c.recordStays) << c.what;
        if (c.outcome != Removal::Deleted && c.outcome != Removal::DeleteFailed) {
            EXPECT_EQ(deletions, 0) << c.what;
        }
        QFile::remove(path);
        QFile::remove(recordsFilePath());
    }
    EXPECT_EQ(forgetAndDelete(removalOf(inWork("fonts/never.ttf"), [](const QString &) { return 0; })).outcome,
              Removal::NoRecord);
}

// Uninstall acts on the record of the entry's own bytes, never on one of
// another font that had its file name, and deletes only in a folder Glyph
// Vane installs into, whatever a record written by hand names.
TEST(InstallRecords, OnlyTheRecordOfTheEntrysBytesInAnInstallFolderIsActedOn)
{
    QDir().mkpath(inWork("fonts"));
    QDir().mkpath(inWork("home"));
    const QString font = inWork("fonts/clash2.ttf");
    installCopy(font, "the user's font");
    const QString settings = inWork("home/.bashrc");
    installCopy(settings, "the user's settings");
    const auto fontsOnly = [](const QString &folder) { return folder == inWork("fonts"); };
    const struct {
        const char *what;
        QString path;
        QByteArray entryBytes;
        Removal outcome;
        bool stays;
    } cases[] = {
        {"another font of that file name", font, "a stranger's font", Removal::NoRecord, true},
        {"a file outside every install folder", settings, "the user's settings", Removal::Outside, true},
        {"the entry's own copy", font, "the user's font", Removal::Deleted, false},
    };
    for (const auto &c : cases) {
        int deletions = 0;
        const RemovalResult removal = forgetAndDelete({c.path, sha256(c.entryBytes), fontsOnly, [&](const QString &f) {
                                                           ++deletions;
                                                           return removeFile(f);
                                                       }});
        EXPECT_EQ(removal.outcome, c.outcome) << c.what;
        EXPECT_EQ(QFileInfo::exists(c.path), c.stays) << c.what;
        EXPECT_EQ(bool(findRecord(c.path)), c.stays) << c.what;
        EXPECT_EQ(deletions, c.stays ? 0 : 1) << c.what;
    }
}

// A folder that is not there (a disk not mounted) says nothing of its
// files: their records stay until a file is seen to be gone from its folder.
TEST(InstallRecords, RecordsAreDroppedOnlyWhenTheirFileIsKnownToBeGone)
{
    QDir().mkpath(inWork("disk/fonts"));
    QDir().mkpath(inWork("home"));
    const QString onDisk = inWork("disk/fonts/a.ttf");
    installCopy(onDisk, "a");
    ASSERT_TRUE(QDir().rename(inWork("disk"), inWork("unmounted")));
    installCopy(inWork("home/b.ttf"), "b");
    EXPECT_TRUE(findRecord(onDisk)) << "the next install keeps the record";
    EXPECT_TRUE(holdsRecordedFiles(inWork("disk/fonts")));
    EXPECT_EQ(forgetAndDelete(removalOf(onDisk, removeFile)).outcome, Removal::Unreachable);
    EXPECT_TRUE(findRecord(onDisk)) << "Uninstall keeps it for when the disk is back";

    ASSERT_TRUE(QDir().rename(inWork("unmounted"), inWork("disk")));
    EXPECT_TRUE(isKnownGone(inWork("disk/fonts/never.ttf")));
    EXPECT_FALSE(isKnownGone(onDisk));
    QFile::remove(onDisk);
    EXPECT_FALSE(holdsRecordedFiles(inWork("disk/fonts")));
    installCopy(inWork("home/c.ttf"), "c");
    EXPECT_FALSE(findRecord(onDisk)) << "its folder is there and the file is not";
    EXPECT_TRUE(holdsRecordedFiles(inWork("home")));
}

// A records file that cannot be read, here a link to a disk not mounted,
// is not taken for none and written over: the change stops and says why.
TEST(InstallRecords, ARecordsFileThatCannotBeReadIsLeftAsItIs)
{
    QDir().mkpath(QFileInfo(recordsFilePath()).absolutePath());
    QDir().mkpath(inWork("fonts"));
    const QString target = inWork("unmounted/installed-fonts.json");
    ASSERT_TRUE(QFile::link(target, recordsFilePath()));
    bool published = false;
    const QString message = thrownMessage([&] {
        recordThenPublish({inWork("fonts/a.ttf"), inWork("fonts"), {{QStringLiteral("A"), {}}}, true, "digest"}, [&] {
            published = true;
            return 0;
        });
    });
    EXPECT_TRUE(message.contains(QStringLiteral("cannot be read"))) << message.toStdString();
    EXPECT_FALSE(published);
    EXPECT_EQ(QFileInfo(recordsFilePath()).symLinkTarget(), target);
    EXPECT_TRUE(holdsRecordedFiles(inWork("fonts"))) << "unreadable records undo nothing";
}

// The record exists before the file appears, so a kill between the two
// leaves a record of a missing file (dropped later), never a copy without one.
TEST(InstallRecords, TheRecordComesBeforeTheFileAndGoesWhenPublishingFails)
{
    QDir().mkpath(inWork("fonts"));
    const QString path = inWork("fonts/font.ttf");
    InstalledFile record{path, inWork("fonts"), {{QStringLiteral("A"), {}}}, true, "digest"};
    bool recordedFirst = false;
    EXPECT_EQ(recordThenPublish(record,
                                [&] {
                                    recordedFirst = findRecord(path).has_value();
                                    return EEXIST;
                                }),
              EEXIST);
    EXPECT_TRUE(recordedFirst);
    EXPECT_FALSE(findRecord(path)) << "a copy that never appeared is not recorded";

    // As a kill after the record leaves it: the next change drops it.
    EXPECT_EQ(recordThenPublish(record, [] { return 0; }), 0);
    ASSERT_TRUE(findRecord(path));
    const InstalledFile other = installCopy(inWork("fonts/other.ttf"), "other");
    EXPECT_FALSE(findRecord(path));

    // A file there already is another copy's or the user's: its record stays as it was.
    const QByteArray before = test::readFile(recordsFilePath());
    EXPECT_EQ(recordThenPublish({other.path, other.folder, {{QStringLiteral("B"), {}}}, true, "other digest"},
                                [] { return 0; }),
              EEXIST);
    EXPECT_EQ(test::readFile(recordsFilePath()), before);
    EXPECT_TRUE(findRecord(other.path));
}

TEST(InstallRecords, ADamagedOrLockedFileStopsEveryChangeAndIsKept)
{
    QDir().mkpath(inWork("fonts"));
    const InstalledFile record = installCopy(inWork("fonts/font.ttf"), "font");
    QFile::remove(recordsFilePath());
    QDir().mkpath(QFileInfo(recordsFilePath()).absolutePath());
    for (const QByteArray &damaged :
         {QByteArray("{\"format\":\"glyphvane-installed-fonts\",\"vers"), QByteArray("garbage"),
          QByteArray(R"({"format":"glyphvane-installed-fonts","version":1,"files":[{"path":7}]})")}) {
        test::writeFile(recordsFilePath(), damaged);
        bool published = false;
        EXPECT_FALSE(thrownMessage([&] {
                         recordThenPublish(record, [&] {
                             published = true;
                             return 0;
                         });
                     }).isEmpty());
        EXPECT_FALSE(published) << "nothing appears that could not be recorded";
        EXPECT_FALSE(thrownMessage([&] {
                         forgetAndDelete(removalOf(record.path, [](const QString &) { return 0; }));
                     }).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(record.path));
        EXPECT_EQ(test::readFile(recordsFilePath()), damaged);
    }

    QFile::remove(recordsFilePath());
    setLockTimeout(std::chrono::milliseconds(200));
    QProcess holder; // another program holding the lock
    holder.start(QStringLiteral("flock"),
                 {FileLock::lockFilePath(recordsFilePath()), QStringLiteral("sleep"), QStringLiteral("30")});
    ASSERT_TRUE(holder.waitForStarted());
    while (::access(QFile::encodeName(FileLock::lockFilePath(recordsFilePath())).constData(), F_OK) != 0)
        usleep(1000);
    usleep(100000);
    bool published = false;
    const QString message = thrownMessage([&] {
        recordThenPublish(record, [&] {
            published = true;
            return 0;
        });
    });
    EXPECT_TRUE(message.contains(QStringLiteral("lock"))) << message.toStdString();
    EXPECT_FALSE(published);
    EXPECT_FALSE(QFileInfo::exists(recordsFilePath()));
    holder.kill();
    holder.waitForFinished();
    setLockTimeout(std::chrono::milliseconds(5000));
}

// A registry file as earlier versions wrote it: a font value per face and
// the files Install copied. Both are carried over once; the registry file
// itself is left as it is.
TEST(InstallRecords, WhatEarlierVersionsRecordedIsCarriedOver)
{
    QDir().mkpath(inWork("fonts"));
    const QString copied = inWork("fonts/larkspur-bold.ttf");
    const QString usersOwn = inWork("fonts/users-own.ttf");
    test::writeFile(copied, "copied bytes");
    test::writeFile(usersOwn, "the user's bytes");
    const QByteArray registry = QStringLiteral(R"j({
    "format": "glyphvane-registry",
    "keys": [
        {"path": "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Fonts",
         "values": [
            {"data": "%1", "name": "Larkspur Bold (TrueType)", "type": "string"},
            {"data": "%2", "name": "Own (TrueType)", "type": "string"}
         ]},
        {"path": "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
         "values": [{"data": "/home/u/.local/share/fonts", "name": "Fonts", "type": "string"}]},
        {"path": "HKEY_CURRENT_USER\\Software\\Quillmere\\Glyph Vane\\Installed Files",
         "values": [{"data": "Larkspur Bold (TrueType)", "name": "%1", "type": "string"}]}
    ],
    "version": 1
}
)j")
                                    .arg(copied, usersOwn)
                                    .toUtf8();
    QDir().mkpath(QFileInfo(registryFilePath()).absolutePath());
    test::writeFile(registryFilePath(), registry);

    EXPECT_EQ(pathOfValue(QStringLiteral("Larkspur Bold (TrueType)")), copied);
    EXPECT_EQ(pathOfValue(QStringLiteral("Own (TrueType)")), usersOwn);
    const auto own = findRecord(usersOwn);
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->copied) << "a file the copied list does not name is never deleted";

    // The first change writes the records; the registry is not read again.
    EXPECT_EQ(forgetAndDelete(removalOf(usersOwn, [](const QString &) { return EPERM; })).outcome, Removal::NotCopied);
    EXPECT_TRUE(QFileInfo::exists(usersOwn));
    EXPECT_EQ(forgetAndDelete(removalOf(copied, removeFile)).outcome, Removal::Deleted);
    EXPECT_FALSE(QFileInfo::exists(copied));
    EXPECT_TRUE(allRecords().isEmpty());
    EXPECT_EQ(test::readFile(registryFilePath()), registry);
}

} // namespace
} // namespace gv::installs
