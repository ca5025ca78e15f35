/*
 * Checks the path rules for the install folder as tables of text in and text out, without making
 * or reading a folder. A typed folder has "~" expanded, must be usable to enter the history, and
 * the history plus the default folder makes the drop-down's list. Two helpers then join a folder
 * with a file name and take such a path apart. Paths are treated as plain strings, so repeated
 * slashes stay as written.
 */
#include "preview/install_folders.h"

#include <gtest/gtest.h>

using namespace gv::preview;

TEST(InstallFolders, LeavingTheBoxMovesOrAddsTheFolderFirst)
{
    const QStringList history{"/home/u/Fonts", "/srv/fonts", "/tmp/x"};
    const struct {
        const char *text;
        QStringList expected;
    } cases[] = {
        // found: moves first, keeps its stored case, nothing added
        {"/srv/fonts", {"/srv/fonts", "/home/u/Fonts", "/tmp/x"}},
        {"/HOME/U/fonts", {"/home/u/Fonts", "/srv/fonts", "/tmp/x"}},
        {"/TMP/X", {"/tmp/x", "/home/u/Fonts", "/srv/fonts"}},
        // not found (exact match only, no prefix): added first
        {"/srv/fonts/", {"/srv/fonts/", "/home/u/Fonts", "/srv/fonts", "/tmp/x"}},
        {"/srv", {"/srv", "/home/u/Fonts", "/srv/fonts", "/tmp/x"}},
    };
    // The case's text is printed on failure, since the five cases share this one comparison. Each
    // starts from the same constant history, so their order does not matter.
    for (const auto &c : cases)
        EXPECT_EQ(rememberFolder(history, QString::fromUtf8(c.text)), c.expected) << c.text;
    // With nothing to move, the folder becomes the whole history.
    EXPECT_EQ(rememberFolder({}, "/a"), QStringList{"/a"});
}

// A folder that cannot be installed into is never remembered, also where
// the history already holds such a line.
TEST(InstallFolders, RefusedFoldersStayOutOfTheHistory)
{
    const QStringList history{"/srv/fonts", "/tmp/x"};
    for (const char *refused : {"", " ", "fonts", "./fonts", "~/fonts", "~", "~user/fonts"}) {
        EXPECT_FALSE(isUsableFolder(QString::fromUtf8(refused))) << refused;
        EXPECT_EQ(rememberFolder(history, QString::fromUtf8(refused)), history) << refused;
    }
    // Filtering keeps the order of what remains: of five lines the second, third and fifth drop
    // out, which leaves exactly the two of history.
    EXPECT_EQ(usableFolders({"/srv/fonts", "", "relative", "/tmp/x", "~/a"}), history);
}

TEST(InstallFolders, ATildeStandsForTheHomeFolder)
{
    const struct {
        const char *text;
        const char *home;
        const char *expected;
    } cases[] = {
        {"~/MyFonts", "/home/u", "/home/u/MyFonts"},
        {"~", "/home/u", "/home/u"},
        {"~/", "/home/u", "/home/u/"},
        {"~/MyFonts", "/home/u/", "/home/u/MyFonts"},
        {"~/MyFonts", "/", "/MyFonts"},
        {"~", "/", "/"},
        // only a leading "~" of the current user's home
        {"~user/MyFonts", "/home/u", "~user/MyFonts"},
        {"~MyFonts", "/home/u", "~MyFonts"},
        {"/srv/~/fonts", "/home/u", "/srv/~/fonts"},
        {" ~/MyFonts", "/home/u", " ~/MyFonts"},
        {"", "/home/u", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandHomeFolder(QString::fromUtf8(c.text), QString::fromUtf8(c.home)), QString::fromUtf8(c.expected))
            << c.text << " with home " << c.home;
}

TEST(InstallFolders, TheDropDownAlwaysOffersTheDefaultFolder)
{
    // The default goes last when it is missing, so folders the user chose keep their places before
    // it.
    const QString fonts = "/home/u/.local/share/fonts";
    const struct {
        QStringList history;
        QString defaultFolder;
        QStringList expected;
    } cases[] = {
        {{}, fonts, {fonts}},
        {{"/srv/fonts"}, fonts, {"/srv/fonts", fonts}},
        // already there, in any case: kept in its place
        {{fonts, "/srv/fonts"}, fonts, {fonts, "/srv/fonts"}},
        {{"/srv/fonts", "/HOME/U/.local/share/FONTS"}, fonts, {"/srv/fonts", "/HOME/U/.local/share/FONTS"}},
        // no usable default: the history alone
        {{"/srv/fonts"}, "", {"/srv/fonts"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(offeredFolders(c.history, c.defaultFolder), c.expected) << c.history.join(',').toStdString();
}

TEST(InstallFolders, PathsJoinWithOneSlashAsWritten)
{
    EXPECT_EQ(pathInFolder("/usr/x", "a.ttf"), "/usr/x/a.ttf");
    // The slash is added without looking at the folder's end: "/" + "/" + "a.ttf" gives two
    // slashes.
    EXPECT_EQ(pathInFolder("/", "a.ttf"), "//a.ttf");
    EXPECT_EQ(pathInFolder("/usr/x/", "a.ttf"), "/usr/x//a.ttf");
    EXPECT_EQ(fileNameOf("/usr/x/a b.ttf"), "a b.ttf");
    EXPECT_EQ(fileNameOf("a.ttf"), "a.ttf");
}

TEST(InstallFolders, FolderOfAFileKeepsTheRootSlash)
{
    EXPECT_EQ(folderOfFile("/home/u/f/a.ttf"), "/home/u/f");
    // Cutting at the last slash would leave nothing here, so a file in the root gives "/" instead;
    // text without a path stays empty.
    EXPECT_EQ(folderOfFile("/a.ttf"), "/");
    EXPECT_EQ(folderOfFile(""), "");
}
