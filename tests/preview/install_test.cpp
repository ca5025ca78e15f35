// Install Fonts and Uninstall Fonts with the generated fonts, a temporary
// data folder and the install records in it.
#include "tests/preview/preview_fixture.h"

#include "platform/font_table.h"
#include "platform/fontconfig_dirs.h"
#include "platform/install_records.h"
#include "platform/registry.h"
#include "preview/font_operations.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/permission_bits.h"
#include "tests/support/table_window_controls.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <sys/stat.h>
#include <unistd.h>

using namespace gv::preview;

using namespace gv::test;

namespace {

// The file recorded for a face's registration name, as earlier versions named it.
QString registered(const QString &face)
{
    const QString path = gv::installs::pathOfValue(face + " (TrueType)");
    return path.isEmpty() ? "<none>" : path;
}

// A window with files opened (names from the test fonts, or full paths) and
// the install folder set.
gv::preview::PreviewWindow *openForInstall(PreviewSeams &seams, const QStringList &files, const QString &folder)
{
    gv::preview::PreviewWindow *prev = openFonts(seams, files);
    // Sets only the text of the box, as typing would. Nothing is copied or recorded until a test
    // calls onInstallFontsClicked().
    installFolderBox(prev)->setEditText(folder);
    return prev;
}

// Makes the parents too and succeeds when the folder is there already. The path comes back without
// a final slash, so callers add one before a file name.
QString makeFolder(const QString &name)
{
    const QString path = workDir() + "/" + name;
    QDir().mkpath(path);
    return path;
}

// The enabled states in the order enabledStates() returns them. Against the state Open leaves,
// positions 3, 4 and 8 counted from 0 are flipped. Runs in which no font could be installed end in
// this state too, so it shows that a run finished, not that it succeeded.
const std::array<bool, 9> kAfterInstall{false, false, true, false, true, false, true, true, false};

} // namespace

TEST(InstallFonts, CopiesRegistersLoadsAndReportsEveryEntry)
{
    PreviewSeams seams;
    const QString folder = makeFolder("installed");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    // Calls the slot directly, so the button's own enabled state plays no part and the results can
    // be checked as soon as the call returns.
    prev->onInstallFontsClicked();
    EXPECT_TRUE(seams.errors.isEmpty());
    for (const char *name : {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}) {
        // Comparing bytes shows a full copy, not just a file of the right name.
        EXPECT_EQ(readFile(folder + "/" + name), readFile(testFont(name))) << name;
        // The preview moves from the source to the copy: the copy is loaded once and the source no
        // longer. A count of 2 would mean that a later single unload leaves the font in use.
        EXPECT_EQ(gv::fonts::loadCount(folder + "/" + name), 1) << name;
        EXPECT_EQ(gv::fonts::loadCount(testFont(name)), 0) << name;
    }
    EXPECT_EQ(registered("Alpha Glyph Test"), folder + "/plain_alpha_glyph_test.ttf");
    EXPECT_EQ(registered("Beta Glyph Test"), folder + "/plain_beta_glyph_test.ttf");
    // One line for each file, in the order of the list.
    EXPECT_EQ(messageLines(prev),
              (QStringList{"plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in folder " + folder,
                           "plain_beta_glyph_test.ttf installed as Beta Glyph Test in folder " + folder}));
    EXPECT_EQ(enabledStates(prev), kAfterInstall);
    // The lists keep their source paths.
    EXPECT_EQ(prev->openedFonts()[0].path, testFont("plain_alpha_glyph_test.ttf"));
    // Installing does not take entries off the list; Uninstall needs them to know which fonts to
    // remove.
    EXPECT_EQ(fontList(prev)->count(), 2);
}

TEST(InstallFonts, AFolderEndingInASlashGivesTwoSeparatorsEverywhere)
{
    PreviewSeams seams;
    const QString folder = makeFolder("slash") + "/";
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_gamma_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // folder ends in a slash already, so this is ".../slash//plain_gamma_glyph_test.ttf", the same
    // text Install gets when it joins the two.
    const QString destination = folder + "/plain_gamma_glyph_test.ttf";
    // The record holds the cleaned path with a single slash, while the load list on the next line
    // is asked with the doubled one. The two must not be compared as plain strings.
    EXPECT_EQ(registered("Gamma Glyph Test"), QDir::cleanPath(destination));
    EXPECT_EQ(gv::fonts::loadCount(destination), 1);
    // The message shows the folder as the user typed it, with its final slash.
    EXPECT_EQ(messageLines(prev),
              QStringList{"plain_gamma_glyph_test.ttf installed as Gamma Glyph Test in folder " + folder});
}

