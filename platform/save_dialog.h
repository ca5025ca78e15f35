#pragma once
// The real save dialog, which seams().saveFile runs unless a test answers it.
#include "platform/seams.h"

#include <QString>
#include <QStringList>

namespace gv {

// A filter written as "name|pattern|name|pattern" (one string, as the
// settings and kSaveDialogFilter keep it) as Qt's name filters ("name (pattern)").
QStringList nameFiltersFromPairs(const QString &pairs);

// The real dialog: asks before replacing a file, refuses a folder that does
// not exist, shows hidden files, leaves the working directory alone.
SaveDialogAnswer runSaveFileDialog(QWidget *parent, const SaveDialogRequest &request);

} // namespace gv
