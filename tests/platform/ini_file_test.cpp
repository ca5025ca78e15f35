/*
 * Pins down how the settings file is read and written, down to its exact bytes. The tests put
 * bytes into GlyphVane.conf in the current directory, open it through IniFile as
 * "./GlyphVane.conf", then compare the value read or the whole file after a write. Integer parsing
 * and the merge of values at close are checked on text alone, without a file. Tests that write no
 * file first count on the directory holding no GlyphVane.conf, since they expect defaults or the
 * exact contents of a new file.
 */
#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <optional>

using namespace gv;
using gv::test::readFile;
using gv::test::writeFile;

namespace {

// One row of the read table: the bytes of a whole file, one lookup in it and the text that must
// come back. The file is a QByteArray, so a row can hold bytes that are not valid UTF-8, or a NUL.
struct ReadCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores only.
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; without it a failing row would be shown as a dump of the struct's raw bytes.
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadTest, ReadsValueAsPrivateProfileDoes)
{
    const ReadCase &c = GetParam();
    writeFile(QStringLiteral("GlyphVane.conf"), c.file);
    const IniFile ini(QStringLiteral("./GlyphVane.conf"));
    // The default is a text no row stores, which tells a missing key ("<default>") from a key that
    // is there with an empty value ("").
    EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("<default>")),
              c.expected);
}

// Rows differ from a plain file in one respect, so a failure names the broken rule.
// FirstDuplicateSectionWins looks up L, which stands only in the second [S], and gets the default:
// sections of one name are not merged. BinaryJunkAround passes its length, 22, because a plain
// literal would end at the NUL and lose the last two bytes.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReadTest,
    ::testing::Values(
        ReadCase{"Absent", "[Global]\r\nA=1\r\n", "Global", "B", "<default>"},
        ReadCase{"PresentEmpty", "[Global]\r\nA=\r\n", "Global", "A", ""},
        ReadCase{"NamesIgnoreCase", "[gLoBaL]\r\ninstalled=Yes\r\n", "Global", "Installed", "Yes"},
        ReadCase{"ValueKeepsCase", "[Global]\r\nInstalled=yes\r\n", "Global", "Installed", "yes"},
        ReadCase{"QuotesStripped", "[S]\r\nK=\"a b\"\r\n", "S", "K", "a b"},
        ReadCase{"LoneQuoteKept", "[S]\r\nK=\"a\r\n", "S", "K", "\"a"},
        ReadCase{"SpacesTrimmed", "[S]\r\n  K  =  v  \r\n", "S", "K", "v"},
        ReadCase{"LfOnly", "[S]\nK=v\n", "S", "K", "v"},
        ReadCase{"FirstDuplicateKeyWins", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1"},
        ReadCase{"FirstDuplicateSectionWins", "[S]\r\nK=1\r\n[S]\r\nK=2\r\nL=3\r\n", "S", "L", "<default>"},
        ReadCase{"KeyInOtherSectionNotFound", "[A]\r\nK=1\r\n[B]\r\n", "B", "K", "<default>"},
        ReadCase{"SectionWithoutBracket", "[S\r\nK=v\r\n", "S", "K", "v"},
        ReadCase{"BinaryJunkAround", QByteArray("\x01\xff\xfe junk\r\n[S]\r\nK=v\r\n\x00\x02", 22), "S", "K", "v"},
        ReadCase{"Windows1251File", "[S]\r\nK=\xcf\xf0\xe8\xe2\xe5\xf2\r\n", "S", "K", QString::fromUtf8("Привет")},
        ReadCase{"Utf8File", "[S]\r\nK=\xd0\x9f\xd1\x80\xd0\xb8\r\n", "S", "K", QString::fromUtf8("При")}),
    [](const auto &test) { return std::string(test.param.name); });

TEST(IniFile, MissingFileReadsDefaults)
{
    const IniFile ini(QStringLiteral("./GlyphVane.conf"));
    EXPECT_EQ(ini.readString("Global", "Installed", ""), "");
    EXPECT_EQ(ini.readInteger("GlyphVane", "Width", 688), 688);
}

// The cut applies to the value returned, not to the parsing of the line: after a value of
// 10,485,760 characters the next key, L, is still found.
TEST(IniFile, ValueIsCutAt2047Characters)
{
    const QByteArray longValue(10 * 1024 * 1024, 'x');
    writeFile("GlyphVane.conf", "[S]\r\nK=" + longValue + "\r\nL=after\r\n");
    const IniFile ini("./GlyphVane.conf");
    EXPECT_EQ(ini.readString("S", "K", "").size(), 2047);
    EXPECT_EQ(ini.readString("S", "L", ""), "after");
}