TEST(InstallFonts, AFileInsideTheInstallFolderIsRegisteredWhereItLiesAndKeptByUninstall)
{
    PreviewSeams seams;
    const QString folder = makeFolder("own");
    const QString source = folder + "/plain_delta_glyph_test.ttf";
    // The font lies in the install folder before the window opens, so source and destination are
    // the same file and copying would mean writing a file over itself.
    QFile::copy(testFont("plain_delta_glyph_test.ttf"), source);
    // Read before Install, so that both later comparisons are with the user's untouched file.
    const QByteArray bytes = readFile(source);
    gv::preview::PreviewWindow *prev = openForInstall(seams, {source}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(registered("Delta Glyph Test"), source);
    // The same path is both the previewed source and the installed font, so a load without the
    // unload before it would give 2 here.
    EXPECT_EQ(gv::fonts::loadCount(source), 1); // unloaded and loaded again
    EXPECT_EQ(readFile(source), bytes);
    EXPECT_EQ(messageLines(prev),
              QStringList{"plain_delta_glyph_test.ttf was already in folder " + folder +
                          " and is installed as Delta Glyph Test; Uninstall will leave the file there"});
    prev->onUninstallFontsClicked();
    // The record remembers that Install made no copy, and that alone decides whether Uninstall may
    // delete. The path looks the same in both situations.
    EXPECT_EQ(readFile(source), bytes) << "the user's own file is never deleted";
    EXPECT_EQ(
        messageLines(prev),
        QStringList{source + " kept as font Delta Glyph Test: it was in the folder before Glyph Vane installed it"});
    // Keeping the file does not keep the registration: the record goes although the font stays on
    // disk.
    EXPECT_EQ(registered("Delta Glyph Test"), "<none>");
}

TEST(InstallFonts, AFileAlreadyThereIsRegisteredOnlyWhenItHoldsTheSameBytes)
{
    const struct {
        const char *what;
        // An empty array cannot stand for an empty file in this table, because it selects the
        // bytes of the test font.
        QByteArray existing; // empty: a copy of the source
        bool installed;
    } cases[] = {
        {"a different file", "an older file", false},
        {"the same font", {}, true},
    };
    for (const auto &c : cases) {
        PreviewSeams seams;
        // The flag in the name gives each case its own folder, so the file left by the first case
        // cannot decide the second.
        const QString folder = makeFolder(QString("taken-%1").arg(c.installed));
        const QString destination = folder + "/plain_alpha_glyph_test.ttf";
        const QByteArray existing =
            c.existing.isEmpty() ? readFile(testFont("plain_alpha_glyph_test.ttf")) : c.existing;
        // Written before the window opens, so Install meets the file as something it did not put
        // there.
        writeFile(destination, existing);
        gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
        prev->onInstallFontsClicked();
        // Holds in both cases: a different file is not overwritten, and an equal one is not
        // written again.
        EXPECT_EQ(readFile(destination), existing) << c.what;
        // The record follows the content of the file found. The same name with other bytes gets no
        // record, or the face would be registered to a file that does not hold it.
        EXPECT_EQ(registered("Alpha Glyph Test"), c.installed ? destination : "<none>") << c.what;
        const QString line = c.installed
                                 ? "plain_alpha_glyph_test.ttf was already in folder " + folder +
                                       " and is installed as Alpha Glyph Test; Uninstall will leave the file there"
                                 : "plain_alpha_glyph_test.ttf not installed as Alpha Glyph Test in folder " + folder +
                                       ": a different file of that name is already there";
        // value(0) gives an empty string when there is no line, so a missing message fails the
        // comparison instead of stopping on a bad index.
        EXPECT_EQ(messageLines(prev).value(0), line) << c.what;
        // Install copied neither, so Uninstall deletes neither: the file was the user's.
        prev->onUninstallFontsClicked();
        EXPECT_EQ(readFile(destination), existing) << c.what;
        // Closes this case's window before the next one opens its own.
        gv::app::destroyWindows();
    }
}

TEST(InstallFonts, NoFileAtTheDestinationMeansNotInstalledAndNoValue)
{
    const struct {
        const char *what;
        QString folder;
        // The system's text for the error, which Install puts behind the colon of its message.
        const char *reason;
    } cases[] = {
        {"missing folder", "missing/folder", "No such file or directory"},
        {"a file where the folder should be", "not-a-folder", "Not a directory"},
    };
    for (const auto &c : cases) {
        PreviewSeams seams;
        // The missing folder is deliberately not made. Install does not create a folder the user
        // typed; the user's own fonts folder is the exception, tested further down.
        const QString folder = workDir() + "/" + c.folder;
        // Only the second case needs something on disk: a plain file under the folder's name, so
        // that a path through it fails in another way than a missing one.
        if (c.folder == "not-a-folder")
            writeFile(folder, "x");
        gv::preview::PreviewWindow *prev =
            openForInstall(seams, {"plain_beta_glyph_test.ttf", "plain_epsilon_glyph_test.ttf"}, folder);
        prev->onInstallFontsClicked();
        // Failures of single files go to the message lines, not to the errors the seams collect.
        EXPECT_TRUE(seams.errors.isEmpty()) << c.what;
        EXPECT_EQ(registered("Beta Glyph Test"), "<none>") << c.what;
        EXPECT_EQ(registered("Epsilon Glyph Test"), "<none>") << c.what;
        // Both files get a line, so one failed copy does not stop the run. Records that cannot be
        // written do stop it, as a later test shows.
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
        // The same state as after a success, although nothing was installed.
        EXPECT_EQ(enabledStates(prev), kAfterInstall) << c.what;
        // Empties the list before the window goes, so the next case begins without this one's
        // fonts.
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
        // Adds the folder to every failure message in this turn, which the checks below do not
        // name themselves.
        SCOPED_TRACE(folder.toStdString());
        PreviewSeams seams;
        // The relative folders exist under the working directory, so a copy
        // into them would succeed.
        if (!folder.isEmpty())
            makeFolder(folder);
        gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_beta_glyph_test.ttf"}, folder);
        prev->onInstallFontsClicked();
        EXPECT_TRUE(seams.errors.isEmpty());
        // For the empty box the message has nothing between "folder " and the colon, since the
        // folder is shown as it was typed.
        EXPECT_EQ(messageLines(prev),
                  QStringList{"plain_beta_glyph_test.ttf not installed as Beta Glyph Test in folder " + folder +
                              ": the install folder must be a full path"});
        EXPECT_EQ(registered("Beta Glyph Test"), "<none>");
        // Where an empty folder would lead: "" + "/" + the file name is a path in the root.
        EXPECT_FALSE(QFile::exists("/plain_beta_glyph_test.ttf"));
        // Where a relative folder would lead from the working directory. For the empty one this is
        // the working directory itself.
        EXPECT_FALSE(QFile::exists(workDir() + "/" + folder + "/plain_beta_glyph_test.ttf"));
        // The source is still the one loaded font, so the refusal came without giving up the
        // preview.
        EXPECT_EQ(gv::fonts::loadedPaths(), QStringList{testFont("plain_beta_glyph_test.ttf")});
        EXPECT_EQ(enabledStates(prev), kAfterInstall);
        prev->onRemoveFontsClicked();
        gv::app::destroyWindows();
    }
}

TEST(InstallFonts, AReadOnlyFolderIsReportedNotInstalled)
{
    // Declared first so that it holds during the whole test. Where it cannot work, the test is
    // skipped, since a user who may ignore permission bits would see the copy succeed.
    const PermissionBitsBind bitsBind; // root, as CI runs, is refused too
    if (!bitsBind.whyNot().isEmpty())
        GTEST_SKIP() << bitsBind.whyNot().toStdString();
    PreviewSeams seams;
    const QString folder = makeFolder("readonly");
    // Read and execute without write: the folder can be listed and entered, but no file can be
    // made in it. The failure therefore comes from the copy, not from finding the folder.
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
    // The test proves nothing if the folder is there already, so it stops here in that case.
    ASSERT_FALSE(QFileInfo::exists(gv::userFontsFolder()));
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, gv::userFontsFolder());
    // An ordinary missing folder is refused with "No such file or directory"; this one is created,
    // because a user without fonts of their own does not have it yet.
    prev->onInstallFontsClicked();
    EXPECT_TRUE(QFileInfo::exists(gv::userFontsFolder() + "/plain_alpha_glyph_test.ttf"));
}

