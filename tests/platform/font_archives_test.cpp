// Fonts extracted from zip and tar archives: what is extracted and where,
// hostile archives, and the per-process folders they are extracted into.
#include "platform/code_pages.h"
#include "platform/font_archives.h"
#include "tests/platform/lock_holder.h"
#include "tests/support/archive_maker.h"
#include "tests/support/permission_bits.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <clocale>
#include <gtest/gtest.h>
#include <iostream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::fonts::archives {
namespace {

using test::ArchiveFormat;
using test::ArchiveItem;
using Kind = test::ArchiveItem::Kind;
using test::ScopedVariable;

QString inWork(const QString &name) { return test::workDir() + QLatin1Char('/') + name; }

// Every file and link under folder, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    // System makes the iterator list dangling links, fifos and devices as well, which a bad
    // extraction could leave. Links are listed but not entered, as FollowSymlinks is not given.
    // Folders are left out, so an empty result does not prove that no empty folder remains.
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    // The iterator promises no order, so the list is sorted before anyone compares it.
    found.sort();
    return found;
}

// An empty folder to extract into, deep enough that "../.." stays in the work folder.
QString freshFolder()
{
    // An entry ../../escaped.ttf written from here would land in cache/a, still inside the work
    // folder, where filesUnder finds it. The folder is made but not emptied: tests that extract
    // several times remove cache between rounds.
    const QString folder = inWork(QStringLiteral("cache/a/b/into"));
    QDir().mkpath(folder);
    return folder;
}

// The bytes of a real test font, for checks where a file must come out whole rather than merely
// exist.
QByteArray fontBytes(const char *name)
{
    return test::readFile(test::testFontsDir() + QLatin1Char('/') + QLatin1String(name));
}

// lstat reports on a link itself instead of its target. A path that does not exist gives 0, which
// equals no mode expected here.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(FontArchives, NamesOfArchivesAndLicences)
{
    // The ending decides, in either case. A compressed file counts only as .tar.gz, .tar.xz or
    // .tar.bz2: x.gz alone is no archive of several files, and zip without its dot is just a name.
    for (const char *yes : {"a.zip", "A.ZIP", "x.tar", "x.tar.gz", "x.TAR.XZ", "x.tar.bz2"})
        EXPECT_TRUE(isArchiveFileName(QLatin1String(yes))) << yes;
    for (const char *no : {"a.ttf", "zip", "x.gz", "x.tar.zst", "x.zip.txt"})
        EXPECT_FALSE(isArchiveFileName(QLatin1String(no))) << no;
}

