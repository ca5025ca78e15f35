/*
 * Filters, searches and sorts lists of font names without regard to letter case; the changing
 * functions work on copies.
 */
#include "table/font_lists.h"

#include <QCollator>
#include <algorithm>

namespace gv::table {

QStringList withoutDefaultEntry(QStringList families)
{
    const int i = indexOfIgnoringCase(families, QStringLiteral("Default"));
    // Takes out the first match only, wherever it stands; a second one would stay.
    if (i >= 0)
        families.removeAt(i);
    return families;
}

int indexOfIgnoringCase(const QStringList &list, const QString &name)
{
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList sortedAlphabetically(QStringList list, const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(), collator);
    return list;
}

} // namespace gv::table
