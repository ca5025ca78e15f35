#pragma once
// Families the windows were designed with but a machine may lack ("MS Sans
// Serif", "Verdana"). Qt searches fallbacks for a missing family whenever
// text in it is measured, which grows with the installed faces; resolving
// the family once, through fontconfig, spares every widget that search.
#include <QFont>
#include <QString>
#include <QStringList>

namespace gv::fonts {

// named itself when matchFamilies (the names of the face fontconfig matches
// named to) holds it in any case, so an installed family stays; otherwise the
// match's first name; named when there is no match at all.
QString substituteFamily(const QString &named, const QStringList &matchFamilies);

// The family to draw named with: substituteFamily over fontconfig's match,
// asked once per name for the life of the process (GUI thread only).
QString drawableFamily(const QString &named);

// The family both windows' controls are designed with.
inline const QString kDesignFamily = QStringLiteral("MS Sans Serif");
// kDesignFamily (or the machine's substitute for it) with a character height
// in pixels.
QFont designFont(int pixels, bool bold = false);

} // namespace gv::fonts
