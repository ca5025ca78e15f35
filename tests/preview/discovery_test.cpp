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
    EXPECT_EQ(d.outcome, Outcome::NoDifference);
    EXPECT_TRUE(d.family.isEmpty());
}

TEST(Discovery, PendingMessagesRunBeforeEveryComparison)
{
    int calls = 0;
    const auto count = [&calls] { ++calls; };
    compareSnapshots({"A", "B", "C"}, {"A", "B", "Bb", "C"}, count);
    EXPECT_EQ(calls, 3); // A, B, then the difference at Bb
    calls = 0;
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
    const QString dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    if (QFile::exists(dejaVu))
        cases.append({"the first 2,000 bytes of a real font", cutOff(dejaVu, "cut_dejavu.ttf"), Outcome::Unusable});
    for (const auto &c : cases) {
        EXPECT_EQ(discoverFamily(c.path).outcome, c.outcome) << c.what;
        EXPECT_EQ(gv::fonts::familiesInFile(c.path).isEmpty(), c.outcome == Outcome::Unusable) << c.what;
    }

    gv::test::PreviewSeams seams;
    gv::preview::PreviewWindow *prev = gv::test::openFonts(seams, {cut, whole});
    ASSERT_EQ(prev->openedFonts().size(), 1);
    EXPECT_EQ(prev->openedFonts()[0].path, whole);
    EXPECT_EQ(gv::test::messageLines(prev),
              QStringList{unusableMessage(cut, QStringLiteral("it is not a font file that can be read"))});
}
