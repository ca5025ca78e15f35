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
#include "preview/font_jobs.h"
#include "preview/font_list_view.h"
#include "preview/install_folders.h"
#include "preview/operation_runner.h"
#include "preview/read_ahead.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSet>
#include <QSignalBlocker>
#include <QTextEdit>
#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace gv::preview {
namespace {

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

QString installedAsText(const FontEntry &entry, const QList<installs::Face> &faces)
{
    QStringList names;
    for (const installs::Face &face : faces) {
        if (const QString name = installs::faceName(face); !names.contains(name))
            names << name;
    }
    if (names.size() <= 1)
        return faceName(entry);
    constexpr qsizetype kNamed = 3;
    const qsizetype more = names.size() - kNamed;
    if (more <= 1)
        return QStringLiteral("%1 faces (%2)").arg(names.size()).arg(names.join(QStringLiteral(", ")));
    return QStringLiteral("%1 faces (%2 and %3 more)")
        .arg(names.size())
        .arg(names.first(kNamed).join(QStringLiteral(", ")))
        .arg(more);
}

QString messageName(const FontEntry &entry)
{
    return entry.displayPath.isEmpty() ? fileNameOf(entry.path) : entry.displayPath;
}

FontOperations::FontOperations(const Controls &controls, OperationRunner &runner)
    : m_c(controls), m_runner(runner), m_opened(*controls.openedFonts)
{
}

FontEntry FontOperations::takeEntry(int k)
{
    FontEntry entry = m_opened.take(k);
    fonts::unload(entry.path);
    fonts::archives::release(entry.path);
    return entry;
}

// ---------------------------------------------------------------- opening

void FontOperations::start(Task<> operation)
{
    startTask(std::move(operation),
              [](const std::exception_ptr &failure) { reportErrors([&failure] { std::rethrow_exception(failure); }); });
    if (seams().waitForOperations)
        seams().waitForOperations([this] { return m_runner.running(); });
}

void FontOperations::openFonts() { start(openFontsTask()); }

void FontOperations::openFiles(const QStringList &paths) { start(openFilesTask(paths)); }

Task<> FontOperations::openFontsTask()
{
    OperationRunner::Scope running(m_runner);
    IniFile ini(settings::kSettingsFileName);
    const QString initialDir = settings::readInitialOpenDir(ini);
    m_runner.setCaption(QStringLiteral("Progress"));
    co_await m_runner.uncoverProgressArea();
    const QStringList chosen =
        seams().openFiles(m_c.window, {QStringLiteral("Choose New Font"),
                                       {QStringLiteral("True Type Font (*.ttf)"), QStringLiteral("All Files (*.*)"),
                                        QStringLiteral("Font Archives (*.zip *.tar *.tar.gz *.tar.xz *.tar.bz2)")},
                                       initialDir});
    co_await openChosen(chosen, ini);
}

Task<> FontOperations::openFilesTask(QStringList paths)
{
    OperationRunner::Scope running(m_runner);
    IniFile ini(settings::kSettingsFileName);
    m_runner.setCaption(QStringLiteral("Progress"));
    co_await m_runner.uncoverProgressArea();
    co_await openChosen(paths, ini);
}

Task<> FontOperations::openChosen(const QStringList &chosen, IniFile &ini)
{
    // The entries this run finds; earlier ones, if any, are listed already.
    const qsizetype firstNew = m_opened.size();
    if (!chosen.isEmpty()) {
        m_runner.clearMessages();
        m_c.applyEnabledStates(StateChange::OpenFontsChosen);
        const int read = co_await readChosen(chosen);
        m_runner.setProgress(0);
        m_runner.setCaption(QStringLiteral("Parsing Fonts"));
        m_runner.setMaximum(read);
    }
    // Every entry stores the same folder, so it is stored once. A settings
    // file another copy keeps locked costs only the remembered folder.
    if (m_opened.size() > firstNew)
        co_await rememberOpenFolder(ini, folderOfFile(chosen.value(0)));
    co_await listNewEntries(firstNew);

    m_runner.setProgress(0);
    co_await m_runner.coverProgressArea();

    if (m_c.fontList->count() == 0) {
        m_c.applyEnabledStates(StateChange::OpenFontsEndEmpty);
    } else {
        m_c.fontList->setFocus();
        m_c.applyEnabledStates(StateChange::OpenFontsEndWithEntries);
        if (std::any_of(m_opened.entries().cbegin(), m_opened.entries().cend(),
                        [](const FontEntry &entry) { return !entry.installedAs.isEmpty(); }))
            m_c.applyEnabledStates(StateChange::OpenFontsFoundInstalled);
    }
}

Task<int> FontOperations::readChosen(const QStringList &chosen)
{
    const qsizetype firstNew = m_opened.size();
    // What the files are compared with is taken here: the font table is the window's thread's.
    const fonts::InstalledFaces installed = fonts::installedFacesNow();
    fonts::archives::Expansion files;
    // Qt's rebuild left by an earlier change (docs/architecture.md, "Qt's
    // font database") runs in a turn of its own while the worker reads.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &fonts::settleQtFontDatabase, Qt::QueuedConnection);
    JobChannel channel;
    m_runner.follow(channel);
    co_await OnWorker(channel, [&] {
        // An archive stands for the fonts in it, extracted into this process's
        // folder. Each is read while the next is extracted; what was read is
        // told below in the list's order, once every archive is out.
        ReadAhead readAhead([&installed](const QString &path) {
            return discoverFamily(path, fonts::fontconfig::facesOfFile(path), installed);
        });
        files = fonts::archives::expandArchives(chosen, [&readAhead](const QString &path) { readAhead.add(path); });
        for (const QString &line : files.messages)
            channel.sendMessage(line + kCrLf);
        const auto total = int(files.files.size());
        channel.sendProgress(QStringLiteral("Reading Fonts"), 0, total);
        for (int i = 0; i < total && !channel.failed(); ++i) {
            const QString &path = files.files.at(i);
            const Discovery found = readAhead.take(path);
            channel.sendProgress(QStringLiteral("Reading Fonts"), i + 1, total);
            channel.onWindowThread([this, path, shownPath = files.extracted.value(path).shownPath, found] {
                takeDiscovery(path, shownPath, found);
            });
        }
    });
    takeArchiveOrigins(firstNew, files);
    co_return int(files.files.size());
}

Task<> FontOperations::rememberOpenFolder(IniFile &ini, QString folder)
{
    JobChannel channel;
    m_runner.follow(channel);
    co_await OnWorker(channel, [&] {
        try {
            settings::writeInitialOpenDir(ini, folder);
        } catch (const PlatformError &error) {
            channel.sendMessage(QStringLiteral("The folder of the opened fonts is not remembered: ") + error.message() +
                                kCrLf);
        }
    });
}

Task<> FontOperations::listNewEntries(qsizetype firstNew)
{
    qsizetype next = firstNew;       // the entry listed next
    qsizetype handedOver = firstNew; // the entries before it are Qt's
    co_await InSlices([&] {
        if (next >= m_opened.size())
            return false; // the list was emptied meanwhile
        // The files of a batch go to Qt before its first entry is listed, one a call.
        const qsizetype batchEnd =
            std::min(firstNew + ((next - firstNew) / kHandOverBatch + 1) * kHandOverBatch, m_opened.size());
        if (handedOver < batchEnd) {
            fonts::prepareRenderable({m_opened.at(handedOver).path});
            ++handedOver;
            return true;
        }
        m_runner.step();
        const FontEntry entry = m_opened.at(next);
        listNextEntry();
        appendPreviewEntry(*m_c.previewEdit->document(), entry, m_c.sampleEdit->text(), m_c.previewSizes(), [&entry] {
            fonts::load(entry.path);
            fonts::ensureRenderable(entry.family);
        });
        selectFirstQuietly();
        m_c.previewEdit->moveCursor(QTextCursor::Start);
        return ++next < m_opened.size();
    });
}

void FontOperations::takeArchiveOrigins(qsizetype first, const fonts::archives::Expansion &files)
{
    QSet<QString> listed;
    for (qsizetype i = first; i < m_opened.size(); ++i) {
        const QString &path = m_opened.at(i).path;
        const auto found = files.extracted.constFind(path);
        if (found == files.extracted.cend())
            continue;
        m_opened.setOrigin(i, found->shownPath, found->licenceFile);
        listed.insert(path);
    }
    // Extracted files that did not become entries (installed, unreadable) go now.
    for (const QString &path : files.extracted.keys())
        if (!listed.contains(path))
            fonts::archives::release(path);
}

void FontOperations::takeDiscovery(const QString &path, const QString &shownPath, const Discovery &found)
{
    const QString &named = shownPath.isEmpty() ? path : shownPath;
    m_lastOpenedPath = path;
    switch (found.outcome) {
    case Discovery::Outcome::SameCount: m_runner.appendMessage(alreadyInstalledMessage(named) + kCrLf); break;
    case Discovery::Outcome::Found: m_opened.add({found.family, path, found.style}); break;
    case Discovery::Outcome::NoDifference: break;
    case Discovery::Outcome::Installed:
        m_runner.appendMessage(installedByGlyphVaneMessage(named, found.installedAs) + kCrLf);
        m_opened.add({found.family, path, found.style, found.installedAs});
        break;
    case Discovery::Outcome::Unusable: m_runner.appendMessage(unusableMessage(named, found.reason) + kCrLf); break;
    }
}

void FontOperations::listNextEntry()
{
    m_opened.listNext();
    m_c.fontList->setToolTip(QString::number(m_c.fontList->count()));
    m_c.applyEnabledStates(StateChange::OpenFontsFirstListed);
}

void FontOperations::selectFirstQuietly()
{
    const QSignalBlocker quiet(m_c.fontList);
    m_c.fontList->setCurrentRow(0);
}

// ------------------------------------------------------------- installing

void FontOperations::installFonts() { start(installTask()); }

Task<> FontOperations::installTask()
{
    OperationRunner::Scope running(m_runner);
    m_c.applyEnabledStates(StateChange::InstallStart);
    m_runner.clearMessages();
    InstallFolder target;
    target.folder = m_c.installFolderBox->currentText();
    const QList<FontEntry> entries = m_opened.entries();
    bool stopped = false;
    JobChannel channel;
    m_runner.follow(channel);
    co_await OnWorker(channel, [&] {
        // The per-user fonts folder need not exist before the first install.
        if (QDir::cleanPath(target.folder) == QDir::cleanPath(userFontsFolder()))
            files::makeFolderPath(userFontsFolder(), 0755);
        // The system is told once, after the last file, also when an error
        // ends the run early: each notice re-reads every installed face.
        const auto tell = [&] {
            if (target.installedAny)
                broadcastFromWorker(target.folder, channel);
        };
        try {
            // Each file's load and line are the window's before the next file is staged.
            for (qsizetype i = 0; i < entries.size() && !stopped && !channel.failed(); ++i) {
                stopped = !installEntry(i, entries.at(i), target, channel);
                channel.waitForWindowThread();
            }
        } catch (...) {
            tell();
            throw;
        }
        tell();
    });
    // A run the records stopped can be tried again for what it did not install.
    m_c.applyEnabledStates(stopped && !target.installedAny ? StateChange::InstallStopped : StateChange::InstallEnd);
}

bool FontOperations::installEntry(qsizetype k, const FontEntry &entry, InstallFolder &target, JobChannel &channel)
{
    const QString &folder = target.folder;
    const QString fileName = fileNameOf(entry.path);
    const QString named = messageName(entry);
    const QString destination = pathInFolder(folder, fileName);
    const QList<installs::Face> faces = facesOf(entry);
    const QString face = installedAsText(entry, faces);
    const auto notInstalled = [&](const QString &why) {
        channel.sendMessage(named + QStringLiteral(" not installed as ") + face + QStringLiteral(" in folder ") +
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
    installs::InstalledFile record{destination, folder, faces, true, {}};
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
    // Read here, so the load on the window's thread finds the copy's faces known.
    fonts::fontconfig::facesOfFile(destination);
    // Uninstall takes back what this Install did, whatever the entry was opened as.
    channel.onWindowThread([this, k, source = entry.path, destination] {
        fonts::unload(source);
        fonts::load(destination);
        m_opened.setInstalledAs(k, source, destination);
    });
    target.installedAny = true;
    QString line = alreadyThere
                       ? named + QStringLiteral(" was already in folder ") + folder +
                             QStringLiteral(" and is installed as ") + face +
                             QStringLiteral("; Uninstall will leave the file there")
                       : named + QStringLiteral(" installed as ") + face + QStringLiteral(" in folder ") + folder;
    if (!target.unseenReason.isEmpty())
        line += QStringLiteral(", but other programs will not see it: ") + target.unseenReason;
    // Every program reads the whole folder from now on, not only this font.
    if (target.othersShown > 0) {
        line += QStringLiteral("; every program now also sees the %1 other font file%2 in that folder")
                    .arg(target.othersShown)
                    .arg(target.othersShown == 1 ? QString() : QStringLiteral("s"));
        target.othersShown = 0;
    }
    channel.sendMessage(line + kCrLf);
    return true;
}

void FontOperations::uninstallFonts() { start(uninstallTask()); }

Task<> FontOperations::uninstallTask()
{
    OperationRunner::Scope running(m_runner);
    m_c.applyEnabledStates(StateChange::UninstallStart);
    m_runner.clearMessages();
    const QString folder = m_c.installFolderBox->currentText();
    // The preview shows every entry until Remove Fonts below empties it;
    // Qt's font database changes after that.
    const fonts::QtFontChangesHeld held;
    const QList<FontEntry> entries = m_opened.entries();
    bool stopped = false;
    QHash<QString, QByteArray> uninstalled;
    JobChannel channel;
    m_runner.follow(channel);
    co_await OnWorker(channel, [&] {
        // Told once, after the last entry, as Install does.
        try {
            for (qsizetype i = 0; i < entries.size() && !stopped && !channel.failed(); ++i) {
                stopped = !uninstallEntry(entries.at(i), folder, uninstalled, channel);
                channel.waitForWindowThread();
            }
        } catch (...) {
            broadcastFromWorker(folder, channel);
            throw;
        }
        broadcastFromWorker(folder, channel);
    });
    if (stopped) {
        // The entries not reached stay installed and listed, to be tried again.
        m_c.applyEnabledStates(StateChange::UninstallStopped);
        co_return;
    }
    // Every other program hears of the change from fontconfig's refreshed
    // cache and its own font watcher: nothing is started to repaint the desktop.
    m_c.applyEnabledStates(StateChange::UninstallEnd);
    co_await removeTask();
}

bool FontOperations::uninstallEntry(const FontEntry &entry, const QString &folder,
                                    QHash<QString, QByteArray> &uninstalled, JobChannel &channel)
{
    const QString fileName = fileNameOf(entry.path);
    const QString face = faceName(entry);
    // A font opened as an earlier install is uninstalled where that install put it.
    const QString installed = entry.installedAs.isEmpty() ? pathInFolder(folder, fileName) : entry.installedAs;
    const auto notUninstalled = [&](const QString &why) {
        channel.sendMessage(messageName(entry) + QStringLiteral(" not uninstalled as ") + face +
                            QStringLiteral(" from folder ") + folder + QStringLiteral(": ") + why + kCrLf);
    };
    // Only the install of this entry's own bytes is undone: a file of the
    // same name may be another font the user installed.
    const QByteArray ownBytes = installs::fileDigest(entry.path);
    if (ownBytes.isEmpty() && entry.installedAs.isEmpty()) {
        notUninstalled(QStringLiteral("its file cannot be read, so its install cannot be told from another font's"));
        return true;
    }
    channel.onWindowThread([installed] { fonts::unload(installed); });
    // A file that stays is still installed, and still shown.
    const auto loadAgain = [&] { channel.onWindowThread([installed] { fonts::load(installed); }); };
    const QString boxFolder = installs::recordKey(folder);
    const auto isInstallFolder = [&boxFolder](const QString &candidate) {
        return candidate == boxFolder || candidate == installs::recordKey(userFontsFolder()) ||
               fonts::fontconfig::ownFolders().contains(candidate) || fonts::fontconfig::scansFolder(candidate);
    };
    installs::RemovalResult removal;
    try {
        removal = installs::forgetAndDelete({installed, ownBytes, isInstallFolder, files::deleteFile});
    } catch (const PlatformError &error) {
        loadAgain();
        channel.sendMessage(installed + QStringLiteral(" not removed as font ") + face + QStringLiteral(": ") +
                            error.message() + kCrLf);
        return false;
    }
    const auto kept = [&](const QString &why) {
        channel.sendMessage(installed + QStringLiteral(" kept as font ") + face + QStringLiteral(": ") + why + kCrLf);
    };
    switch (removal.outcome) {
    case installs::Removal::NoRecord:
        // Two entries of one file: the first took the install back.
        if (const auto earlier = uninstalled.constFind(installs::recordKey(installed));
            earlier != uninstalled.cend() && (ownBytes.isEmpty() || *earlier == ownBytes))
            channel.sendMessage(installed + QStringLiteral(" already uninstalled as font ") + face +
                                QStringLiteral(" by an entry of the same file above") + kCrLf);
        else
            notUninstalled(QStringLiteral("Glyph Vane did not install it there"));
        break;
    case installs::Removal::NotCopied:
        kept(QStringLiteral("it was in the folder before Glyph Vane installed it"));
        break;
    case installs::Removal::Changed: kept(QStringLiteral("it changed since Glyph Vane copied it")); break;
    case installs::Removal::Deleted:
        channel.sendMessage(installed + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + face +
                            QLatin1Char(' ') + kCrLf);
        break;
    case installs::Removal::DeleteFailed:
        loadAgain();
        channel.sendMessage(installed + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + face +
                            QLatin1Char(' ') + files::errorText(removal.error) + kCrLf);
        break;
    case installs::Removal::Unreachable:
        channel.sendMessage(installed + QStringLiteral(" not removed as font ") + face +
                            QStringLiteral(": its folder cannot be seen now (a disk that is not mounted?); Uninstall "
                                           "can remove it when it can") +
                            kCrLf);
        break;
    case installs::Removal::Outside:
        kept(QStringLiteral("it is not in a folder Glyph Vane installs fonts into"));
        break;
    }
    if (removal.outcome == installs::Removal::NotCopied || removal.outcome == installs::Removal::Changed ||
        removal.outcome == installs::Removal::Deleted) {
        uninstalled.insert(removal.record.path, removal.record.sha256);
        unregisterFolderIfUnrecorded(folderOfFile(removal.record.path));
    }
    return true;
}

void FontOperations::broadcastFromWorker(const QString &folder, JobChannel &channel)
{
    fonts::refreshCache(folder);
    // Read here: with every installed face's cache it is the slow half of the notice.
    auto loaded =
        std::make_shared<fonts::fontconfig::LoadedConfiguration>(fonts::fontconfig::LoadedConfiguration::read());
    channel.onWindowThread([loaded] { fonts::noticeFromElsewhere(std::move(*loaded)); });
}

Task<> FontOperations::broadcast(QString folder)
{
    JobChannel channel;
    co_await OnWorker(channel, [&] { broadcastFromWorker(folder, channel); });
}

void FontOperations::unregisterFolderIfUnrecorded(const QString &folder)
{
    // Decided under the configuration's lock: a copy installing into the
    // folder records its file before it adds the folder, so either that
    // record is seen here or the folder is added again after. A file that
    // was there before the install is not reason to keep the folder: before
    // it, no program saw it.
    fonts::fontconfig::removeOwnFolder(folder, [&folder] { return installs::holdsRecordedFiles(folder); });
}

// ------------------------------------------------------ removing, copying

void FontOperations::removeFonts() { start(removeTask()); }

Task<> FontOperations::removeTask()
{
    OperationRunner::Scope running(m_runner);
    m_c.applyEnabledStates(StateChange::RemoveStart);
    fonts::unload(m_lastOpenedPath);
    co_await m_runner.uncoverProgressArea();
    m_runner.setMaximum(m_c.fontList->count());
    m_runner.setProgress(0);
    m_runner.setCaption(QStringLiteral("Removing Fonst"));
    fonts::unload(m_lastOpenedPath);
    {
        // The preview goes before its fonts leave Qt: every removal makes
        // Qt match the fonts of whatever is still laid out again.
        const fonts::QtFontChangesHeld held;
        co_await noticeOfRemoval();
        co_await unloadListedFonts();
        for (const FontEntry &entry : m_opened.entries())
            fonts::archives::release(entry.path);
        m_opened.clear();
        m_c.previewEdit->clear();
    }
    co_await noticeOfRemoval();
    // Told before the window repaints: each notice makes Qt rebuild its
    // font database and match every widget's font again on the next
    // paint, so the two notices cost one such paint, not two.
    co_await broadcast(QString());
    m_runner.setProgress(0);
    co_await m_runner.coverProgressArea();
    m_c.applyEnabledStates(StateChange::RemoveEnd);
    m_c.fontList->setToolTip(QString());
}

Task<> FontOperations::noticeOfRemoval()
{
    if (m_c.installVirtuallyBox->isChecked())
        co_await broadcast(QString());
    else
        fonts::notifyApplication();
}

Task<> FontOperations::unloadListedFonts()
{
    // Indexes, not iterators: the window's event loop runs between slices.
    qsizetype i = 0;
    co_await InSlices([&] {
        if (i >= m_opened.size())
            return false;
        m_runner.step();
        fonts::unload(m_opened.at(i).path);
        return ++i < m_opened.size();
    });
}

void FontOperations::copyFonts()
{
    reportErrors([this] {
        const QString folder = shell::chooseFolder(m_c.window, QStringLiteral("Save fonts in folder..."));
        if (!folder.isEmpty())
            start(copyTask(folder));
    });
}

Task<> FontOperations::copyTask(QString folder)
{
    OperationRunner::Scope running(m_runner);
    co_await m_runner.uncoverProgressArea();
    m_runner.setMaximum(m_c.fontList->count());
    m_runner.setProgress(0);
    m_runner.setCaption(QStringLiteral("Copying"));
    const QList<FontEntry> entries = m_opened.entries();
    JobChannel channel;
    m_runner.follow(channel);
    co_await OnWorker(channel, [&] {
        for (qsizetype i = 0; i < entries.size() && !channel.failed(); ++i) {
            const QString &path = entries.at(i).path;
            files::copyNoReplace(path, pathInFolder(folder, fileNameOf(path)));
            channel.onWindowThread([this, path] {
                m_runner.step();
                fonts::unload(path);
            });
        }
    });
    m_runner.setProgress(0);
    co_await m_runner.coverProgressArea();
}

} // namespace gv::preview
