// Loading font files, the installed-family list and font-change notices.
#include "platform/files.h"
#include "platform/font_table.h"
#include "platform/registry.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <utility>

namespace gv::fonts {
namespace {

// Checks the process's font table, which keeps three things apart: how often each path is loaded,
// which families the program lists, and which files Qt can draw. A load changes the count at once,
// the list follows at the next notice, and Qt learns of a file only through a further step, so the
// tests run as load, notify, check, unload, notify. The helper listed() asks the program's list
// and qtKnows() asks Qt's database, and many cases turn on the moments when the two differ.
// Expected lists are compared with one taken at the start of the test, because the installed fonts
// depend on the machine.
QString testFont(const char *name) { return test::testFontsDir() + QLatin1Char('/') + QLatin1String(name); }

bool listed(const QString &family) { return installedFamilies().contains(family); }

// Ignores case, unlike listed(), so a negative answer means that Qt has the family under no
// spelling at all.
bool qtKnows(const QString &family) { return QFontDatabase::families().contains(family, Qt::CaseInsensitive); }

TEST(FontTable, ListIsSortedUniqueAndHoldsDefaultAndTheInstalledFamilies)
{
    const QStringList list = installedFamilies();
    EXPECT_EQ(list.count(QStringLiteral("Default")), 1);
    EXPECT_TRUE(list.contains(QStringLiteral("DejaVu Sans"))); // fonts-dejavu-core
    // A strict less-than between neighbours proves both order and uniqueness: two names that
    // differ only in case would compare as 0 and fail here.
    for (qsizetype i = 1; i < list.size(); ++i)
        EXPECT_LT(QString::compare(list[i - 1], list[i], Qt::CaseInsensitive), 0) << list[i].toStdString();
    // fontconfig's own names, not Qt's generic ones.
    EXPECT_FALSE(list.contains(QStringLiteral("Sans Serif")));
    EXPECT_FALSE(list.contains(QStringLiteral("Monospace")));
}

TEST(FontTable, LoadedFamilyShowsOnlyAfterTheNoticeAndGoesAfterUnloadAndNotice)
{
    const QString path = testFont("plain_alpha_glyph_test.ttf");
    const QString family = QStringLiteral("Alpha Glyph Test");
    // If the machine already had this family, every later check would pass or fail for the wrong
    // reason, so the test stops here.
    ASSERT_FALSE(listed(family));

    load(path);
    EXPECT_EQ(loadCount(path), 1);
    EXPECT_FALSE(listed(family)) << "a load without a notice must not show";
    notifyApplication();
    EXPECT_TRUE(listed(family));

    // The count drops to 0 right away, but the list is a snapshot from the last notice and still
    // holds the family until the next one.
    unload(path);
    EXPECT_EQ(loadCount(path), 0);
    EXPECT_TRUE(listed(family)) << "the list changes only after a notice";
    notifyApplication();
    EXPECT_FALSE(listed(family));
}

TEST(FontTable, TwoLoadsOfOnePathNeedTwoUnloads)
{
    const QString path = testFont("plain_beta_glyph_test.ttf");
    load(path);
    load(path);
    EXPECT_EQ(loadCount(path), 2);
    // The count is 2, yet the path appears once: loadedPaths() names files, not loads.
    EXPECT_EQ(loadedPaths(), QStringList{path});
    // Takes the count from 2 to 1. The notice that follows must keep the family, and only the
    // second unload, from 1 to 0, lets the next notice drop it.
    unload(path);
    notifyApplication();
    EXPECT_TRUE(listed(QStringLiteral("Beta Glyph Test")));
    unload(path);
    notifyApplication();
    EXPECT_FALSE(listed(QStringLiteral("Beta Glyph Test")));
    EXPECT_TRUE(loadedPaths().isEmpty());
}

TEST(FontTable, UnloadingWhatIsNotLoadedDoesNothing)
{
    const QStringList before = installedFamilies();
    const QString path = testFont("plain_gamma_glyph_test.ttf");
    unload(path);
    unload(QString());
    load(path);
    unload(path);
    unload(path); // one too many: must not go below zero
    // The count has gone 1, 0, 0 and is now 1 again. Had the extra unload taken it to -1, this
    // load would only reach 0 and the family would be missing after the notice.
    load(path);
    notifyApplication();
    EXPECT_EQ(loadCount(path), 1);
    EXPECT_TRUE(listed(QStringLiteral("Gamma Glyph Test")));
    unload(path);
    notifyApplication();
    EXPECT_EQ(installedFamilies(), before);
}

TEST(FontTable, CollectionLoadsBothFamilies)
{
    // One path holds two faces of different families, so a single load has to bring in both names.
    load(testFont("collection_glyph_test.ttc"));
    notifyApplication();
    EXPECT_TRUE(listed(QStringLiteral("Collection One Glyph Test")));
    EXPECT_TRUE(listed(QStringLiteral("Collection Two Glyph Test")));
}

TEST(FontTable, NewFamiliesTakeTheirSortedPlacesFirstAndLast)
{
    const qsizetype before = installedFamilies().size();
    load(testFont("aaaa_glyph_test.ttf"));
    load(testFont("zzzz_glyph_test.ttf"));
    notifyApplication();
    const QStringList list = installedFamilies();
    // Fixes the size before looking at the ends: exactly two names were added, and first() and
    // last() need a list that is not empty.
    ASSERT_EQ(list.size(), before + 2);
    EXPECT_EQ(list.first(), QStringLiteral("AAAA Glyph Test"));
    EXPECT_EQ(list.last(), QStringLiteral("zzzz Glyph Test"));
}

TEST(FontTable, TwoFilesOfOneFamilyListItOnceUntilBothAreUnloaded)
{
    const QString regular = testFont("duo_glyph_test_regular.ttf");
    const QString bold = testFont("duo_glyph_test_bold.ttf");
    const qsizetype before = installedFamilies().size();
    load(regular);
    load(bold);
    notifyApplication();
    EXPECT_EQ(installedFamilies().size(), before + 1);
    EXPECT_EQ(installedFamilies().count(QStringLiteral("Duo Glyph Test")), 1);
    // The family comes from two files. Dropping it by name as soon as one of them goes would lose
    // it while the bold file is still loaded.
    unload(regular);
    notifyApplication();
    EXPECT_TRUE(listed(QStringLiteral("Duo Glyph Test")));
    unload(bold);
    notifyApplication();
    EXPECT_FALSE(listed(QStringLiteral("Duo Glyph Test")));
}

TEST(FontTable, FileOfAnInstalledFamilyLeavesTheListAsItWas)
{
    const QStringList before = installedFamilies();
    // This file calls its family DejaVu Sans, which is installed already. The load must count as
    // usual, yet the name must not appear twice, nor may it replace the installed entry.
    const QString path = testFont("dejavu_sans_clash.ttf");
    load(path);
    notifyApplication();
    EXPECT_EQ(loadCount(path), 1);
    EXPECT_EQ(installedFamilies(), before);
}

TEST(FontTable, BrokenFilesLoadNothingAndLeaveTheListAsItWas)
{
    const QStringList before = installedFamilies();
    const QString missing = test::workDir() + QStringLiteral("/missing.ttf");
    // Covers damaged contents, a path with no file, a folder and a null string; a failed load must
    // leave no count behind in any of them.
    for (const QString &path :
         {testFont("broken_empty.ttf"), testFont("broken_truncated.ttf"), testFont("broken_random.ttf"),
          testFont("broken_text.ttf"), missing, test::workDir(), QString()}) {
        load(path);
        // Sent for each path in turn, so a family wrongly taken from one file shows up under that
        // file's name in the failure text.
        notifyApplication();
        EXPECT_EQ(loadCount(path), 0) << path.toStdString();
        EXPECT_EQ(installedFamilies(), before) << path.toStdString();
        EXPECT_TRUE(familiesInFile(path).isEmpty()) << path.toStdString();
        // Nothing was loaded, so this must do nothing; the check after the loop would find a path
        // left over by either call.
        unload(path);
    }
    EXPECT_TRUE(loadedPaths().isEmpty());
}

TEST(FontTable, FamiliesInFileAreTheNamesFontconfigGivesEachFace)
{
    struct Case {
        const char *file;
        QStringList families;
    };
    // The lists are compared in order, so a collection must give its families in the order of its
    // faces, One before Two.
    const Case cases[] = {
        {"aaaa_glyph_test.ttf", {"AAAA Glyph Test"}},
        {"duo_glyph_test_bold.ttf", {"Duo Glyph Test"}},
        {"collection_glyph_test.ttc", {"Collection One Glyph Test", "Collection Two Glyph Test"}},
        {"symbol_glyph_test.ttf", {"Symbol Glyph Test"}},
        {"dejavu_sans_clash.ttf", {"DejaVu Sans"}},
        {"long_name_glyph_test.ttf", {"Glyph Test Family With A Very Long Name Indeed"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(familiesInFile(testFont(c.file)), c.families) << c.file;
}

// Large files are read another way than small ones; what is no regular
// file (a named pipe would block a plain read) has no families.
TEST(FontTable, FamiliesInFileOfLargeFilesAndOfWhatIsNoFile)
{
    // Zeros added at the end leave the font intact, because the offsets inside a font file count
    // from its start. The 9 MiB only make the file large, and the families must be the same as for
    // the small one.
    const QByteArray padding(9 * 1024 * 1024, '\0');
    for (const auto &[name, families] :
         {std::pair{"plain_alpha_glyph_test.ttf", QStringList{"Alpha Glyph Test"}},
          std::pair{"collection_glyph_test.ttc",
                    QStringList{"Collection One Glyph Test", "Collection Two Glyph Test"}}}) {
        const QString large = test::workDir() + QStringLiteral("/large-") + QString::fromLatin1(name);
        test::writeFile(large, test::readFile(testFont(name)) + padding);
        EXPECT_EQ(familiesInFile(large), families) << name;
    }
    const QString pipe = test::workDir() + QStringLiteral("/pipe.ttf");
    // Nobody writes to this pipe, so code that opened it for a plain read would hang the test here
    // rather than fail an expectation.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    EXPECT_TRUE(familiesInFile(pipe).isEmpty());
    EXPECT_TRUE(familiesInFile(test::workDir()).isEmpty());
}

TEST(FontTable, FamiliesInFileFollowAFileRewrittenInPlace)
{
    // Written over in place (same file, same size) and replaced by another
    // file: each time the answer is the file's present content.
    const QString path = test::workDir() + QStringLiteral("/rewritten.ttf");
    const auto readFont = [](const char *name) { return test::readFile(testFont(name)); };
    test::writeFile(path, readFont("plain_alpha_glyph_test.ttf"));
    EXPECT_EQ(familiesInFile(path), QStringList{"Alpha Glyph Test"});
    QByteArray damaged = readFont("plain_alpha_glyph_test.ttf");
    // Keeps the length and changes only the content, so an answer remembered by path and size
    // would still say Alpha Glyph Test.
    damaged.fill('\0');
    QFile inPlace(path);
    // ReadWrite opens the file without truncating it. WriteOnly alone would empty it first, and
    // the size would then change on the way.
    ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
    inPlace.write(damaged);
    inPlace.close();
    EXPECT_TRUE(familiesInFile(path).isEmpty());
    // Removing the file first makes the copy a new file under the old name, the second way in
    // which a path can change its content.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(files::copyNoReplace(testFont("plain_beta_glyph_test.ttf"), path), 0);
    EXPECT_EQ(familiesInFile(path), QStringList{"Beta Glyph Test"});
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_TRUE(familiesInFile(path).isEmpty());
}

TEST(FontTable, LoadedFamilyIsDrawableOnlyOnceMadeRenderable)
{
    const QString path = testFont("plain_delta_glyph_test.ttf");
    const QString family = QStringLiteral("Delta Glyph Test");
    load(path);
    notifyApplication();
    EXPECT_FALSE(qtKnows(family)) << "a load alone must not reach Qt";

    // Hands Qt the loaded file that holds this family. Drawing needs this step as well as the
    // load, since the notice above reached only the program's list.
    ensureRenderable(family);
    EXPECT_TRUE(isRenderable(path));
    EXPECT_TRUE(qtKnows(family));
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    // QFontInfo tells which family Qt really picked. For an unknown family it would name a
    // substitute, so equality proves that the loaded file is in use.
    EXPECT_EQ(QFontInfo(font).family(), family);
    ensureRenderable(family); // a second call adds nothing

    unload(path);
    notifyApplication();
    EXPECT_FALSE(isRenderable(path));
    EXPECT_FALSE(qtKnows(family));
}

TEST(FontTable, EnsureRenderableIgnoresFamiliesNoLoadedFileHolds)
{
    // No notice follows this load: ensureRenderable() goes by the loaded files, not by the
    // published list.
    load(testFont("plain_epsilon_glyph_test.ttf"));
    ensureRenderable(QStringLiteral("DejaVu Sans"));
    ensureRenderable(QStringLiteral("No Such Family"));
    EXPECT_FALSE(isRenderable(testFont("plain_epsilon_glyph_test.ttf")));
    ensureRenderable(QStringLiteral("epsilon glyph test")); // any case
    EXPECT_TRUE(isRenderable(testFont("plain_epsilon_glyph_test.ttf")));
}

TEST(FontTable, FilesPreparedBeforeTheirLoadAreDrawableAndLeaveQtUnlessLoaded)
{
    const QString kept = testFont("aaaa_glyph_test.ttf");
    const QString dropped = testFont("zzzz_glyph_test.ttf");
    const QString broken = testFont("broken_text.ttf");
    // One call mixes usable files with a broken one and a null path; the bad entries are passed
    // over and the good ones still reach Qt.
    prepareRenderable({kept, dropped, broken, QString()});
    EXPECT_TRUE(qtKnows(QStringLiteral("AAAA Glyph Test")));
    EXPECT_TRUE(qtKnows(QStringLiteral("zzzz Glyph Test")));
    EXPECT_EQ(loadCount(kept), 0) << "handing over to Qt is no load";
    EXPECT_TRUE(loadedPaths().isEmpty());
    EXPECT_FALSE(isRenderable(broken));

    load(kept);
    EXPECT_EQ(loadCount(kept), 1);
    // Drawable without a call to ensureRenderable(), because Qt was given the file before it was
    // loaded.
    EXPECT_TRUE(isRenderable(kept));
    // The notice settles what was prepared: the file with a count of 1 stays in Qt, the one with a
    // count of 0 is taken out again.
    notifyApplication();
    EXPECT_TRUE(listed(QStringLiteral("AAAA Glyph Test")));
    EXPECT_FALSE(listed(QStringLiteral("zzzz Glyph Test")));
    EXPECT_TRUE(qtKnows(QStringLiteral("AAAA Glyph Test")));
    EXPECT_FALSE(qtKnows(QStringLiteral("zzzz Glyph Test"))) << "a file never loaded leaves Qt at the notice";

    unload(kept);
    notifyApplication();
    EXPECT_FALSE(qtKnows(QStringLiteral("AAAA Glyph Test")));
}

TEST(FontTable, HeldQtChangesWaitForTheLastHoldToGo)
{
    const QString path = testFont("plain_beta_glyph_test.ttf");
    const QString family = QStringLiteral("Beta Glyph Test");
    load(path);
    ensureRenderable(family);
    ASSERT_TRUE(qtKnows(family));
    {
        // While any hold lives, a notice updates the program's list but puts off removing fonts
        // from Qt. Holds nest, so the end of the inner one must not release what the outer one
        // still keeps.
        const QtFontChangesHeld outer;
        {
            const QtFontChangesHeld inner;
            unload(path);
            notifyApplication();
            EXPECT_FALSE(listed(family)) << "the list follows the notice at once";
            EXPECT_TRUE(qtKnows(family)) << "still drawn by whatever is laid out";
        }
        EXPECT_TRUE(qtKnows(family)) << "an outer hold still lives";
    }
    // No notice was sent since the inner block, so it is the end of the outer hold itself that
    // carries out the waiting removal.
    EXPECT_FALSE(qtKnows(family));
    EXPECT_TRUE(loadedPaths().isEmpty());
}

TEST(FontTable, CopyReplacingADrawnFileStaysDrawable)
{
    const QString source = testFont("plain_gamma_glyph_test.ttf");
    const QString copy = test::workDir() + QStringLiteral("/plain_gamma_glyph_test.ttf");
    ASSERT_EQ(files::copyNoReplace(source, copy), 0);
    load(source);
    ensureRenderable(QStringLiteral("Gamma Glyph Test"));
    // No notice comes between this unload and the load of the copy, so Qt still draws the family
    // when the copy arrives. The copy is then handed to Qt by its load alone, and the notice can
    // drop the source without the family vanishing.
    unload(source);
    load(copy);
    EXPECT_TRUE(isRenderable(copy));
    notifyApplication();
    EXPECT_TRUE(qtKnows(QStringLiteral("Gamma Glyph Test")));

    // A file of a family nobody draws is not handed to Qt.
    load(testFont("plain_beta_glyph_test.ttf"));
    EXPECT_FALSE(isRenderable(testFont("plain_beta_glyph_test.ttf")));
}

TEST(FontTable, SymbolFontDrawsItsCodesThroughThePrivateUseArea)
{
    load(testFont("symbol_glyph_test.ttf"));
    ensureRenderable(QStringLiteral("Symbol Glyph Test"));
    QFont font(QStringLiteral("Symbol Glyph Test"));
    font.setStyleStrategy(QFont::NoFontMerging);
    const QFontMetrics metrics(font);
    // Symbol fonts place a code at 0xF000 plus its value: 0x41 becomes 0xF041 and 0xE9 becomes
    // 0xF0E9. The code 0x85 lies in the gap, so 0xF085 has no glyph. Merging is off, so that no
    // other font answers for this one.
    EXPECT_TRUE(metrics.inFontUcs4(0xF041));
    EXPECT_TRUE(metrics.inFontUcs4(0xF0E9));
    EXPECT_FALSE(metrics.inFontUcs4(0xF085)); // 0x7F-0x9F are left out on purpose
}

// fc-list run as a separate process, as any other application sees fonts.
QStringList fcListFamilies()
{
    QProcess fcList;
    fcList.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    // Gives up after 30 seconds with an empty list, so a stuck fc-list cannot hold up the tests
    // for good.
    if (!fcList.waitForFinished(30000))
        return {};
    return QString::fromUtf8(fcList.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(FontTable, FontCopiedIntoTheUserFontsFolderAndBroadcastIsSeenEverywhereAndGoneAfterDelete)
{
    const QString family = QStringLiteral("zzzz Glyph Test");
    const QString folder = userFontsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString installed = folder + QStringLiteral("/zzzz_glyph_test.ttf");
    ASSERT_EQ(files::copyNoReplace(testFont("zzzz_glyph_test.ttf"), installed), 0);

    // Ends only when fc-cache has written the cache, however long it sleeps.
    broadcast(folder);
    // Three views must agree after the broadcast: another process, this program's list and Qt's
    // database. The deletion below is checked against the same three.
    EXPECT_TRUE(fcListFamilies().contains(family));
    EXPECT_TRUE(listed(family));
    EXPECT_TRUE(qtKnows(family)) << "the program's widgets must be able to draw an installed font";

    ASSERT_EQ(files::deleteFile(installed), 0);
    broadcast();
    EXPECT_FALSE(fcListFamilies().contains(family));
    EXPECT_FALSE(listed(family));
    EXPECT_FALSE(qtKnows(family));
}

// Install and Uninstall read the new configuration on their worker and hand
// it to the window's thread: it must show the change as a re-read there does,
// and keep what this process loaded drawable.
TEST(FontTable, ConfigurationReadOnAnotherThreadSeesTheInstallAndKeepsLoadedFonts)
{
    const QString family = QStringLiteral("zzzz Glyph Test");
    load(testFont("plain_alpha_glyph_test.ttf"));
    ensureRenderable(QStringLiteral("Alpha Glyph Test"));
    const QString folder = userFontsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString installed = folder + QStringLiteral("/zzzz_glyph_test.ttf");
    ASSERT_EQ(files::copyNoReplace(testFont("zzzz_glyph_test.ttf"), installed), 0);

    const auto noticeReadElsewhere = [&folder] {
        fontconfig::LoadedConfiguration loaded;
        // The cache is refreshed before the configuration is read, so the read sees the folder's
        // new state.
        std::thread worker([&] {
            refreshCache(folder);
            loaded = fontconfig::LoadedConfiguration::read();
        });
        // After the join nothing else touches the configuration, so it can be moved into the
        // notice, which runs on the calling thread.
        worker.join();
        noticeFromElsewhere(std::move(loaded));
    };
    noticeReadElsewhere();
    EXPECT_TRUE(listed(family));
    EXPECT_TRUE(qtKnows(family));
    // This font was loaded by path and lies outside the user's fonts folder, so taking over a new
    // configuration must not lose it.
    EXPECT_TRUE(qtKnows(QStringLiteral("Alpha Glyph Test")));

    ASSERT_EQ(files::deleteFile(installed), 0);
    noticeReadElsewhere();
    EXPECT_FALSE(listed(family));
    EXPECT_FALSE(qtKnows(family));
    EXPECT_TRUE(qtKnows(QStringLiteral("Alpha Glyph Test")));
    unload(testFont("plain_alpha_glyph_test.ttf"));
}

QImage drawn(const QString &family, const QString &text)
{
    QImage image(200, 40, QImage::Format_RGB32);
    // A new QImage has undefined pixels; without the fill, two drawings of the same text could
    // compare as different.
    image.fill(Qt::white);
    QFont font(family);
    font.setPixelSize(24);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, text);
    return image;
}

TEST(FontTable, RenderableLoadDrawsTheSameAfterABroadcast)
{
    const QString family = QStringLiteral("Alpha Glyph Test");
    // Taken before the load, this shows what Qt draws when the family is missing. Without it,
    // equal images before and after the broadcast could both be the fallback.
    const QImage fallback = drawn(family, QStringLiteral("AB"));
    load(testFont("plain_alpha_glyph_test.ttf"));
    ensureRenderable(family);
    const QImage before = drawn(family, QStringLiteral("AB"));
    EXPECT_NE(before, fallback) << "the font's own glyphs must be drawn";
    broadcast();
    EXPECT_TRUE(qtKnows(family));
    EXPECT_TRUE(listed(family));
    EXPECT_EQ(drawn(family, QStringLiteral("AB")), before);
}

} // namespace
} // namespace gv::fonts
