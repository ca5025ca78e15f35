// The program's own fontconfig file: its folders live in a marked block, every
// other byte is the user's and stays; a file it cannot read is left alone;
// fontconfig itself reads every folder name back as written.
#include "platform/file_lock.h"
#include "platform/fontconfig_dirs.h"
#include "tests/platform/lock_holder.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::fonts::fontconfig {
namespace {

using namespace std::chrono_literals;

// Pins down, byte for byte, what adding and removing folders does to the program's fontconfig
// file. The expected files are put together from a few pieces: this header, a block of folders
// between two marker comments, and a sample of a user's own lines. Most tests write a file, call
// addOwnFolder() or removeOwnFolder(), and compare the bytes on disk afterwards. Others read the
// result back through ownFolders() or through fontconfig's own parser. In these cases, folders in
// a file without a block count as the program's only where the header is present.
const QByteArray kHeader = "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                           "<!-- Folders Glyph Vane installed fonts into. -->\n";

// The file as the program wrote it before its folders had a block.
QByteArray fileFromBeforeTheBlock(const QStringList &folders)
{
    QByteArray text = kHeader + "<fontconfig>\n";
    // Names are escaped as XML text needs it: "/a & b" is written as "/a &amp; b".
    for (const QString &folder : folders)
        text += "  <dir>" + folder.toHtmlEscaped().toUtf8() + "</dir>\n";
    return text + "</fontconfig>\n";
}

// Writes the names as given, so callers pass them already escaped, unlike in
// fileFromBeforeTheBlock().
QByteArray block(const QByteArrayList &dirs)
{
    QByteArray text = "  <!-- Glyph Vane folders: start -->\n";
    for (const QByteArray &dir : dirs)
        text += "  <dir>" + dir + "</dir>\n";
    return text + "  <!-- Glyph Vane folders: end -->\n";
}

// A user's own lines: a comment, a match, a folder fontconfig resolves itself.
const QByteArray kUsersOwn = "  <!-- my hinting, keep -->\n"
                             "  <match target=\"font\"><edit name=\"hinting\"><bool>false</bool></edit></match>\n"
                             "  <dir prefix=\"xdg\">fonts</dir>\n";

class OwnConfigFile : public ::testing::Test {
protected:
    // Tests write the file directly, without going through addOwnFolder(), so its directory has to
    // exist first.
    void SetUp() override { QDir().mkpath(userConfigDirectory()); }
    static QString file() { return ownConfigFile(); }
    static QString folder(const QString &name)
    {
        const QString path = test::workDir() + QLatin1Char('/') + name;
        QDir().mkpath(path);
        return path;
    }
};

TEST_F(OwnConfigFile, AddingAndRemovingChangesOnlyTheBlock)
{
    struct Case {
        const char *what;
        QByteArray before;
        QByteArray afterAdding;   // "/new" added
        QByteArray afterRemoving; // "/new" and "/old" taken out again; empty: the file goes
    };
    const QByteArray users = kHeader + "<fontconfig>\n" + kUsersOwn;
    // Removal deletes the file only when nothing but the program's own text is left, as in the
    // first two cases. The third moves "/old" into a new block and leaves the user's lines where
    // they are. In the one-line file the block needs a line of its own, so a line feed is put
    // before it and stays after removal. In the file with CRLF the rewritten block gets plain line
    // feeds, while the user's lines keep their endings.
    const std::vector<Case> cases = {
        {"a new file", {}, kHeader + "<fontconfig>\n" + block({"/new"}) + "</fontconfig>\n", {}},
        {"a file from before the block",
         fileFromBeforeTheBlock({"/old"}),
         kHeader + "<fontconfig>\n" + block({"/old", "/new"}) + "</fontconfig>\n",
         {}},
        {"a file from before the block that the user added to",
         kHeader + "<fontconfig>\n  <dir>/old</dir>\n" + kUsersOwn + "</fontconfig>\n",
         kHeader + "<fontconfig>\n" + block({"/old", "/new"}) + kUsersOwn + "</fontconfig>\n",
         kHeader + "<fontconfig>\n" + kUsersOwn + "</fontconfig>\n"},
        {"the user's lines around the block",
         users + block({"/old"}) + "  <alias><family>x</family></alias>\n</fontconfig>\n<!-- end -->\n",
         users + block({"/old", "/new"}) + "  <alias><family>x</family></alias>\n</fontconfig>\n<!-- end -->\n",
         users + "  <alias><family>x</family></alias>\n</fontconfig>\n<!-- end -->\n"},
        {"a user's file without a block, on one line, with CRLF and no declaration",
         "<fontconfig><dir>/users</dir></fontconfig>\r\n",
         "<fontconfig><dir>/users</dir>\n" + block({"/new"}) + "</fontconfig>\r\n",
         "<fontconfig><dir>/users</dir>\n</fontconfig>\r\n"},
        {"a file edited on Windows",
         "<fontconfig>\r\n  <dir>/users</dir>\r\n" + block({"/old"}).replace("\n", "\r\n") +
             "  <alias/>\r\n</fontconfig>\r\n",
         "<fontconfig>\r\n  <dir>/users</dir>\r\n" + block({"/old", "/new"}) + "  <alias/>\r\n</fontconfig>\r\n",
         "<fontconfig>\r\n  <dir>/users</dir>\r\n  <alias/>\r\n</fontconfig>\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(file());
        // A null array stands for no file at all. An empty file is a different matter, tested
        // further down as one that cannot be read.
        if (!c.before.isNull())
            test::writeFile(file(), c.before);
        QString reason;
        ASSERT_TRUE(addOwnFolder(QStringLiteral("/new"), &reason)) << reason.toStdString();
        EXPECT_EQ(test::readFile(file()), c.afterAdding);
        EXPECT_TRUE(addOwnFolder(QStringLiteral("/new")));
        EXPECT_EQ(test::readFile(file()), c.afterAdding) << "a folder listed already is not added again";
        ASSERT_TRUE(removeOwnFolder(QStringLiteral("/new"), [] { return false; }));
        // Some cases never listed "/old", and in the first the file is already gone by now.
        // Removing a folder that is not there still counts as success.
        ASSERT_TRUE(removeOwnFolder(QStringLiteral("/old"), [] { return false; }));
        // Tells a deleted file from one left behind empty, which comparing the contents alone
        // could not do.
        EXPECT_EQ(QFileInfo::exists(file()), !c.afterRemoving.isEmpty());
        EXPECT_EQ(test::readFile(file()), c.afterRemoving);
    }
}

TEST_F(OwnConfigFile, OwnFoldersAreTheBlocksOrThoseOfAFileFromBeforeIt)
{
    test::writeFile(file(), fileFromBeforeTheBlock({"/a & b", "/c <d>"}));
    // The names come back unescaped, as paths that can be used directly.
    EXPECT_EQ(ownFolders(), (QStringList{"/a & b", "/c <d>"}));
    // A user's <dir> lines are not the program's, not even in the old form.
    test::writeFile(file(), "<fontconfig>\n  <dir>/users</dir>\n" + block({"/own"}) + "</fontconfig>\n");
    EXPECT_EQ(ownFolders(), QStringList{"/own"});
    test::writeFile(file(), "<fontconfig>\n  <dir>/users</dir>\n</fontconfig>\n");
    EXPECT_EQ(ownFolders(), QStringList());
    // The folder is in the file but is not the program's, so there is nothing to remove: the call
    // succeeds and the user's line stays.
    EXPECT_TRUE(removeOwnFolder(QStringLiteral("/users"), [] { return false; }));
    EXPECT_EQ(test::readFile(file()), "<fontconfig>\n  <dir>/users</dir>\n</fontconfig>\n");
}

TEST_F(OwnConfigFile, AFileThatCannotBeReadIsReportedAndLeftByteForByte)
{
    const QByteArray good = fileFromBeforeTheBlock({"/old", "/older"});
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    // Each entry is either broken XML or text, or well-formed with markers that do not enclose a
    // plain list of folders. Cutting 8 bytes from the good file leaves its last line as "</font".
    // The garbage needs an explicit length because it starts with a zero byte, where a plain
    // string would end.
    const std::vector<Case> cases = {
        {"an unescaped &", kHeader + "<fontconfig>\n  <dir>/a & b</dir>\n  <dir>/old</dir>\n</fontconfig>\n"},
        {"truncated", good.left(good.size() - 8)},
        {"empty", ""},
        {"garbage", QByteArray("\x00\xff\x13garbage<<>>\x01", 14)},
        {"not UTF-8", kHeader + "<fontconfig>\n  <dir>/caf\xe9</dir>\n</fontconfig>\n"},
        {"another root", "<config>\n  <dir>/old</dir>\n</config>\n"},
        {"a block without its end",
         "<fontconfig>\n" + block({"/old"}).replace("  <!-- Glyph Vane folders: end -->\n", "") + "</fontconfig>\n"},
        {"an end before its start",
         "<fontconfig>\n  <!-- Glyph Vane folders: end -->\n  <!-- Glyph Vane folders: start -->\n</fontconfig>\n"},
        {"a block twice", "<fontconfig>\n" + block({"/old"}) + block({"/older"}) + "</fontconfig>\n"},
        {"a user's line in the block", "<fontconfig>\n  <!-- Glyph Vane folders: start -->\n" + kUsersOwn +
                                           "  <!-- Glyph Vane folders: end -->\n</fontconfig>\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        test::writeFile(file(), c.bytes);
        QString reason;
        EXPECT_FALSE(addOwnFolder(QStringLiteral("/new"), &reason));
        // The message has a fixed frame, the file's path in front and the outcome at the end, with
        // the cause in between. It must also fit on one line.
        EXPECT_TRUE(reason.startsWith(file() + QLatin1Char(' ')) && reason.endsWith(", so it is left as it is"))
            << reason.toStdString();
        EXPECT_FALSE(reason.contains(QLatin1Char('\n')));
        // Cleared so that the check below sees a message from removeOwnFolder() and not the one
        // left by the call before.
        reason.clear();
        EXPECT_FALSE(removeOwnFolder(
            QStringLiteral("/old"), [] { return false; }, &reason));
        EXPECT_FALSE(reason.isEmpty());
        // A file with a problem yields no folders at all, even where an intact line for "/old"
        // could have been picked out.
        EXPECT_EQ(ownFolders(), QStringList());
        EXPECT_EQ(test::readFile(file()), c.bytes);
    }
}

bool wellFormed(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    // Errors turn up only when the reader reaches them, so the whole text is read. The loop also
    // ends at an error, since atEnd() is then true.
    while (!xml.atEnd())
        xml.readNext();
    return !xml.hasError();
}

TEST_F(OwnConfigFile, NoTruncationOrDamagedByteOfAFileIsEverRewritten)
{
    // The user's lines stand both before and behind the block, so damage to either side would be
    // noticed.
    const QByteArray good =
        kHeader + "<fontconfig>\n" + kUsersOwn + block({"/old &amp; new"}) + kUsersOwn + "</fontconfig>\n";
    std::vector<QByteArray> mutants;
    for (qsizetype length = 0; length < good.size(); ++length)
        mutants.push_back(good.left(length));
    for (qsizetype at = 0; at < good.size(); ++at) {
        // For a file of n bytes this gives 4n mutants on top of the n truncations. The first two
        // characters tend to break the markup and a zero byte is not allowed in XML, but a '-'
        // often leaves the file well-formed with a changed name or marker.
        for (const char replacement : {'<', '&', '\0', '-'}) {
            QByteArray damaged = good;
            damaged[at] = replacement;
            mutants.push_back(damaged);
        }
    }
    const QByteArray startMarker = "<!-- Glyph Vane folders: start -->";
    const QByteArray endMarker = "<!-- Glyph Vane folders: end -->";
    for (const QByteArray &mutant : mutants) {
        // What addOwnFolder would write, without thousands of writes to disk;
        // a file with a problem it leaves alone (see above).
        const OwnConfig read = readOwnConfig(mutant);
        // A second parser run decides what counts as broken, and readOwnConfig() must report a
        // problem for each such mutant.
        if (!wellFormed(mutant)) {
            ASSERT_FALSE(read.problem.isEmpty()) << mutant.toStdString();
            continue;
        }
        // With a problem or without a block the mutant stands for itself, as a file that nobody
        // writes to.
        const QByteArray after = read.problem.isEmpty() && read.blockAt >= 0
                                     ? withOwnFolders(read, read.folders + QStringList{"/new"})
                                     : mutant;
        // One changed byte can spoil one marker and leave the other whole. The remaining marker
        // must not be taken for a block, so the text has to stay as it is.
        if (mutant.count(startMarker) != 1 || mutant.count(endMarker) != 1) {
            ASSERT_EQ(after, mutant) << "a block without both its markers is no block: " << mutant.toStdString();
            continue;
        }
        // Only the lines from marker to marker are the program's to change.
        QByteArray before = mutant.left(mutant.indexOf(startMarker));
        // The indentation in front of the start marker belongs to the block's line and may be
        // rewritten, so it is not counted as the user's text.
        while (before.endsWith(' '))
            before.chop(1);
        QByteArray behind = mutant.mid(mutant.indexOf(endMarker) + endMarker.size());
        while (behind.startsWith(' '))
            behind.remove(0, 1);
        // Only one line feed is dropped, the one that ends the marker's line; what comes after it
        // is the user's.
        if (behind.startsWith('\n'))
            behind.remove(0, 1);
        ASSERT_TRUE(after.startsWith(before)) << mutant.toStdString();
        ASSERT_TRUE(after.endsWith(behind)) << mutant.toStdString();
    }
}

// fontconfig's own reading of the file the program wrote.
QStringList foldersFontconfigReads(const QString &configFile)
{
    // A new configuration starts empty, without the system's files, so the folders found come from
    // the given file alone.
    FcConfig *config = FcConfigCreate();
    QStringList folders;
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8 *>(QFile::encodeName(configFile).constData()),
                             FcTrue)) {
        FcStrList *dirs = FcConfigGetFontDirs(config);
        // The returned strings belong to the configuration, so each is copied into a QString
        // before the list and the configuration are released.
        while (FcChar8 *dir = FcStrListNext(dirs))
            folders << QFile::decodeName(reinterpret_cast<const char *>(dir));
        FcStrListDone(dirs);
    }
    FcConfigDestroy(config);
    return folders;
}

TEST_F(OwnConfigFile, FontconfigReadsEveryFolderBackExactly)
{
    // Each name carries something that could be lost between writing and reading: markup
    // characters, quotes, outer blanks, letters beyond ASCII, or text that looks like XML. "&amp;
    // written out" must come back with its five characters "&amp;" and not as a single "&".
    const QStringList names = {
        "fonts & more",
        "<fonts>",
        "a \"quoted\" 'one'",
        " leading and trailing blanks ",
        "Schriften ÄÖÜ ß",
        "шрифты 字体 🙂",
        "end]]>cdata",
        "&amp; written out",
        "--> not a comment <!--",
    };
    // Starts from the old form with the user's lines put in front, so the first addition also has
    // to move "/old & kept" into the block.
    test::writeFile(file(),
                    fileFromBeforeTheBlock({"/old & kept"}).replace("<fontconfig>\n", "<fontconfig>\n" + kUsersOwn));
    QStringList folders{"/old & kept"};
    for (const QString &name : names) {
        folders << folder(name);
        QString reason;
        ASSERT_TRUE(addOwnFolder(folders.last(), &reason)) << reason.toStdString();
    }
    EXPECT_EQ(ownFolders(), folders);
    QStringList read = foldersFontconfigReads(file());
    // The user's own <dir prefix="xdg"> still reads as it did.
    const QString usersOnly = test::workDir() + QStringLiteral("/users-only.conf");
    test::writeFile(usersOnly, "<fontconfig>\n" + kUsersOwn + "</fontconfig>\n");
    // The user's lines are read on their own to learn which folders they stand for. These must
    // come first and unchanged in the full file, and once they are cut off, the rest must equal
    // the program's folders in the order they were added.
    const QStringList users = foldersFontconfigReads(usersOnly);
    ASSERT_TRUE(users.contains(test::dataHome() + QStringLiteral("/fonts")));
    EXPECT_EQ(read.mid(0, users.size()), users);
    read.remove(0, users.size());
    EXPECT_EQ(read.join(QLatin1Char('|')).toStdString(), folders.join(QLatin1Char('|')).toStdString());
}

TEST_F(OwnConfigFile, AFolderNameFontconfigCouldNotReadBackIsRefusedAndNothingIsWritten)
{
    const QByteArray before = kHeader + "<fontconfig>\n" + block({"/old"}) + "</fontconfig>\n";
    // Bytes that are not UTF-8 make a real folder Qt can only name with U+FFFD.
    const QByteArray latin1 = QFile::encodeName(test::workDir()) + "/caf\xe9";
    // Made with mkdir() because the name has to reach the disk as raw bytes: 0xE9 on its own is
    // not a complete UTF-8 sequence.
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    // Decoding puts U+FFFD in place of the bad byte. Encoding that string again gives other bytes,
    // so it no longer names the folder just made.
    const QString notUtf8 = QFile::decodeName(latin1);
    ASSERT_TRUE(notUtf8.contains(QChar::ReplacementCharacter));
    struct Case {
        const char *what;
        QString folder;
        QString reason;
    };
    const QString hasCharacter = QStringLiteral("the folder name has the character U+%1, which the fontconfig file "
                                                "cannot hold");
    // XML itself allows a line feed, a carriage return and a tab, yet they are refused here like
    // the characters it forbids. The reason names the character by four hexadecimal digits, so a
    // tab is U+0009. A lone surrogate is half of a pair and no character at all, so it gets a
    // message of its own.
    const std::vector<Case> cases = {
        {"a line feed", "/fonts\nevil", hasCharacter.arg("000A")},
        {"a carriage return", "/fonts\r", hasCharacter.arg("000D")},
        {"a tab", "/fon\tts", hasCharacter.arg("0009")},
        {"a control character", QStringLiteral("/fonts\x01"), hasCharacter.arg("0001")},
        {"U+FFFE", QStringLiteral("/fonts") + QChar(0xFFFE), hasCharacter.arg("FFFE")},
        {"U+FFFF", QStringLiteral("/fonts") + QChar(0xFFFF), hasCharacter.arg("FFFF")},
        {"a lone surrogate", QStringLiteral("/fonts") + QChar(0xD800),
         "the folder name is not valid Unicode, so the fontconfig file cannot name it"},
        {"not UTF-8 on disk", notUtf8, "the folder name is not valid UTF-8, so the fontconfig file cannot name it"},
    };
    // Run with and without a file in place: a refused name must neither create the file nor change
    // one that exists.
    for (const bool fileThere : {false, true}) {
        QFile::remove(file());
        if (fileThere)
            test::writeFile(file(), before);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            QString reason;
            EXPECT_FALSE(addOwnFolder(c.folder, &reason));
            EXPECT_EQ(reason, c.reason);
            EXPECT_EQ(QFileInfo::exists(file()), fileThere);
            EXPECT_EQ(test::readFile(file()), fileThere ? before : QByteArray());
        }
    }
    // A real U+FFFD in a name is a name like any other.
    EXPECT_TRUE(addOwnFolder(folder(QStringLiteral("replacement \uFFFD"))));
    ::rmdir(latin1.constData()); // a name Qt cannot spell, so the test's cleanup could not remove it
}