TEST(IniFile, IntegerForms)
{
    // 99 is the fallback, and no text here spells that number, so getting 99 means the text was
    // refused as a whole: "12abc" does not yield 12. Hex digits may fill all 32 bits, so $FFFFFFFF
    // wraps to -1, while decimal 2147483648, one past INT_MAX, is refused.
    const struct {
        const char *text;
        int expected;
    } cases[] = {{"400", 400},       {"-5", -5},          {"+7", 7},
                 {"$1F", 31},        {"0x10", 16},        {"0X10", 16},
                 {"$FFFFFFFF", -1},  {"abc", 99},         {"", 99},
                 {"12abc", 99},      {"0x", 99},          {"$", 99},
                 {"1.5", 99},        {"99999999999", 99}, {"-2147483648", INT_MIN},
                 {"2147483648", 99}, {"--1", 99}};
    for (const auto &c : cases)
        EXPECT_EQ(parseIniInteger(QString::fromLatin1(c.text), 99), c.expected) << c.text;
}

TEST(IniFile, WritesAppendSectionsAndKeysInOrder)
{
    IniFile ini("./GlyphVane.conf");
    ini.writeString("Global", "CurrentApp", "GlyphVane");
    ini.writeString("Global", "Installed", "Yes");
    ini.writeInteger("GlyphVane", "Width", 688);
    ini.writeString("GLOBAL", "currentapp", "Prev"); // rewrites in place, as the file spells it
    // Goes into the existing [GlyphVane] after Width; a second section of that name would never be
    // read, as the first one wins.
    ini.writeInteger("GlyphVane", "Height", -3);
    EXPECT_EQ(readFile("GlyphVane.conf"),
              "[Global]\r\nCurrentApp=Prev\r\nInstalled=Yes\r\n[GlyphVane]\r\nWidth=688\r\nHeight=-3\r\n");
}

TEST(IniFile, NewKeyGoesAfterLastKeyOfItsSectionNotAfterBlankLines)
{
    writeFile("GlyphVane.conf", "[A]\r\nK=1\r\n\r\n[B]\r\nX=2\r\n");
    IniFile ini("./GlyphVane.conf");
    // L lands right below K=1, so the blank line still separates [A] from [B].
    ini.writeString("A", "L", "3");
    EXPECT_EQ(readFile("GlyphVane.conf"), "[A]\r\nK=1\r\nL=3\r\n\r\n[B]\r\nX=2\r\n");
}

TEST(IniFile, ValueWithLineBreakReadsBackFirstLine)
{
    IniFile ini("./GlyphVane.conf");
    ini.writeString("GlyphVane", "Sample", "first\r\nsecond");
    EXPECT_EQ(ini.readString("GlyphVane", "Sample", "d"), "first");
}

TEST(IniFile, NonAsciiRoundTripsAsUtf8)
{
    IniFile ini("./GlyphVane.conf");
    // The last character lies outside the 16-bit range: two QChars in the QString, four bytes in
    // UTF-8. Converting the halves one by one would spoil it.
    const QString name = QString::fromUtf8("Шрифт 字体 \U0001F600");
    ini.writeString("GlyphVane", "ActiveFont", name);
    EXPECT_EQ(ini.readString("GlyphVane", "ActiveFont", ""), name);
    EXPECT_EQ(readFile("GlyphVane.conf"), "[GlyphVane]\r\nActiveFont=" + name.toUtf8() + "\r\n");
}

