#pragma once
// Finding the family a font file adds: its families, from one reading of the
// file, put into the installed-family list, and the two lists compared.
#include "platform/font_table.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace gv::preview {

struct Discovery {
    enum class Outcome {
        SameCount,    // every face of the file is installed or opened already
        Found,        // family holds the new family's name, or the family of a style not installed
        NoDifference, // counts differ but no position differs: neither listed nor reported
        Installed,    // installed by Glyph Vane: a recorded copy, or a file of its bytes
        Unusable,     // no font that can be read; reason says why
    };
    Outcome outcome = Outcome::SameCount;
    QString family;
    QString style;       // Found, Installed: the style of the file's first face
    QString installedAs; // Installed: the recorded copy
    QString reason;      // Unusable: why, as a message's end
};

// Compares the two snapshots position by position. before gets one empty name
// appended first, so a family sorting after every installed one is found at
// that empty name. Names compare exactly, with case; the first difference
// wins. beforeEachComparison runs before every comparison.
Discovery compareSnapshots(QStringList before, const QStringList &after,
                           const std::function<void()> &beforeEachComparison = {});

// Compares the installed-family list with the same list holding file's
// families too (as if path were loaded). A file whose families are all there
// is still new when one of its faces (family and style) is not: the missing
// styles of an installed family can be installed. Reads nothing of the font
// table, so Open runs it on its worker; a file of installed faces has its
// bytes compared with the install records.
Discovery discoverFamily(const QString &path, const fonts::fontconfig::FileFaces &file,
                         const fonts::InstalledFaces &installed);
// The same for path against what is installed and loaded now (the window's thread).
Discovery discoverFamily(const QString &path);

// Why a file cannot be read as a font at all (missing, unreadable, not a
// regular file), as a message's end; empty when it can be read.
QString unreadableReason(const QString &path);

// The message-pane line for each outcome that lists nothing.
QString alreadyInstalledMessage(const QString &path);
QString unusableMessage(const QString &path, const QString &reason);
QString installedByGlyphVaneMessage(const QString &path, const QString &installedAs);

} // namespace gv::preview
