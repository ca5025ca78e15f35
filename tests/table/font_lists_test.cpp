/*
 * Checks three helpers on plain string lists, without a window: removing the default entry,
 * finding a name and sorting by locale. Removal and search compare whole names without regard to
 * case.
 */
#include "table/font_lists.h"

#include <gtest/gtest.h>

using namespace gv::table;

// The first match goes and a later one stays: "Default", "default" leaves "default".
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
    // "VERDANA" matches entries 1 and 2, and the lower index wins. A trailing space counts, so
    // "Arial " isn't found.
    const QStringList list{"Arial", "verdana", "Verdana"};
    EXPECT_EQ(gv::table::indexOfIgnoringCase(list, "VERDANA"), 1);
    EXPECT_EQ(gv::table::indexOfIgnoringCase(list, "arial"), 0);
    EXPECT_EQ(gv::table::indexOfIgnoringCase(list, "Arial "), -1);
    EXPECT_EQ(gv::table::indexOfIgnoringCase({}, "Arial"), -1);
}

TEST(FontLists, SortsInTheLocalesAlphabetWithoutRegardToCase)
{
    // Names that differ only in case come out in their input order in these rows. ru_RU puts
    // Cyrillic before Latin, en_US the other way round.
    const struct {
        const char *locale;
        QStringList in, out;
    } cases[] = {
        {"en_US", {"zeta", "Beta", "alpha", "ALPHA", "Gamma"}, {"alpha", "ALPHA", "Beta", "Gamma", "zeta"}},
        {"en_US", {"zeta", "École", "Ecru", "echo"}, {"echo", "École", "Ecru", "zeta"}},
        {"en_US", {"Жук", "zeta", "Арфа"}, {"zeta", "Арфа", "Жук"}},
        {"ru_RU", {"zeta", "Жук", "École", "арфа", "Арфа"}, {"арфа", "Арфа", "Жук", "École", "zeta"}},
        // Ö is a letter after z in Swedish, an O in German.
        {"sv_SE", {"Öl", "zeta", "Ober"}, {"Ober", "zeta", "Öl"}},
        {"de_DE", {"Öl", "zeta", "Ober", "Pasta"}, {"Ober", "Öl", "Pasta", "zeta"}},
        {"en_US", {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(gv::table::sortedAlphabetically(c.in, QLocale(QLatin1String(c.locale))), c.out)
            << c.locale << ": " << c.in.join(',').toStdString();
}