TEST(IniFile, FailedWriteRaisesAndKeepsTheOldFile)
{
    const QByteArray before = "[Global]\r\nInstalled=Yes\r\n";
    writeFile("GlyphVane.conf", before);

    // First obstacle: the file itself is read-only while its folder can still be written.
    // Permission bits do not bind root, so the test needs an ordinary user.
    QFile::setPermissions("GlyphVane.conf", QFile::ReadOwner);
    IniFile ini("./GlyphVane.conf");
    try {
        ini.writeString("Global", "CurrentApp", "Prev");
        FAIL() << "write to a read-only file succeeded";
    } catch (const PlatformError &e) {
        // The message gives the path as the constructor got it, "./" included.
        EXPECT_EQ(e.message(), "Unable to write to ./GlyphVane.conf");
    }
    EXPECT_EQ(readFile("GlyphVane.conf"), before);

    QFile::setPermissions("GlyphVane.conf", QFile::ReadOwner | QFile::WriteOwner);
    // Second obstacle: the file is writable again but its folder is not. The execute bit stays,
    // since without it the file could not be reached by name for the check below.
    QFile::setPermissions(".", QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_THROW(ini.writeString("Global", "CurrentApp", "Prev"), PlatformError);
    EXPECT_EQ(readFile("GlyphVane.conf"), before);
    // Puts the folder's write permission back, so that files in it can be made and removed again.
    QFile::setPermissions(".", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(IniFile, SettingsFileThatIsAFolderReadsEmptyAndFailsToWrite)
{
    QDir().mkdir("GlyphVane.conf");
    IniFile ini("./GlyphVane.conf");
    // Reading a folder yields the default without raising; only the write raises.
    EXPECT_EQ(ini.readString("Global", "Installed", "d"), "d");
    EXPECT_THROW(ini.writeString("Global", "Installed", "Yes"), PlatformError);
    EXPECT_TRUE(QFileInfo("GlyphVane.conf").isDir());
}

// A file the old Windows build (or a hand edit) wrote into: each line is
// read in its own encoding, and the lines a write does not change keep
// their bytes.
TEST(IniFileEncodings, EachLineIsReadInItsOwnEncodingAndUnchangedLinesKeepTheirBytes)
{
    // 0xCF opens a two-byte UTF-8 sequence that 0xF0 cannot continue, so this line is not valid
    // UTF-8, while its neighbour is.
    const QByteArray cp1251Line = "Sample=\xcf\xf0\xe8\xe2\xe5\xf2";                   // "Привет" in windows-1251
    const QByteArray utf8Line = "ActiveFont=\xd0\xa8\xd1\x80\xd0\xb8\xd1\x84\xd1\x82"; // "Шрифт" in UTF-8
    const QByteArray file = "[GlyphVane]\r\n" + utf8Line + "\r\n" + cp1251Line + "\r\nWidth=688\r\n";
    writeFile("GlyphVane.conf", file);
    IniFile ini("./GlyphVane.conf");
    EXPECT_EQ(ini.readString("GlyphVane", "ActiveFont", ""), QString::fromUtf8("Шрифт"));
    EXPECT_EQ(ini.readString("GlyphVane", "Sample", ""), QString::fromUtf8("Привет"));

    // Writing the value Sample already has must leave the file byte for byte, not turn the line
    // into UTF-8. A new value is stored as UTF-8, and only on its own line.
    const struct {
        const char *what;
        const char *key;
        QString value;
        QByteArray expected;
    } cases[] = {
        {"another key", "Width", "700", "[GlyphVane]\r\n" + utf8Line + "\r\n" + cp1251Line + "\r\nWidth=700\r\n"},
        {"the windows-1251 key, same value", "Sample", QString::fromUtf8("Привет"), file},
        {"the windows-1251 key, new value", "Sample", QString::fromUtf8("Мир"),
         "[GlyphVane]\r\n" + utf8Line + "\r\nSample=" + QString::fromUtf8("Мир").toUtf8() + "\r\nWidth=688\r\n"},
        {"a new key", "FontSize", "24",
         "[GlyphVane]\r\n" + utf8Line + "\r\n" + cp1251Line + "\r\nWidth=688\r\nFontSize=24\r\n"},
    };
    for (const auto &c : cases) {
        // The file is reset for each case but ini is not, so a write must start from what is on
        // disk: text kept from the first case would bring Width=700 into the second.
        writeFile("GlyphVane.conf", file);
        ini.writeString("GlyphVane", c.key, c.value);
        EXPECT_EQ(readFile("GlyphVane.conf"), c.expected) << c.what;
        EXPECT_EQ(ini.readString("GlyphVane", "ActiveFont", ""), QString::fromUtf8("Шрифт")) << c.what;
    }
}

TEST(IniFileEncodings, ByteOrderMarkStaysAndIsNoPartOfTheFirstLine)
{
    writeFile("GlyphVane.conf", "\xEF\xBB\xBF[Global]\r\nInstalled=Yes\r\n");
    IniFile ini("./GlyphVane.conf");
    // [Global] stands on the first line, so it is found only if the three mark bytes are set aside
    // before the line is read.
    EXPECT_EQ(ini.readString("Global", "Installed", ""), "Yes");
    ini.writeString("Global", "CurrentApp", "Prev");
    EXPECT_EQ(readFile("GlyphVane.conf"), "\xEF\xBB\xBF[Global]\r\nInstalled=Yes\r\nCurrentApp=Prev\r\n");
}

// A key written again keeps its place and the file's spelling of its name
// (and the blanks around "="); only the value changes.
TEST(IniFile, RewrittenKeyKeepsItsSpellingAndPlace)
{
    // "Installed=" counts as a key that is there, so it is filled in where it stands. The
    // CurrentApp line below would show a key that was appended instead.
    const struct {
        QByteArray line;
        QByteArray expected;
    } cases[] = {
        {"installed=yes", "installed=Yes"},        {"INSTALLED=No", "INSTALLED=Yes"},
        {"  Installed = no", "  Installed = Yes"}, {"Installed=", "Installed=Yes"},
        {"Installed=Yes", "Installed=Yes"},
    };
    for (const auto &c : cases) {
        writeFile("GlyphVane.conf", "[global]\r\n" + c.line + "\r\nCurrentApp=Prev\r\n");
        IniFile("./GlyphVane.conf").writeString("Global", "Installed", "Yes");
        EXPECT_EQ(readFile("GlyphVane.conf"), "[global]\r\n" + c.expected + "\r\nCurrentApp=Prev\r\n")
            << c.line.toStdString();
    }
}

// Several writes as one change: in the order made, and all or none.
TEST(IniFile, UpdateAppliesSeveralWritesAsOneChange)
{
    writeFile("GlyphVane.conf", "[A]\r\nK=1\r\n");
    IniFile ini("./GlyphVane.conf");
    // [B] is made before L is set, yet L still joins [A], and the second write of X replaces the
    // first, leaving one X=4.
    ini.update([](IniText &text) {
        EXPECT_EQ(text.value("A", "K"), "1") << "the change sees the file as it is";
        text.setValue("B", "X", "2");
        text.setValue("A", "L", "3");
        text.setValue("B", "X", "4");
    });
    EXPECT_EQ(readFile("GlyphVane.conf"), "[A]\r\nK=1\r\nL=3\r\n[B]\r\nX=4\r\n");

    // Throws after a change to the text is already made, so K=1 in the file afterwards shows that
    // nothing of the update was written.
    const auto failing = [](IniText &text) {
        text.setValue("A", "K", "changed");
        throw PlatformError("stopped midway");
    };
    EXPECT_THROW(ini.update(failing), PlatformError);
    EXPECT_EQ(readFile("GlyphVane.conf"), "[A]\r\nK=1\r\nL=3\r\n[B]\r\nX=4\r\n");
}

} // namespace

// A close's key over a file another running copy may have changed since this
// copy read it: only what this copy changed replaces what is there.
TEST(IniFile, ClosingKeysKeepWhatOnlyAnotherCopyChanged)
{
    // The value on disk survives only when this copy's value is the same at start and close and
    // the disk differs from what was read. With K read as 1, now 3 on disk, and 1 at both start
    // and close, 3 stays; closing with 2 writes 2. If disk and read agree, the closing value is
    // written, which adds a key nobody wrote yet and turns 0x01 into 1.
    const struct {
        const char *what;
        QString read; // the file as this copy read it
        QString onDisk;
        // Empty when this copy never read the file: there is no starting value to compare, so the
        // closing value counts as changed and replaces the 3 on disk.
        std::optional<QString> atStart;
        QString atClose;
        QString after;
    } cases[] = {
        {"nobody changed it", "[S]\r\nK=1\r\n", "[S]\r\nK=1\r\n", "1", "1", "[S]\r\nK=1\r\n"},
        {"this copy changed it", "[S]\r\nK=1\r\n", "[S]\r\nK=1\r\n", "1", "2", "[S]\r\nK=2\r\n"},
        {"the other copy changed it", "[S]\r\nK=1\r\n", "[S]\r\nK=3\r\n", "1", "1", "[S]\r\nK=3\r\n"},
        {"both changed it: the later close", "[S]\r\nK=1\r\n", "[S]\r\nK=3\r\n", "1", "2", "[S]\r\nK=2\r\n"},
        {"the other copy wrote it first", "", "[S]\r\nK=3\r\n", "1", "1", "[S]\r\nK=3\r\n"},
        {"nobody wrote it yet", "", "[T]\r\nX=0\r\n", "1", "1", "[T]\r\nX=0\r\n[S]\r\nK=1\r\n"},
        {"this copy never read the file", "", "[S]\r\nK=3\r\n", std::nullopt, "1", "[S]\r\nK=1\r\n"},
        {"a spelling no close writes, rewritten as before", "[S]\r\nK = 0x01\r\n", "[S]\r\nK = 0x01\r\n", "1", "1",
         "[S]\r\nK = 1\r\n"},
    };
    for (const auto &c : cases) {
        IniText onDisk(c.onDisk);
        writeClosingKeys(onDisk, IniText(c.read), QStringLiteral("S"), {{QStringLiteral("K"), c.atStart, c.atClose}});
        EXPECT_EQ(onDisk.toString(), c.after) << c.what;
    }
}
