// The installed-family list's order and de-duplication rules.
#include "platform/family_list.h"

#include <gtest/gtest.h>

namespace gv::fonts {
namespace {

TEST(FamilyList, SortsWithoutRegardToCaseAndKeepsTheFirstSpellingOfEachFamily)
{
    // Each repeated family differs only in case, and the spelling that comes first wins: "alpha"
    // over "ALPHA", "Beta" over "beta", "Default" over "default", so eight names become five.
    const QStringList names{"zeta", "Default", "alpha", "Beta", "ALPHA", "beta", "Alpha Two", "default"};
    EXPECT_EQ(sortedUniqueFamilies(names), (QStringList{"alpha", "Alpha Two", "Beta", "Default", "zeta"}));
}

TEST(FamilyList, EmptyAndSingleLists)
{
    EXPECT_TRUE(sortedUniqueFamilies({}).isEmpty());
    EXPECT_EQ(sortedUniqueFamilies({"Only"}), QStringList{"Only"});
}

TEST(FamilyList, MergePutsNewFamiliesInTheirSortedPlaces)
{
    // Must itself be sorted and free of duplicates, since two rows expect it back unchanged.
    const QStringList installed{"Default", "DejaVu Sans", "OpenSymbol"};
    struct Case {
        QStringList extra;
        QStringList expected;
    };
    const Case cases[] = {
        {{}, installed},
        {{"AAAA Glyph Test"}, {"AAAA Glyph Test", "Default", "DejaVu Sans", "OpenSymbol"}},
        {{"zzzz Glyph Test"}, {"Default", "DejaVu Sans", "OpenSymbol", "zzzz Glyph Test"}},
        {{"Duo"}, {"Default", "DejaVu Sans", "Duo", "OpenSymbol"}},
        // Installed already, in another case: not a second entry.
        {{"dejavu sans"}, installed},
        {{"Mid", "AAAA", "zzzz"}, {"AAAA", "Default", "DejaVu Sans", "Mid", "OpenSymbol", "zzzz"}},
    };
    // The extras are sorted before the merge, so {"Mid", "AAAA", "zzzz"} goes in as AAAA, Mid,
    // zzzz.
    for (const Case &c : cases)
        EXPECT_EQ(mergeFamilies(installed, sortedUniqueFamilies(c.extra)), c.expected)
            << c.extra.join(u',').toStdString();
}

// Here the second list goes in unsorted, so the merge must order it even when there is nothing to
// merge it with.
TEST(FamilyList, MergeIntoEmptyList) { EXPECT_EQ(mergeFamilies({}, {"b", "a"}), (QStringList{"a", "b"})); }

} // namespace
} // namespace gv::fonts
