#pragma once
// Rules of the font list and the favourites list, on plain string lists.
#include <QLocale>
#include <QString>
#include <QStringList>

namespace gv::table {

// The installed-family list as the font list shows it: without its first
// entry "Default" (any letter case).
QStringList withoutDefaultEntry(QStringList families);
// Position of the first entry equal to name without regard to case, or -1.
int indexOfIgnoringCase(const QStringList &list, const QString &name);
// In the alphabetical order of locale's language, without regard to case;
// names equal in that order keep theirs.
QStringList sortedAlphabetically(QStringList list, const QLocale &locale = QLocale());

} // namespace gv::table
