#pragma once
// The rules of the installed-family list: one entry per family regardless of
// case, sorted without regard to case. Pure functions over plain lists.
#include <QString>
#include <QStringList>

namespace gv::fonts {

// The order of the list: case-insensitive, ordinal.
bool familyLess(const QString &a, const QString &b);

// names sorted, each family once; the first spelling met of a family wins.
QStringList sortedUniqueFamilies(QStringList names);

// sortedUnique (a result of sortedUniqueFamilies) with extra families put in
// their sorted places; an extra family the list holds already (in any case)
// is not added. Costs one copy of the list, so a rebuild stays cheap.
QStringList mergeFamilies(const QStringList &sortedUnique, const QStringList &extra);

} // namespace gv::fonts
