// Placeholder until the page writer is done.
#include "table/font_table_page.h"

namespace gv {

QByteArray fontTablePage(const QString &) { return {}; }
void writeAndOpenFontTable(const QString &) {}

} // namespace gv