// The licence itself before its variants, and any of them before a FAQ;
// read-mes and fonts are no licence.
TEST(FontArchives, LicenceFilesAreRankedTheLicenceItselfFirst)
{
    // The scale: 3 is the licence itself with or without a text ending, 2 a variant such as
    // OFL-1.1.txt, 1 a FAQ, 0 no licence. The folder part does not count, and a font ending rules
    // a name out, so OFL.ttf gets 0.
    const struct {
        const char *name;
        int preference;
    } cases[] = {
        {"OFL.txt", 3},         {"static/ofl.TXT", 3}, {"OFL", 3},         {"OFL.md", 3},
        {"LICENSE", 3},         {"LICENSE.txt", 3},    {"Licence.md", 3},  {"fonts/COPYING", 3},
        {"copying.txt", 3},     {"UFL.txt", 3},        {"OFL-1.1.txt", 2}, {"LICENSE-OFL.md", 2},
        {"LICENCE_Apache", 2},  {"COPYING.LESSER", 2}, {"OFL-FAQ.txt", 1}, {"OFL-FAQ.md", 1},
        {"license-faq.txt", 1}, {"README.txt", 0},     {"README", 0},      {"FAQ.txt", 0},
        {"FONTLOG.txt", 0},     {"OFL.ttf", 0},        {"LICENSE.otf", 0}, {"docs/notes.md", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(licencePreference(QLatin1String(c.name)), c.preference) << c.name;
        // The two functions must agree: a name is a licence exactly when its preference is above
        // 0.
        EXPECT_EQ(isLicenceFileName(QLatin1String(c.name)), c.preference > 0) << c.name;
    }
}

// Whatever the archive's order, a font gets the best licence of its folder,
// or a better one above it; a FAQ only when there is nothing else.
TEST(FontArchives, AFontGetsTheLicenceItselfRatherThanItsFaq)
{
    // The FAQ stands before the licence in the same folder, so taking the first one found would
    // pick the wrong file.
    const QString archive = inWork("Faq.zip");
    test::writeArchive(archive, ArchiveFormat::Zip,
                       {{"Faq/OFL-FAQ.txt", "faq"},
                        {"Faq/README.txt", "read me"},
                        {"Faq/OFL.txt", "licence"},
                        {"Faq/FAQ.ttf", "font"},
                        {"Faq/static/OFL-FAQ.txt", "faq"},
                        {"Faq/static/Bold.ttf", "font"},
                        {"Other/OFL-FAQ.txt", "other faq"},
                        {"Other/Other.ttf", "font"}});
    const QString folder = freshFolder();
    const Extraction got = extractFonts(archive, folder);
    ASSERT_EQ(got.fonts.size(), 3);
    EXPECT_EQ(got.fonts[0].licenceFile, folder + "/Faq/OFL.txt");
    // Bold.ttf has a FAQ beside it, preference 1, and OFL.txt one folder up, preference 3: the
    // better one wins over the nearer one. Other.ttf has only a FAQ on its way up, so it gets
    // that; the licence in Faq is not on its path.
    EXPECT_EQ(got.fonts[1].licenceFile, folder + "/Faq/OFL.txt");
    EXPECT_EQ(got.fonts[2].licenceFile, folder + "/Other/OFL-FAQ.txt");
}

TEST(FontArchives, EntryPathsAreMadeRelativeOrRefused)
{
    const QString leaves = QStringLiteral("its path leads outside the archive's folder");
    const QString invalid = QStringLiteral("its name is not valid in the file system");
    // Either safe holds the relative path to use and why stays empty, or safe is empty and why
    // says what was wrong.
    const struct {
        QString given;
        QString safe;
        QString why;
    } cases[] = {
        {"static/Larkspur-Bold.ttf", "static/Larkspur-Bold.ttf", {}},
        {"./a//b/./c.ttf", "a/b/c.ttf", {}},
        {"win\\folder\\c.ttf", "win/folder/c.ttf", {}},
        {"../evil.ttf", {}, leaves},
        {"a/../../evil.ttf", {}, leaves},
        {"a/..", {}, leaves},
        {"..\\evil.ttf", {}, leaves},
        {"/etc/evil.ttf", {}, leaves},
        {"C:/evil.ttf", {}, leaves},
        {"bad\nname.ttf", {}, invalid},
        {"bad\x7fname.ttf", {}, invalid},
        {QString(256, QLatin1Char('x')) + ".ttf", {}, invalid},
        {QString(QChar::ReplacementCharacter) + ".ttf", {}, invalid},
        {"./", {}, invalid},
    };
    // Backslashes count as separators, so ..\evil.ttf is refused like ../evil.ttf, and a drive
    // letter like a leading slash. a/.. is refused although it would end at the folder itself. 256
    // letters and the ending make 260 bytes, past the 255 that Linux file systems commonly allow
    // one name, and ./ leaves no name at all.
    for (const auto &c : cases) {
        // A fresh string for each row, so a reason from the row before cannot pass for this one's.
        QString why;
        EXPECT_EQ(safeEntryPath(c.given, &why), c.safe) << c.given.toStdString();
        EXPECT_EQ(why, c.why) << c.given.toStdString();
    }
}

// Fonts at any depth, their .pfm companions and licences come out; anything
// else stays in the archive without a word.
TEST(FontArchives, EveryFormatGivesItsFontsAtAnyDepth)
{
    // Twelve entries with five fonts among them. The two names beginning with ._ end in .otf but
    // must not come out as fonts, and a.TTC checks that the ending is matched in either case.
    const QByteArray alpha = fontBytes("plain_alpha_glyph_test.ttf");
    const QList<ArchiveItem> items = {
        {"Larkspur/OFL.txt", "licence"},
        {"Larkspur/README.md", "read me"},
        {"Larkspur/static/", {}, Kind::Folder},
        {"Larkspur/static/Larkspur-Bold.ttf", alpha},
        {"Larkspur/Larkspur.otf", "otf"},
        {"Larkspur/type1/Old.pfb", "pfb"},
        {"Larkspur/type1/Old.pfm", "pfm"},
        {"Other/LICENSE.txt", "other licence"},
        {"Other/deep/er/a.TTC", "ttc"},
        {"Loose.ttf", "loose"},
        {"__MACOSX/Larkspur/._Larkspur.otf", "fork"},
        {"Larkspur/._Larkspur.otf", "fork"},
    };
    for (const ArchiveFormat format :
         {ArchiveFormat::Zip, ArchiveFormat::Tar, ArchiveFormat::TarGz, ArchiveFormat::TarXz, ArchiveFormat::TarBz2}) {
        SCOPED_TRACE(test::archiveSuffix(format).toStdString());
        const QString archive = inWork(QStringLiteral("Larkspur") + test::archiveSuffix(format));
        test::writeArchive(archive, format, items);
        const QString folder = freshFolder();
        const Extraction got = extractFonts(archive, folder);
        // What was passed over, the read-me and the ._ files, is not reported: only entries that
        // were refused give a line.
        EXPECT_EQ(got.problems, QStringList());
        ASSERT_EQ(got.fonts.size(), 5);
        // Both lists run parallel to got.fonts, which is sorted by path and not in the order of
        // the items above. The .pfm is not among them, as it is a companion and not a font.
        const QStringList inside = {"Larkspur/Larkspur.otf", "Larkspur/static/Larkspur-Bold.ttf",
                                    "Larkspur/type1/Old.pfb", "Loose.ttf", "Other/deep/er/a.TTC"};
        // Loose.ttf lies at the top, where there is no licence, and those in the subfolders are
        // not its own. a.TTC finds its licence two folders up.
        const QStringList licences = {"Larkspur/OFL.txt", "Larkspur/OFL.txt", "Larkspur/OFL.txt", "",
                                      "Other/LICENSE.txt"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(got.fonts[i].path, folder + '/' + inside[i]);
            // The shown path is the archive's own path with the entry's path after it, for people
            // to read; no file exists there. The path member is the file that can be opened.
            EXPECT_EQ(got.fonts[i].shownPath, archive + '/' + inside[i]);
            EXPECT_EQ(got.fonts[i].licenceFile, licences[i].isEmpty() ? QString() : folder + '/' + licences[i]);
        }
        EXPECT_EQ(test::readFile(folder + "/Larkspur/static/Larkspur-Bold.ttf"), alpha);
        EXPECT_EQ(test::readFile(folder + "/Larkspur/OFL.txt"), "licence");
        // Eight files: the five fonts, the .pfm and two licences. An unwanted file written without
        // a word would make this list longer.
        EXPECT_EQ(filesUnder(folder),
                  (QStringList{"Larkspur/Larkspur.otf", "Larkspur/OFL.txt", "Larkspur/static/Larkspur-Bold.ttf",
                               "Larkspur/type1/Old.pfb", "Larkspur/type1/Old.pfm", "Loose.ttf", "Other/LICENSE.txt",
                               "Other/deep/er/a.TTC"}));
        // The next format must start from an empty folder, otherwise files of this round could
        // make up for ones it failed to extract.
        QDir(inWork("cache")).removeRecursively();
    }
}

TEST(FontArchives, AnArchiveWithoutFontsSaysSoInOneLine)
{
    const QString archive = inWork("docs.zip");
    test::writeArchive(archive, ArchiveFormat::Zip, {{"README.md", "x"}, {"OFL.txt", "licence"}});
    const QString folder = freshFolder();
    const Extraction got = extractFonts(archive, folder);
    EXPECT_TRUE(got.fonts.isEmpty());
    // A licence alone does not count as content, so the archive is reported as a whole, with no
    // line for the read-me.
    EXPECT_EQ(got.problems, QStringList{archive + " not opened: it holds no font file"});
}

// Each hostile entry gets its line and writes nothing; the good font beside
// it still comes out, and nothing appears outside the folder.
TEST(FontArchives, HostileEntriesAreRefusedOneLineEach)
{
    // shown is the name as the message gives it. It is empty for the name that is not UTF-8, where
    // the test does not fix how the name appears.
    const struct {
        const char *name;
        ArchiveFormat format;
        ArchiveItem item;
        QString shown;
        QString why;
    } cases[] = {
        {"dot-dot",
         ArchiveFormat::Zip,
         {"../../escaped.ttf", "x"},
         "../../escaped.ttf",
         "its path leads outside the archive's folder"},
        {"dot-dot tar",
         ArchiveFormat::TarGz,
         {"fonts/../../../escaped.ttf", "x"},
         "fonts/../../../escaped.ttf",
         "its path leads outside the archive's folder"},
        {"absolute",
         ArchiveFormat::Tar,
         {"/tmp/escaped.ttf", "x"},
         "/tmp/escaped.ttf",
         "its path leads outside the archive's folder"},
        {"symlink zip",
         ArchiveFormat::Zip,
         {"escaped.ttf", {}, Kind::Symlink, "/etc/passwd"},
         "escaped.ttf",
         "links are not extracted"},
        {"symlink folder", ArchiveFormat::Tar, {"up", {}, Kind::Symlink, "../../.."}, "up", "links are not extracted"},
        {"hard link",
         ArchiveFormat::Tar,
         {"escaped.ttf", {}, Kind::Hardlink, "good.ttf"},
         "escaped.ttf",
         "links are not extracted"},
        {"device",
         ArchiveFormat::Tar,
         {"escaped.ttf", {}, Kind::CharDevice},
         "escaped.ttf",
         "it is a device or another special file"},
        {"fifo",
         ArchiveFormat::Tar,
         {"escaped.ttf", {}, Kind::Fifo},
         "escaped.ttf",
         "it is a device or another special file"},
        {"control character",
         ArchiveFormat::Tar,
         {"escaped\x01.ttf", "x"},
         "escaped\x01.ttf",
         "its name is not valid in the file system"},
        {"not UTF-8",
         ArchiveFormat::Tar,
         {"escaped\xff.ttf", "x"},
         QString(),
         "its name is not valid in the file system"},
        {"nested",
         ArchiveFormat::Zip,
         {"escaped.tar.gz", "x"},
         "escaped.tar.gz",
         "archives inside archives are not opened"},
        {"twice", ArchiveFormat::Tar, {"good.ttf", "second"}, "good.ttf", "the archive holds two files of that name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = inWork(QStringLiteral("hostile") + test::archiveSuffix(c.format));
        // Several rows share a format and so an archive name; the one from an earlier row must not
        // be read again.
        QFile::remove(archive);
        QList<ArchiveItem> items = {{"good.ttf", "good"}};
        // A link first, then a file written through it, is the classic escape.
        items << c.item << ArchiveItem{QByteArray(c.item.name) + "/escaped.ttf", "x"};
        // Three entries: the good font, the refused one, and a file below the refused one's name.
        // Had the link up to ../../.. been made, up/escaped.ttf would have been written to
        // cache/escaped.ttf, outside the folder.
        test::writeArchive(archive, c.format, items);
        const QString folder = freshFolder();
        const Extraction got = extractFonts(archive, folder);
        // For the row with good.ttf twice this shows that the first entry stays and the second
        // does not overwrite it.
        EXPECT_EQ(test::readFile(folder + "/good.ttf"), "good");
        for (const ExtractedFont &font : got.fonts)
            EXPECT_TRUE(font.path.startsWith(folder + '/')) << font.path.toStdString();
        ASSERT_FALSE(got.problems.isEmpty());
        // The good font gives no line, so the first line must be about the refused entry. Its
        // beginning and its end are compared, and more lines may follow, since the file below the
        // refused name may be refused as well.
        const QString prefix = archive + ": " + (c.shown.isEmpty() ? QString() : c.shown + " not extracted: ");
        EXPECT_TRUE(got.problems[0].startsWith(prefix)) << got.problems[0].toStdString();
        EXPECT_TRUE(got.problems[0].endsWith(c.why)) << got.problems[0].toStdString();
        // The work folder is searched, not just the one extracted into. Finding escaped inside
        // that folder is allowed: once the entry escaped.ttf is refused, escaped.ttf/escaped.ttf
        // may come out as a plain file in a plain folder.
        for (const QString &file : filesUnder(test::workDir()))
            EXPECT_TRUE(!file.contains("escaped") || file.startsWith("cache/a/b/into/")) << file.toStdString();
        // The absolute row points outside the work folder, where the search above cannot see.
        EXPECT_FALSE(QFileInfo::exists("/tmp/escaped.ttf"));
        QDir(inWork("cache")).removeRecursively();
    }
}

TEST(FontArchives, ZipNamesNotMarkedUtf8AreInTheDosCodePageOfTheLocale)
{
    // Only the language part counts: what follows an underscore, a dot or an @ is ignored, even a
    // charset such as KOI8-U. The language is compared whole, so rue is not taken for ru. Anything
    // else, the empty name too, gets Cp437.
    const struct {
        const char *locale;
        CodePage page;
    } locales[] = {
        {"ru_RU.UTF-8", CodePage::Cp866},  {"ru", CodePage::Cp866},
        {"uk_UA.KOI8-U", CodePage::Cp866}, {"be_BY@latin", CodePage::Cp866},
        {"en_US.UTF-8", CodePage::Cp437},  {"C.UTF-8", CodePage::Cp437},
        {"rue_UA", CodePage::Cp437},       {"", CodePage::Cp437},
    };
    for (const auto &c : locales)
        EXPECT_EQ(zipNameCodePage(c.locale), c.page) << c.locale;
}

// A zip from an old Windows tool names its entries in the DOS code page
// without the UTF-8 mark: they are read as unzip reads them, not refused.
TEST(FontArchives, ZipNamesInADosCodePageAreReadAsUnzipReadsThem)
{
    const struct {
        const char *locale; // LC_ALL
        const char *codePage;
        const char *name;
    } cases[] = {
        {"ru_RU.UTF-8", "CP866", "Шрифты/Жирный.ttf"},
        {"uk_UA.UTF-8", "CP866", "Шрифти/Їжак.ttf"},
        {"de_DE.UTF-8", "CP437", "Schriften/Größe.ttf"},
        {"", "CP437", "Café/Naïve.ttf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // LC_ALL outranks LC_CTYPE and LANG, and an empty value counts as not set. The other two
        // are overridden as well, so that the row with an empty LC_ALL does not depend on the
        // machine running the test.
        const ScopedVariable all("LC_ALL", c.locale);
        const ScopedVariable type("LC_CTYPE", {});
        const ScopedVariable lang("LANG", {});
        for (const ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::ZipStored}) {
            const QString archive = inWork("legacy.zip");
            QFile::remove(archive);
            // The fourth argument is the passphrase, none here; the fifth makes the names be
            // stored in that code page.
            test::writeArchive(archive, format, {{c.name, "font"}, {"OFL.txt", "licence"}}, nullptr, c.codePage);
            // Names in a zip are not compressed, so a UTF-8 name would be found in the raw bytes.
            // If it were there, the rest would pass without any code page being converted.
            ASSERT_FALSE(test::readFile(archive).contains(c.name)) << "not stored in UTF-8";
            const QString folder = freshFolder();
            const Extraction got = extractFonts(archive, folder);
            EXPECT_EQ(got.problems, QStringList());
            ASSERT_EQ(got.fonts.size(), 1);
            // On disk the name is in UTF-8, the same as the text in the table, whatever bytes the
            // archive held.
            EXPECT_EQ(got.fonts[0].path, folder + '/' + QString::fromUtf8(c.name));
            EXPECT_EQ(got.fonts[0].shownPath, archive + '/' + QString::fromUtf8(c.name));
            EXPECT_EQ(test::readFile(got.fonts[0].path), "font");
            QDir(inWork("cache")).removeRecursively();
        }
    }
}

// The user's locale does not change what a name's bytes say: a UTF-8 name,
// or a legacy one, comes out the same in a C locale as in a UTF-8 one.
TEST(FontArchives, NamesAreReadTheSameInAnyLocale)
{
    const struct {
        ArchiveFormat format;
        const char *codePage; // null: the name in UTF-8
        const char *name;
    } cases[] = {
        {ArchiveFormat::Zip, nullptr, "Schriften/Größe.ttf"},
        {ArchiveFormat::TarGz, nullptr, "Шрифты/Жирный.ttf"},
        {ArchiveFormat::Zip, "CP437", "Café/Naïve.ttf"},
    };
    // In the C locale a conversion through the C library's multibyte functions cannot represent
    // these names, so this round fails if the names are read that way.
    for (const char *locale : {"C", "C.UTF-8"}) {
        // setlocale returns a pointer to storage that a later call may overwrite, so the name is
        // copied into a string before the locale changes.
        const std::string previous = setlocale(LC_CTYPE, nullptr);
        // A locale that is not installed gives null and leaves the old one in force; the round
        // would then test nothing.
        ASSERT_NE(setlocale(LC_CTYPE, locale), nullptr);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.name);
            const QString archive = inWork(QStringLiteral("names") + test::archiveSuffix(c.format));
            QFile::remove(archive);
            test::writeArchive(archive, c.format, {{c.name, "font"}}, nullptr, c.codePage);
            const QString folder = freshFolder();
            const Extraction got = extractFonts(archive, folder);
            EXPECT_EQ(got.problems, QStringList());
            ASSERT_EQ(got.fonts.size(), 1);
            EXPECT_EQ(got.fonts[0].shownPath, archive + '/' + QString::fromUtf8(c.name));
            QDir(inWork("cache")).removeRecursively();
        }
        // The locale is the whole process's, so it is put back before the next round and for the
        // tests that follow.
        setlocale(LC_CTYPE, previous.c_str());
    }
}