// A copy that cannot be recorded is not made: the run stops with a line
// that names the cause, and the window can try again.
TEST(InstallFonts, RecordsThatCannotBeWrittenStopTheRunWithNoCopyLeft)
{
    PreviewSeams seams;
    const QString folder = makeFolder("unrecorded");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    // The text breaks off inside a string, so it cannot be parsed, although its beginning is that
    // of a records file.
    const QByteArray damaged = "{\"format\":\"glyphvane-installed-fonts\",\"vers";
    // No install has run yet, so the folder of the records may not exist and writing the file
    // would fail.
    QDir().mkpath(QFileInfo(gv::installs::recordsFilePath()).absolutePath());
    // Damaged after the window opened and before the click, so the failure meets Install and not
    // the opening of the fonts.
    writeFile(gv::installs::recordsFilePath(), damaged);
    prev->onInstallFontsClicked();
    EXPECT_TRUE(seams.errors.isEmpty());
    // Hidden entries count too, so a half-made or temporary file with a leading dot would be
    // noticed. QDir::isEmpty() without flags would not count it.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // The damaged file stays byte for byte. Starting a new one in its place would lose what it
    // says about earlier installs.
    EXPECT_EQ(readFile(gv::installs::recordsFilePath()), damaged);
    const QStringList lines = messageLines(prev);
    // One line for two files: the run ended at the first, as the second would fail for the same
    // reason. The size is asserted because lines[0] is read next.
    ASSERT_EQ(lines.size(), 1);
    // Only the beginning and one word are compared, so the rest of the explanation can change
    // without breaking the test.
    EXPECT_TRUE(lines[0].startsWith("plain_alpha_glyph_test.ttf not installed as Alpha Glyph Test in folder " + folder +
                                    ": The install records "))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("damaged")) << lines[0].toStdString();
    // Both sources are loaded, also the one whose install was begun, so the preview still shows
    // its fonts.
    EXPECT_EQ(gv::fonts::loadedPaths(),
              (QStringList{testFont("plain_alpha_glyph_test.ttf"), testFont("plain_beta_glyph_test.ttf")}));
    // As Open left it: Install and Remove on again, Uninstall off.
    const std::array<bool, 9> states{false, false, true, true, false, false, true, true, true};
    EXPECT_EQ(enabledStates(prev), states);

    // A missing records file counts as no installs yet, so the same window can install now without
    // opening the fonts again.
    QFile::remove(gv::installs::recordsFilePath());
    prev->onInstallFontsClicked();
    EXPECT_EQ(enabledStates(prev), kAfterInstall);
    // The second file is checked because the stopped run never reached it.
    EXPECT_EQ(registered("Beta Glyph Test"), folder + "/plain_beta_glyph_test.ttf");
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
    // The two spaces and the one at the end belong to the text. The end is the place of the
    // system's error, empty here and "Permission denied" when the file cannot be deleted.
    EXPECT_EQ(messageLines(prev),
              (QStringList{folder + "/plain_alpha_glyph_test.ttf Removed  as font Alpha Glyph Test ",
                           folder + "/plain_beta_glyph_test.ttf Removed  as font Beta Glyph Test "}));
    EXPECT_EQ(registered("Alpha Glyph Test"), "<none>");
    EXPECT_FALSE(QFile::exists(folder + "/plain_alpha_glyph_test.ttf"));
    EXPECT_FALSE(QFile::exists(folder + "/plain_beta_glyph_test.ttf"));
    // The source the user opened is a different file from the copy and must outlive it.
    EXPECT_TRUE(QFile::exists(testFont("plain_alpha_glyph_test.ttf")));
    // Neither the copies nor the sources remain loaded, because Uninstall ends by clearing the
    // list as well.
    EXPECT_TRUE(gv::fonts::loadedPaths().isEmpty());
    // The state Remove Fonts leaves, the box enabled again.
    const std::array<bool, 9> states{true, false, false, false, false, true, false, false, true};
    EXPECT_EQ(enabledStates(prev), states);
    EXPECT_EQ(fontList(prev)->count(), 0);
    EXPECT_TRUE(previewEdit(prev)->toPlainText().isEmpty());
}

