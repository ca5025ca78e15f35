#pragma once
// The names of the files the program keeps in its working directory.
#include <QString>

namespace gv {

inline const QString kSettingsFileName = QStringLiteral("./GlyphVane.conf");
inline const QString kFavouritesFileName = QStringLiteral("FavFonts.qgv");
inline const QString kFoldersFileName = QStringLiteral("Folders.qgv");

inline const QString kYes = QStringLiteral("Yes");

} // namespace gv
