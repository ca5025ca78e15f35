// Faults with nothing lost: whatever fails while the program writes its
// settings, list files or registry, the files that were there stay byte for
// byte as they were, and the error box says what failed.
#include "app/windows.h"
#include "platform/atomic_file.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/install_records.h"
#include "platform/list_file.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "preview/preview_window.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/robustness/robustness_support.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/table_window_controls.h"
#include "tests/support/test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

using namespace gv::app;
using namespace gv::settings;

using namespace gv;
using namespace gv::robust;

using namespace gv::test;

namespace {

const QStringList kStoredFiles = {QStringLiteral("GlyphVane.conf"), QStringLiteral("FavFonts.qgv"),
                                  QStringLiteral("Folders.qgv")};

// Both windows closed once, so every stored file exists and holds real state.
void closeBothWindowsOnce()
{
    ErrorBoxRecorder errors;
    sampleEdit(createTableWindow())->setPlainText(QStringLiteral("first sample"));
    sampleEdit(createPreviewWindow())->setText(QStringLiteral("first preview sample"));
    gv::app::previewWindow()->storeStateAndQuit();
    destroyWindows();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    for (const QString &f : kStoredFiles)
        ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
}

// Closes the preview window (and so the table) with a changed state; the
// error box's messages come back.
QStringList closeWithChangedState(const QString &sample)
{
    ErrorBoxRecorder errors;
    sampleEdit(createTableWindow())->setPlainText(sample);
    gv::preview::PreviewWindow *prev = createPreviewWindow();
    sampleEdit(prev)->setText(sample);
    prev->show();
    const bool closed = prev->close();
    EXPECT_EQ(closed, errors.messages.isEmpty());
    return errors.messages;
}

} // namespace

TEST(FaultsAtClose, ReadOnlyWorkingDirectoryKeepsEveryFileAndTheWindowOpen)
{
    closeBothWindowsOnce();
    const FileSnapshot before(kStoredFiles);
    const QStringList entries = QDir().entryList(QDir::Files | QDir::Hidden);
    setReadOnly(test::workDir(), true);

    const QStringList errors = closeWithChangedState(QStringLiteral("second sample"));
    EXPECT_EQ(errors, QStringList{unableToWriteTo(kSettingsFileName)});
    EXPECT_TRUE(gv::app::previewWindow()->isVisible()) << "the window stays open so the close can be retried";
    EXPECT_EQ(before.changes(), QString());
    EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), entries) << "no temporary files left";

    // Once the folder is writable again the same close stores the new state.
    setReadOnly(test::workDir(), false);
    ErrorBoxRecorder retry;
    EXPECT_TRUE(gv::app::previewWindow()->close());
    EXPECT_TRUE(retry.messages.isEmpty());
    EXPECT_EQ(IniFile(kSettingsFileName).readString("PrevOptions", "SampleText", ""), "second sample");
}