TEST(InstallFonts, EveryFaceOfAFamilyHasItsOwnValueAndIsUninstalledByItself)
{
    PreviewSeams seams;
    const QString folder = makeFolder("duo");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, folder);
    // Asserted, since the next line reads the entry at index 1.
    ASSERT_EQ(prev->openedFonts().size(), 2);
    EXPECT_EQ(prev->openedFonts()[1].style, "Bold");
    prev->onInstallFontsClicked();
    // The regular style adds nothing to the name, while bold is appended. With the family alone as
    // the name, the second file would take the first one's value.
    EXPECT_EQ(registered("Duo Glyph Test"), folder + "/duo_glyph_test_regular.ttf");
    EXPECT_EQ(registered("Duo Glyph Test Bold"), folder + "/duo_glyph_test_bold.ttf");
    EXPECT_EQ(messageLines(prev),
              (QStringList{"duo_glyph_test_regular.ttf installed as Duo Glyph Test in folder " + folder,
                           "duo_glyph_test_bold.ttf installed as Duo Glyph Test Bold in folder " + folder}));
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev),
              (QStringList{folder + "/duo_glyph_test_regular.ttf Removed  as font Duo Glyph Test ",
                           folder + "/duo_glyph_test_bold.ttf Removed  as font Duo Glyph Test Bold "}));
    // Both copies are gone, so neither face's uninstall left the other's file behind.
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(registered("Duo Glyph Test"), "<none>");
    EXPECT_EQ(registered("Duo Glyph Test Bold"), "<none>");
}

// What an earlier version recorded is carried over: a file it copied is
// uninstalled, a file only its font values name is left alone.
TEST(UninstallFonts, WhatAnEarlierVersionInstalledIsUninstalledAndTheUsersOwnFileKept)
{
    const struct {
        const char *what;
        bool inItsCopiedFiles;
    } cases[] = {{"a file it copied", true}, {"a file it only named", false}};
    for (const auto &c : cases) {
        PreviewSeams seams;
        // Each case is a data folder an earlier version left.
        QFile::remove(gv::installs::recordsFilePath());
        // The old values lie in the registry file and the new records in their own file. Both go,
        // or the second case would find what the first one left.
        QFile::remove(gv::registryFilePath());
        const QString folder = makeFolder(QString("old-%1").arg(c.inItsCopiedFiles));
        const QString file = folder + "/duo_glyph_test_bold.ttf";
        QFile::copy(testFont("duo_glyph_test_bold.ttf"), file);
        {
            // The old data is written before the window opens, so it is there whenever the old
            // installs are carried over. The key is closed in its own block before the next one is
            // opened.
            auto key = gv::RegistryKey::open(gv::kFontsKey);
            key->writeString("Duo Glyph Test Bold (TrueType)", file);
            key->close();
        }
        // The old list of copied files: the value's name is the path and its content the
        // registration name, the reverse of the fonts key above.
        const QString copiedFiles = "HKEY_CURRENT_USER\\Software\\Quillmere\\Glyph Vane\\Installed Files";
        if (c.inItsCopiedFiles) {
            // Asserted because the next line uses the opened key without a check. In the other
            // case the key is not made, which is how a file that was merely named looks.
            ASSERT_TRUE(gv::createRegistryKey(copiedFiles));
            gv::RegistryKey::open(copiedFiles)->writeString(file, "Duo Glyph Test Bold (TrueType)");
        }
        gv::preview::PreviewWindow *prev =
            openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, folder);
        // No Install ran in this window, so the test turns the button on itself.
        uninstallFontsButton(prev)->setEnabled(true);
        prev->onUninstallFontsClicked();
        const QString bold = c.inItsCopiedFiles
                                 ? file + " Removed  as font Duo Glyph Test Bold "
                                 : file + " kept as font Duo Glyph Test Bold: it was in the folder before Glyph Vane "
                                          "installed it";
        // The regular file is on the list but was never recorded for this folder. It gets its own
        // line and does not stop the bold one after it.
        EXPECT_EQ(messageLines(prev), (QStringList{"duo_glyph_test_regular.ttf not uninstalled as Duo Glyph Test from "
                                                   "folder " +
                                                       folder + ": Glyph Vane did not install it there",
                                                   bold}))
            << c.what;
        // The registration goes in both cases; only the file's fate differs.
        EXPECT_EQ(registered("Duo Glyph Test Bold"), "<none>") << c.what;
        // The file must exist exactly when the old list did not name it as a copy.
        EXPECT_EQ(QFile::exists(file), !c.inItsCopiedFiles) << c.what;
        gv::app::destroyWindows();
    }
}

TEST(UninstallFonts, AnEntryNeverRegisteredDeletesNothing)
{
    PreviewSeams seams;
    const QString folder = makeFolder("never");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_gamma_glyph_test.ttf"}, folder);
    // A file of the right name at the place Install would have used, but without a record. The
    // name alone must not be enough to delete it.
    writeFile(folder + "/plain_gamma_glyph_test.ttf", "someone else's file");
    uninstallFontsButton(prev)->setEnabled(true);
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{"plain_gamma_glyph_test.ttf not uninstalled as Gamma Glyph Test from "
                                              "folder " +
                                              folder + ": Glyph Vane did not install it there"});
    EXPECT_EQ(readFile(folder + "/plain_gamma_glyph_test.ttf"), "someone else's file");
}

TEST(UninstallFonts, ACopyDeletedByHandIsForgotten)
{
    PreviewSeams seams;
    const QString folder = makeFolder("gone");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // Deleted behind the program's back, while its folder and its record remain.
    QFile::remove(folder + "/plain_alpha_glyph_test.ttf");
    prev->onUninstallFontsClicked();
    // The line is that of a normal removal with an empty error: a file that is gone already counts
    // as removed. Otherwise its record could not be cleared.
    EXPECT_EQ(messageLines(prev),
              QStringList{folder + "/plain_alpha_glyph_test.ttf Removed  as font Alpha Glyph Test "});
    EXPECT_EQ(registered("Alpha Glyph Test"), "<none>");
}

