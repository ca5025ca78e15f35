/*
 * Picks a family to draw with when the named one may be absent, keeping each answer so that
 * fontconfig is asked once per name.
 */
#include "platform/font_substitutes.h"

#include "platform/fontconfig_fonts.h"

#include <QHash>

namespace gv::fonts {

QString substituteFamily(const QString &named, const QStringList &matchFamilies)
{
    if (matchFamilies.isEmpty() || matchFamilies.contains(named, Qt::CaseInsensitive))
        return named;
    return matchFamilies.first();
}

QString drawableFamily(const QString &named)
{
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(named);
    // Entries are not dropped later, so a family installed after its first lookup keeps its
    // substitute.
    if (it == resolved.cend())
        it = resolved.insert(named, substituteFamily(named, fontconfig::bestMatchFamilies(named)));
    return *it;
}

QFont designFont(int pixels, bool bold)
{
    QFont font(drawableFamily(kDesignFamily));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace gv::fonts
