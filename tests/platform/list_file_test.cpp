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
