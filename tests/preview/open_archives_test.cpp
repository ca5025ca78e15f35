// Open Fonts on zip and tar archives: their fonts listed and previewed as
// chosen files, the archive named on the path line, Install copying the
// extracted file, and the extracted files gone with their entries.
#include "tests/preview/preview_fixture.h"

#include "platform/font_archives.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "preview/font_details_window.h"
#include "preview/preview_text.h"
#include "tests/support/archive_maker.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTextEdit>
#include <sys/stat.h>

using namespace gv::test;

namespace {

// A family's styles, a licence and a read-me, zipped as font sites ship them.
QString familyZip(const QString &name = QStringLiteral("Duo.zip"))
{
    const QString archive = workDir() + '/' + name;
    // The licence lies in Duo/ and the fonts one level deeper in Duo/static/, so finding it takes
    // a look above the font's own folder. Bold sorts before regular, which is why the tests expect
    // it as entry 0.
    writeArchive(archive, ArchiveFormat::Zip,
                 {{"Duo/OFL.txt", "licence"},
                  {"Duo/README.md", "read me"},
                  {"Duo/static/duo_glyph_test_bold.ttf", readFile(testFont("duo_glyph_test_bold.ttf"))},
                  {"Duo/static/duo_glyph_test_regular.ttf", readFile(testFont("duo_glyph_test_regular.ttf"))}});
    return archive;
}

QString previewText(const gv::preview::PreviewWindow *prev)
{
    // The text comes back with CR LF line ends, so searches for a whole line must end in "\r\n".
    return gv::preview::PreviewText(*previewEdit(prev)->document()).text();
}

// The extraction folder lies beside the work folder, not in it. cleanPath resolves the ".." by
// text alone, so the result can be compared with an entry's path as a prefix, even before the
// folder exists.
QString archivesRoot() { return QDir::cleanPath(workDir() + "/../cache/glyphvane/archives"); }

} // namespace

// The dialog gets an empty answer, because only the recorded request matters. The order counts:
// the archive filter must come third.
TEST(OpenArchives, DialogOffersArchivesAfterTheTwoFilters)
{
    PreviewSeams seams;
    openFonts(seams, {});
    ASSERT_EQ(seams.openRequests.size(), 1);
    EXPECT_EQ(seams.openRequests[0].nameFilters,
              (QStringList{"True Type Font (*.ttf)", "All Files (*.*)",
                           "Font Archives (*.zip *.tar *.tar.gz *.tar.xz *.tar.bz2)"}));
}

// Opens an archive and a plain font together, so both kinds of entry can be compared in one list.
TEST(OpenArchives, FontsInsideAreListedWithTheArchiveOnTheirPathLine)
{
    PreviewSeams seams;
    const QString archive = familyZip();
    gv::preview::PreviewWindow *prev = openFonts(seams, {archive, "plain_alpha_glyph_test.ttf"});
    // The read-me and the licence in the archive are passed over without a message.
    EXPECT_EQ(messageLines(prev), QStringList());
    const QList<gv::preview::FontEntry> &entries = prev->openedFonts().entries();
    ASSERT_EQ(entries.size(), 3);
    // The style follows the family name after a middle dot.
    EXPECT_EQ(fontList(prev)->text(0), "Duo Glyph Test \u00B7 Bold");
    EXPECT_EQ(entries[0].displayPath, archive + "/Duo/static/duo_glyph_test_bold.ttf");
    EXPECT_EQ(entries[1].displayPath, archive + "/Duo/static/duo_glyph_test_regular.ttf");
    // A font chosen directly has no display path. Only the two entries from the archive carry one.
    EXPECT_TRUE(entries[2].displayPath.isEmpty());
    // Entries 0 and 1 come from the archive. Entry 2 is the plain font and has neither a licence
    // nor an extracted path to check.
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(entries[i].path.startsWith(archivesRoot() + '/')) << entries[i].path.toStdString();
        // The extracted copy keeps the file name it had in the archive: section('/', -1) turns
        // ".../static/duo_glyph_test_bold.ttf" into "duo_glyph_test_bold.ttf".
        EXPECT_TRUE(entries[i].path.endsWith(entries[i].displayPath.section('/', -1)));
        EXPECT_EQ(readFile(entries[i].licenceFile), "licence");
        EXPECT_EQ(gv::fonts::loadCount(entries[i].path), 1);
        // The CR LF ties the match to the end of the path line. The next check makes sure that the
        // place of the extracted copy is never shown there.
        EXPECT_TRUE(previewText(prev).contains(entries[i].displayPath + "\r\n"));
        EXPECT_FALSE(previewText(prev).contains(entries[i].path));
    }
    // The folder remembered is the archive's, not the extraction's.
    EXPECT_EQ(gv::IniFile("GlyphVane.conf").readString("PrevOptions", "InitialOpenDir", ""), workDir());
}

