#pragma once
// The user's base folders as the XDG base directory rules name them. A
// variable that is unset, empty or relative is ignored, as those rules ask.
#include <QString>

namespace gv {

// $XDG_DATA_HOME, else ~/.local/share.
QString userDataFolder();
// $XDG_CONFIG_HOME, else ~/.config.
QString userConfigFolder();
// $XDG_CACHE_HOME, else ~/.cache.
QString userCacheFolder();
// The user's fonts folder, which fontconfig reads: userDataFolder()/fonts.
QString userFontsFolder();

} // namespace gv
