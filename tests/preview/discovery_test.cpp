/*
 * Tests how a font file is matched to the family name it brings. The first tests give
 * compareSnapshots two plain lists of names and check which difference it reports; the later ones
 * give discoverFamily whole, cut-off, missing and unreadable files. The last test sets two ways
 * side by side: discoveryByLoading loads the file and compares the family lists from before and
 * after, and discoverFamily must reach the same outcome, family and reason. Loaded fonts are state
 * shared by the whole process, so each case there unloads what it loaded and notifies the
 * application before the next begins.
 */
#include "preview/discovery.h"

#include "platform/font_table.h"
#include "tests/preview/preview_fixture.h"
#include "tests/support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace gv::preview;
using Outcome = Discovery::Outcome;

TEST(Discovery, FirstDifferenceAfterAppendingAnEmptyNameWins)
{
    // Both lists are sorted, since they are compared position by position. With "zzzz" added,
    // positions 0 to 2 match and position 3 sets "zzzz" against the empty name appended to this
    // list.
    const QStringList installed{"Default", "DejaVu Sans", "Liberation Mono"};
    const struct {
        const char *what;
        QStringList after;
        Outcome outcome;
        const char *family;
    } cases[] = {
        {"sorts first", {"AAAA", "Default", "DejaVu Sans", "Liberation Mono"}, Outcome::Found, "AAAA"},
        {"sorts between", {"Default", "DejaVu Sans", "Duo", "Liberation Mono"}, Outcome::Found, "Duo"},
        {"sorts last: found at the empty name",
         {"Default", "DejaVu Sans", "Liberation Mono", "zzzz"},
         Outcome::Found,
         "zzzz"},
        {"two new families: the one sorting first",
         {"Coll One", "Coll Two", "Default", "DejaVu Sans", "Liberation Mono"},
         Outcome::Found,
         "Coll One"},
        {"nothing added", installed, Outcome::SameCount, ""},
        // Only the case differs: exact comparison sees the difference there.
        {"case-sensitive", {"default", "DejaVu Sans", "Liberation Mono", "x"}, Outcome::Found, "default"},
    };
    for (const auto &c : cases) {
        // Counts are looked at before names. The last case therefore carries an extra "x": four
        // names against three get past the equal-count answer, and position 0 then differs as
        // "Default" against "default".
        const Discovery d = compareSnapshots(installed, c.after);
        EXPECT_EQ(d.outcome, c.outcome) << c.what;
        EXPECT_EQ(d.family, QString::fromUtf8(c.family)) << c.what;
    }
}

TEST(Discovery, CountsDifferButNoPositionDiffersGivesNothing)
{
    // A list that lost its last name: the appended empty name equals nothing
    // the after-snapshot holds, and every position matches.
    const Discovery d = compareSnapshots({"A", "B", "C"}, {"A", "B"});
    // Three names against two is not SameCount, so names are compared, but the shorter list ends
    // after A and B match. A family that went away is not reported as one found.
    EXPECT_EQ(d.outcome, Outcome::NoDifference);
    EXPECT_TRUE(d.family.isEmpty());
}

TEST(Discovery, PendingMessagesRunBeforeEveryComparison)
{
    // The callback runs once for each position compared, the differing one included, so the number
    // of calls tells how far the comparison went.
    int calls = 0;
    const auto count = [&calls] { ++calls; };
    compareSnapshots({"A", "B", "C"}, {"A", "B", "Bb", "C"}, count);
    EXPECT_EQ(calls, 3); // A, B, then the difference at Bb
    calls = 0;
    // A and B match, and Z meets the appended empty name: that last position counts as a call too.
    compareSnapshots({"A", "B"}, {"A", "B", "Z"}, count);
    EXPECT_EQ(calls, 3);
    calls = 0;
    compareSnapshots({"A"}, {"A"}, count);
    EXPECT_EQ(calls, 0); // equal counts: no comparison at all
}

TEST(Discovery, MessageNamesTheFileWithoutItsFolder)
{
    EXPECT_EQ(alreadyInstalledMessage("/tmp/f/dejavu_sans_clash.ttf"),
              "Font \"dejavu_sans_clash.ttf\" may be already installed.");
}

TEST(Discovery, ACutOffFontIsNoFamilyAndSaysItIsNoFont)
{
    // fontconfig names a face whose names it cannot read after its file; the
    // first 2,000 bytes of a font are such a face.
    struct Case {
        const char *what;
        QString path;
        Outcome outcome;
    };
    // Copies the first 2,000 bytes of a font into the work folder under a new name; the font
    // itself is just read.
    const auto cutOff = [](const QString &font, const QString &name) {
        const QString cut = gv::test::workDir() + "/" + name;
        gv::test::writeFile(cut, gv::test::readFile(font).left(2000));
        return cut;
    };
    const QString whole = gv::test::testFont("plain_alpha_glyph_test.ttf");
    const QString cut = cutOff(whole, "cut_alpha.ttf");
    QList<Case> cases{
        {"the whole font", whole, Outcome::Found},
        {"its first 2,000 bytes (glyphs there, names not)", cut, Outcome::Unusable},
    };
    // A system font that may not be installed: without it the test runs with the two cases above.
    const QString dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (QFile::exists(dejaVu))
        cases.append({"the first 2,000 bytes of a real font", cutOff(dejaVu, "cut_dejavu.ttf"), Outcome::Unusable});
    for (const auto &c : cases) {
        EXPECT_EQ(discoverFamily(c.path).outcome, c.outcome) << c.what;
        // The file's own family list must agree with the outcome: empty for an Unusable file, at
        // least one name for a Found one.
        EXPECT_EQ(gv::fonts::familiesInFile(c.path).isEmpty(), c.outcome == Outcome::Unusable) << c.what;
    }

    gv::test::PreviewSeams seams;
    // The cut file comes first, so this also shows that a refused file does not keep the next one
    // from opening.
    gv::preview::PreviewWindow *prev = gv::test::openFonts(seams, {cut, whole});
    ASSERT_EQ(prev->openedFonts().size(), 1);
    EXPECT_EQ(prev->openedFonts()[0].path, whole);
    EXPECT_EQ(gv::test::messageLines(prev),
              QStringList{unusableMessage(cut, QStringLiteral("it is not a font file that can be read"))});
}

