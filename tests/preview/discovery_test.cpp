#include "preview/discovery.h"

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
        {"sorts last: found at the empty name", {"Default", "DejaVu Sans", "Liberation Mono", "zzzz"}, Outcome::Found,
         "zzzz"},
        {"two new families: the one sorting first", {"Coll One", "Coll Two", "Default", "DejaVu Sans", "Liberation Mono"},
         Outcome::Found, "Coll One"},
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
