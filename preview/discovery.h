#pragma once
// Finding a font file's family name by loading it for a moment and comparing
// the installed-family list before and after.
#include <QString>
#include <QStringList>
#include <functional>

namespace gv::preview {

struct Discovery {
    enum class Outcome {
        SameCount,    // the load added no family: installed already, or not a font
        Found,        // family holds the new family's name
        NoDifference, // counts differ but no position differs: neither listed nor reported
    };
    Outcome outcome = Outcome::SameCount;
    QString family;
};

// Compares the two snapshots position by position. before gets one empty name
// appended first, so a family sorting after every installed one is found at
// that empty name. Names compare exactly, with case; the first difference
// wins. beforeEachComparison runs before every comparison (pending messages).
Discovery compareSnapshots(QStringList before, const QStringList &after,
                           const std::function<void()> &beforeEachComparison = {});

// Loads path, tells the application, compares the family lists and unloads
// path again, telling the application once more.
Discovery discoverFamily(const QString &path, const std::function<void()> &processPending = {});

// The message-pane line for a file whose load changed nothing.
QString alreadyInstalledMessage(const QString &path);

} // namespace gv::preview