TEST(FontArchives, EncryptedEntriesAreRefused)
{
    const QString archive = inWork("locked.zip");
    test::writeArchive(archive, ArchiveFormat::Zip, {{"secret.ttf", "secret"}}, "passphrase");
    const QString folder = freshFolder();
    const Extraction got = extractFonts(archive, folder);
    EXPECT_TRUE(got.fonts.isEmpty());
    // Two lines: one for the entry refused, then one for the archive, since without that entry no
    // font is left in it.
    EXPECT_EQ(got.problems, (QStringList{archive + ": secret.ttf not extracted: it is encrypted",
                                         archive + " not opened: it holds no font file"}));
    // Not even an empty secret.ttf may remain from the attempt.
    EXPECT_EQ(filesUnder(folder), QStringList());
}

// An archive that cannot be read whole, or would expand past the limits,
// gives one line and leaves nothing extracted, the fonts read before it too.
TEST(FontArchives, DamagedOrOversizedArchivesLeaveNothing)
{
    // Bytes that do not compress, so a cut archive loses some.
    QByteArray big;
    // A linear congruential generator; the arithmetic is unsigned, so it wraps at 32 bits by
    // definition. The top byte is taken because the low bits of such a generator repeat after a
    // short while and would compress.
    for (quint32 x = 1; big.size() < 20000;)
        big += char((x = x * 1103515245u + 12345u) >> 24);
    QList<ArchiveItem> many;
    for (int i = 0; i < 8; ++i)
        many << ArchiveItem{"f" + QByteArray::number(i) + ".ttf", "x"};
    // The limits are a number of bytes and a number of entries. Rows that give none get 3000 and
    // 5, while the truncated rows pass {} for the defaults of Limits: their 20000 bytes would
    // otherwise be refused for size before the cut was noticed. A keepBytes of -1 writes plain
    // text instead of an archive.
    const struct {
        const char *name;
        ArchiveFormat format;
        QList<ArchiveItem> items;
        int keepBytes; // of the written archive; 0 keeps it whole
        QString why;
        Limits limits = {3000, 5};
    } cases[] = {
        {"too many entries", ArchiveFormat::Zip, many, 0, "it holds more than 5 entries"},
        {"too many bytes", ArchiveFormat::TarGz, {{"a.ttf", "a"}, {"big.ttf", big}}, 0, "it expands past 3000 bytes"},
        {"too many bytes, not a font",
         ArchiveFormat::Tar,
         {{"a.ttf", "a"}, {"video.mkv", big}},
         0,
         "it expands past 3000 bytes"},
        {"truncated zip",
         ArchiveFormat::Zip,
         {{"a.ttf", "a"}, {"b.ttf", big}},
         10000,
         "the archive is damaged or truncated",
         {}},
        {"truncated tar.xz",
         ArchiveFormat::TarXz,
         {{"a.ttf", "a"}, {"b.ttf", big}},
         10000,
         "it is damaged, truncated or not an archive",
         {}},
        {"truncated tar",
         ArchiveFormat::Tar,
         {{"a.ttf", "a"}, {"b.ttf", big}},
         10000,
         "the archive is damaged or truncated",
         {}},
        {"not an archive", ArchiveFormat::Zip, {}, -1, "it is damaged, truncated or not an archive"},
    };
    // The eight small fonts exceed the five entries allowed. In the video row the data counts
    // against the byte limit although the entry would never be extracted, so a large file that is
    // no font cannot get past it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = inWork(QStringLiteral("bad") + test::archiveSuffix(c.format));
        QFile::remove(archive);
        if (c.keepBytes < 0) {
            test::writeFile(archive, "this is no archive at all");
        } else {
            test::writeArchive(archive, c.format, c.items);
            if (c.keepBytes > 0) {
                // The data does not compress, so each archive is longer than 20000 bytes and a cut
                // at 10000 falls inside b.ttf. A zip also loses its central directory, which
                // stands at the end.
                ASSERT_TRUE(QFile(archive).resize(c.keepBytes));
            }
        }
        const QString folder = freshFolder();
        const Extraction got = extractFonts(archive, folder, c.limits);
        EXPECT_TRUE(got.fonts.isEmpty());
        // One line for the whole archive, and none for each entry it had.
        ASSERT_EQ(got.problems.size(), 1) << got.problems.join('\n').toStdString();
        // Only the beginning is compared, as details of the error may follow the reason.
        EXPECT_TRUE(got.problems[0].startsWith(archive + " not opened: " + c.why)) << got.problems[0].toStdString();
        // a.ttf comes before the damage or the limit in several rows and would be whole, yet it
        // must be gone too.
        EXPECT_EQ(filesUnder(folder), QStringList());
        // The folder was made by the caller, so it stays, only emptied.
        EXPECT_TRUE(QFileInfo(folder).isDir());
        QDir(inWork("cache")).removeRecursively();
    }
}