TEST_F(OwnConfigFile, ALockAnotherProgramHoldsIsWaitedForAtMostTheTimeoutAndNothingIsWritten)
{
    // The timeout and the callback outlast this test, so the old timeout is kept and both are set
    // back at the end.
    const std::chrono::milliseconds saved = lockTimeout();
    setLockTimeout(200ms);
    int waits = 0;
    setLockWaitCallback([&waits] { ++waits; });
    const QByteArray before = kHeader + "<fontconfig>\n" + kUsersOwn + block({"/old"}) + "</fontconfig>\n";
    test::writeFile(file(), before);
    {
        // Holds the lock file beside the configuration until this scope ends; the addition after
        // the scope succeeds because the lock is free again.
        const test::LockHolder otherProgram(userConfigDirectory() + QStringLiteral("/.glyphvane.lock"));
        ASSERT_TRUE(otherProgram.holding());
        QString reason;
        EXPECT_FALSE(addOwnFolder(QStringLiteral("/new"), &reason)); // held forever: it returned, so it gave up
        EXPECT_EQ(reason, "the fontconfig configuration is locked by another program");
        reason.clear();
        // Removing takes the same lock as adding and has to give up in the same way, with the same
        // message.
        EXPECT_FALSE(removeOwnFolder(
            QStringLiteral("/old"), [] { return false; }, &reason));
        EXPECT_EQ(reason, "the fontconfig configuration is locked by another program");
        EXPECT_EQ(test::readFile(file()), before);
        EXPECT_GT(waits, 0) << "the window answered meanwhile";
    }
    EXPECT_TRUE(addOwnFolder(QStringLiteral("/new")));
    EXPECT_EQ(ownFolders(), (QStringList{"/old", "/new"}));
    // The callback refers to the local counter, so it has to be cleared before that variable goes
    // out of scope.
    setLockWaitCallback({});
    setLockTimeout(saved);
}

} // namespace
} // namespace gv::fonts::fontconfig
