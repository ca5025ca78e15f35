#include "preview/font_operations.h"

#include "platform/files.h"
#include "platform/font_table.h"
#include "platform/fontconfig_dirs.h"
#include "platform/fontconfig_fonts.h"
#include "platform/ini_file.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "platform/settings.h"
#include "platform/shell.h"
#include "preview/discovery.h"
#include "preview/install_folders.h"
#include "preview/operation_runner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTextEdit>

namespace gv::preview {
namespace {

constexpr int kListItemHeight = 12;

QString registryValueName(const QString &face) { return face + QStringLiteral(" (TrueType)"); }

// Whether two files hold the same bytes; a file that cannot be read holds none.
bool sameBytes(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != fb.size())
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!fa.atEnd()) {
        const QByteArray ca = fa.read(kChunk);
        if (ca.isEmpty() || ca != fb.read(kChunk))
            return false;
    }
    return true;
}

// Every file Install copied, or found already there with the same bytes:
// value name the destination path, data the font value's name. Only these
// files are Uninstall's to delete.
// A failure is reported as the font value's, which is what the user asked for.
void recordInstalledFile(const QString &destination, const QString &valueName)
{
    try {
        auto key = createRegistryKey(kInstalledFilesKey) ? RegistryKey::open(kInstalledFilesKey) : nullptr;
        if (!key)
            throw PlatformError(failedToSetData(valueName));
        key->writeString(destination, valueName);
        key->close();
    } catch (const PlatformError &error) {
        if (error.message() == failedToSetData(destination))
            throw PlatformError(failedToSetData(valueName));
        throw;
    }
}

bool installedFileRecorded(const QString &path)
{
    auto key = RegistryKey::open(kInstalledFilesKey);
    return key && key->valueExists(path);
}

void forgetInstalledFile(const QString &path)
{
    if (auto key = RegistryKey::open(kInstalledFilesKey))
        key->deleteValue(path);
}

const QString kRepaintCommand = QStringLiteral("rundll32 user,repaintscreen");

} // namespace

bool isRegularStyle(const QString &style)
{
    static const QStringList regular{QStringLiteral("Regular"), QStringLiteral("Normal"), QStringLiteral("Book"),
                                     QStringLiteral("Roman"),   QStringLiteral("Plain"),  QStringLiteral("Standard")};
    return style.isEmpty() || regular.contains(style, Qt::CaseInsensitive);
}

QString faceName(const FontEntry &entry)
{
    return isRegularStyle(entry.style) ? entry.family : entry.family + QLatin1Char(' ') + entry.style;
}

FontOperations::FontOperations(const Controls &controls, OperationRunner &runner) : m_c(controls), m_runner(runner) {}

FontEntry FontOperations::takeEntry(int k)
{
    FontEntry entry = m_openedFonts.takeAt(k);
    fonts::unload(entry.path);
    return entry;
}

// ---------------------------------------------------------------- opening

void FontOperations::openFonts()
{
    reportErrors([this] {
        OperationRunner::Scope running(m_runner);
        IniFile ini(settings::kSettingsFileName);
        const QString initialDir = settings::readInitialOpenDir(ini);
        m_runner.setCaption(QStringLiteral("Progress"));
        m_runner.uncoverProgressArea();
        const QStringList chosen = seams().openFiles(
            m_c.window, {QStringLiteral("Choose New Font"),
                         {QStringLiteral("True Type Font (*.ttf)"), QStringLiteral("All Files (*.*)")},
                         initialDir});
        openChosen(chosen, ini);
    });
}

void FontOperations::openFiles(const QStringList &paths)
{
    reportErrors([this, &paths] {
        OperationRunner::Scope running(m_runner);
        IniFile ini(settings::kSettingsFileName);
        m_runner.setCaption(QStringLiteral("Progress"));
        m_runner.uncoverProgressArea();
        openChosen(paths, ini);
    });
}

