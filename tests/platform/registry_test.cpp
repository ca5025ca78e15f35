// The file-backed registry: keys, typed values, errors and round trips.
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace gv {
namespace {

// Each call opens a new handle, so tests call it again to see what a write or delete left behind
// rather than ask the handle that made the change. The check inside is EXPECT because ASSERT can't
// be used in a function that returns a value; if the open fails, the test gets a null pointer.
std::unique_ptr<RegistryKey> fontsKey()
{
    auto key = RegistryKey::open(kFontsKey);
    EXPECT_TRUE(key);
    return key;
}

// The message a call throws; empty when it does not throw.
template <typename Call> QString thrownMessage(Call call)
{
    // Only PlatformError is turned into text; any other exception passes through and fails the
    // test. Since an empty result means nothing was thrown, callers compare with a full message or
    // look for a word in it.
    try {
        call();
    } catch (const PlatformError &e) {
        return e.message();
    }
    return {};
}

TEST(Registry, FirstUseCreatesTheFontsKeyAndTheShellFoldersKey)
{
    // The file must be absent here, or finding it at the end of the test would not show that using
    // the registry created it.
    EXPECT_FALSE(QFileInfo::exists(registryFilePath()));
    EXPECT_TRUE(RegistryKey::open(kFontsKey));
    auto shell = RegistryKey::open(kShellFoldersKey + QStringLiteral("\\")); // trailing backslash as callers write it
    ASSERT_TRUE(shell);
    EXPECT_EQ(shell->readString(QStringLiteral("Fonts")), test::dataHome() + QStringLiteral("/fonts"));
    EXPECT_EQ(userFontsFolder(), test::dataHome() + QStringLiteral("/fonts"));
    EXPECT_TRUE(QFileInfo::exists(registryFilePath()));
    EXPECT_TRUE(registryFilePath().startsWith(test::dataHome() + QStringLiteral("/glyphvane/")));
}

TEST(Registry, OpenNeverCreatesAKey)
{
    // The same path is opened twice on purpose: had the first failed open added the key, the
    // second would find it.
    EXPECT_FALSE(RegistryKey::open(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Nobody")));
    EXPECT_FALSE(RegistryKey::open(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Nobody")));
    // The opens above have already brought the registry into being, so this separates a new
    // registry, which gets the fonts key, from an existing one that has lost it.
    ASSERT_TRUE(deleteRegistryKey(kFontsKey));
    EXPECT_FALSE(RegistryKey::open(kFontsKey)) << "a deleted key is not created again";
}

TEST(Registry, AnyNameAndDataRoundTrip)
{
    QString everyByte;
    // Runs from 1 to 255, leaving out NUL. That covers the control characters, the quote and the
    // backslash, and the characters from 128 up, which take two bytes each in UTF-8.
    for (int b = 1; b < 256; ++b)
        everyByte += QChar(b);
    QString big;
    // The phrase has 38 characters, so the loop stops after 1725 rounds at 65550, the first length
    // not below 65536.
    while (big.size() < 64 * 1024)
        big += QStringLiteral("Sixty-four kilobytes of text = ] [ \"\\ ");
    // All pairs go into one key, so the names must differ by more than case, or a later pair would
    // replace an earlier one.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Plain (TrueType)"), QStringLiteral("/home/user/.local/share/fonts/plain.ttf")},
        {QStringLiteral("a=b (TrueType)"), QStringLiteral("x=y=z")},
        {QStringLiteral("[Section] ] (TrueType)"), QStringLiteral("]]")},
        {QStringLiteral("line\nbreak\r\nand\rreturn"), QStringLiteral("two\nlines\r\n")},
        {QStringLiteral("  spaces  "), QStringLiteral("  ")},
        {QStringLiteral("quote\"back\\slash"), QStringLiteral("C:\\Windows\\Fonts\\\\double")},
        {QStringLiteral("Кириллица (TrueType)"), QStringLiteral("/шрифты/файл.ttf")},
        {QString(), QStringLiteral("the unnamed value")},
        {QStringLiteral("every byte"), everyByte},
        {everyByte, QStringLiteral("named by every byte")},
        {QStringLiteral("big"), big},
        {QStringLiteral("empty data"), QString()},
    };
    {
        // This handle is closed and gone before the reading starts, so the values have to come
        // back through a second one.
        auto key = fontsKey();
        for (const auto &[name, data] : cases)
            key->writeString(name, data);
        key->close();
    }
    auto key = fontsKey();
    for (const auto &[name, data] : cases) {
        // Reading alone is not enough: an absent value also reads as empty, so the "empty data"
        // pair would pass even if it had been lost.
        EXPECT_TRUE(key->valueExists(name)) << name.toStdString();
        EXPECT_EQ(key->readString(name), data) << name.toStdString();
    }
}

TEST(Registry, LaterWriteReplacesAndNamesIgnoreCase)
{
    auto key = fontsKey();
    key->writeString(QStringLiteral("Duo Glyph Test (TrueType)"), QStringLiteral("/a/regular.ttf"));
    // Differs from the name above only in case, so it must replace that value instead of adding a
    // second one.
    key->writeString(QStringLiteral("DUO glyph test (TrueType)"), QStringLiteral("/a/bold.ttf"));
    EXPECT_EQ(key->readString(QStringLiteral("duo glyph test (truetype)")), QStringLiteral("/a/bold.ttf"));
    // Key paths ignore case as well: the upper-case path must lead to the same key and the same
    // value.
    auto other = RegistryKey::open(kFontsKey.toUpper());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->readString(QStringLiteral("Duo Glyph Test (TrueType)")), QStringLiteral("/a/bold.ttf"));
}

TEST(Registry, AbsentValueReadsEmptyAndDeleteRemovesOnlyWhatExists)
{
    auto key = fontsKey();
    EXPECT_EQ(key->readString(QStringLiteral("Nothing (TrueType)")), QString());
    EXPECT_FALSE(key->valueExists(QStringLiteral("Nothing (TrueType)")));
    EXPECT_FALSE(key->deleteValue(QStringLiteral("Nothing (TrueType)")));
    key->writeString(QStringLiteral("Keep"), QStringLiteral("1"));
    key->writeString(QStringLiteral("Drop"), QStringLiteral("2"));
    EXPECT_TRUE(key->deleteValue(QStringLiteral("Drop")));
    EXPECT_FALSE(fontsKey()->valueExists(QStringLiteral("Drop")));
    EXPECT_EQ(fontsKey()->readString(QStringLiteral("Keep")), QStringLiteral("1"));
}

TEST(Registry, ValueThatIsNotAStringGivesInvalidDataType)
{
    auto key = fontsKey();
    // The largest unsigned 32-bit number. The value counts as existing whatever its type, but
    // reading it as a string throws instead of converting it.
    key->writeInteger(QStringLiteral("Number (TrueType)"), 4294967295u);
    EXPECT_TRUE(key->valueExists(QStringLiteral("Number (TrueType)")));
    EXPECT_EQ(thrownMessage([&] { key->readString(QStringLiteral("Number (TrueType)")); }),
              QStringLiteral("Invalid data type for 'Number (TrueType)'"));
    // A string written over it makes it readable again.
    key->writeString(QStringLiteral("Number (TrueType)"), QStringLiteral("now text"));
    EXPECT_EQ(key->readString(QStringLiteral("Number (TrueType)")), QStringLiteral("now text"));
}

TEST(Registry, WriteToAKeyThatIsGoneFailsToSetData)
{
    auto key = fontsKey();
    // The key is deleted by its path while the handle stays open. A write through that handle must
    // throw and must not bring the key back, which the last check confirms.
    ASSERT_TRUE(deleteRegistryKey(kFontsKey));
    EXPECT_EQ(thrownMessage([&] { key->writeString(QStringLiteral("Gone (TrueType)"), QStringLiteral("x")); }),
              QStringLiteral("Failed to set data for 'Gone (TrueType)'"));
    EXPECT_FALSE(RegistryKey::open(kFontsKey));
}

TEST(Registry, WriteThatCannotReachTheDiskFailsToSetDataAndKeepsTheFile)
{
    auto key = fontsKey();
    key->writeString(QStringLiteral("Before"), QStringLiteral("kept"));
    const QByteArray before = test::readFile(registryFilePath());
    const QString folder = QFileInfo(registryFilePath()).absolutePath();
    // Both permissions are taken away because there are two ways to save: a read-only folder stops
    // a new file being made and renamed into place, a read-only file stops writing in place. Root
    // is not held back by either, so this test needs an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(registryFilePath(), QFile::ReadOwner));
    EXPECT_EQ(thrownMessage([&] { key->writeString(QStringLiteral("After"), QStringLiteral("lost")); }),
              QStringLiteral("Failed to set data for 'After'"));
    // Write permission returns before the key is opened again; without it on the folder, its
    // contents could not be removed later either.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(registryFilePath(), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(test::readFile(registryFilePath()), before);
    EXPECT_EQ(fontsKey()->readString(QStringLiteral("Before")), QStringLiteral("kept"));
}

TEST(Registry, DamagedFileGivesAClearErrorAndIsNeverOverwritten)
{
    const QString path = registryFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An empty file counts as damaged, unlike a missing one, which is a first use. The others are
    // broken JSON, a wrong format name, or a wrong type inside valid JSON. The last gives its
    // length, 10, because the constructor would otherwise stop at the NUL in third place.
    const QByteArray cases[] = {
        QByteArray(),
        QByteArray("not json at all"),
        QByteArray("{\"format\": \"glyphvane-registry\", \"version\": 1, \"keys\": [ {\"path\": \"HKEY"),
        QByteArray("{\"format\": \"something-else\", \"version\": 1, \"keys\": []}"),
        QByteArray("{\"format\": \"glyphvane-registry\", \"version\": 1, \"keys\": 5}"),
        QByteArray("{\"format\": \"glyphvane-registry\", \"version\": 1, \"keys\": [{\"path\": \"K\", \"values\": "
                   "[{\"name\": \"v\", \"type\": \"string\", \"data\": 7}]}]}"),
        QByteArray("\xff\xfe\x00garbage", 10),
    };
    for (const QByteArray &bytes : cases) {
        test::writeFile(path, bytes);
        const QString message = thrownMessage([] { RegistryKey::open(kFontsKey); });
        EXPECT_TRUE(message.contains(QStringLiteral("damaged")) && message.contains(path)) << message.toStdString();
        // Damage must be reported again on the next open and for another key, not just the first
        // time.
        EXPECT_TRUE(thrownMessage([] { RegistryKey::open(kShellFoldersKey); }).contains(QStringLiteral("damaged")));
        EXPECT_EQ(test::readFile(path), bytes) << "a damaged registry must be left as it is";
    }
}

TEST(Registry, DamageFoundAfterOpenStopsWritesAndReads)
{
    auto key = fontsKey();
    // The handle was opened while the file was good, so the errors below appear only if each call
    // looks at the file again.
    test::writeFile(registryFilePath(), "{ broken");
    EXPECT_TRUE(thrownMessage([&] {
                    key->writeString(QStringLiteral("v"), QStringLiteral("d"));
                }).contains(QStringLiteral("damaged")));
    EXPECT_TRUE(thrownMessage([&] { key->readString(QStringLiteral("v")); }).contains(QStringLiteral("damaged")));
    // Deleting does not throw on damage; it returns false, the same answer as for a value that is
    // absent.
    EXPECT_FALSE(key->deleteValue(QStringLiteral("v")));
    EXPECT_EQ(test::readFile(registryFilePath()), QByteArray("{ broken"));
}

TEST(Registry, FollowsXdgDataHomeAtEachUse)
{
    fontsKey()->writeString(QStringLiteral("Here"), QStringLiteral("first home"));
    const QString other = test::workDir() + QStringLiteral("/other-data");
    QDir().mkpath(other);
    qputenv("XDG_DATA_HOME", QFile::encodeName(other));
    EXPECT_EQ(userFontsFolder(), other + QStringLiteral("/fonts"));
    // This open starts a separate registry under the new data folder, which is why the value is
    // missing here and the file exists on the next line.
    EXPECT_FALSE(fontsKey()->valueExists(QStringLiteral("Here")));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/glyphvane/registry")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(test::dataHome()));
    EXPECT_EQ(fontsKey()->readString(QStringLiteral("Here")), QStringLiteral("first home"));
}

TEST(Registry, WritesLeaveNoTemporaryFilesBehind)
{
    auto key = fontsKey();
    for (int i = 0; i < 5; ++i)
        key->writeString(QStringLiteral("v%1").arg(i), QStringLiteral("d"));
    // Hidden files are listed too, since a temporary file with a leading dot would otherwise go
    // unnoticed. Sorting by name fixes the order for the comparison.
    const QDir folder(QFileInfo(registryFilePath()).absolutePath());
    // The lock file stays; it is empty.
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("registry"), QStringLiteral("registry.lock")}));
}

TEST(Registry, KeysCanBeCreatedAndDeleted)
{
    const QString path = QStringLiteral("HKEY_CURRENT_USER\\Software\\Glyph Vane Test");
    EXPECT_TRUE(createRegistryKey(path));
    auto key = RegistryKey::open(path);
    ASSERT_TRUE(key);
    key->writeString(QStringLiteral("v"), QStringLiteral("d"));
    EXPECT_TRUE(deleteRegistryKey(path + QStringLiteral("\\")));
    EXPECT_FALSE(RegistryKey::open(path));
    // A second delete finds nothing and returns false. The first one succeeded although the key
    // held a value and the path ended in a backslash.
    EXPECT_FALSE(deleteRegistryKey(path));
}

} // namespace
} // namespace gv
