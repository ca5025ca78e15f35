#include "preview/font_operations.h"

#include "platform/files.h"
#include "platform/font_archives.h"
#include "platform/font_paths.h"
#include "platform/font_table.h"
#include "platform/fontconfig_dirs.h"
#include "platform/fontconfig_fonts.h"
#include "platform/ini_file.h"
#include "platform/install_records.h"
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
#include <QSet>
#include <QSignalBlocker>
#include <QTextEdit>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::preview {
namespace {

constexpr int kListItemHeight = 12;

// The faces a file holds, as its install record keeps them; a file fontconfig
// cannot read (it was listed, so it can) falls back to the entry's own.
QList<installs::Face> facesOf(const FontEntry &entry)
{
    QList<installs::Face> faces;
    for (const fonts::fontconfig::FaceName &face : fonts::fontconfig::faceNamesOfFile(entry.path))
        faces.append({face.family, face.style});
    if (faces.isEmpty())
        faces.append({entry.family, entry.style});
    return faces;
}

bool ownedByUser(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid();
}

} // namespace

QString faceName(const FontEntry &entry) { return installs::faceName({entry.family, entry.style}); }

QString listText(const FontEntry &entry)
{
    return installs::isRegularStyle(entry.style) ? entry.family
                                                 : entry.family + QStringLiteral(" \u00B7 ") + entry.style;
}

FontOperations::FontOperations(const Controls &controls, OperationRunner &runner) : m_c(controls), m_runner(runner) {}

FontEntry FontOperations::takeEntry(int k)
{
    FontEntry entry = m_openedFonts.takeAt(k);
    fonts::unload(entry.path);
    fonts::archives::release(entry.path);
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
        const QStringList chosen =
            seams().openFiles(m_c.window, {QStringLiteral("Choose New Font"),
                                           {QStringLiteral("True Type Font (*.ttf)"), QStringLiteral("All Files (*.*)"),
                                            QStringLiteral("Font Archives (*.zip *.tar *.tar.gz *.tar.xz *.tar.bz2)")},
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
        // An archive stands for the fonts in it, extracted into this process's folder.
        const fonts::archives::Expansion files = fonts::archives::expandArchives(chosen, OperationRunner::framePump());
        for (const QString &line : files.messages)
            m_runner.appendMessage(line + kCrLf);
        m_runner.setMaximum(int(files.files.size()));
        m_runner.setCaption(QStringLiteral("Reading Fonts"));
        for (const QString &path : files.files)
            discoverFamily(path, files.extracted.value(path).shownPath);
        takeArchiveOrigins(firstNew, files);
        m_runner.setProgress(0);
        m_runner.setCaption(QStringLiteral("Parsing Fonts"));
        m_runner.setMaximum(int(files.files.size()));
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
        // repeat the same write, so it is stored with the first. A settings
        // file another copy keeps locked costs only the remembered folder.
        if (i == firstNew) {
            try {
                settings::writeInitialOpenDir(ini, openDir);
            } catch (const PlatformError &error) {
                m_runner.appendMessage(QStringLiteral("The folder of the opened fonts is not remembered: ") +
                                       error.message() + kCrLf);
            }
        }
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
        if (std::any_of(m_openedFonts.cbegin(), m_openedFonts.cend(),
                        [](const FontEntry &entry) { return !entry.installedAs.isEmpty(); }))
            m_c.applyEnabledStates(StateChange::OpenFontsFoundInstalled);
    }
}

void FontOperations::takeArchiveOrigins(qsizetype first, const fonts::archives::Expansion &files)
{
    QSet<QString> listed;
    for (qsizetype i = first; i < m_openedFonts.size(); ++i) {
        FontEntry &entry = m_openedFonts[i];
        const auto found = files.extracted.constFind(entry.path);
        if (found == files.extracted.cend())
            continue;
        entry.displayPath = found->shownPath;
        entry.licenceFile = found->licenceFile;
        listed.insert(entry.path);
    }
    // Extracted files that did not become entries (installed, unreadable) go now.
    for (const QString &path : files.extracted.keys())
        if (!listed.contains(path))
            fonts::archives::release(path);
}

void FontOperations::handOverToQt(qsizetype first)
{
    QStringList batch;
    for (qsizetype i = first; i < std::min(first + kHandOverBatch, m_openedFonts.size()); ++i)
        batch << m_openedFonts.at(i).path;
    fonts::prepareRenderable(batch, OperationRunner::framePump());
}

void FontOperations::discoverFamily(const QString &path, const QString &shownPath)
{
    const QString &named = shownPath.isEmpty() ? path : shownPath;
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
    case Discovery::Outcome::SameCount: m_runner.appendMessage(alreadyInstalledMessage(named) + kCrLf); break;
    case Discovery::Outcome::Found: m_openedFonts.append({found.family, path, fonts::styleInFile(path)}); break;
    case Discovery::Outcome::NoDifference: break;
    case Discovery::Outcome::Installed:
        m_runner.appendMessage(installedByGlyphVaneMessage(named, found.installedAs) + kCrLf);
        m_openedFonts.append({found.family, path, fonts::styleInFile(path), found.installedAs});
        break;
    case Discovery::Outcome::Unusable: m_runner.appendMessage(unusableMessage(named, found.reason) + kCrLf); break;
    }
}

