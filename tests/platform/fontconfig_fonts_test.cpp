// Whether a program started now reads fonts from a folder, asked of
// fontconfig's font folders: the user's default fonts folder (even before it
// exists) and the system's are read, a fresh folder only once the program's
// own file names it.
#include "platform/fontconfig_dirs.h"
#include "platform/fontconfig_fonts.h"
#include "tests/support/test_env.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace gv::fonts::fontconfig {
namespace {

TEST(ScansFolder, TheUsersAndTheSystemsFontFoldersAreReadAFreshFolderOnlyOnceTheProgramsFileNamesIt)
{
    const QString userFonts = test::dataHome() + QStringLiteral("/fonts");
    ASSERT_FALSE(QFileInfo::exists(userFonts));
    EXPECT_TRUE(scansFolder(userFonts)) << "not made yet";
    ASSERT_TRUE(QDir().mkpath(userFonts + QStringLiteral("/family")));
    EXPECT_TRUE(scansFolder(userFonts));
    EXPECT_TRUE(scansFolder(userFonts + QStringLiteral("/family")));
    const QString systemFonts = QFileInfo(anyInstalledFile()).absolutePath();
    ASSERT_FALSE(systemFonts.isEmpty());
    EXPECT_TRUE(scansFolder(systemFonts)) << systemFonts.toStdString();

    EXPECT_FALSE(scansFolder(test::dataHome()));
    EXPECT_FALSE(scansFolder(userFonts + QStringLiteral("-more")));
    const QString fresh = test::workDir() + QStringLiteral("/fresh fonts");
    ASSERT_TRUE(QDir().mkpath(fresh));
    EXPECT_FALSE(scansFolder(fresh));
    ASSERT_TRUE(addOwnFolder(fresh));
    EXPECT_TRUE(scansFolder(fresh));
    EXPECT_TRUE(scansFolder(test::workDir() + QStringLiteral("/./fresh fonts/")));
    EXPECT_FALSE(scansFolder(userConfigDirectory())) << "a folder of configuration files";
}

} // namespace
} // namespace gv::fonts::fontconfig
