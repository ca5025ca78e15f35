#pragma once
// One opened font as the documents list it.
#include <QString>

namespace gv::documents {

// The family the system lists a font under, its file path, and the style
// name of the file's face ("Regular", "Bold"...; empty when unknown).
struct FontEntry {
    QString family;
    QString path;
    QString style = {};
    // The copy Glyph Vane installed earlier that holds this file's bytes;
    // empty for a font not installed by it.
    QString installedAs = {};
    // For a font extracted from an archive: the archive's path and the path
    // inside it, shown instead of path (the extracted file); and the licence
    // file extracted from beside it, if any.
    QString displayPath = {};
    QString licenceFile = {};

    // The path the preview's file line shows.
    const QString &shownPath() const { return displayPath.isEmpty() ? path : displayPath; }
};

} // namespace gv::documents
