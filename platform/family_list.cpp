/*
 * Sorts and searches by one case-insensitive comparison, so spellings that differ only in case sit
 * together and count as one family.
 */
#include "platform/family_list.h"

#include <algorithm>

namespace gv::fonts {

bool familyLess(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }

QStringList sortedUniqueFamilies(QStringList names)
{
    // Stable, so such spellings keep their input order and unique keeps the earliest: Arial, Zapf,
    // ARIAL becomes Arial, Zapf.
    std::stable_sort(names.begin(), names.end(), familyLess);
    const auto same = [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) == 0;
    };
    names.erase(std::unique(names.begin(), names.end(), same), names.end());
    return names;
}

QStringList mergeFamilies(const QStringList &sortedUnique, const QStringList &extra)
{
    QStringList result = sortedUnique;
    for (const QString &family : extra) {
        // Searches the growing result, which each insert keeps sorted, so a family repeated within
        // extra is added once.
        const auto at = std::lower_bound(result.begin(), result.end(), family, familyLess);
        if (at != result.end() && QString::compare(*at, family, Qt::CaseInsensitive) == 0)
            continue;
        result.insert(at, family);
    }
    return result;
}

} // namespace gv::fonts