void FontOperations::listEntry(const FontEntry &entry)
{
    auto *item = new QListWidgetItem(listText(entry));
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
        bool stopped = false;
        try {
            for (qsizetype i = 0; i < m_openedFonts.size() && !stopped; ++i) {
                const FontEntry entry = m_openedFonts.at(i);
                QString installedAt;
                stopped = !installEntry(entry, target, &installedAt);
                // Uninstall takes back what this Install did, whatever the
                // entry was opened as.
                if (!installedAt.isEmpty())
                    m_openedFonts[i].installedAs = installedAt;
                OperationRunner::processPendingMessages();
            }
        } catch (...) {
            tell();
            throw;
        }
        tell();
        // A run the records stopped can be tried again for what it did not install.
        m_c.applyEnabledStates(stopped && !target.installedAny ? StateChange::InstallStopped : StateChange::InstallEnd);
    });
}

bool FontOperations::installEntry(const FontEntry &entry, InstallFolder &target, QString *installedAt)
{
    const QString &folder = target.folder;
    const QString fileName = fileNameOf(entry.path);
    const QString destination = pathInFolder(folder, fileName);
    const QString face = faceName(entry);
    const auto notInstalled = [&](const QString &why) {
        m_runner.appendMessage(fileName + QStringLiteral(" not installed as ") + face + QStringLiteral(" in folder ") +
                               folder + QStringLiteral(": ") + why + kCrLf);
    };
    // An empty box or a relative path would resolve against the working
    // directory (for root, "/"): the font would land wherever that is.
    if (!folder.startsWith(QLatin1Char('/'))) {
        notInstalled(QStringLiteral("the install folder must be a full path"));
        return true;
    }
    // What another user can write to, they can swap under the user's programs.
    if (const QString shared = files::sharedFolderReason(folder); !shared.isEmpty()) {
        notInstalled(shared);
        return true;
    }
    if (files::isTemporaryName(fileName)) {
        notInstalled(QStringLiteral("its name is the one Glyph Vane gives unfinished copies"));
        return true;
    }
    installs::InstalledFile record{destination, folder, facesOf(entry), true, {}};
    bool alreadyThere = false;
    try {
        files::StagedCopy copy(entry.path, destination);
        int error = copy.error();
        if (error == 0)
            error = installs::recordThenPublish(
                [&] {
                    record.sha256 = copy.sha256();
                    return record;
                }(),
                [&copy] { return copy.publish(); });
        if (error == EEXIST) {
            // A file stood there already: it is the user's, and taken as this
            // font only when it is this very font; never deleted by Uninstall
            // unless an earlier Install copied it.
            const QByteArray there = installs::fileDigest(destination);
            if (!ownedByUser(destination) || there.isEmpty() || there != installs::fileDigest(entry.path)) {
                notInstalled(QStringLiteral("a different file of that name is already there"));
                return true;
            }
            alreadyThere = installs::recordFoundFile(record);
        } else if (error != 0) {
            notInstalled(files::errorText(error));
            return true;
        }
    } catch (const PlatformError &error) {
        notInstalled(error.message());
        return false;
    }
    // Other programs read only the folders in fontconfig's configuration; the
    // folder goes there before the cache refresh, after the file, so that an
    // Uninstall in another copy that finds the folder empty cannot undo it.
    if (!target.decided) {
        target.decided = true;
        if (!fonts::fontconfig::scansFolder(folder)) {
            const bool listedBefore = fonts::fontconfig::ownFolders().contains(installs::recordKey(folder));
            if (fonts::fontconfig::addOwnFolder(folder, &target.unseenReason) && !listedBefore)
                target.othersShown = int(fonts::expandFontPaths({folder}).size()) - 1;
        }
    }
    fonts::unload(entry.path);
    fonts::load(destination);
    target.installedAny = true;
    *installedAt = destination;
    QString line = alreadyThere
                       ? fileName + QStringLiteral(" was already in folder ") + folder +
                             QStringLiteral(" and is installed as ") + face +
                             QStringLiteral("; Uninstall will leave the file there")
                       : fileName + QStringLiteral(" installed as ") + face + QStringLiteral(" in folder ") + folder;
    if (!target.unseenReason.isEmpty())
        line += QStringLiteral(", but other programs will not see it: ") + target.unseenReason;
    // Every program reads the whole folder from now on, not only this font.
    if (target.othersShown > 0) {
        line += QStringLiteral("; every program now also sees the %1 other font file%2 in that folder")
                    .arg(target.othersShown)
                    .arg(target.othersShown == 1 ? QString() : QStringLiteral("s"));
        target.othersShown = 0;
    }
    m_runner.appendMessage(line + kCrLf);
    return true;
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
        bool stopped = false;
        try {
            for (qsizetype i = 0; i < m_openedFonts.size() && !stopped; ++i) {
                const FontEntry entry = m_openedFonts.at(i);
                stopped = !uninstallEntry(entry, folder);
                OperationRunner::processPendingMessages();
            }
        } catch (...) {
            fonts::broadcast(folder, &OperationRunner::processPendingMessages);
            throw;
        }
        fonts::broadcast(folder, &OperationRunner::processPendingMessages);
        if (stopped) {
            // The entries not reached stay installed and listed, to be tried again.
            m_c.applyEnabledStates(StateChange::UninstallStopped);
            return;
        }
        // Re-reading fontconfig is a frame or two. Every other program hears
        // of the change from fontconfig's refreshed cache and its own font
        // watcher: nothing is started to repaint the desktop.
        OperationRunner::processPendingMessages();
        m_c.applyEnabledStates(StateChange::UninstallEnd);
        removeFonts();
    });
}