// Checks that the details window reads from the extracted files but names them by their place in
// the archive.
TEST(OpenArchives, TheDetailsOfAnEntryFromAnArchiveOfferTheLicenceFileBesideIt)
{
    PreviewSeams seams;
    const QString archive = familyZip();
    gv::preview::PreviewWindow *prev = openFonts(seams, {archive});
    ASSERT_EQ(fontList(prev)->count(), 2);
    // The action works on the current row, so the row is set first. Row 1 is the regular style.
    fontList(prev)->setCurrentRow(1);
    fontDetailsAction(prev)->trigger();
    gv::preview::FontDetailsWindow *window = gv::preview::fontDetailsWindow();
    ASSERT_NE(window, nullptr);
    // The window fills in from a worker. qWaitFor keeps the event loop running so the result can
    // arrive, and the text is complete only once isReading turns false.
    ASSERT_TRUE(QTest::qWaitFor([window] { return !window->isReading(); })) << "read on a worker";
    const QString text = window->plainText();
    EXPECT_TRUE(text.contains("File: " + archive + "/Duo/static/duo_glyph_test_regular.ttf\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Licence file: " + archive + "/Duo/OFL.txt\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Licence text: licence\n")) << text.toStdString();
}

// Opens two archives that fail in different degrees: the one without a font is not opened at all,
// while the other loses only the entry that points outside and still lists its good font.
TEST(OpenArchives, ArchivesWithoutFontsOrHostileEntriesSaySoInTheMessages)
{
    PreviewSeams seams;
    const QString empty = workDir() + "/docs.tar.gz";
    writeArchive(empty, ArchiveFormat::TarGz, {{"README.md", "x"}});
    const QString hostile = workDir() + "/hostile.tar";
    writeArchive(
        hostile, ArchiveFormat::Tar,
        {{"../escaped.ttf", "x"}, {"plain_beta_glyph_test.ttf", readFile(testFont("plain_beta_glyph_test.ttf"))}});
    gv::preview::PreviewWindow *prev = openFonts(seams, {empty, hostile});
    // The messages follow the order in which the archives were chosen.
    EXPECT_EQ(messageLines(prev),
              (QStringList{empty + " not opened: it holds no font file",
                           hostile + ": ../escaped.ttf not extracted: its path leads outside the archive's folder"}));
    ASSERT_EQ(prev->openedFonts().size(), 1);
    EXPECT_EQ(prev->openedFonts()[0].displayPath, hostile + "/plain_beta_glyph_test.ttf");
    EXPECT_FALSE(QFileInfo::exists(workDir() + "/../cache/glyphvane/escaped.ttf"));
}