// A copy that cannot be deleted keeps its record, so a later Uninstall may
// still take it.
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
    // Only now, since Install had to write into the folder. Deleting a file needs write permission
    // on its folder, not on the file.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    prev->onUninstallFontsClicked();
    // Given back before the checks, so the folder can be cleaned up even when one of them fails.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(seams.errors.isEmpty());
    // The usual text with the system's error at its end, so it begins with the word "Removed"
    // although the file stays. The checks below tell what really happened.
    EXPECT_EQ(messageLines(prev), QStringList{installed + " Removed  as font Alpha Glyph Test Permission denied"});
    EXPECT_TRUE(QFile::exists(installed));
    EXPECT_EQ(registered("Alpha Glyph Test"), installed);
    // A font that is still registered also stays loaded, and just once: a failed delete puts back
    // what was undone for it.
    EXPECT_EQ(gv::fonts::loadCount(installed), 1);
}

TEST(UninstallFonts, AfterRemoveFontsEmptiedTheListOnlyTheNoticesHappen)
{
    PreviewSeams seams;
    const QString folder = makeFolder("after");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // Empties the list while the copy and its record stay.
    prev->onRemoveFontsClicked();
    EXPECT_TRUE(uninstallFontsButton(prev)->isEnabled()); // Uninstall survives Remove Fonts
    EXPECT_FALSE(installFolderBox(prev)->isEnabled());
    // Uninstall works through the entries of the list. There are none, so no line appears and no
    // file is touched, and only the buttons and the box change.
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(messageLines(prev).isEmpty());
    EXPECT_TRUE(installFolderBox(prev)->isEnabled());
    EXPECT_FALSE(uninstallFontsButton(prev)->isEnabled());
    EXPECT_TRUE(QFile::exists(folder + "/plain_alpha_glyph_test.ttf"));
}

TEST(UninstallFonts, RecordsThatCannotBeReadStopBeforeRemoveFontsAndDeleteNothing)
{
    PreviewSeams seams;
    const QString folder = makeFolder("typed");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // Spoiled after a complete install, so the copies exist but nothing readable says that they
    // are Glyph Vane's.
    writeFile(gv::installs::recordsFilePath(), "garbage");
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(seams.errors.isEmpty());
    const QStringList lines = messageLines(prev);
    // The first entry stops the run, as without records it is not known for any file whether it
    // may be deleted.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(folder + "/plain_alpha_glyph_test.ttf not removed as font Alpha Glyph Test: The "
                                             "install records "))
        << lines[0].toStdString();
    EXPECT_TRUE(QFile::exists(folder + "/plain_alpha_glyph_test.ttf"));
    EXPECT_TRUE(QFile::exists(folder + "/plain_beta_glyph_test.ttf"));
    EXPECT_EQ(fontList(prev)->count(), 2); // Remove Fonts did not run
    // Uninstall can be tried again once the records are mended.
    const std::array<bool, 9> states{false, false, true, false, true, false, true, true, false};
    // The same states as after Install: the failed Uninstall leaves the window where it was.
    EXPECT_EQ(enabledStates(prev), states);
    // The user is not held here until the records are mended: clearing the list makes Open
    // available again.
    clearListAction(prev)->trigger();
    EXPECT_TRUE(openFontsButton(prev)->isEnabled());
}

// The same font installed into two folders is two installs: each Uninstall
// takes its own folder's copy, never the other's.
TEST(UninstallFonts, TheSameFontInTwoFoldersIsUninstalledFolderByFolder)
{
    PreviewSeams seams;
    const QString a = makeFolder("a");
    const QString b = makeFolder("b");
    for (const QString &folder : {a, b}) {
        // Every install has a window of its own, closed before the next, so what links them is
        // what was recorded on disk.
        openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder)->onInstallFontsClicked();
        gv::app::destroyWindows();
    }
    // Folder a is chosen although b was installed last, so taking the newest record would delete
    // the wrong copy.
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, a);
    uninstallFontsButton(prev)->setEnabled(true);
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{a + "/plain_alpha_glyph_test.ttf Removed  as font Alpha Glyph Test "});
    EXPECT_FALSE(QFile::exists(a + "/plain_alpha_glyph_test.ttf"));
    EXPECT_TRUE(QFile::exists(b + "/plain_alpha_glyph_test.ttf"));
    // Both installs share one value name. With a's record gone, the name leads to b's copy instead
    // of to nothing.
    EXPECT_EQ(registered("Alpha Glyph Test"), b + "/plain_alpha_glyph_test.ttf");
}

// Another user could swap what lies in a folder they can write to.
TEST(InstallFonts, AFolderOtherUsersCanWriteIsRefused)
{
    PreviewSeams seams;
    const QString folder = makeFolder("shared");
    // The leading 1 is the sticky bit, as on /tmp. It keeps users from deleting each other's files
    // but still lets everyone add some, so the folder is refused all the same. QFile's permissions
    // have no flag for it, hence chmod.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(messageLines(prev),
              QStringList{"plain_alpha_glyph_test.ttf not installed as Alpha Glyph Test in folder " + folder +
                          ": other users can write to the folder"});
    // Refused before the copy: not even a hidden temporary file was made.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_EQ(registered("Alpha Glyph Test"), "<none>");
}

namespace {

// Asks a separate process, which reads the configuration from disk and knows nothing of the fonts
// loaded here. If it cannot run, the text is empty, so a check that a name is absent needs another
// beside it that a name is present.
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
    // The space, "&", "<" and ">" in the name test the escaping: written as they are, the last
    // three would break the XML or change the path.
    const QString folder = makeFolder("own fonts & <more>");
    const QString other = makeFolder("other");
    // Keeps the folder from being empty, so that the uninstall below has no reason to drop it.
    writeFile(other + "/keep.txt", "the user's");
    const QString conf = configHome() + "/fontconfig/conf.d/90-glyphvane.conf";
    const QString users = configHome() + "/fontconfig/conf.d/50-users-own.conf";
    QDir().mkpath(QFileInfo(users).absolutePath());
    // A file of the user's own beside Glyph Vane's. It is compared byte by byte at the end, since
    // changes belong in Glyph Vane's file only.
    writeFile(users, "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
    // Another copy added its own folder before.
    ASSERT_TRUE(gv::fonts::fontconfig::addOwnFolder(other));

    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, folder);
    prev->onInstallFontsClicked();
    // The new folder is added behind the one already listed. Writing a list with just this folder
    // would drop the other copy's.
    EXPECT_EQ(gv::fonts::fontconfig::ownFolders(), (QStringList{other, folder}));
    EXPECT_TRUE(QFileInfo(conf).isFile());
    // A program started now (a third process) sees both faces.
    const QString listed = fcListFamilies();
    // Finding the family proves that the escaped path is read back as the real folder.
    EXPECT_TRUE(listed.contains("Duo Glyph Test:style=Regular")) << listed.toStdString();
    EXPECT_TRUE(listed.contains("Duo Glyph Test:style=Bold")) << listed.toStdString();
    EXPECT_EQ(messageLines(prev).value(1),
              "duo_glyph_test_bold.ttf installed as Duo Glyph Test Bold in folder " + folder);

