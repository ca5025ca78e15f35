// Placeholder until the save command is done.
#include "preview/save_preview.h"

namespace gv {

void PreviewSaver::run(QWidget *, QTextEdit *) {}

} // namespace gv