// Fonts are read while the archive is still being extracted: the list keeps
// the sorted order and the licence that comes after the fonts, and a damaged
// archive still lists none of the fonts extracted before the damage.
TEST(OpenArchives, EntriesComeSortedWithTheirLicenceAndNoneFromADamagedArchive)
{
    PreviewSeams seams;
    const QString unsorted = workDir() + "/Duo.tar.gz";
    // Regular stands before bold and the licence comes last, so neither the sorted list nor the
    // licence link can come from simply following the archive's order.
    writeArchive(unsorted, ArchiveFormat::TarGz,
                 {{"Duo/duo_glyph_test_regular.ttf", readFile(testFont("duo_glyph_test_regular.ttf"))},
                  {"Duo/duo_glyph_test_bold.ttf", readFile(testFont("duo_glyph_test_bold.ttf"))},
                  {"Duo/OFL.txt", "licence"}});
    // A whole font, then the archive cut in the middle of the next file.
    const QByteArray beta = readFile(testFont("plain_beta_glyph_test.ttf"));
    QByteArray noise;
    // A small generator fills the file with the same bytes on each run. The unsigned product wraps
    // at 32 bits and the top byte is kept: x = 1 becomes 0x41C67EA6, which gives the byte 0x41.
    for (quint32 x = 1; noise.size() < 20000;)
        noise += char((x = x * 1103515245u + 12345u) >> 24);
    const QString damaged = workDir() + "/damaged.tar";
    writeArchive(damaged, ArchiveFormat::Tar, {{"plain_beta_glyph_test.ttf", beta}, {"noise.ttf", noise}});
    // A tar member is a 512-byte header followed by its data, padded to a multiple of 512. The cut
    // keeps the whole font, the next header and 5000 of the 20000 noise bytes. A font of 1000
    // bytes would give 512 + 1024 + 512 + 5000 = 7048.
    ASSERT_TRUE(QFile(damaged).resize(512 + (beta.size() + 511) / 512 * 512 + 512 + 5000));

    gv::preview::PreviewWindow *prev = openFonts(seams, {unsorted, damaged, "plain_alpha_glyph_test.ttf"});
    const QStringList lines = messageLines(prev);
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // Only the start is compared, since more detail may follow the reason.
    EXPECT_TRUE(lines[0].startsWith(damaged + " not opened: the archive is damaged or truncated"))
        << lines[0].toStdString();
    const QList<gv::preview::FontEntry> &entries = prev->openedFonts().entries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].displayPath, unsorted + "/Duo/duo_glyph_test_bold.ttf");
    EXPECT_EQ(entries[1].displayPath, unsorted + "/Duo/duo_glyph_test_regular.ttf");
    // The plain font still opens after the damaged archive and keeps its own path.
    EXPECT_EQ(entries[2].path, testFont("plain_alpha_glyph_test.ttf"));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(readFile(entries[i].licenceFile), "licence");
    QStringList left;
    // Searches the subfolders too, so a font left over from the damaged archive would turn up
    // wherever it was put.
    QDirIterator it(archivesRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        left << it.next().section('/', -1);
    // QDirIterator promises no order, so the names are sorted before they are compared.
    left.sort();
    EXPECT_EQ(left, (QStringList{"OFL.txt", "duo_glyph_test_bold.ttf", "duo_glyph_test_regular.ttf"}));
}