    // Removes the last two files, so this folder is empty and leaves the configuration.
    prev->onUninstallFontsClicked();
    EXPECT_EQ(gv::fonts::fontconfig::ownFolders(), QStringList{other}); // the other still holds a file
    EXPECT_FALSE(fcListFamilies().contains("Duo Glyph Test"));
    EXPECT_EQ(readFile(users), "<?xml version=\"1.0\"?>\n<fontconfig/>\n");
    QFile::remove(other + "/keep.txt");
    // With keep.txt deleted this folder is empty too and is the last one listed, so the file
    // itself goes with it.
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
    // The install counts as done, and the problem is added behind a comma. The font was copied and
    // recorded before the configuration was tried, and Glyph Vane itself can use it.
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
    // The double click on the caption comes before reading, so that the list is not the one filled
    // before the install.
    const auto tableFamilies = [] {
        gv::app::tableWindow()->onFontListCaptionDoubleClicked();
        return fontList(gv::app::tableWindow())->entries();
    };
    // Made before the install, so the test covers a window that is already open when the fonts
    // change.
    gv::app::createTableWindow();
    // Shows that the family is not on this system already; otherwise finding it after the install
    // would prove nothing.
    EXPECT_FALSE(fcList().contains(family));
    prev->onInstallFontsClicked();
    EXPECT_TRUE(fcList().contains(family));
    EXPECT_TRUE(tableFamilies().contains(family));
    EXPECT_EQ(messageLines(prev).size(), 1);

    prev->onUninstallFontsClicked();
    // The same query found the family before, so its absence now comes from the uninstall.
    EXPECT_FALSE(fcList().contains(family));
    EXPECT_FALSE(tableFamilies().contains(family));
    EXPECT_FALSE(QFile::exists(gv::userFontsFolder() + "/long_name_glyph_test.ttf"));
    EXPECT_EQ(registered(family), "<none>");
    EXPECT_EQ(messageLines(prev).size(), 1);
}

// With one style of a family installed, its other styles are still new; and
// a font Glyph Vane installed before is listed again as installed, so a
// later run can uninstall it.
TEST(InstallFonts, MissingStylesOfAnInstalledFamilyAreListedAndEarlierInstallsCanBeUninstalled)
{
    PreviewSeams seams;
    const QString fonts = gv::userFontsFolder();
    openForInstall(seams, {"duo_glyph_test_regular.ttf"}, fonts)->onInstallFontsClicked();
    // With the first window gone, the next one can know of the install only from the records.
    gv::app::destroyWindows();

    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"duo_glyph_test_regular.ttf", "duo_glyph_test_bold.ttf"}, fonts);
    const QString installed = fonts + "/duo_glyph_test_regular.ttf";
    ASSERT_EQ(prev->openedFonts().size(), 2);
    // The entry was opened from the test font, yet it carries the path of the installed copy. This
    // path is what marks it as an earlier install.
    EXPECT_EQ(prev->openedFonts()[0].installedAs, installed);
    EXPECT_EQ(prev->openedFonts()[1].style, "Bold");
    // An installed family does not make its other styles count as installed: this one has no path.
    EXPECT_TRUE(prev->openedFonts()[1].installedAs.isEmpty());
    EXPECT_EQ(fontList(prev)->text(0), "Duo Glyph Test");
    // The style stands behind a middle dot only where it is not the regular one.
    EXPECT_EQ(fontList(prev)->text(1), QString::fromUtf8("Duo Glyph Test \u00B7 Bold"));
    EXPECT_EQ(messageLines(prev), QStringList{"Font \"duo_glyph_test_regular.ttf\" is installed by Glyph Vane as " +
                                              installed + "; Uninstall Fonts removes it."});
    // Both buttons are on at once: the regular face can be uninstalled and the bold one installed.
    EXPECT_TRUE(uninstallFontsButton(prev)->isEnabled());
    EXPECT_TRUE(installFontsButton(prev)->isEnabled());

    prev->onUninstallFontsClicked();
    EXPECT_FALSE(QFile::exists(installed));
    // Only the first line is compared; the bold entry, never installed, is not what this test is
    // about.
    EXPECT_EQ(messageLines(prev).value(0), installed + " Removed  as font Duo Glyph Test ");
    EXPECT_EQ(registered("Duo Glyph Test"), "<none>");
}

// Each face of a collection is registered under its own name.
TEST(InstallFonts, EveryFaceOfACollectionHasItsOwnValue)
{
    PreviewSeams seams;
    const QString folder = makeFolder("collection");
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"collection_glyph_test.ttc"}, folder);
    prev->onInstallFontsClicked();
    const QString file = folder + "/collection_glyph_test.ttc";
    // One file gives one line, with its faces counted and named, because the file is copied once
    // however many faces it holds.
    EXPECT_EQ(messageLines(prev),
              QStringList{"collection_glyph_test.ttc installed as 2 faces (Collection One Glyph Test, Collection Two "
                          "Glyph Test) in folder " +
                          folder});
    const auto record = gv::installs::findRecord(file);
    ASSERT_TRUE(record);
    // A lower bound: a record may hold more names than the two faces shown in the message.
    EXPECT_GE(record->faces.size(), 2);
    // Goes the way back for every recorded name: the value made from the face must lead to the
    // collection's file.
    for (const gv::installs::Face &face : record->faces)
        EXPECT_EQ(gv::installs::pathOfValue(gv::installs::valueName(face)), file) << face.family.toStdString();
}

