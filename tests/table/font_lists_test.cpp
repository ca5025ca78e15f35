#include "table/font_lists.h"

#include <gtest/gtest.h>

using namespace gv::table;

TEST(FontLists, DefaultEntryIsRemovedOnce)
{
    const struct {
        QStringList in, out;
    } cases[] = {
        {{"Arial", "Default", "Verdana"}, {"Arial", "Verdana"}},
        {{"Arial", "DEFAULT"}, {"Arial"}},
        {{"Arial", "Verdana"}, {"Arial", "Verdana"}},
        {{"Default", "default"}, {"default"}},
        {{"Default Sans"}, {"Default Sans"}},
        {{}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gv::table::withoutDefaultEntry(c.in), c.out) << c.in.join(',').toStdString();
}

TEST(FontLists, FindsTheFirstMatchWithoutRegardToCase)
{
    const QStringList list{"Arial", "verdana", "Verdana"};
    EXPECT_EQ(gv::table::indexOfIgnoringCase(list, "VERDANA"), 1);
    EXPECT_EQ(gv::table::indexOfIgnoringCase(list, "arial"), 0);
    EXPECT_EQ(gv::table::indexOfIgnoringCase(list, "Arial "), -1);
    EXPECT_EQ(gv::table::indexOfIgnoringCase({}, "Arial"), -1);
}

TEST(FontLists, SortsWithoutRegardToCaseKeepingEqualNamesInOrder)
{
    EXPECT_EQ(gv::table::sortedIgnoringCase({"zeta", "Beta", "alpha", "ALPHA", "Gamma"}),
              (QStringList{"alpha", "ALPHA", "Beta", "Gamma", "zeta"}));
}