// Each font is handed on whole as soon as it is out, in the archive's order;
// the list is still sorted, and a licence that comes after its fonts is theirs.
TEST(FontArchives, FontsAreHandedOnWholeInTheArchivesOrder)
{
    const QByteArray alpha = fontBytes("plain_alpha_glyph_test.ttf");
    const QByteArray beta = fontBytes("plain_beta_glyph_test.ttf");
    for (const ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::TarGz}) {
        SCOPED_TRACE(test::archiveSuffix(format).toStdString());
        const QString archive = inWork(QStringLiteral("unsorted") + test::archiveSuffix(format));
        test::writeArchive(archive, format,
                           {{"Zeta/zeta.ttf", beta},
                            {"Alpha/static/bold.ttf", beta},
                            {"Alpha/alpha.ttf", alpha},
                            {"Alpha/old.pfm", "pfm"},
                            {"Alpha/OFL.txt", "licence"},
                            {"Alpha/README.md", "read me"}});
        const QString folder = freshFolder();
        QStringList handed;
        // The callback reads the file at once: a path handed on before its last bytes were written
        // would fail the comparison here, though it would look right after the call returned.
        const Extraction got = extractFonts(archive, folder, {}, [&](const QString &path) {
            handed << QDir(folder).relativeFilePath(path);
            EXPECT_EQ(test::readFile(path), path.endsWith("alpha.ttf") ? alpha : beta) << path.toStdString();
        });
        // Three calls for six entries: the .pfm, the licence and the read-me are extracted or
        // passed over without being handed on.
        EXPECT_EQ(handed, (QStringList{"Zeta/zeta.ttf", "Alpha/static/bold.ttf", "Alpha/alpha.ttf"}));
        EXPECT_EQ(got.problems, QStringList());
        ASSERT_EQ(got.fonts.size(), 3);
        const QStringList sorted = {"Alpha/alpha.ttf", "Alpha/static/bold.ttf", "Zeta/zeta.ttf"};
        // OFL.txt follows both Alpha fonts in the archive, so it cannot be known when they are
        // handed on; it is in the returned list only. bold.ttf takes it from the folder above its
        // own, and Zeta has none.
        const QStringList licences = {folder + "/Alpha/OFL.txt", folder + "/Alpha/OFL.txt", QString()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(got.fonts[i].path, folder + '/' + sorted[i]);
            EXPECT_EQ(got.fonts[i].licenceFile, licences[i]);
        }
        QDir(inWork("cache")).removeRecursively();
    }
}