// Registering a folder with fontconfig shows every font in it to every
// program, not only the one installed: the line says so, once.
TEST(InstallFonts, RegisteringAFolderThatHoldsOtherFontsSaysSo)
{
    PreviewSeams seams;
    const QString folder = makeFolder("with others");
    // Put there by hand under a name of its own, so no record mentions it.
    QFile::copy(testFont("plain_gamma_glyph_test.ttf"), folder + "/users-own.ttf");
    gv::preview::PreviewWindow *prev =
        openForInstall(seams, {"plain_alpha_glyph_test.ttf", "plain_beta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // The count leaves out the font just installed, so gamma alone makes 1. The second line says
    // nothing of it, because the first install had registered the folder.
    EXPECT_EQ(messageLines(prev),
              (QStringList{"plain_alpha_glyph_test.ttf installed as Alpha Glyph Test in folder " + folder +
                               "; every program now also sees the 1 other font file in that folder",
                           "plain_beta_glyph_test.ttf installed as Beta Glyph Test in folder " + folder}));

    // A folder listed already shows nothing new.
    gv::app::destroyWindows();
    // A new window, so that the silence comes from the stored configuration and not from something
    // the first window remembered.
    prev = openForInstall(seams, {"plain_delta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(messageLines(prev),
              QStringList{"plain_delta_glyph_test.ttf installed as Delta Glyph Test in folder " + folder});
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(QFile::exists(folder + "/users-own.ttf"));
}

// The user's clash2.ttf is installed; a stranger's file of that name, another
// font, is refused by Install. Its Uninstall is not the user's font's.
TEST(UninstallFonts, AnEntryRefusedForAnotherFontOfItsNameLeavesThatFontInstalled)
{
    PreviewSeams seams;
    const QString folder = makeFolder("clash");
    // Two source folders are needed, as both files must have the same name and would overwrite
    // each other in one.
    const QString users = makeFolder("users") + "/clash2.ttf";
    const QString strangers = makeFolder("strangers") + "/clash2.ttf";
    QFile::copy(testFont("duo_glyph_test_bold.ttf"), users);
    QFile::copy(testFont("plain_beta_glyph_test.ttf"), strangers);
    openForInstall(seams, {users}, folder)->onInstallFontsClicked();
    gv::app::destroyWindows();
    const QString installed = folder + "/clash2.ttf";
    // If this did not hold, the stranger's file would not meet another font under its name and the
    // rest would test nothing.
    ASSERT_EQ(readFile(installed), readFile(users));

    gv::preview::PreviewWindow *prev = openForInstall(seams, {strangers}, folder);
    prev->onInstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{"clash2.ttf not installed as Beta Glyph Test in folder " + folder +
                                              ": a different file of that name is already there"});
    // The path that this entry would have been installed to has a record, but for other bytes.
    // Going by the path alone would remove the user's font.
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev), QStringList{"clash2.ttf not uninstalled as Beta Glyph Test from folder " + folder +
                                              ": Glyph Vane did not install it there"});
    EXPECT_EQ(readFile(installed), readFile(users));
    EXPECT_EQ(registered("Duo Glyph Test Bold"), installed);
    // The folder stays registered as long as a recorded font is left in it.
    EXPECT_EQ(gv::fonts::fontconfig::ownFolders(), QStringList{folder});
}

// Install registered the folder for a file that was there already; the
// folder goes from fontconfig's configuration with that file's record, and
// the file stays, as before the install.
TEST(UninstallFonts, AFolderRegisteredForAFileThatWasThereIsUnregisteredWithItsRecord)
{
    PreviewSeams seams;
    const QString folder = makeFolder("had it");
    const QString file = folder + "/plain_delta_glyph_test.ttf";
    // Copied in before the install, so the record will say that the file is not Glyph Vane's copy.
    QFile::copy(testFont("plain_delta_glyph_test.ttf"), file);
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_delta_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // The two conditions the uninstall must undo. They are asserted, since the checks at the end
    // would also pass if the folder had never been registered.
    ASSERT_EQ(gv::fonts::fontconfig::ownFolders(), QStringList{folder});
    ASSERT_TRUE(fcListFamilies().contains("Delta Glyph Test"));
    prev->onUninstallFontsClicked();
    EXPECT_EQ(
        messageLines(prev),
        QStringList{file + " kept as font Delta Glyph Test: it was in the folder before Glyph Vane installed it"});
    EXPECT_TRUE(gv::fonts::fontconfig::ownFolders().isEmpty());
    EXPECT_FALSE(fcListFamilies().contains("Delta Glyph Test"));
    EXPECT_TRUE(QFile::exists(file));
}

