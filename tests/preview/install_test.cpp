// Install Fonts and Uninstall Fonts with the generated fonts, a temporary
// data folder and the registry store in it.
#include "tests/preview/preview_fixture.h"

#include "platform/font_table.h"
#include "platform/fontconfig_dirs.h"
#include "platform/registry.h"
#include "preview/font_operations.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/permission_bits.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <unistd.h>

using namespace gv::preview;

using namespace gv::test;

namespace {

QString registered(const QString &family)
{
    auto key = gv::RegistryKey::open(gv::kFontsKey);
    return key && key->valueExists(family + " (TrueType)") ? key->readString(family + " (TrueType)") : "<none>";
}

// A window with files opened (names from the test fonts, or full paths) and
// the install folder set.
gv::preview::PreviewWindow *openForInstall(PreviewSeams &seams, const QStringList &files, const QString &folder)
{
    gv::preview::PreviewWindow *prev = openFonts(seams, files);
    prev->installFolderBox->setEditText(folder);
    return prev;
}

QString makeFolder(const QString &name)
{
    const QString path = workDir() + "/" + name;
    QDir().mkpath(path);
    return path;
}

const std::array<bool, 9> kAfterInstall{false, false, true, false, true, false, true, true, false};

} // namespace

TEST(InstallFonts, CopiesRegistersLoadsAndReportsEveryEntry)
{
    PreviewSeams seams;
    const QString folder = makeFolder("installed");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    EXPECT_TRUE(seams.errors.isEmpty());
    for (const char *name : {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}) {
        EXPECT_EQ(readFile(folder + "/" + name), readFile(testFont(name))) << name;
        EXPECT_EQ(gv::fonts::loadCount(folder + "/" + name), 1) << name;
        EXPECT_EQ(gv::fonts::loadCount(testFont(name)), 0) << name;
    }
    EXPECT_EQ(registered("Alpha Glyph Test"), folder + "/plain_alpha_glyph_test.ttf");
    EXPECT_EQ(registered("Beta Glyph Test"), folder + "/plain_beta_glyph_test.ttf");
    EXPECT_EQ(messageLines(prev),
              (QStringList{"plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in folder " + folder,
                           "plain_beta_glyph_test.ttf installed as Beta Glyph Test in folder " + folder}));
    EXPECT_EQ(enabledStates(prev), kAfterInstall);
    // The lists keep their source paths.
    EXPECT_EQ(prev->openedFonts()[0].path, testFont("plain_alpha_glyph_test.ttf"));
    EXPECT_EQ(prev->fontList->count(), 2);
}

TEST(InstallFonts, AFolderEndingInASlashGivesTwoSeparatorsEverywhere)
{
    PreviewSeams seams;
    const QString folder = makeFolder("slash") + "/";
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_gamma_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    const QString destination = folder + "/plain_gamma_glyph_test.ttf";
    EXPECT_EQ(registered("Gamma Glyph Test"), destination);
    EXPECT_EQ(gv::fonts::loadCount(destination), 1);
    EXPECT_EQ(messageLines(prev),
              QStringList{"plain_gamma_glyph_test.ttf installed as Gamma Glyph Test in folder " + folder});
}

