// Placeholder so the windows link while the real shell services are written.
#include "platform/shell.h"

#include "platform/seams.h"

namespace gv::shell {

void open(const QString &target) { seams().shellOpen(target); }
void startCommandLine(const QString &) {}
bool findDesktopWindow() { return false; }
QString chooseFolder(QWidget *parent, const QString &title) { return seams().chooseFolder(parent, title); }

} // namespace gv::shell
