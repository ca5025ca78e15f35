// The user's base folders from the XDG variables, and their defaults.
#include "platform/xdg_folders.h"

#include "platform/font_archives.h"
#include "platform/fontconfig_dirs.h"
#include "platform/install_records.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <gtest/gtest.h>

namespace gv {
namespace {

using test::ScopedVariable;

TEST(XdgFolders, EachVariableIsTakenWhenAbsoluteElseTheDefaultUnderHome)
{
    const struct {
        const char *variable;
        QString (*folder)();
        QString underHome;
    } folders[] = {{"XDG_DATA_HOME", userDataFolder, "/.local/share"},
                   {"XDG_CONFIG_HOME", userConfigFolder, "/.config"},
                   {"XDG_CACHE_HOME", userCacheFolder, "/.cache"}};
    const QString home = QDir::homePath();
    const struct {
        const char *value; // nullptr: unset
        QString expected;  // empty: the default under home
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {"relative/folder", {}}, // the rules say to ignore it
        {"/srv/base", "/srv/base"},
        {"/srv/base/", "/srv/base"},
        {"/srv//base/./x/..", "/srv/base"},
    };
    for (const auto &f : folders) {
        for (const auto &c : cases) {
            const ScopedVariable set(f.variable, c.value);
            const QString expected = c.expected.isEmpty() ? home + f.underHome : c.expected;
            EXPECT_EQ(f.folder(), expected) << f.variable << "=" << (c.value ? c.value : "(unset)");
        }
    }
}

// Every file the program keeps under these folders finds them the same way.
TEST(XdgFolders, TheProgramsFilesLieUnderTheSameFolders)
{
    const ScopedVariable data("XDG_DATA_HOME", "/srv/data/");
    const ScopedVariable config("XDG_CONFIG_HOME", "/srv/config/");
    const ScopedVariable cache("XDG_CACHE_HOME", "/srv/cache/");
    EXPECT_EQ(userFontsFolder(), "/srv/data/fonts");
    EXPECT_EQ(installs::recordsFilePath(), "/srv/data/glyphvane/installed-fonts.json");
    EXPECT_EQ(fonts::fontconfig::ownConfigFile(), "/srv/config/fontconfig/conf.d/90-glyphvane.conf");
    EXPECT_EQ(fonts::archives::archivesRoot(), "/srv/cache/glyphvane/archives");
}

} // namespace
} // namespace gv
