#include "table/font_lists.h"

#include <algorithm>

namespace gv::table {

QStringList withoutDefaultEntry(QStringList families)
{
    const int i = indexOfIgnoringCase(families, QStringLiteral("Default"));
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

QStringList sortedIgnoringCase(QStringList list)
{
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    return list;
}

} // namespace gv::table