void FontOperations::openChosen(const QStringList &chosen, IniFile &ini)
{
    // The entries this run finds; earlier ones, if any, are listed already.
    const qsizetype firstNew = m_openedFonts.size();
    if (!chosen.isEmpty()) {
        m_runner.clearMessages();
        m_c.applyEnabledStates(StateChange::OpenFontsChosen);
        m_runner.setMaximum(int(chosen.size()));
        m_runner.setCaption(QStringLiteral("Reading Fonts"));
        for (const QString &path : chosen)
            discoverFamily(path);
        m_runner.setProgress(0);
        m_runner.setCaption(QStringLiteral("Parsing Fonts"));
        m_runner.setMaximum(int(chosen.size()));
    }

    const QString openDir = folderOfFile(chosen.value(0));
    for (qsizetype i = firstNew; i < m_openedFonts.size(); ++i) {
        OperationRunner::processPendingMessages();
        m_runner.step();
        if (i >= m_openedFonts.size())
            break; // the list was emptied meanwhile
        if ((i - firstNew) % kHandOverBatch == 0)
            handOverToQt(i);
        const FontEntry entry = m_openedFonts.at(i);
        listEntry(entry);
        appendPreviewEntry(*m_c.previewEdit->document(), entry, m_c.sampleEdit->text(), m_c.previewSizes(), [&entry] {
            fonts::load(entry.path);
            fonts::ensureRenderable(entry.family);
        });
        // Every entry stores the same folder; storing it again would only
        // repeat the same write, so it is stored with the first.
        if (i == firstNew)
            settings::writeInitialOpenDir(ini, openDir);
        selectFirstQuietly();
        m_c.previewEdit->moveCursor(QTextCursor::Start);
    }

    m_runner.setProgress(0);
    m_runner.coverProgressArea();

    if (m_c.fontList->count() == 0) {
        m_c.applyEnabledStates(StateChange::OpenFontsEndEmpty);
    } else {
        m_c.fontList->setFocus();
        m_c.applyEnabledStates(StateChange::OpenFontsEndWithEntries);
    }
}

void FontOperations::handOverToQt(qsizetype first)
{
    QStringList batch;
    for (qsizetype i = first; i < std::min(first + kHandOverBatch, m_openedFonts.size()); ++i)
        batch << m_openedFonts.at(i).path;
    fonts::prepareRenderable(batch, OperationRunner::framePump());
}

void FontOperations::discoverFamily(const QString &path)
{
    OperationRunner::processPendingMessages();
    m_runner.step();
    m_lastOpenedPath = path;
    // The comparison runs once per installed family, thousands of times per
    // file; pending messages are processed there whenever a frame's time
    // (about 16 ms) has passed, which keeps the window as responsive as
    // processing them before every comparison, without its cost. Even the
    // clock is read only every few dozen comparisons.
    const Discovery found = preview::discoverFamily(path, OperationRunner::framePump(64));
    switch (found.outcome) {
    case Discovery::Outcome::SameCount: m_runner.appendMessage(alreadyInstalledMessage(path) + kCrLf); break;
    case Discovery::Outcome::Found: m_openedFonts.append({found.family, path, fonts::styleInFile(path)}); break;
    case Discovery::Outcome::NoDifference: break;
    }
}

void FontOperations::listEntry(const FontEntry &entry)
{
    auto *item = new QListWidgetItem(entry.family);
    item->setSizeHint(QSize(0, kListItemHeight));
    m_c.fontList->addItem(item);
    m_c.fontList->setToolTip(QString::number(m_c.fontList->count()));
    m_c.applyEnabledStates(StateChange::OpenFontsFirstListed);
}

void FontOperations::selectFirstQuietly()
{
    const QSignalBlocker quiet(m_c.fontList);
    m_c.fontList->setCurrentRow(0);
}

// ------------------------------------------------------------- installing

void FontOperations::installFonts()
{
    reportErrors([this] {
        OperationRunner::Scope running(m_runner);
        m_c.applyEnabledStates(StateChange::InstallStart);
        m_runner.clearMessages();
        const QString folder = m_c.installFolderBox->currentText();
        // The per-user fonts folder need not exist before the first install.
        if (QDir::cleanPath(folder) == QDir::cleanPath(userFontsFolder()))
            QDir().mkpath(userFontsFolder());
        InstallFolder target;
        target.folder = folder;
        // The system is told once, after the last file, also when an error
        // ends the run early: each notice re-reads every installed face.
        const auto tell = [&target] {
            if (target.installedAny)
                fonts::broadcast(target.folder, &OperationRunner::processPendingMessages);
        };
        try {
            for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
                const FontEntry entry = m_openedFonts.at(i);
                installEntry(entry, target);
                OperationRunner::processPendingMessages();
            }
        } catch (...) {
            tell();
            throw;
        }
        tell();
        m_c.applyEnabledStates(StateChange::InstallEnd);
    });
}

