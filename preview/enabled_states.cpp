/*
 * Holds one row of changes for each moment of an operation and applies a row to the current
 * enabled states. changesAt picks the row and applyChanges copies the states, overwriting just the
 * columns the row sets. A row therefore depends on the ones applied before it: a start row turns
 * controls off, and a later end or stopped row has to turn them on again.
 */
#include "preview/enabled_states.h"

namespace gv::preview {
namespace {

constexpr Change _ = Change::Keep;
constexpr Change on = Change::On;
constexpr Change off = Change::Off;

// Columns: Open Fonts, Install Virtually, Remove Fonts, Install Fonts,
// Uninstall Fonts, "Glyph Vane", save button, font list, install-folder box.
constexpr ChangeRow kCreation{on, on, off, off, off, on, off, off, on};
constexpr ChangeRow kOpenFontsChosen{off, off, _, _, _, off, on, _, _};
constexpr ChangeRow kOpenFontsFirstListed{_, _, _, _, _, _, _, on, _};
constexpr ChangeRow kOpenFontsEndEmpty{on, _, _, _, _, on, _, _, _};
constexpr ChangeRow kOpenFontsEndWithEntries{_, _, on, on, _, _, _, on, _};
constexpr ChangeRow kOpenFontsFoundInstalled{_, _, _, _, on, _, _, _, _};
constexpr ChangeRow kRemoveStart{_, _, off, off, _, _, off, _, _};
constexpr ChangeRow kRemoveEnd{on, _, _, _, _, on, _, off, _};
constexpr ChangeRow kDeleteEmptied{on, _, off, off, _, on, _, off, _};
constexpr ChangeRow kInstallStart{_, _, off, off, _, _, _, _, _};
// After creation just this row and kUninstallEnd touch the install-folder box: off once fonts are
// installed, on again when they are uninstalled.
constexpr ChangeRow kInstallEnd{_, _, on, off, on, _, _, _, off};
// Turns on exactly the two buttons kInstallStart turned off.
constexpr ChangeRow kInstallStopped{_, _, on, on, _, _, _, _, _};
constexpr ChangeRow kUninstallStart{_, _, off, _, off, _, _, _, _};
constexpr ChangeRow kUninstallEnd{_, _, _, on, _, _, _, _, on};
constexpr ChangeRow kUninstallStopped{_, _, on, _, on, _, _, _, _};

} // namespace

const ChangeRow &changesAt(StateChange when)
{
    switch (when) {
    case StateChange::Creation: return kCreation;
    case StateChange::OpenFontsChosen: return kOpenFontsChosen;
    case StateChange::OpenFontsFirstListed: return kOpenFontsFirstListed;
    case StateChange::OpenFontsEndEmpty: return kOpenFontsEndEmpty;
    case StateChange::OpenFontsEndWithEntries: return kOpenFontsEndWithEntries;
    case StateChange::OpenFontsFoundInstalled: return kOpenFontsFoundInstalled;
    case StateChange::RemoveStart: return kRemoveStart;
    case StateChange::RemoveEnd: return kRemoveEnd;
    case StateChange::DeleteEmptied: return kDeleteEmptied;
    case StateChange::InstallStart: return kInstallStart;
    case StateChange::InstallEnd: return kInstallEnd;
    case StateChange::InstallStopped: return kInstallStopped;
    case StateChange::UninstallStart: return kUninstallStart;
    case StateChange::UninstallEnd: return kUninstallEnd;
    case StateChange::UninstallStopped: return kUninstallStopped;
    }
    // Reached only by a value that is no enumerator. The switch has no default, so compilers can
    // warn when a new moment lacks its case.
    return kCreation;
}

EnabledStates applyChanges(EnabledStates states, StateChange when)
{
    const ChangeRow &row = changesAt(when);
    for (std::size_t i = 0; i < kControlCount; ++i) {
        // Keep leaves the old state: kUninstallStart changes just columns 2 and 4, counted from 0.
        if (row[i] != Change::Keep)
            states[i] = row[i] == Change::On;
    }
    return states;
}

} // namespace gv::preview