// A record written by hand names a file outside every folder Glyph Vane
// installs into, with the bytes of a font Glyph Vane installed: the font
// opens as that install, and Uninstall keeps the file.
TEST(UninstallFonts, AFileOutsideTheInstallFoldersIsNeverDeleted)
{
    PreviewSeams seams;
    const QString folder = makeFolder("fonts here");
    // A real install, so that there is a valid records file with one entry to insert into.
    openForInstall(seams, {"plain_gamma_glyph_test.ttf"}, folder)->onInstallFontsClicked();
    gv::app::destroyWindows();
    const QString elsewhere = makeFolder("elsewhere") + "/notes.ttf";
    QFile::copy(testFont("plain_gamma_glyph_test.ttf"), elsewhere);
    // The digest is computed from the file and the entry claims to be a copy, so everything but
    // the place speaks for deleting. The comma at the end is needed because another entry follows
    // it in the list.
    const QString handWritten =
        QString(R"({"path":"%1","folder":"%2","copied":true,"sha256":"%3","faces":[{"family":"Gamma Glyph Test"}]},)")
            .arg(elsewhere, QFileInfo(elsewhere).absolutePath(),
                 QString::fromLatin1(gv::installs::fileDigest(elsewhere).toHex()));
    QByteArray records = readFile(gv::installs::recordsFilePath());
    const qsizetype list = records.indexOf("\"files\"");
    ASSERT_GE(list, 0);
    // Inserts right behind the bracket that opens the list, so this entry comes before the real
    // one.
    records.insert(records.indexOf('[', list) + 1, handWritten.toUtf8());
    writeFile(gv::installs::recordsFilePath(), records);

    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_gamma_glyph_test.ttf"}, folder);
    ASSERT_EQ(prev->openedFonts().size(), 1);
    // Both records have the same bytes and the handwritten one is taken. Asserted, because
    // otherwise Uninstall would act on the genuine copy and the test would miss its point.
    ASSERT_EQ(prev->openedFonts()[0].installedAs, elsewhere);
    prev->onUninstallFontsClicked();
    // "copied" being true is not enough: the folder must also be one that Glyph Vane installs
    // into.
    EXPECT_EQ(messageLines(prev), QStringList{elsewhere + " kept as font Gamma Glyph Test: it is not in a folder "
                                                          "Glyph Vane installs fonts into"});
    EXPECT_TRUE(QFile::exists(elsewhere));
}

// Two entries of one font (two copies of a file): Install copies it once,
// and the second Uninstall finds it gone with the first. A third file of
// that name, another font, was never installed.
TEST(UninstallFonts, TheSecondEntryOfOneFileIsAlreadyUninstalled)
{
    PreviewSeams seams;
    const QString folder = makeFolder("twice");
    QStringList sources;
    for (const char *copy : {"first", "second", "stranger"}) {
        sources << makeFolder(copy) + "/plain_alpha_glyph_test.ttf";
        // sources has grown already when it is measured: sizes 1 and 2 take the alpha font, size 3
        // the beta font under alpha's file name.
        QFile::copy(testFont(sources.size() < 3 ? "plain_alpha_glyph_test.ttf" : "plain_beta_glyph_test.ttf"),
                    sources.last());
    }
    gv::preview::PreviewWindow *prev = openForInstall(seams, sources, folder);
    ASSERT_EQ(prev->openedFonts().size(), 3);
    prev->onInstallFontsClicked();
    const QString installed = folder + "/plain_alpha_glyph_test.ttf";
    prev->onUninstallFontsClicked();
    // The three outcomes of one file name: removed, gone with the entry above, and never
    // installed. Without the second text, that entry would look as if its font had not been
    // installed at all.
    EXPECT_EQ(messageLines(prev),
              (QStringList{installed + " Removed  as font Alpha Glyph Test ",
                           installed + " already uninstalled as font Alpha Glyph Test by an entry of the same file "
                                       "above",
                           "plain_alpha_glyph_test.ttf not uninstalled as Beta Glyph Test from folder " + folder +
                               ": Glyph Vane did not install it there"}));
    EXPECT_FALSE(QFile::exists(installed));
}

TEST(InstallFonts, TheLineOfAFileOfSeveralFacesNamesTheirCount)
{
    // The path is the same throughout, so the results depend on the names and the recorded faces
    // alone.
    const auto entry = [](const QString &family, const QString &style) {
        return gv::preview::FontEntry{family, "/f/file.ttc", style};
    };
    const struct {
        QList<gv::installs::Face> faces;
        const char *text;
    } cases[] = {
        {{}, "Duo"},
        {{{"Duo", "Bold"}}, "Duo"},
        {{{"A", "Regular"}, {"A", ""}}, "Duo"}, // one name
        {{{"A", ""}, {"A", "Bold"}}, "2 faces (A, A Bold)"},
        {{{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}}, "4 faces (A, B, C, D)"},
        {{{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}}, "5 faces (A, B, C and 2 more)"},
    };
    // Equal names are counted once: "A Regular" and "A" are both A, and with a single name left
    // the entry's own "Duo" is used. Four names are listed in full; with five, three are named and
    // 5 - 3 = 2 are counted.
    for (const auto &c : cases)
        EXPECT_EQ(installedAsText(entry("Duo", ""), c.faces), c.text) << c.text;
}

// The install folder's disk is not mounted at Uninstall: the copy cannot be
// seen, so its record stays for an Uninstall when the disk is back.
TEST(UninstallFonts, ACopyOnADiskNotMountedKeepsItsRecord)
{
    PreviewSeams seams;
    // One level below "disk", so that renaming the parent takes the whole install folder away.
    const QString folder = makeFolder("disk") + "/fonts";
    QDir().mkpath(folder);
    const QString installed = folder + "/plain_alpha_glyph_test.ttf";
    gv::preview::PreviewWindow *prev = openForInstall(seams, {"plain_alpha_glyph_test.ttf"}, folder);
    prev->onInstallFontsClicked();
    // Stands in for unmounting: the folder itself is gone, not just the file. A copy missing from
    // a folder that is there counts as deleted by hand and is forgotten.
    ASSERT_TRUE(QDir().rename(workDir() + "/disk", workDir() + "/away"));
    prev->onUninstallFontsClicked();
    EXPECT_EQ(messageLines(prev),
              QStringList{installed + " not removed as font Alpha Glyph Test: its folder cannot be seen now (a disk "
                                      "that is not mounted?); Uninstall can remove it when it can"});
    // Dropping the record here would leave the copy on the disk with nothing to say that Uninstall
    // may remove it.
    EXPECT_EQ(registered("Alpha Glyph Test"), installed);
    // Brings the folder back to show that the copy was there all along and was only out of reach.
    ASSERT_TRUE(QDir().rename(workDir() + "/away", workDir() + "/disk"));
    EXPECT_TRUE(QFile::exists(installed));
}