// A zip's fonts are inflated ahead by a second reader while the main pass
// writes them: each file gets its own entry's bytes, and damage in the middle
// still fails the whole archive, in stored data too, where only the CRC tells.
TEST(FontArchives, AZipsFontsComeOutWithTheirOwnBytesOrNotAtAll)
{
    QList<ArchiveItem> items;
    QStringList fontNames;
    for (quint32 i = 0, x = 7; i < 40; ++i) {
        // Sizes up to several read blocks; every fifth entry is not a font.
        QByteArray bytes = "entry " + QByteArray::number(i) + ' ';
        // From no added bytes for entry 0 to 63352 for entry 8, so entries end at varied places in
        // a block. The shift by 28 leaves 0 to 15, the letters a to p, which do compress, unlike
        // the data of the damage test. x runs on from entry to entry, so their contents differ.
        for (quint32 n = (i * 7919) % 70000; n > 0; --n)
            bytes += char('a' + ((x = x * 1103515245u + 12345u) >> 28));
        // Counting from 100 keeps the numbers at three digits, so the order of the names is the
        // order of the entries. Of the 40, eight are notes and 32 are fonts.
        const QByteArray name =
            (i % 5 == 4 ? "docs/notes" : "fonts/f") + QByteArray::number(100 + i) + (i % 5 == 4 ? ".md" : ".ttf");
        items << ArchiveItem{name, bytes};
        if (i % 5 != 4)
            fontNames << QString::fromLatin1(name);
    }
    for (const ArchiveFormat format : {ArchiveFormat::Zip, ArchiveFormat::ZipStored}) {
        const bool stored = format == ArchiveFormat::ZipStored;
        SCOPED_TRACE(stored ? "stored" : "deflated");
        const QString archive = inWork("many.zip");
        QFile::remove(archive);
        test::writeArchive(archive, format, items);
        const QString folder = freshFolder();
        QStringList handed;
        const Extraction got = extractFonts(
            archive, folder, {}, [&](const QString &path) { handed << QDir(folder).relativeFilePath(path); });
        EXPECT_EQ(got.problems, QStringList());
        // Reading ahead must not change the order: the paths arrive as the entries stand in the
        // archive, with the notes passed over.
        EXPECT_EQ(handed, fontNames);
        ASSERT_EQ(got.fonts.size(), fontNames.size());
        for (const ArchiveItem &item : items) {
            if (item.name.endsWith(".ttf")) {
                // Each entry begins with its own number, so bytes handed to the wrong file would
                // show here even where two sizes were alike.
                EXPECT_EQ(test::readFile(folder + '/' + QString::fromLatin1(item.name)), item.data) << item.name.data();
            }
        }

        // Bytes changed inside a font half-way through the entries, the
        // central directory intact: stored, they keep their size.
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // Stored data appears as it is in the archive, so entry 17 is found by its first words; it
        // is a font, as 17 % 5 is 2, with 64623 more bytes after them. Deflated data cannot be
        // searched like that, so the middle of the archive is taken.
        const qsizetype from = stored ? bytes.indexOf("entry 17 ") : bytes.size() / 2;
        // indexOf gives -1 when the text is not found, and the loop below would then write before
        // the start of the array.
        ASSERT_GT(from, 0);
        // Inverting a byte always changes it, so all 64 differ for certain, and with no byte added
        // or removed the offsets in the central directory still hold.
        for (qsizetype at = from; at < from + 64; ++at)
            bytes[at] = char(~bytes[at]);
        // readAll left the position at the end; without going back, the changed bytes would be
        // added after the old ones. Closing writes them out before the archive is opened again.
        file.seek(0);
        file.write(bytes);
        file.close();
        // A second folder, because the first still holds the good fonts and could not show that
        // this run left nothing.
        const QString again = inWork("again");
        QDir().mkpath(again);
        const Extraction damaged = extractFonts(archive, again);
        // Fonts before the damage were read without error, but the archive counts as a whole: none
        // of them is returned or kept.
        EXPECT_TRUE(damaged.fonts.isEmpty());
        ASSERT_EQ(damaged.problems.size(), 1) << damaged.problems.join('\n').toStdString();
        EXPECT_TRUE(damaged.problems[0].startsWith(archive + " not opened: the archive is damaged or truncated"))
            << damaged.problems[0].toStdString();
        EXPECT_EQ(filesUnder(again), QStringList());
        QDir(inWork("cache")).removeRecursively();
        QDir(again).removeRecursively();
    }
}