void FontOperations::installEntry(const FontEntry &entry, InstallFolder &target)
{
    const QString &folder = target.folder;
    const QString fileName = fileNameOf(entry.path);
    const QString destination = pathInFolder(folder, fileName);
    const QString face = faceName(entry);
    const QString notInstalled = fileName + QStringLiteral(" not installed as ") + face +
                                 QStringLiteral(" in folder ") + folder + QStringLiteral(": ");
    // An empty box or a relative path would resolve against the working
    // directory (for root, "/"): the font would land wherever that is.
    if (!folder.startsWith(QLatin1Char('/'))) {
        m_runner.appendMessage(notInstalled + QStringLiteral("the install folder must be a full path") + kCrLf);
        return;
    }
    const int copyError = files::copyNoReplace(entry.path, destination);
    // A value must never name a file that is not there: without a file at the
    // destination the entry is reported as not installed.
    if (!QFileInfo(destination).isFile()) {
        m_runner.appendMessage(notInstalled + files::errorText(copyError ? copyError : ENOENT) + kCrLf);
        return;
    }
    // A file that stood there already is the user's: it is registered only
    // when it is this very font, as a copy onto itself is.
    if (copyError != 0 && !sameBytes(entry.path, destination)) {
        m_runner.appendMessage(notInstalled + QStringLiteral("a different file of that name is already there") + kCrLf);
        return;
    }
    const QString valueName = registryValueName(face);
    recordInstalledFile(destination, valueName);
    auto key = RegistryKey::open(kFontsKey);
    if (!key)
        throw PlatformError(failedToSetData(valueName));
    key->writeString(valueName, destination);
    key->close();
    // Other programs read only the folders in fontconfig's configuration; the
    // folder goes there before the cache refresh, after the file, so that an
    // Uninstall in another copy that finds the folder empty cannot undo it.
    if (!target.decided) {
        target.decided = true;
        if (!fonts::fontconfig::scansFolder(folder))
            fonts::fontconfig::addOwnFolder(folder, &target.unseenReason);
    }
    fonts::unload(entry.path);
    fonts::load(destination);
    target.installedAny = true;
    QString line = fileName + QStringLiteral(" installed as ") + face + QStringLiteral(" in folder ") + folder;
    if (!target.unseenReason.isEmpty())
        line += QStringLiteral(", but other programs will not see it: ") + target.unseenReason;
    m_runner.appendMessage(line + kCrLf);
}

void FontOperations::uninstallFonts()
{
    reportErrors([this] {
        OperationRunner::Scope running(m_runner);
        m_c.applyEnabledStates(StateChange::UninstallStart);
        m_runner.clearMessages();
        const QString folder = m_c.installFolderBox->currentText();
        // The preview shows every entry until Remove Fonts below empties it;
        // Qt's font database changes after that.
        const fonts::QtFontChangesHeld held;
        // Told once, after the last entry, as Install does.
        try {
            for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
                const FontEntry entry = m_openedFonts.at(i);
                uninstallEntry(entry, folder);
                OperationRunner::processPendingMessages();
            }
        } catch (...) {
            fonts::broadcast(folder, &OperationRunner::processPendingMessages);
            throw;
        }
        fonts::broadcast(folder, &OperationRunner::processPendingMessages);
        // Re-reading fontconfig and starting a process are a frame or two each.
        OperationRunner::processPendingMessages();
        // The old desktop refresh has no window to go to here; the lookup finds none.
        shell::findDesktopWindow();
        shell::startCommandLine(kRepaintCommand);
        OperationRunner::processPendingMessages();
        m_c.applyEnabledStates(StateChange::UninstallEnd);
        removeFonts();
    });
}