namespace {

// What Open did before it read each file once: the file loaded for a moment,
// the installed-family lists before and after compared, and the file's faces
// looked up when no family was new.
Discovery discoveryByLoading(const QString &path)
{
    // The two lists enclose the load, so a name that is in the second alone came from this file.
    const QStringList before = gv::fonts::installedFamilies();
    gv::fonts::load(path);
    gv::fonts::notifyApplication();
    const QStringList after = gv::fonts::installedFamilies();
    Discovery result = compareSnapshots(before, after);
    // Unloaded before the first return, so no way out leaves this load behind, and before
    // facesNotInstalled, which should not meet the file's own faces among the installed ones.
    gv::fonts::unload(path);
    gv::fonts::notifyApplication();
    // An equal count says just that no family name was added. The file may be unreadable, or its
    // family may be known already; the steps below tell these apart.
    if (result.outcome != Outcome::SameCount)
        return result;
    // Asked before the family list, so that a more exact reason wins over the general text below.
    if (const QString reason = unreadableReason(path); !reason.isEmpty())
        return {Outcome::Unusable, {}, {}, {}, reason};
    if (gv::fonts::familiesInFile(path).isEmpty())
        return {Outcome::Unusable, {}, {}, {}, QStringLiteral("it is not a font file that can be read")};
    QList<gv::fonts::fontconfig::FaceName> missing = gv::fonts::facesNotInstalled(path);
    // Faces of a family named Default, in any case of letters, do not count as missing.
    missing.removeIf([](const gv::fonts::fontconfig::FaceName &face) {
        return face.family.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0;
    });
    // Reached when the family name is known but a face is not, as when a bold file follows the
    // regular one of the same family.
    if (!missing.isEmpty())
        return {Outcome::Found, missing.first().family, {}, {}, {}};
    return result;
}

} // namespace

TEST(Discovery, TheLookupInTheFamilyListAnswersAsLoadingTheFileDid)
{
    using gv::test::testFont;
    struct Case {
        const char *what;
        QStringList loaded; // opened already
        QString path;
    };
    const QString workDir = gv::test::workDir();
    gv::test::writeFile(workDir + "/no_font.ttf", "not a font");
    const QList<Case> cases{
        {"a new family", {}, testFont("plain_alpha_glyph_test.ttf")},
        {"a family sorting before every other", {}, testFont("aaaa_glyph_test.ttf")},
        {"a family sorting after every other", {}, testFont("zzzz_glyph_test.ttf")},
        {"an installed family's name", {}, testFont("dejavu_sans_clash.ttf")},
        {"a collection of several families", {}, testFont("collection_glyph_test.ttc")},
        {"the same file opened already",
         {testFont("plain_alpha_glyph_test.ttf")},
         testFont("plain_alpha_glyph_test.ttf")},
        {"another file of a family opened already",
         {testFont("plain_beta_glyph_test.ttf")},
         testFont("plain_beta_glyph_test.ttf")},
        {"a style missing from an opened family",
         {testFont("duo_glyph_test_regular.ttf")},
         testFont("duo_glyph_test_bold.ttf")},
        {"a family among opened ones",
         {testFont("aaaa_glyph_test.ttf"), testFont("zzzz_glyph_test.ttf")},
         testFont("plain_gamma_glyph_test.ttf")},
        {"a symbol font", {}, testFont("symbol_glyph_test.ttf")},
        {"an empty file", {}, testFont("broken_empty.ttf")},
        {"a cut-off file", {}, testFont("broken_truncated.ttf")},
        {"text", {}, workDir + "/no_font.ttf"},
        {"a missing file", {}, workDir + "/missing.ttf"},
        {"a folder", {}, workDir},
    };
    for (const Case &c : cases) {
        for (const QString &path : c.loaded)
            gv::fonts::load(path);
        gv::fonts::notifyApplication();
        // Here "before" is the answer got by loading and "now" the answer of the lookup. The load
        // is already undone when discoverFamily runs, so both start from the same fonts.
        const Discovery before = discoveryByLoading(c.path);
        const Discovery now = discoverFamily(c.path);
        EXPECT_EQ(now.outcome, before.outcome) << c.what;
        EXPECT_EQ(now.family, before.family) << c.what;
        EXPECT_EQ(now.reason, before.reason) << c.what;
        if (now.outcome == Outcome::Found) {
            // The results discoveryByLoading builds itself have no style, so the style is checked
            // against the file instead.
            EXPECT_EQ(now.style, gv::fonts::styleInFile(c.path)) << c.what;
        }
        // Undone for each case, or a family opened for one would count as installed in the next.
        for (const QString &path : c.loaded)
            gv::fonts::unload(path);
        gv::fonts::notifyApplication();
    }
}
