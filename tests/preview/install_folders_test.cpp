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
    for (const auto &c : cases)
        EXPECT_EQ(rememberFolder(history, QString::fromUtf8(c.text)), c.expected) << c.text;
    EXPECT_EQ(rememberFolder({}, "/a"), QStringList{"/a"});
}

TEST(InstallFolders, PathsJoinWithOneSlashAsWritten)
{
    EXPECT_EQ(pathInFolder("/usr/x", "a.ttf"), "/usr/x/a.ttf");
    EXPECT_EQ(pathInFolder("/", "a.ttf"), "//a.ttf");
    EXPECT_EQ(pathInFolder("/usr/x/", "a.ttf"), "/usr/x//a.ttf");
    EXPECT_EQ(fileNameOf("/usr/x/a b.ttf"), "a b.ttf");
    EXPECT_EQ(fileNameOf("a.ttf"), "a.ttf");
}

TEST(InstallFolders, FolderOfAFileKeepsTheRootSlash)
{
    EXPECT_EQ(folderOfFile("/home/u/f/a.ttf"), "/home/u/f");
    EXPECT_EQ(folderOfFile("/a.ttf"), "/");
    EXPECT_EQ(folderOfFile(""), "");
}
