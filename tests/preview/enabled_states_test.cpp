/*
 * Tests which controls each step of opening, installing, removing and uninstalling fonts turns on
 * or off. The first test writes each step's row as words, which parseRow turns into a ChangeRow;
 * expected then applies the row without applyChanges, so the table and its application are checked
 * separately. The other two tests feed each state into the next applyChanges call, from Creation
 * on, and watch single controls through a session.
 */
#include "preview/enabled_states.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

using namespace gv::preview;

namespace {

// One row as words over the nine columns: Open Fonts, Install Virtually,
// Remove Fonts, Install Fonts, Uninstall Fonts, "Glyph Vane", save button,
// font list, install-folder box; "-" leaves the control as it was.
ChangeRow parseRow(const std::string &words)
{
    std::istringstream in(words);
    ChangeRow row{};
    std::string w;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        in >> w;
        // The words must stand in the order of the Control indexes. A word other than "on" and
        // "off" means Keep.
        row[i] = w == "on" ? Change::On : w == "off" ? Change::Off : Change::Keep;
    }
    return row;
}

// Works out the result from the row alone: from all on, "off - on" at the start of a row gives
// false, true, true.
EnabledStates expected(EnabledStates from, const ChangeRow &row)
{
    for (std::size_t i = 0; i < kControlCount; ++i)
        if (row[i] != Change::Keep)
            from[i] = row[i] == Change::On;
    return from;
}

} // namespace

TEST(EnabledStates, EveryRowChangesExactlyItsControls)
{
    const struct {
        StateChange when;
        const char *row;
    } rows[] = {
        {StateChange::Creation, "on on off off off on off off on"},
        {StateChange::OpenFontsChosen, "off off - - - off on - -"},
        {StateChange::OpenFontsFirstListed, "- - - - - - - on -"},
        {StateChange::OpenFontsEndEmpty, "on - - - - on - - -"},
        {StateChange::OpenFontsEndWithEntries, "- - on on - - - on -"},
        {StateChange::RemoveStart, "- - off off - - off - -"},
        {StateChange::RemoveEnd, "on - - - - on - off -"},
        {StateChange::DeleteEmptied, "on - off off - on - off -"},
        {StateChange::InstallStart, "- - off off - - - - -"},
        {StateChange::InstallEnd, "- - on off on - - - off"},
        {StateChange::UninstallStart, "- - off - off - - - -"},
        {StateChange::UninstallEnd, "- - - on - - - - on"},
    };
    // Starting from all on, an "on" looks the same as a keep; starting from all off, an "off"
    // does. The two starts together tell the three changes apart.
    EnabledStates allOn;
    allOn.fill(true);
    EnabledStates allOff;
    allOff.fill(false);
    for (const auto &r : rows) {
        const ChangeRow row = parseRow(r.row);
        EXPECT_EQ(changesAt(r.when), row) << r.row;
        // Applied to both extremes, so a "keep" that changes something shows.
        EXPECT_EQ(applyChanges(allOn, r.when), expected(allOn, row)) << r.row;
        EXPECT_EQ(applyChanges(allOff, r.when), expected(allOff, row)) << r.row;
    }
}

TEST(EnabledStates, OpenFontsIsEnabledOnlyWhileNothingIsListed)
{
    using S = StateChange;
    const auto open = index(Control::OpenFonts);
    // Creation's row has no "-", so the state it starts from does not matter.
    EnabledStates s = applyChanges({}, S::Creation);
    EXPECT_TRUE(s[open]);
    // OpenFontsChosen turns the button off; the rows of the other steps here keep it, so it has to
    // stay off throughout.
    for (S step : {S::OpenFontsChosen, S::OpenFontsFirstListed, S::OpenFontsEndWithEntries, S::InstallStart,
                   S::InstallEnd, S::UninstallStart, S::UninstallEnd}) {
        s = applyChanges(s, step);
        EXPECT_FALSE(s[open]);
    }
    // RemoveStart leaves the button off; RemoveEnd turns it on.
    s = applyChanges(applyChanges(s, S::RemoveStart), S::RemoveEnd);
    EXPECT_TRUE(s[open]);
    // Install Virtually never comes back; Uninstall Fonts survives Remove Fonts.
    EXPECT_FALSE(s[index(Control::InstallVirtually)]);
    EXPECT_FALSE(s[index(Control::UninstallFonts)]);
}

TEST(EnabledStates, InstallFolderBoxStaysDisabledFromInstallUntilUninstallEnds)
{
    using S = StateChange;
    const auto box = index(Control::InstallFolderBox);
    const auto uninstall = index(Control::UninstallFonts);
    EnabledStates s = applyChanges({}, S::Creation);
    for (S step : {S::OpenFontsChosen, S::OpenFontsFirstListed, S::OpenFontsEndWithEntries, S::InstallStart})
        s = applyChanges(s, step);
    // InstallStart does not touch the box. It is InstallEnd that turns the box off and Uninstall
    // Fonts on.
    EXPECT_TRUE(s[box]);
    s = applyChanges(s, S::InstallEnd);
    EXPECT_FALSE(s[box]);
    EXPECT_TRUE(s[uninstall]);
    // Remove Fonts in between keeps both as they are.
    s = applyChanges(applyChanges(s, S::RemoveStart), S::RemoveEnd);
    EXPECT_FALSE(s[box]);
    EXPECT_TRUE(s[uninstall]);
    s = applyChanges(applyChanges(s, S::UninstallStart), S::UninstallEnd);
    EXPECT_TRUE(s[box]);
    EXPECT_FALSE(s[uninstall]);
}