TEST(InstallFonts, AFileInsideTheInstallFolderIsRegisteredWhereItLies)
{
    PreviewSeams seams;
    const QString folder = makeFolder("own");
    const QString source = folder + "/plain_delta_glyph_test.ttf";
    QFile::copy(testFont("plain_delta_glyph_test.ttf"), source);
    const QByteArray bytes = readFile(source);
    gv::preview::PreviewWindow *prev = openForInstall(seams, {source}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(registered("Delta Glyph Test"), source);
    EXPECT_EQ(gv::fonts::loadCount(source), 1); // unloaded and loaded again
    EXPECT_EQ(readFile(source), bytes);
    EXPECT_EQ(messageLines(prev),
              QStringList{"plain_delta_glyph_test.ttf installed as Delta Glyph Test in folder " + folder});
}

TEST(InstallFonts, AFileAlreadyThereIsRegisteredOnlyWhenItHoldsTheSameBytes)
{
    const struct {
        const char *what;
        QByteArray existing; // empty: a copy of the source
        bool installed;
    } cases[] = {
        {"a different file", "an older file", false},
        {"the same font", {}, true},
    };
    for (const auto &c : cases) {
        PreviewSeams seams;
        const QString folder = makeFolder(QString("taken-%1").arg(c.installed));
        const QString destination = folder + "/plain_alpha_glyph_test.ttf";
        const QByteArray existing =
            c.existing.isEmpty() ? readFile(testFont("plain_alpha_glyph_test.ttf")) : c.existing;
        writeFile(destination, existing);
        gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
        prev->onInstallFontsClicked();
        EXPECT_EQ(readFile(destination), existing) << c.what;
        EXPECT_EQ(registered("Alpha Glyph Test"), c.installed ? destination : "<none>") << c.what;
        const QString line = c.installed
                                 ? "plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in folder " + folder
                                 : "plain_alpha_glyph_test.ttf not installed as Alpha Glyph Test in folder " + folder +
                                       ": a different file of that name is already there";
        EXPECT_EQ(messageLines(prev).value(0), line) << c.what;
        // Uninstall takes only what Install took.
        prev->onUninstallFontsClicked();
        EXPECT_EQ(QFile::exists(destination), !c.installed) << c.what;
        gv::app::destroyWindows();
    }
}

TEST(InstallFonts, NoFileAtTheDestinationMeansNotInstalledAndNoValue)
{
    const struct {
        const char *what;
        QString folder;
        const char *reason;
    } cases[] = {
        {"missing folder", "missing/folder", "No such file or directory"},
        {"a file where the folder should be", "not-a-folder", "Not a directory"},
    };
    for (const auto &c : cases) {
        PreviewSeams seams;
        const QString folder = workDir() + "/" + c.folder;
        if (c.folder == "not-a-folder")
            writeFile(folder, "x");
        gv::preview::PreviewWindow *prev =
            openForInstall(seams, {"plain_beta_glyph_test.ttf", "plain_epsilon_glyph_test.ttf"}, folder);
        prev->onInstallFontsClicked();
        EXPECT_TRUE(seams.errors.isEmpty()) << c.what;
        EXPECT_EQ(registered("Beta Glyph Test"), "<none>") << c.what;
        EXPECT_EQ(registered("Epsilon Glyph Test"), "<none>") << c.what;
        EXPECT_EQ(messageLines(prev),
                  (QStringList{"plain_beta_glyph_test.ttf not installed as Beta Glyph Test in folder " + folder + ": " +
                                   c.reason,
                               "plain_epsilon_glyph_test.ttf not installed as Epsilon Glyph Test in folder " + folder +
                                   ": " + c.reason}))
            << c.what;
        // The preview keeps showing the sources; nothing else is loaded.
        EXPECT_EQ(gv::fonts::loadedPaths(),
                  (QStringList{testFont("plain_beta_glyph_test.ttf"), testFont("plain_epsilon_glyph_test.ttf")}))
            << c.what;
        EXPECT_EQ(enabledStates(prev), kAfterInstall) << c.what;
        prev->onRemoveFontsClicked();
        gv::app::destroyWindows();
    }
}

// A folder that is not a full path would resolve against the working
// directory: an empty box (no shell-folders value) put every font in "/".
TEST(InstallFonts, AFolderThatIsNotAFullPathIsRefusedWithNothingCopied)
{
    // "~" stands for the home folder (see the preview window's tests).
    for (const QString &folder : {QString(), QString("relative"), QString("~user/fonts")}) {
        SCOPED_TRACE(folder.toStdString());
        PreviewSeams seams;
        // The relative folders exist under the working directory, so a copy
        // into them would succeed.
        if (!folder.isEmpty())
            makeFolder(folder);
        gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_beta_glyph_test.ttf"}, folder);
        prev->onInstallFontsClicked();
        EXPECT_TRUE(seams.errors.isEmpty());
        EXPECT_EQ(messageLines(prev),
                  QStringList{"plain_beta_glyph_test.ttf not installed as Beta Glyph Test in folder " + folder +
                              ": the install folder must be a full path"});
        EXPECT_EQ(registered("Beta Glyph Test"), "<none>");
        EXPECT_FALSE(QFile::exists("/plain_beta_glyph_test.ttf"));
        EXPECT_FALSE(QFile::exists(workDir() + "/" + folder + "/plain_beta_glyph_test.ttf"));
        EXPECT_EQ(gv::fonts::loadedPaths(), QStringList{testFont("plain_beta_glyph_test.ttf")});
        EXPECT_EQ(enabledStates(prev), kAfterInstall);
        prev->onRemoveFontsClicked();
        gv::app::destroyWindows();
    }
}

TEST(InstallFonts, AReadOnlyFolderIsReportedNotInstalled)
{
    const PermissionBitsBind bitsBind; // root, as CI runs, is refused too
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    PreviewSeams seams;
    const QString folder = makeFolder("readonly");
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_beta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(registered("Beta Glyph Test"), "<none>");
    EXPECT_EQ(messageLines(prev), QStringList{"plain_beta_glyph_test.ttf not installed as Beta Glyph Test in folder " +
                                              folder + ": Permission denied"});
}

TEST(InstallFonts, TheUsersFontsFolderIsMadeWhenItIsMissing)
{
    PreviewSeams seams;
    ASSERT_FALSE(QFileInfo::exists(gv::userFontsFolder()));
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, gv::userFontsFolder());
    prev->onInstallFontsClicked();
    EXPECT_TRUE(QFileInfo::exists(gv::userFontsFolder() + "/plain_alpha_glyph_test.ttf"));
}

