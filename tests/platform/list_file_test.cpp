#include "platform/list_file.h"
#include "platform/platform_error.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace gv;

TEST(ListFile, ParsesEveryLineBreakAndStopsAtNul)
{
    const struct {
        QByteArray bytes;
        QStringList expected;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\n", {"a", ""}},
        {"\r\n", {""}},
        {QByteArray("a\r\nb\0c\r\n", 8), {"a", "b"}},
        {"\xcf\xf0\xe8", {QString::fromUtf8("При")}},
        // Each line in its own encoding: windows-1251, then UTF-8.
        {"\xcf\xf0\xe8\r\n\xd0\x9f\xd1\x80\xd0\xb8\r\n", {QString::fromUtf8("При"), QString::fromUtf8("При")}},
        {"\xEF\xBB\xBF"
         "a\r\n\xEF\xBB\xBF"
         "b\r\n",
         {"a", QString(QChar(0xFEFF)) + "b"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseListFile(c.bytes), c.expected) << c.bytes.toStdString();
}

TEST(ListFile, SavesCrLfAfterEveryEntryAndEmptyAsZeroBytes)
{
    saveListFile("FavFonts.qgv", {"Arial", QString::fromUtf8("Шрифт")});
    EXPECT_EQ(test::readFile("FavFonts.qgv"), QByteArray("Arial\r\n") + QString::fromUtf8("Шрифт").toUtf8() + "\r\n");
    EXPECT_EQ(loadListFile("FavFonts.qgv"), QStringList({"Arial", QString::fromUtf8("Шрифт")}));

    saveListFile("FavFonts.qgv", {});
    EXPECT_EQ(QFile("FavFonts.qgv").size(), 0);
    bool ok = false;
    EXPECT_TRUE(loadListFile("FavFonts.qgv", &ok).isEmpty());
    EXPECT_TRUE(ok);
}

TEST(ListFile, MissingFileIsEmptyAndFailedSaveKeepsOldFile)
{
    bool ok = true;
    EXPECT_TRUE(loadListFile("Folders.qgv", &ok).isEmpty());
    EXPECT_FALSE(ok);

    saveListFile("Folders.qgv", {"/tmp"});
    QFile::setPermissions("Folders.qgv", QFile::ReadOwner);
    try {
        saveListFile("Folders.qgv", {"/other"});
        FAIL() << "saved over a read-only file";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.message(), "Cannot create file Folders.qgv");
    }
    EXPECT_EQ(test::readFile("Folders.qgv"), "/tmp\r\n");
}

// FavFonts.qgv written by the old Windows build and by this one: a list saved
// again keeps the bytes of every entry it still holds, whatever their
// encoding; only entries new to the file are written as UTF-8.
TEST(ListFile, SavingKeepsTheBytesOfEntriesTheFileAlreadyHeld)
{
    const QByteArray cp1251 = "\xd8\xf0\xe8\xf4\xf2"; // "Шрифт" in windows-1251
    const QByteArray utf8 = QString::fromUtf8("Кегль").toUtf8();
    const QByteArray file = "Arial\r\n" + cp1251 + "\r\n" + utf8 + "\r\n";
    const QString shrift = QString::fromUtf8("Шрифт"), kegl = QString::fromUtf8("Кегль");
    const struct {
        const char *what;
        QByteArray before;
        QStringList entries; // as the window saves them
        QByteArray after;
    } cases[] = {
        {"loaded and saved unchanged", file, {"Arial", shrift, kegl}, file},
        {"reordered, one removed", file, {kegl, shrift}, utf8 + "\r\n" + cp1251 + "\r\n"},
        {"one added", file, {"Arial", shrift, kegl, "Noto"}, file + "Noto\r\n"},
        {"a new file", {}, {shrift}, shrift.toUtf8() + "\r\n"},
        {"one entry in both encodings",
         cp1251 + "\r\n" + shrift.toUtf8() + "\r\n",
         {shrift, shrift, shrift},
         cp1251 + "\r\n" + shrift.toUtf8() + "\r\n" + shrift.toUtf8() + "\r\n"},
    };
    for (const auto &c : cases) {
        test::writeFile("FavFonts.qgv", c.before);
        if (c.before.startsWith("Arial")) {
            EXPECT_EQ(loadListFile("FavFonts.qgv"), QStringList({"Arial", shrift, kegl})) << c.what;
        }
        saveListFile("FavFonts.qgv", c.entries);
        EXPECT_EQ(test::readFile("FavFonts.qgv"), c.after) << c.what;
        EXPECT_EQ(loadListFile("FavFonts.qgv"), c.entries) << c.what;
    }
}

// What a close writes when another running copy changed the list since this
// copy read it: the changes of both.
TEST(ListFile, MergedChangesKeepWhatEitherCopyChanged)
{
    const struct {
        const char *what;
        QStringList readAtStart, mine, onDisk, merged;
    } cases[] = {
        {"no other copy: this copy's list as it is", {"A", "B"}, {"C", "B", "A"}, {"A", "B"}, {"C", "B", "A"}},
        {"each added one", {"A"}, {"A", "B"}, {"A", "C"}, {"A", "B", "C"}},
        {"the other removed one", {"A", "B"}, {"A", "B", "C"}, {"A"}, {"A", "C"}},
        {"this copy removed one the file still holds", {"A", "B"}, {"A"}, {"A", "B", "D"}, {"A", "D"}},
        {"both added one family", {}, {"arial"}, {"Arial"}, {"arial"}},
        {"the other emptied the list", {"A"}, {"A", "B"}, {}, {"B"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mergeListChanges(c.readAtStart, c.mine, c.onDisk), c.merged) << c.what;
}

// The list this copy loaded is what tells its changes from another copy's;
// alone, it writes the bytes it always wrote.
TEST(ListFile, SavedChangesGoOntoTheFileAsItIsNow)
{
    const QByteArray cp1251 = "\xd8\xf0\xe8\xf4\xf2"; // "Шрифт" in windows-1251
    const QString shrift = QString::fromUtf8("Шрифт");
    test::writeFile("FavFonts.qgv", "Arial\r\n" + cp1251 + "\r\n");
    ASSERT_EQ(loadListFile("FavFonts.qgv"), QStringList({"Arial", shrift}));
    saveListChanges("FavFonts.qgv", {shrift, "Arial"});
    EXPECT_EQ(test::readFile("FavFonts.qgv"), cp1251 + "\r\nArial\r\n");

    test::writeFile("FavFonts.qgv", cp1251 + "\r\nArial\r\nOther\r\n"); // another copy's close
    saveListChanges("FavFonts.qgv", {shrift, "Mine"});
    EXPECT_EQ(test::readFile("FavFonts.qgv"), cp1251 + "\r\nMine\r\nOther\r\n");
}