// An extracted font whose family is installed is reported as a chosen file
// would be, and its file does not stay behind without an entry.
TEST(OpenArchives, FontsNotListedLeaveNoExtractedFile)
{
    PreviewSeams seams;
    const QString archive = workDir() + "/clash.zip";
    writeArchive(archive, ArchiveFormat::Zip, {{"dejavu_sans_clash.ttf", readFile(testFont("dejavu_sans_clash.ttf"))}});
    gv::preview::PreviewWindow *prev = openFonts(seams, {archive});
    EXPECT_TRUE(prev->openedFonts().isEmpty());
    EXPECT_EQ(messageLines(prev), QStringList{"Font \"dejavu_sans_clash.ttf\" may be already installed."});
    QStringList left;
    // Looks into the folders below the root and collects what they still hold. An empty extraction
    // folder passes, but a file or subfolder in it fails the test.
    for (const QString &folder : QDir(archivesRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        left << QDir(archivesRoot() + '/' + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(left, QStringList());
}

// Follows the extracted files through three ways of going: one entry deleted, the rest removed,
// and the release at the program's end.
TEST(OpenArchives, ExtractedFilesGoWithTheirEntries)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openFonts(seams, {familyZip()});
    ASSERT_EQ(prev->openedFonts().size(), 2);
    // The paths are copied out first, because the entries that hold them are gone by the time the
    // files are checked.
    const QString bold = prev->openedFonts()[0].path;
    const QString regular = prev->openedFonts()[1].path;
    const QString licence = prev->openedFonts()[1].licenceFile;

    fontList(prev)->setCurrentRow(0);
    prev->onDeleteFontTriggered();
    EXPECT_FALSE(QFileInfo::exists(bold));
    EXPECT_TRUE(QFileInfo::exists(regular));
    // The licence is shared by both fonts, so it has to outlive the bold entry while the regular
    // one is still listed.
    EXPECT_TRUE(QFileInfo::exists(licence));

    prev->onRemoveFontsClicked();
    EXPECT_FALSE(QFileInfo::exists(regular));
    // With the last font that uses it gone, the licence goes too.
    EXPECT_FALSE(QFileInfo::exists(licence));

    // Opened again, then the program's end takes them.
    prev->openFiles({familyZip("Again.zip")});
    ASSERT_EQ(prev->openedFonts().size(), 2);
    const QString again = prev->openedFonts()[0].path;
    EXPECT_TRUE(QFileInfo::exists(again));
    // Called while the two entries are still listed, so the files go without the list being
    // cleared first.
    gv::fonts::archives::releaseAll();
    EXPECT_FALSE(QFileInfo::exists(again));
    // Folders count here as well as files, so the root must end up completely empty.
    EXPECT_EQ(QDir(archivesRoot()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Installs from an archive and compares the copies byte for byte with the source fonts.
TEST(OpenArchives, InstallCopiesTheExtractedFileUnderItsOwnName)
{
    PreviewSeams seams;
    const QString folder = workDir() + "/installed";
    QDir().mkpath(folder);
    const QString archive = familyZip();
    gv::preview::PreviewWindow *prev = openFonts(seams, {archive});
    // The folder is typed into the box, as it is not one of its stored items.
    installFolderBox(prev)->setEditText(folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(readFile(folder + "/duo_glyph_test_bold.ttf"), readFile(testFont("duo_glyph_test_bold.ttf")));
    EXPECT_EQ(readFile(folder + "/duo_glyph_test_regular.ttf"), readFile(testFont("duo_glyph_test_regular.ttf")));
    // Each line names the archive and the file in it, not the extracted copy.
    EXPECT_EQ(messageLines(prev),
              (QStringList{
                  archive + "/Duo/static/duo_glyph_test_bold.ttf installed as Duo Glyph Test Bold in folder " + folder,
                  archive + "/Duo/static/duo_glyph_test_regular.ttf installed as Duo Glyph Test in folder " + folder}));
    // The installed copies stay when the extracted files go.
    prev->onRemoveFontsClicked();
    // The installed file must be a real copy: a link to the extracted one would dangle now, and a
    // moved one could not have been listed until this point.
    EXPECT_TRUE(QFileInfo::exists(folder + "/duo_glyph_test_bold.ttf"));
}

// Whoever could write the archives folder could swap what Install copies and
// what a close removes: such a folder is refused with a line, nothing in it.
TEST(OpenArchives, AnArchivesFolderOthersCanWriteIsRefused)
{
    PreviewSeams seams;
    QDir().mkpath(archivesRoot());
    // The mode given by mkpath depends on the umask, so it is set outright. The folder has to
    // exist before the Open, or the window would make it with its own permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(archivesRoot()).constData(), 0777), 0);
    const QString archive = familyZip();
    gv::preview::PreviewWindow *prev = openFonts(seams, {archive, "plain_alpha_glyph_test.ttf"});
    EXPECT_EQ(messageLines(prev), QStringList{archive + " not opened: its fonts cannot be extracted: " +
                                              archivesRoot() + ": other users can write to the folder"});
    // The refusal costs only the archive. The plain font needs no extraction and is listed.
    ASSERT_EQ(prev->openedFonts().size(), 1);
    EXPECT_EQ(prev->openedFonts()[0].path, testFont("plain_alpha_glyph_test.ttf"));
    // Hidden names are included, so a temporary dot file would be noticed as well.
    EXPECT_EQ(QDir(archivesRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