bool FontOperations::uninstallEntry(const FontEntry &entry, const QString &folder)
{
    const QString fileName = fileNameOf(entry.path);
    const QString face = faceName(entry);
    // A font opened as an earlier install is uninstalled where that install put it.
    const QString installed = entry.installedAs.isEmpty() ? pathInFolder(folder, fileName) : entry.installedAs;
    fonts::unload(installed);
    installs::RemovalResult removal;
    try {
        removal = installs::forgetAndDelete(installed, files::deleteFile);
    } catch (const PlatformError &error) {
        fonts::load(installed);
        m_runner.appendMessage(installed + QStringLiteral(" not removed as font ") + face + QStringLiteral(": ") +
                               error.message() + kCrLf);
        return false;
    }
    const auto kept = [&](const QString &why) {
        m_runner.appendMessage(installed + QStringLiteral(" kept as font ") + face + QStringLiteral(": ") + why +
                               kCrLf);
    };
    switch (removal.outcome) {
    case installs::Removal::NoRecord:
        m_runner.appendMessage(fileName + QStringLiteral(" not uninstalled as ") + face +
                               QStringLiteral(" from folder ") + folder +
                               QStringLiteral(": Glyph Vane did not install it there") + kCrLf);
        break;
    case installs::Removal::NotCopied:
        kept(QStringLiteral("it was in the folder before Glyph Vane installed it"));
        break;
    case installs::Removal::Changed: kept(QStringLiteral("it changed since Glyph Vane copied it")); break;
    case installs::Removal::Deleted:
        forgetFolderIfEmpty(folderOfFile(removal.record.path));
        m_runner.appendMessage(installed + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + face +
                               QLatin1Char(' ') + kCrLf);
        break;
    case installs::Removal::DeleteFailed:
        // A file that stays is still installed, and still shown.
        fonts::load(installed);
        m_runner.appendMessage(installed + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + face +
                               QLatin1Char(' ') + files::errorText(removal.error) + kCrLf);
        break;
    }
    return true;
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
            for (const FontEntry &entry : std::as_const(m_openedFonts))
                fonts::archives::release(entry.path);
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
