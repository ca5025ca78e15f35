#pragma once
// Which of the preview window's controls each operation enables or disables.
// The table is the one place these rules live; the window applies its rows.
#include <array>
#include <cstddef>

namespace gv::preview {

// The controls whose enabled state the operations change, in table order.
enum class Control : std::size_t {
    OpenFonts,
    InstallVirtually,
    RemoveFonts,
    InstallFonts,
    UninstallFonts,
    GlyphVane,
    SaveButton,
    FontList,
    InstallFolderBox,
};
inline constexpr std::size_t kControlCount = 9;

// The moments at which an operation changes enabled states.
enum class StateChange {
    Creation,
    OpenFontsChosen,      // files were chosen in the open dialog
    OpenFontsFirstListed, // the first entry joins the font list
    OpenFontsEndEmpty,    // nothing was listed
    OpenFontsEndWithEntries,
    OpenFontsFoundInstalled, // an entry is a font Glyph Vane installed earlier
    RemoveStart,             // Remove Fonts and Clear List
    RemoveEnd,
    DeleteEmptied, // Delete Font removed the last entry
    InstallStart,
    InstallEnd,
    InstallStopped, // a failure ended Install before any file was installed
    UninstallStart,
    UninstallEnd,     // before the Remove Fonts it runs
    UninstallStopped, // a failure ended Uninstall: the rest stays installed
};

enum class Change : unsigned char { Keep, On, Off };
using ChangeRow = std::array<Change, kControlCount>;
using EnabledStates = std::array<bool, kControlCount>;

const ChangeRow &changesAt(StateChange when);

// states after the row of when is applied to them.
EnabledStates applyChanges(EnabledStates states, StateChange when);

constexpr std::size_t index(Control c) { return static_cast<std::size_t>(c); }

} // namespace gv::preview