TEST(FaultsAtClose, StoredFileReplacedByAFolderIsReportedAndLeftAlone)
{
    const struct {
        QString file;
        QString message;
    } cases[] = {
        {QStringLiteral("GlyphVane.conf"), unableToWriteTo(kSettingsFileName)},
        {QStringLiteral("FavFonts.qgv"), cannotCreateFile(kFavouritesFileName)},
        {QStringLiteral("Folders.qgv"), cannotCreateFile(kFoldersFileName)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        destroyWindows();
        for (const QString &f : kStoredFiles)
            QFile::remove(f);
        closeBothWindowsOnce();
        QFile::remove(c.file);
        ASSERT_TRUE(QDir().mkpath(c.file + QStringLiteral("/inside")));
        test::writeFile(c.file + QStringLiteral("/inside/keep"), "kept");
        QStringList others = kStoredFiles;
        others.removeAll(c.file);
        const FileSnapshot before(others);

        // Reading treats the folder as a missing file; the window still opens.
        EXPECT_EQ(closeWithChangedState(QStringLiteral("changed")), QStringList{c.message});
        EXPECT_EQ(test::readFile(c.file + QStringLiteral("/inside/keep")), "kept");
        if (c.file == QLatin1String("GlyphVane.conf")) {
            EXPECT_EQ(before.changes(), QString());
        }
        QDir(c.file).removeRecursively();
    }
}

TEST(FaultsAtClose, FullDiskKeepsThePreviousFiles)
{
    SmallDisk disk(test::workDir() + QStringLiteral("/disk"), 256);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    QDir::setCurrent(test::workDir() + QStringLiteral("/disk"));
    closeBothWindowsOnce();

    // Every amount of space left, from none to more than one file needs, so
    // the writes fail at each of their steps (temporary file, data, flush)
    // and at each key of the close. Each write is whole or not at all.
    for (qint64 left : {0, 512, 2048, 4096, 8192, 12288}) {
        SCOPED_TRACE(left);
        const QByteArray settings = test::readFile(QStringLiteral("GlyphVane.conf"));
        const FileSnapshot lists({QStringLiteral("FavFonts.qgv"), QStringLiteral("Folders.qgv")});
        disk.fill(left);
        const QStringList errors = closeWithChangedState(QString(6000, u'x'));
        EXPECT_EQ(lostSettings(settings, test::readFile(QStringLiteral("GlyphVane.conf"))), QString());
        if (left == 0) {
            EXPECT_FALSE(errors.isEmpty()) << "a full disk is reported";
        }
        if (!errors.isEmpty()) {
            EXPECT_EQ(errors.size(), 1);
        }
        if (errors.value(0) == unableToWriteTo(kSettingsFileName)) {
            EXPECT_EQ(lists.changes(), QString()) << "the close stopped before the list files";
        }
        destroyWindows();
        for (const QString &f : QDir().entryList({QStringLiteral("filler-*")}))
            QFile::remove(f);
    }
    for (const QString &f : QDir().entryList(QDir::Files | QDir::Hidden)) // the empty lock files stay
        EXPECT_TRUE(kStoredFiles.contains(f.endsWith(QLatin1String(".lock")) ? f.chopped(5) : f))
            << "left behind: " << f.toStdString();
    QDir::setCurrent(test::workDir());
}

// QSaveFile::commit() renamed the temporary file over the old one even when
// flushing it had failed for want of space: the settings file became empty.
TEST(FaultsFoundByTests, AtomicWriteOnAFullDiskKeepsTheOldFile)
{
    SmallDisk disk(test::workDir() + QStringLiteral("/disk"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    const QString file = test::workDir() + QStringLiteral("/disk/GlyphVane.conf");
    ASSERT_TRUE(writeFileAtomically(file, "[Global]\r\nInstalled=Yes\r\n"));
    disk.fill();
    EXPECT_FALSE(writeFileAtomically(file, QByteArray(300, 'x')));
    EXPECT_EQ(test::readFile(file), "[Global]\r\nInstalled=Yes\r\n");
}

TEST(FaultsInTheRegistry, ReadOnlyOrReplacedRegistryFileFailsTheWriteAndKeepsTheFile)
{
    ASSERT_TRUE(RegistryKey::open(kFontsKey)) << "the first use creates the fonts key";
    const QString file = registryFilePath();
    const FileSnapshot before({file});

    setReadOnly(file, true);
    auto key = RegistryKey::open(kFontsKey);
    ASSERT_TRUE(key);
    try {
        key->writeString(QStringLiteral("Hostile (TrueType)"), QStringLiteral("/nowhere.ttf"));
        ADD_FAILURE() << "a read-only registry file took a write";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.message(), failedToSetData(QStringLiteral("Hostile (TrueType)")));
    }
    EXPECT_FALSE(key->deleteValue(QStringLiteral("Hostile (TrueType)")));
    EXPECT_EQ(before.changes(), QString());
    setReadOnly(file, false);
}

TEST(FaultsInTheRegistry, DamagedRegistryFileIsNeverOverwritten)
{
    const QString file = registryFilePath();
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QByteArray cases[] = {
        "",
        "{",
        "\x00\x01\x02 not json",
        R"j({"format":"glyphvane-registry","version":1,"keys":[{"path":"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Fonts","values":[{"name":"A (TrueType)","type":"string","data":"/a.ttf"})j",
        R"j({"format":"glyphvane-registry","version":2,"keys":[]})j",
        R"j({"format":"glyphvane-registry","version":1,"keys":[{"path":"HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Fonts","values":[{"name":"A","type":"integer","data":-1}]}]})j",
        R"j({"format":"glyphvane-registry","version":1,"keys":[{"path":7,"values":[]}]})j",
        R"j([1,2,3])j",
    };
    for (const QByteArray &bytes : cases) {
        SCOPED_TRACE(bytes.toStdString());
        test::writeFile(file, bytes);
        const FileSnapshot before({file});
        try {
            if (auto key = RegistryKey::open(kFontsKey)) {
                key->writeString(QStringLiteral("X (TrueType)"), QStringLiteral("/x.ttf"));
                ADD_FAILURE() << "a damaged registry took a write";
            }
        } catch (const PlatformError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
        EXPECT_EQ(before.changes(), QString());
    }
}

TEST(FaultsFoundByFuzzing, IntegerTextAtTheEdgesOfTheRange)
{
    const struct {
        const char *text;
        int expected;
    } cases[] = {
        {"-$80000000", INT_MIN}, // negating INT_MIN overflowed
        {"-0x80000000", INT_MIN},
        {"-9223372036854775808", 99}, // negating LLONG_MIN overflowed
        {"-18446744073709551615", 99},
        {"$0x10", 99}, // a second prefix was taken
        {"0x0x10", 99},
        {"0X$10", 99},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseIniInteger(QString::fromLatin1(c.text), 99), c.expected) << c.text;
}

namespace {

// Two fonts of two families copied where a test may delete them.
QStringList scratchFonts()
{
    const QString folder = test::workDir() + QStringLiteral("/sources");
    QDir().mkpath(folder);
    QStringList paths;
    for (const char *name : {"soak-01.ttf", "soak-02.ttf"}) {
        const QString path = folder + u'/' + QLatin1String(name);
        QFile::copy(hostileFontsDir() + QStringLiteral("/soak/") + QLatin1String(name), path);
        paths << path;
    }
    return paths;
}

gv::preview::PreviewWindow *previewWithFontsOpened(const QStringList &files)
{
    QDir().mkpath(userFontsFolder());
    gv::preview::PreviewWindow *prev = createPreviewWindow();
    ScopedSeams seams;
    gv::seams().openFiles = [&](QWidget *, const OpenFilesRequest &) { return files; };
    prev->onOpenFontsClicked();
    EXPECT_EQ(prev->openedFonts().size(), files.size());
    return prev;
}

QString valueName(const gv::preview::PreviewWindow *prev, int k)
{
    return prev->openedFonts().at(k).family + QStringLiteral(" (TrueType)");
}

} // namespace

TEST(FaultsDuringInstall, FontFileDeletedBetweenOpenAndInstallIsReportedAndNotRegistered)
{
    const QStringList files = scratchFonts();
    gv::preview::PreviewWindow *prev = previewWithFontsOpened(files);
    ASSERT_TRUE(QFile::remove(files.at(0)));
    const QString first = valueName(prev, 0), second = valueName(prev, 1); // the list empties at the end

    ErrorBoxRecorder errors;
    prev->onInstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty());
    const QString pane = messagePane(prev)->toPlainText();
    EXPECT_TRUE(pane.contains(QStringLiteral("soak-01.ttf not installed as "))) << pane.toStdString();
    EXPECT_TRUE(pane.contains(QStringLiteral("soak-02.ttf installed as "))) << pane.toStdString();
    EXPECT_TRUE(installs::pathOfValue(first).isEmpty());
    EXPECT_TRUE(QFileInfo(installs::pathOfValue(second)).isFile());

    prev->onUninstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_TRUE(installs::pathOfValue(second).isEmpty());
    EXPECT_TRUE(QDir(userFontsFolder()).entryList(QDir::Files).isEmpty());
}

TEST(FaultsDuringInstall, InstallFolderRemovedMidwayRegistersNothingMissing)
{
    gv::preview::PreviewWindow *prev = previewWithFontsOpened(scratchFonts());
    const QString folder = installFolderBox(prev)->currentText();
    ASSERT_EQ(folder, userFontsFolder());
    // Runs with the first entry's line, before the second file is touched.
    QObject::connect(messagePane(prev), &QTextEdit::textChanged, prev, [prev, folder, removed = false]() mutable {
        if (!removed && messagePane(prev)->toPlainText().contains(QStringLiteral(" installed as "))) {
            removed = true;
            QDir(folder).removeRecursively();
        }
    });
    const QString first = valueName(prev, 0), second = valueName(prev, 1); // the list empties at the end

    ErrorBoxRecorder errors;
    prev->onInstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_TRUE(installs::pathOfValue(second).isEmpty()) << "no record of a copy that could not be made";
    EXPECT_TRUE(messagePane(prev)->toPlainText().contains(QStringLiteral("soak-02.ttf not installed as ")));

    // The first entry's folder is gone, as a disk not mounted would be: its
    // record stays until the folder is seen without the file.
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty());
    const QString kept = installs::pathOfValue(first);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(fonts::loadedPaths().isEmpty());
    QDir().mkpath(folder);
    EXPECT_TRUE(installs::isKnownGone(kept));
    EXPECT_FALSE(installs::holdsRecordedFiles(folder));
}

namespace {

// Install while the records cannot be written: no copy appears, the
// records file is kept as it was, the line says why, and Install can be
// tried again.
void installWithBrokenRecords(bool damaged)
{
    gv::preview::PreviewWindow *prev = previewWithFontsOpened(scratchFonts());
    const QString records = installs::recordsFilePath();
    QDir().mkpath(QFileInfo(records).absolutePath());
    test::writeFile(records, damaged ? "{\"format\":\"glyphvane-installed-fonts\",\"vers"
                                     : "{\"files\":[],\"format\":\"glyphvane-installed-fonts\",\"version\":1}");
    if (!damaged)
        setReadOnly(records, true);
    const FileSnapshot before({records});

    ErrorBoxRecorder errors;
    prev->onInstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty());
    EXPECT_EQ(before.changes(), QString());
    const QString pane = messagePane(prev)->toPlainText();
    EXPECT_TRUE(pane.contains(damaged ? QStringLiteral("damaged") : QStringLiteral("cannot be written")))
        << pane.toStdString();
    EXPECT_FALSE(pane.contains(QStringLiteral(".ttf installed as "))) << pane.toStdString();
    EXPECT_TRUE(QDir(userFontsFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty())
        << "no copy without its record";
    EXPECT_TRUE(installFontsButton(prev)->isEnabled());
    setReadOnly(records, false);
    prev->onClearListTriggered();
    EXPECT_TRUE(fonts::loadedPaths().isEmpty());
}

// Uninstall while fault() keeps the records from being written: the font
// stays installed (record, file and load), and the message line says why.
void uninstallWithUnwritableRecords(const std::function<void()> &fault)
{
    gv::preview::PreviewWindow *prev = previewWithFontsOpened(scratchFonts());
    ErrorBoxRecorder errors;
    prev->onInstallFontsClicked();
    ASSERT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    QStringList files;
    for (int k = 0; k < 2; ++k) {
        files << installs::pathOfValue(valueName(prev, k));
        ASSERT_TRUE(QFileInfo(files.last()).isFile());
    }
    fault();
    prev->onUninstallFontsClicked();
    EXPECT_TRUE(errors.messages.isEmpty()) << errors.messages.join(u'\n').toStdString();
    const QString pane = messagePane(prev)->toPlainText();
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(installs::findRecord(files.at(k)));
        EXPECT_TRUE(QFileInfo(files.at(k)).isFile()) << "the file stays with its record";
        EXPECT_EQ(fonts::loadCount(files.at(k)), 1);
    }
    EXPECT_TRUE(pane.contains(files.at(0) + QStringLiteral(" not removed as font ") + valueName(prev, 0).chopped(11) +
                              QStringLiteral(": the install records ")))
        << pane.toStdString();
    EXPECT_FALSE(pane.contains(QStringLiteral(" Removed "))) << pane.toStdString();
}

} // namespace