TEST(InstallFonts, AValueThatCannotBeWrittenStopsAtThatEntry)
{
    PreviewSeams seams;
    const QString folder = makeFolder("nokey");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    ASSERT_TRUE(gv::deleteRegistryKey(gv::kFontsKey));
    prev->onInstallFontsClicked();
    EXPECT_EQ(seams.errors, QStringList{"Failed to set data for 'Alpha Glyph Test (TrueType)'"});
    EXPECT_TRUE(QFile::exists(folder + "/plain_alpha_glyph_test.ttf")); // copied, not registered
    EXPECT_FALSE(QFile::exists(folder + "/plain_beta_glyph_test.ttf"));
    EXPECT_EQ(gv::fonts::loadCount(folder + "/plain_alpha_glyph_test.ttf"), 0);
    EXPECT_TRUE(messageLines(prev).isEmpty());
    // Remove and Install off, the box still on, Uninstall as it was.
    const std::array<bool, 9> states{false, false, false, false, false, false, true, true, true};
    EXPECT_EQ(enabledStates(prev), states);
    // The context menu still empties the list.
    prev->clearListAction->trigger();
    EXPECT_TRUE(prev->openFontsButton->isEnabled());
    EXPECT_EQ(prev->fontList->count(), 0);
}

TEST(UninstallFonts, RemovesValuesCopiesAndLoadsThenTheList)
{
    PreviewSeams seams;
    const QString folder = makeFolder("u");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(seams.errors.isEmpty());
    EXPECT_EQ(messageLines(prev),
              (QStringList{folder + "/plain_alpha_glyph_test.ttf Removed  as font Alpha Glyph Test ",
                           folder + "/plain_beta_glyph_test.ttf Removed  as font Beta Glyph Test "}));
    EXPECT_EQ(registered("Alpha Glyph Test"), "<none>");
    EXPECT_FALSE(QFile::exists(folder + "/plain_alpha_glyph_test.ttf"));
    EXPECT_FALSE(QFile::exists(folder + "/plain_beta_glyph_test.ttf"));
    EXPECT_TRUE(QFile::exists(testFont("plain_alpha_glyph_test.ttf")));
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    EXPECT_EQ(seams.started, QList<QStringList>{(QStringList{"rundll32", "user,repaintscreen"})});
    // The state Remove Fonts leaves, the box enabled again.
    const std::array<bool, 9> states{true, false, false, false, false, true, false, false, true};
    EXPECT_EQ(enabledStates(prev), states);
    EXPECT_EQ(prev->fontList->count(), 0);
    EXPECT_TRUE(prev->previewEdit->toPlainText().isEmpty());
}

TEST(InstallFonts, EveryFaceOfAFamilyHasItsOwnValueAndIsUninstalledByItself)
{
    PreviewSeams seams;
    const QString folder = makeFolder("duo");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, folder);
    ASSERT_EQ(prev->openedFonts().size(), 2);
    EXPECT_EQ(prev->openedFonts()[1].style, "Bold");
    prev->onInstallFontsClicked();
    EXPECT_EQ(registered("Duo Glyph Test"), folder + "/duo_glyph_test_regular.ttf");
    EXPECT_EQ(registered("Duo Glyph Test Bold"), folder + "/duo_glyph_test_bold.ttf");
    EXPECT_EQ(messageLines(prev),
              (QStringList{"duo_glyph_test_regular.ttf installed as Duo Glyph Test in folder " + folder,
                           "duo_glyph_test_bold.ttf installed as Duo Glyph Test Bold in folder " + folder}));
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev),
              (QStringList{folder + "/duo_glyph_test_regular.ttf Removed  as font Duo Glyph Test ",
                           folder + "/duo_glyph_test_bold.ttf Removed  as font Duo Glyph Test Bold "}));
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(registered("Duo Glyph Test"), "<none>");
    EXPECT_EQ(registered("Duo Glyph Test Bold"), "<none>");
}