void FontOperations::uninstallEntry(const FontEntry &entry, const QString &folder)
{
    const QString fileName = fileNameOf(entry.path);
    const QString face = faceName(entry);
    // The face's own value, or the family's value an earlier version wrote
    // for every face; either is this entry's only while it names a file of
    // this entry's name, so uninstalling one style never takes another's.
    QStringList names{registryValueName(face)};
    if (face != entry.family)
        names << registryValueName(entry.family);
    QString registered;
    QString registeredName;
    if (auto key = RegistryKey::open(kFontsKey)) {
        for (const QString &name : std::as_const(names)) {
            const QString data = key->readString(name);
            if (!data.isEmpty() && fileNameOf(data) == fileName) {
                // The value goes (and reaches the disk) before the file: a
                // value must never name a missing file. One that cannot be
                // removed keeps the font installed, file and all.
                if (!key->deleteValue(name) && key->valueExists(name)) {
                    m_runner.appendMessage(data + QStringLiteral(" not removed as font ") + face +
                                           QStringLiteral(": the registry could not be written, so the file stays") +
                                           kCrLf);
                    return;
                }
                registered = data;
                registeredName = name;
                break;
            }
        }
        key->close();
    }
    const QString unloaded = pathInFolder(folder, fileName);
    fonts::unload(unloaded);
    QString line = registered + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + face + QLatin1Char(' ');
    int deleteError = 0;
    // A file is deleted only when Install put it there, or it is this very
    // font: never a different file that happens to carry the name.
    if (!registered.isEmpty() && (installedFileRecorded(registered) || sameBytes(entry.path, registered))) {
        deleteError = files::deleteFile(registered);
        // The record goes after the file: a run cut short between the two
        // leaves a record of a missing file, never a file nobody may delete.
        if (deleteError == 0 || deleteError == ENOENT)
            forgetInstalledFile(registered);
        if (deleteError == 0)
            forgetFolderIfEmpty(folderOfFile(registered));
        // A file that stays is still installed: its value comes back.
        if (deleteError != 0 && deleteError != ENOENT) {
            auto key = RegistryKey::open(kFontsKey);
            if (!key)
                throw PlatformError(failedToSetData(registeredName));
            key->writeString(registeredName, registered);
            key->close();
            if (registered == unloaded)
                fonts::load(registered);
        }
    }
    if (deleteError != 0)
        line += files::errorText(deleteError);
    m_runner.appendMessage(line + kCrLf);
}

void FontOperations::forgetFolderIfEmpty(const QString &folder)
{
    // Decided under the configuration's lock: a copy installing into the
    // folder copies its file before it adds the folder, so either the folder
    // is seen holding that file here or the folder is added again after.
    fonts::fontconfig::removeOwnFolder(folder, [&folder] {
        return !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    });
}

// ------------------------------------------------------ removing, copying

void FontOperations::removeFonts()
{
    reportErrors([this] {
        OperationRunner::Scope running(m_runner);
        m_c.applyEnabledStates(StateChange::RemoveStart);
        fonts::unload(m_lastOpenedPath);
        m_runner.uncoverProgressArea();
        m_runner.setMaximum(m_c.fontList->count());
        m_runner.setProgress(0);
        m_runner.setCaption(QStringLiteral("Removing Fonst"));
        fonts::unload(m_lastOpenedPath);
        const auto notice = [this] {
            if (m_c.installVirtuallyBox->isChecked())
                fonts::broadcast(QString(), &OperationRunner::processPendingMessages);
            else
                fonts::notifyApplication();
        };
        {
            // The preview goes before its fonts leave Qt: every removal makes
            // Qt match the fonts of whatever is still laid out again.
            const fonts::QtFontChangesHeld held;
            notice();
            unloadListedFonts();
            m_openedFonts.clear();
            m_c.previewEdit->clear();
        }
        notice();
        m_c.fontList->clear();
        // Told before the window repaints: each notice makes Qt rebuild its
        // font database and match every widget's font again on the next
        // paint, so the two notices cost one such paint, not two.
        fonts::broadcast(QString(), &OperationRunner::processPendingMessages);
        m_runner.setProgress(0);
        m_runner.coverProgressArea();
        m_c.applyEnabledStates(StateChange::RemoveEnd);
        m_c.fontList->setToolTip(QString());
    });
}

void FontOperations::unloadListedFonts()
{
    // Indexes, not iterators: the loop lets other handlers run.
    for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
        OperationRunner::processPendingMessages();
        m_runner.step();
        if (i < m_openedFonts.size())
            fonts::unload(m_openedFonts.at(i).path);
    }
}

void FontOperations::copyFonts()
{
    reportErrors([this] {
        const QString folder = shell::chooseFolder(m_c.window, QStringLiteral("Save fonts in folder..."));
        if (folder.isEmpty())
            return;
        OperationRunner::Scope running(m_runner);
        m_runner.uncoverProgressArea();
        m_runner.setMaximum(m_c.fontList->count());
        m_runner.setProgress(0);
        m_runner.setCaption(QStringLiteral("Copying"));
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            const FontEntry entry = m_openedFonts.at(i);
            files::copyNoReplace(entry.path, pathInFolder(folder, fileNameOf(entry.path)));
            OperationRunner::processPendingMessages();
            m_runner.step();
            fonts::unload(entry.path);
        }
        m_runner.setProgress(0);
        m_runner.coverProgressArea();
    });
}

} // namespace gv::preview