TEST(FaultsDuringUninstall, ReadOnlyRecordsKeepEachFileWithItsRecord)
{
    uninstallWithUnwritableRecords([] { setReadOnly(installs::recordsFilePath(), true); });
    setReadOnly(installs::recordsFilePath(), false);
}

TEST(FaultsDuringUninstall, FullDiskUnderTheRecordsKeepsEachFileWithItsRecord)
{
    SmallDisk disk(QFileInfo(installs::recordsFilePath()).absolutePath(), 64);
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
    uninstallWithUnwritableRecords([&disk] { disk.fill(); });
    destroyWindows();
}

TEST(FaultsDuringInstall, ReadOnlyRecordsStopInstallWithNoCopyLeft) { installWithBrokenRecords(false); }

TEST(FaultsDuringInstall, DamagedRecordsStopInstallWithNoCopyLeft) { installWithBrokenRecords(true); }

// An entry that starts with U+FEFF lost it on the next load: reading skips
// a leading byte-order mark.
TEST(FaultsFoundByFuzzing, ListEntryStartingWithAByteOrderMarkSurvivesSaveAndLoad)
{
    const QStringList entries{QString(QChar(0xFEFF)) + QStringLiteral("Hostile"), QStringLiteral("Arial")};
    saveListFile(kFavouritesFileName, entries);
    EXPECT_EQ(loadListFile(kFavouritesFileName), entries);
    saveListFile(kFavouritesFileName, {QStringLiteral("Arial")});
    EXPECT_EQ(test::readFile(kFavouritesFileName), "Arial\r\n") << "no mark where none is needed";
}

// A family name from a stranger's font with INI syntax and line breaks in it
// goes into the settings file as ActiveFont and into FavFonts.qgv; what it
// holds must not become settings of its own.
TEST(HostileNamesInStoredFiles, FamilyNameWithIniSyntaxChangesNoOtherSetting)
{
    const QString hostile = QStringLiteral("Evil\r\n[PrevOptions]\r\nActive=Yes\r\nInitialOpenDir=/etc\r\nWidth=1");
    ErrorBoxRecorder errors;
    gv::table::TableWindow *form = createTableWindow();
    fontNameBar(form)->setPlainText(hostile);
    favouritesList(form)->setEntries({hostile, QStringLiteral("Arial")});
    form->storeStateAndQuit();
    destroyWindows();
    EXPECT_TRUE(errors.messages.isEmpty());

    const IniFile ini(kSettingsFileName);
    EXPECT_EQ(ini.readString("PrevOptions", "InitialOpenDir", "<absent>"), "<absent>");
    EXPECT_EQ(ini.readString("PrevOptions", "Active", "<absent>"), "<absent>");
    EXPECT_EQ(loadListFile(kFavouritesFileName).size(), 2) << "one entry per favourite";
}
