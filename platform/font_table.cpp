// Placeholder so the windows link while the real font table is written.
#include "platform/font_table.h"

#include <QFontDatabase>

namespace gv::fonts {

void load(const QString &) {}
void unload(const QString &) {}
int loadCount(const QString &) { return 0; }
QStringList loadedPaths() { return {}; }
QStringList installedFamilies()
{
    QStringList list = QFontDatabase::families();
    list << QStringLiteral("Default");
    list.sort(Qt::CaseInsensitive);
    return list;
}
void notifyApplication() {}
void broadcast(const QString &) {}
QStringList familiesInFile(const QString &) { return {}; }

} // namespace gv::fonts