TEST(UninstallFonts, AFamilyValueOfAnEarlierVersionIsFoundAndTheUsersOwnFileKept)
{
    // Earlier versions wrote one value per family, naming the face installed last,
    // and kept no record of the files they copied.
    const struct {
        const char *what;
        const char *bytesOf; // the file standing at the registered path
        bool deleted;
    } cases[] = {
        {"the face's own file", "duo_glyph_test_bold.ttf", true},
        {"another file of that name", "plain_beta_glyph_test.ttf", false},
    };
    for (const auto &c : cases) {
        PreviewSeams seams;
        const QString folder = makeFolder(QString("old-%1").arg(c.deleted));
        const QString file = folder + "/duo_glyph_test_bold.ttf";
        QFile::copy(testFont(c.bytesOf), file);
        {
            auto key = gv::RegistryKey::open(gv::kFontsKey);
            key->writeString("Duo Glyph Test (TrueType)", file);
            key->close();
        }
        gv::preview::PreviewWindow *prev =
            openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, folder);
        prev->uninstallFontsButton->setEnabled(true);
        prev->onUninstallFontsClicked();
        // The regular face's value names another face's file: not the regular entry's.
        EXPECT_EQ(messageLines(prev),
                  (QStringList{" Removed  as font Duo Glyph Test ", file + " Removed  as font Duo Glyph Test Bold "}))
            << c.what;
        EXPECT_EQ(registered("Duo Glyph Test"), "<none>") << c.what;
        EXPECT_EQ(QFile::exists(file), !c.deleted) << c.what;
        gv::app::destroyWindows();
    }
}

TEST(UninstallFonts, AnEntryNeverRegisteredDeletesNothing)
{
    PreviewSeams seams;
    const QString folder = makeFolder("never");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_gamma_glyph_test.ttf"}, folder);
    writeFile(folder + "/plain_gamma_glyph_test.ttf", "someone else's file");
    prev->uninstallFontsButton->setEnabled(true);
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{" Removed  as font Gamma Glyph Test "});
    EXPECT_EQ(readFile(folder + "/plain_gamma_glyph_test.ttf"), "someone else's file");
}

TEST(UninstallFonts, AFileThatCannotBeDeletedShowsTheSystemsText)
{
    PreviewSeams seams;
    const QString folder = makeFolder("gone");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    QFile::remove(folder + "/plain_alpha_glyph_test.ttf");
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{folder + "/plain_alpha_glyph_test.ttf Removed  as font Alpha Glyph Test "
                                                       "No such file or directory"});
}

// The value goes before the file; a file that then cannot be deleted gets
// its value back, so no copy Install made is left unregistered.
TEST(UninstallFonts, AFileThatStaysKeepsItsValueAndItsRecord)
{
    const PermissionBitsBind bitsBind;
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    PreviewSeams seams;
    const QString folder = makeFolder("kept");
    const QString installed = folder + "/plain_alpha_glyph_test.ttf";
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    prev->onUninstallFontsClicked();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(seams.errors.isEmpty());
    EXPECT_EQ(messageLines(prev), QStringList{installed + " Removed  as font Alpha Glyph Test Permission denied"});
    EXPECT_TRUE(QFile::exists(installed));
    EXPECT_EQ(registered("Alpha Glyph Test"), installed);
    EXPECT_EQ(gv::fonts::loadCount(installed), 1);
    auto record = gv::RegistryKey::open(gv::preview::kInstalledFilesKey);
    EXPECT_TRUE(record && record->valueExists(installed)) << "a later Uninstall may still delete it";
}

TEST(UninstallFonts, AfterRemoveFontsEmptiedTheListOnlyTheNoticesAndRepaintHappen)
{
    PreviewSeams seams;
    const QString folder = makeFolder("after");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    prev->onRemoveFontsClicked();
    EXPECT_TRUE(prev->uninstallFontsButton->isEnabled()); // Uninstall survives Remove Fonts
    EXPECT_FALSE(prev->installFolderBox->isEnabled());
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(messageLines(prev).isEmpty());
    EXPECT_EQ(seams.started.size(), 1);
    EXPECT_TRUE(prev->installFolderBox->isEnabled());
    EXPECT_FALSE(prev->uninstallFontsButton->isEnabled());
    EXPECT_TRUE(QFile::exists(folder + "/plain_alpha_glyph_test.ttf"));
}