// Whoever is handed the fonts may fail (out of memory): nothing of the
// archive stays, not even its folder among this process's.
TEST(FontArchives, AFailureOfWhoIsHandedTheFontsLeavesNothing)
{
    const QString archive = inWork("Duo.zip");
    test::writeArchive(archive, ArchiveFormat::Zip,
                       {{"Duo/Duo-Bold.ttf", "b"}, {"Duo/Duo-Regular.ttf", "r"}, {"Duo/OFL.txt", "l"}});
    // The count lives in the test and is reached through a pointer, so it can be read after the
    // exception and stays right even if the callback is copied. The first font is out when the
    // second call throws, so there is something to take back.
    const auto failOnSecond = [](int *handed) {
        return [handed](const QString &) {
            if (++*handed == 2)
                throw std::runtime_error("no memory");
        };
    };
    int handed = 0;
    const QString folder = freshFolder();
    EXPECT_THROW(extractFonts(archive, folder, {}, failOnSecond(&handed)), std::runtime_error);
    // The callback is not called again after it has thrown, and the exception reaches the caller
    // unchanged.
    EXPECT_EQ(handed, 2);
    EXPECT_EQ(filesUnder(folder), QStringList());

    handed = 0;
    // expandArchives picks its own folder, in the cache beside the work folder. cleanPath resolves
    // the .. so that the path can be compared and joined as text.
    const QString root = QDir::cleanPath(test::workDir() + "/../cache/glyphvane/archives");
    EXPECT_THROW(expandArchives({inWork("a.ttf"), archive}, failOnSecond(&handed)), std::runtime_error);
    EXPECT_EQ(handed, 2);
    const QStringList held = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The process's own folder is still there, held for the next call, but the subfolder of the
    // failed archive is gone from it.
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(QDir(root + '/' + held[0]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // Still usable after.
    const Expansion again = expandArchives({archive});
    EXPECT_EQ(again.files.size(), 2);
    // The folder and the record of extracted files outlast a single call, so each test that uses
    // expandArchives gives them up at its end.
    releaseAll();
}

TEST(FontArchives, ManyHostileEntriesAreSummedUpAfterTenLines)
{
    QList<ArchiveItem> items = {{"good.ttf", "good"}};
    for (int i = 0; i < 15; ++i)
        items << ArchiveItem{"../x" + QByteArray::number(i) + ".ttf", "x"};
    const QString archive = inWork("many.zip");
    test::writeArchive(archive, ArchiveFormat::Zip, items);
    const Extraction got = extractFonts(archive, freshFolder());
    EXPECT_EQ(got.fonts.size(), 1);
    // Of 15 refused entries the first ten get a line each and the eleventh line counts the
    // remaining 5. The good font is not held back by them.
    ASSERT_EQ(got.problems.size(), 11);
    EXPECT_EQ(got.problems.last(), archive + ": 5 more entries not extracted");
}

// One limit for all the archives of an Open and for what is still
// extracted: zip bombs side by side do not get one each.
TEST(FontArchives, OneLimitHoldsForAllTheArchivesExtractedAtOnce)
{
    QStringList archives;
    for (int i = 0; i < 4; ++i) {
        // Four archives of 3000 bytes each against a limit of 10000: after three, 9000 are used,
        // and the fourth would make 12000. The 100 entries allowed are never reached.
        archives << inWork(QStringLiteral("bomb%1.zip").arg(i));
        test::writeArchive(archives.last(), ArchiveFormat::Zip, {{"f.ttf", QByteArray(3000, 'f')}});
    }
    const Limits limits{10000, 100};
    const auto refused = [](const QString &archive) {
        return archive + " not opened: with the archives extracted before it, it expands past 10000 bytes";
    };
    const Expansion got = expandArchives(archives, {}, limits);
    EXPECT_EQ(got.files.size(), 3);
    EXPECT_EQ(got.messages, QStringList{refused(archives[3])});

    // The three still extracted leave no room for another until they go.
    const Expansion next = expandArchives({archives[3]}, {}, limits);
    // The amount in use is remembered between calls: the fourth archive alone would fit, but the
    // 9000 bytes still on disk count.
    EXPECT_TRUE(next.files.isEmpty());
    EXPECT_EQ(next.messages, QStringList{refused(archives[3])});
    // Releasing each file gives its bytes back, and then the same archive is accepted under the
    // same limits.
    for (const QString &file : got.files)
        release(file);
    const Expansion after = expandArchives({archives[3]}, {}, limits);
    EXPECT_EQ(after.files.size(), 1);
    EXPECT_EQ(after.messages, QStringList());
    releaseAll();
}

// ---------------------------------------------------------------- folders

TEST(FontArchives, EachProcessHasItsOwnLockedFolderGoneWhenItEnds)
{
    const QString root = inWork("archives");
    QString first;
    {
        // Two holders in one process must not share a folder, so the process number in front of
        // the name is not enough by itself to tell them apart.
        PrivateFolder one(root);
        PrivateFolder two(root);
        ASSERT_FALSE(one.path().isEmpty()) << one.error().toStdString();
        first = one.path();
        EXPECT_NE(one.path(), two.path());
        EXPECT_TRUE(QFileInfo(one.path()).fileName().startsWith(QString::number(::getpid()) + '-'));
        const QString sub = one.newSubfolder();
        // The subfolders are numbered from 1, so two archives that hold the same paths do not
        // meet.
        EXPECT_EQ(sub, one.path() + "/1");
        EXPECT_EQ(one.newSubfolder(), one.path() + "/2");
        test::writeFile(sub + "/a.ttf", "a");
        // Held by a live copy (this one): a cleaner leaves both.
        EXPECT_EQ(removeAbandoned(root), 0);
        EXPECT_TRUE(QFileInfo::exists(sub + "/a.ttf"));
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(one.path()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    // Both objects went out of scope at the brace, and their folders were removed with the file
    // inside; the path was kept for this check.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// A folder is taken only when no process holds its lock (its maker was
// killed), only when it has the exact form of one, and never through a link.
TEST(FontArchives, OnlyAbandonedFoldersOfTheirOwnFormAreRemoved)
{
    // Four of these have the form of a folder left behind: a number, a dash and six letters or
    // digits, with or without .new- in front, the one made along with 99-abcdef/x included.
    // 123-abc is too short, 1234 has no second part, and the other two have no number.
    const QString root = inWork("archives");
    for (const char *name :
         {"123-abcDE1", "77-ZZZZZZ", ".new-5-aaaaaa", "held-by-other", "123-abc", "1234", "99-abcdef/x", "keep"})
        QDir().mkpath(root + '/' + QLatin1String(name));
    // A folder with something in it must go as well, down through its subfolders.
    QDir().mkpath(root + "/123-abcDE1/1");
    test::writeFile(root + "/123-abcDE1/1/a.ttf", "a");
    test::writeFile(root + "/77-ZZZZZZ/licence.txt", "l");
    test::writeFile(root + "/loose-file", "l");
    QDir().mkpath(inWork("outside"));
    test::writeFile(inWork("outside/precious.ttf"), "p");
    // 55-linked has the right form, so only its being a link saves it. If it were followed, the
    // files in outside would be deleted.
    ASSERT_TRUE(QFile::link(inWork("outside"), root + "/55-linked"));
    QDir().mkpath(root + "/66-lockd1");
    // The right form again, but with its lock held elsewhere, as by a copy still running.
    test::LockHolder other(root + "/66-lockd1");
    ASSERT_TRUE(other.holding());

    // 123-abcDE1, 77-ZZZZZZ, .new-5-aaaaaa and 99-abcdef: the count is of folders, not of the
    // files in them.
    EXPECT_EQ(removeAbandoned(root), 4);
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"123-abc", "1234", "55-linked", "66-lockd1", "held-by-other", "keep", "loose-file"}));
    EXPECT_EQ(test::readFile(inWork("outside/precious.ttf")), "p");
}

// What the preview uses: the archives chosen expand to their fonts, and each
// extracted file goes when its entry leaves the list.
TEST(FontArchives, ExpandedFontsAreReleasedOneByOneThenTheirFolder)
{
    const QString archive = inWork("Duo.tar.gz");
    test::writeArchive(archive, ArchiveFormat::TarGz,
                       {{"Duo/OFL.txt", "l"}, {"Duo/Duo-Bold.ttf", "b"}, {"Duo/Duo-Regular.ttf", "r"}});
    test::writeArchive(inWork("empty.zip"), ArchiveFormat::Zip, {{"notes.txt", "n"}});
    // Neither a.ttf nor missing.zip exists. Both are handed on in their places, so whoever opens
    // them reports it. An archive that opens but holds no font gives a message and no file, which
    // leaves four.
    const Expansion got = expandArchives({inWork("a.ttf"), archive, inWork("empty.zip"), inWork("missing.zip")});
    ASSERT_EQ(got.files.size(), 4);
    EXPECT_EQ(got.files[0], inWork("a.ttf"));
    EXPECT_EQ(got.files[3], inWork("missing.zip"));
    const QString root = test::workDir() + "/../cache/glyphvane/archives";
    EXPECT_TRUE(got.files[1].startsWith(QDir::cleanPath(root) + '/' + QString::number(::getpid()) + '-'));
    EXPECT_TRUE(got.files[1].endsWith("/Duo/Duo-Bold.ttf"));
    // The map is keyed by the extracted path; a font that did not come from an archive has no
    // entry in it.
    EXPECT_EQ(got.extracted.value(got.files[2]).shownPath, archive + "/Duo/Duo-Regular.ttf");
    EXPECT_EQ(got.messages, QStringList{inWork("empty.zip") + " not opened: it holds no font file"});
    const QString licence = got.extracted.value(got.files[1]).licenceFile;
    EXPECT_EQ(test::readFile(licence), "l");

    // The licence belongs to both fonts, so it stays while one of them is in use and goes with the
    // last.
    release(got.files[1]);
    EXPECT_FALSE(QFileInfo::exists(got.files[1]));
    EXPECT_TRUE(QFileInfo::exists(got.files[2]));
    EXPECT_TRUE(QFileInfo::exists(licence));
    release(inWork("a.ttf")); // not extracted: left alone
    release(got.files[2]);
    EXPECT_FALSE(QFileInfo::exists(licence));
    // The font lies in the process's folder, then 1, then Duo. The path without the file name has
    // Duo last, and dropping two parts leaves the process's folder. It is empty now but still
    // there.
    const QString folder = QFileInfo(got.files[1]).path().section('/', 0, -3);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    const Expansion again = expandArchives({archive});
    ASSERT_EQ(again.files.size(), 2);
    // Releases what is still extracted without naming each file, then removes the process's folder
    // too.
    releaseAll();
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_FALSE(QFileInfo::exists(again.files[0]));
}

// Whoever could write the archives folder could swap a copy's folder for a
// link: the paths handed on would lead to their files, and a removal by path
// would delete what the link leads to. A folder that is no longer the copy's
// is refused, and what was ours goes through its descriptor.
TEST(FontArchives, ACopysFolderSwappedForALinkIsNeitherUsedNorCleanedThrough)
{
    const QString archive = inWork("Duo.zip");
    test::writeArchive(archive, ArchiveFormat::Zip, {{"Duo/Duo-Bold.ttf", "b"}, {"Duo/Duo-Regular.ttf", "r"}});
    const Expansion first = expandArchives({archive});
    ASSERT_EQ(first.files.size(), 2);
    // Dropping the last three parts, the subfolder number, Duo and the file name, leaves the
    // folder of this process.
    const QString mine = first.files[0].section('/', 0, -4);
    // Theirs, under the very names a copy would use.
    const QString outside = inWork("outside");
    // Subfolder 1 is the one already in use and 2 the next to be made, so following the link would
    // hit one of these files both in releasing and in extracting.
    const QStringList theirs = {"1/Duo/Duo-Bold.ttf", "1/Duo/Duo-Regular.ttf", "2/Duo/Duo-Bold.ttf",
                                "2/Duo/Duo-Regular.ttf"};
    for (const QString &file : theirs) {
        QDir().mkpath(QFileInfo(outside + '/' + file).path());
        test::writeFile(outside + '/' + file, "theirs");
    }
    // The renamed folder is still the one the process holds open; only its old path now leads
    // elsewhere.
    ASSERT_TRUE(QDir().rename(mine, inWork("moved")));
    ASSERT_TRUE(QFile::link(outside, mine));

    // Deleting by path here would remove outside/1/Duo/Duo-Bold.ttf, a file that is not ours.
    release(first.files[0]);
    const Expansion second = expandArchives({archive});
    EXPECT_TRUE(second.files.isEmpty());
    EXPECT_EQ(second.messages, QStringList{archive + " not opened: its fonts cannot be extracted: " + mine +
                                           ": the folder was replaced by another"});
    releaseAll();
    EXPECT_EQ(filesUnder(outside), theirs);
    for (const QString &file : theirs)
        EXPECT_EQ(test::readFile(outside + '/' + file), "theirs") << file.toStdString();
    // The link now standing in the folder's place was made by someone else, so it is left,
    // although it bears the name the folder had.
    EXPECT_TRUE(QFileInfo(mine).isSymLink()) << "not ours to remove";
    // The extracted files are gone from the folder even at its new place, which its old path no
    // longer reaches.
    EXPECT_EQ(filesUnder(inWork("moved")), QStringList());

    // The next Open makes a folder of its own.
    const Expansion third = expandArchives({archive});
    ASSERT_EQ(third.files.size(), 2);
    // The old name is still taken by the link, so another one is used and nothing is extracted
    // through it.
    EXPECT_FALSE(third.files[0].startsWith(mine + '/'));
    EXPECT_EQ(test::readFile(third.files[0]), "b");
    releaseAll();
}

// An archives folder that others could change, or a folder above it, is
// refused with a line: nothing is extracted and no folder in it is removed.
// A sticky folder above (as /tmp) will do: no one can rename what is ours.
TEST(FontArchives, AnArchivesFolderOthersCouldChangeIsRefused)
{
    const QString archive = inWork("Duo.tar");
    test::writeArchive(archive, ArchiveFormat::Tar, {{"Duo/Duo-Bold.ttf", "b"}});
    const QString cache = QDir::cleanPath(test::workDir() + "/../cache");
    const QString above = cache + "/glyphvane";
    const QString root = above + "/archives";
    const uid_t me = ::geteuid();
    const gid_t myGroup = ::getegid();
    // folder is the one whose owner, group and mode the row changes: the archives folder or the
    // one above it. The reason names that folder. 01777 is accepted only above, and the group bit
    // only where the group is another than the user's own.
    const struct {
        const char *name;
        QString folder;
        mode_t mode;
        uid_t owner;
        gid_t group;
        QString why; // empty: extracted
    } cases[] = {
        {"writable by all", root, 0777, me, myGroup, root + ": other users can write to the folder"},
        {"writable by another group", root, 0770, me, myGroup + 4242, root + ": other users can write to the folder"},
        {"writable by the user's own group", root, 0770, me, myGroup, {}},
        {"another user's", root, 0700, me + 4242, myGroup, root + ": the folder belongs to another user"},
        {"a folder above writable by all", above, 0777, me, myGroup, above + ": other users can write to the folder"},
        {"a sticky folder above", above, 01777, me, myGroup, {}},
        {"another user's folder above", above, 0755, me + 4242, myGroup,
         above + ": the folder belongs to another user"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives up what an earlier round may still hold before the tree is removed and built
        // afresh with this row's owner and mode.
        releaseAll();
        QDir(above).removeRecursively();
        // A folder of the form that is removed when abandoned. It shows whether the removal ran:
        // it must be gone where the archives folder is accepted, and untouched where it is
        // refused.
        QDir().mkpath(root + "/123-abcdef");
        test::writeFile(root + "/123-abcdef/left.ttf", "left");
        // The owner is changed before the mode, as only root can set the mode of a folder given
        // away. Rows that keep the user and group work for anyone; the others are skipped without
        // root, and the loop goes on.
        if (::chown(QFile::encodeName(c.folder).constData(), c.owner, c.group) != 0) {
            std::cout << c.name << ": skipped, only root can give a folder away\n";
            continue;
        }
        ASSERT_EQ(::chmod(QFile::encodeName(c.folder).constData(), c.mode), 0);
        const Expansion got = expandArchives({archive});
        if (c.why.isEmpty()) {
            EXPECT_EQ(got.messages, QStringList());
            EXPECT_EQ(got.files.size(), 1);
            EXPECT_FALSE(QFileInfo::exists(root + "/123-abcdef"));
        } else {
            EXPECT_EQ(got.messages, QStringList{archive + " not opened: its fonts cannot be extracted: " + c.why});
            EXPECT_TRUE(got.files.isEmpty());
            EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{"123-abcdef"});
            EXPECT_EQ(test::readFile(root + "/123-abcdef/left.ttf"), "left");
        }
        releaseAll();
        // Back to the user before the mode is reset, so that the next round, or whatever tidies up
        // after the test, can remove the tree.
        ASSERT_EQ(::chown(QFile::encodeName(c.folder).constData(), me, myGroup), 0);
        ::chmod(QFile::encodeName(c.folder).constData(), 0700);
    }
}

// A folder above that can be searched but not listed (a home folder 0711)
// is only passed through.
TEST(FontArchives, AFolderAboveThatCanOnlyBeSearchedWillDo)
{
    const test::PermissionBitsBind bitsBind; // root too
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    const QString archive = inWork("Duo.zip");
    test::writeArchive(archive, ArchiveFormat::Zip, {{"Duo/Duo-Bold.ttf", "b"}});
    const QString above = QDir::cleanPath(test::workDir() + "/../cache/glyphvane");
    QDir().mkpath(above + "/archives");
    // Write and search but no read: a file inside can be reached by name, while opening this
    // folder for reading fails even for its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(above).constData(), 0311), 0);
    // Nothing is checked until the mode is back at 0700, so a failing check cannot leave behind a
    // folder that is hard to remove.
    const Expansion got = expandArchives({archive});
    ::chmod(QFile::encodeName(above).constData(), 0700);
    EXPECT_EQ(got.messages, QStringList());
    ASSERT_EQ(got.files.size(), 1);
    EXPECT_EQ(test::readFile(got.files[0]), "b");
    releaseAll();
}

// The folders a copy makes are its own (0700) and its files 0644, whatever
// the umask takes away.
TEST(FontArchives, FoldersAreMadePrivateWhateverTheUmask)
{
    const QString root = inWork("archives");
    QDir().mkpath(root);
    const QString archive = inWork("Duo.zip");
    test::writeArchive(archive, ArchiveFormat::Zip, {{"Duo/static/Duo-Bold.ttf", "b"}});
    // This mask takes write and search from the owner too: both 0700 and 0644 would become 0400,
    // and a folder so made could not be entered by its own maker. The modes must therefore be set
    // after creation, at each level before the next is made.
    const mode_t saved = ::umask(0377);
    PrivateFolder folder(root);
    const QString sub = folder.newSubfolder();
    // Without a subfolder there is nowhere to extract to, so the call is skipped. The failure is
    // reported only after the umask is back, since an ASSERT before that would leave it changed
    // for the tests that follow.
    const Extraction got = sub.isEmpty() ? Extraction{} : extractFonts(archive, sub);
    ::umask(saved);
    ASSERT_FALSE(sub.isEmpty()) << folder.error().toStdString();
    EXPECT_EQ(got.problems, QStringList());
    // All four levels are looked at: the process's folder, the numbered one, and the two made for
    // paths in the archive.
    for (const QString &made : {folder.path(), sub, sub + "/Duo", sub + "/Duo/static"})
        EXPECT_EQ(modeOf(made), 0700u) << made.toStdString();
    EXPECT_EQ(modeOf(sub + "/Duo/static/Duo-Bold.ttf"), 0644u);
}

} // namespace
} // namespace gv::fonts::archives