TEST(UninstallFonts, AValueOfAnotherTypeStopsBeforeRemoveFonts)
{
    PreviewSeams seams;
    const QString folder = makeFolder("typed");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    {
        auto key = gv::RegistryKey::open(gv::kFontsKey);
        key->writeInteger("Beta Glyph Test (TrueType)", 7);
        key->close();
    }
    prev->onUninstallFontsClicked();
    EXPECT_EQ(seams.errors, QStringList{"Invalid data type for 'Beta Glyph Test (TrueType)'"});
    EXPECT_EQ(messageLines(prev),
              QStringList{folder + "/plain_alpha_glyph_test.ttf Removed  as font Alpha Glyph Test "});
    EXPECT_EQ(prev->fontList->count(), 2); // Remove Fonts did not run
    EXPECT_TRUE(seams.started.isEmpty());
    const std::array<bool, 9> states{false, false, false, false, false, false, true, true, false};
    EXPECT_EQ(enabledStates(prev), states);
    prev->clearListAction->trigger();
    EXPECT_TRUE(prev->openFontsButton->isEnabled());
}

namespace {

QString fcListFamilies()
{
    QProcess p;
    p.start("fc-list", {":", "family", "style"});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(InstallFonts, AFolderFontconfigDoesNotReadIsAddedToTheUsersConfigurationUntilItIsEmpty)
{
    PreviewSeams seams;
    const QString folder = makeFolder("own fonts & <more>");
    const QString other = makeFolder("other");
    writeFile(other + "/keep.txt", "the user's");
    const QString conf = configHome() + "/fontconfig/conf.d/90-glyphvane.conf";
    const QString users = configHome() + "/fontconfig/conf.d/50-users-own.conf";
    QDir().mkpath(QFileInfo(users).absolutePath());
    writeFile(users, "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
    // Another copy added its own folder before.
    ASSERT_TRUE(gv::fonts::fontconfig::addOwnFolder(other));

    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(gv::fonts::fontconfig::ownFolders(), (QStringList{other, folder}));
    EXPECT_TRUE(QFileInfo(conf).isFile());
    // A program started now (a third process) sees both faces.
    const QString listed = fcListFamilies();
    EXPECT_TRUE(listed.contains("Duo Glyph Test:style=Regular")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("Duo Glyph Test:style=Bold")) << listed.toStdString();
    EXPECT_EQ(messageLines(prev).value(1),
              "duo_glyph_test_bold.ttf installed as Duo Glyph Test Bold in folder " + folder);

    prev->onUninstallFontsClicked();
    EXPECT_EQ(gv::fonts::fontconfig::ownFolders(), QStringList{other}); // the other still holds a file
    EXPECT_FALSE(fcListFamilies().contains("Duo Glyph Test"));
    EXPECT_EQ(readFile(users), "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
    QFile::remove(other + "/keep.txt");
    gv::fonts::fontconfig::removeOwnFolder(other, [] { return false; });
    EXPECT_FALSE(QFile::exists(conf)); // no folder left: no file
}

TEST(InstallFonts, AConfigurationThatCannotBeWrittenIsSaidInTheMessageLine)
{
    PreviewSeams seams;
    const QString folder = makeFolder("unseen");
    // A file where the configuration folder should be.
    writeFile(configHome() + "/fontconfig", "not a folder");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{"plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in folder " +
                                              folder + ", but other programs will not see it: cannot create folder " +
                                              configHome() + "/fontconfig/conf.d"});
    EXPECT_EQ(registered("Alpha Glyph Test"), folder + "/plain_alpha_glyph_test.ttf");
}

TEST(InstallFonts, EndToEndTheFamilyIsSeenByFontconfigAndTheTableWindowUntilUninstalled)
{
    PreviewSeams seams;
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"long_name_glyph_test.ttf"}, gv::userFontsFolder());
    const QString family = "Glyph Test Family With A Very Long Name Indeed";
    const auto fcList = [] {
        QProcess p;
        p.start("fc-list", {":", "family"});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    const auto tableFamilies = [] {
        gv::app::tableWindow()->onFontListCaptionDoubleClicked();
        return gv::app::tableWindow()->fontList->entries();
    };
    gv::app::createTableWindow();
    EXPECT_FALSE(fcList().contains(family));
    prev->onInstallFontsClicked();
    EXPECT_TRUE(fcList().contains(family));
    EXPECT_TRUE(tableFamilies().contains(family));
    EXPECT_EQ(messageLines(prev).size(), 1);

    prev->onUninstallFontsClicked();
    EXPECT_FALSE(fcList().contains(family));
    EXPECT_FALSE(tableFamilies().contains(family));
    EXPECT_FALSE(QFile::exists(gv::userFontsFolder() + "/long_name_glyph_test.ttf"));
    EXPECT_EQ(registered(family), "<none>");
    EXPECT_EQ(messageLines(prev).size(), 1);
}
