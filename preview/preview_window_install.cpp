// The preview window: installing, uninstalling, removing and copying the
// opened fonts, and the font list's keys.
#include "preview/preview_window.h"

#include "platform/files.h"
#include "platform/font_table.h"
#include "platform/platform_error.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "platform/shell.h"
#include "preview/install_folders.h"
#include "preview/progress_gauge.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace gv::preview {
namespace {

// The value name depends on the family alone, so a family "Foo Sans" gives "Foo Sans (TrueType)".
// installEntry writes under this name and uninstallEntry looks it up again, so changing the format
// would orphan values already written.
QString registryValueName(const FontEntry &entry) { return entry.family + QStringLiteral(" (TrueType)"); }

const QString kRepaintCommand = QStringLiteral("rundll32 user,repaintscreen");

} // namespace

void PreviewWindow::onInstallFontsClicked()
{
    reportErrors([this] {
        RunningOperation running(this);
        applyEnabledStates(StateChange::InstallStart);
        messagePane->clear();
        // The per-user fonts folder need not exist before the first install.
        if (QDir::cleanPath(installFolderBox->currentText()) == QDir::cleanPath(userFontsFolder()))
            QDir().mkpath(userFontsFolder());
        // The size is read again on each pass because processPendingMessages lets other handlers
        // run between entries. A PlatformError thrown by installEntry leaves the loop, so the
        // entries after it are not tried.
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            const FontEntry entry = m_openedFonts.at(i);
            installEntry(entry, installFolderBox->currentText());
            processPendingMessages();
        }
        applyEnabledStates(StateChange::InstallEnd);
    });
}

// Works in the order copy, register, load, so a font is registered only once its file is in place.
// If the fonts key cannot be opened, the exception leaves the copied file behind but the loaded
// fonts unchanged.
void PreviewWindow::installEntry(const FontEntry &entry, const QString &folder)
{
    const QString fileName = fileNameOf(entry.path);
    const QString destination = pathInFolder(folder, fileName);
    // The error is kept for the message only; whether the install goes on is decided by the test
    // for the file below.
    const int copyError = files::copyNoReplace(entry.path, destination);
    // A value must never name a file that is not there: without a file at the
    // destination the entry is reported as not installed. A file that stood
    // there already is registered and loaded, as a copy onto itself is.
    if (!QFileInfo(destination).isFile()) {
        // ENOENT stands in when the copy reported no error and the file is still missing, so the
        // message has a reason to show.
        appendMessage(fileName + QStringLiteral(" not installed as ") + entry.family + QStringLiteral(" in folder ") +
                      folder + QStringLiteral(": ") + files::errorText(copyError ? copyError : ENOENT) + kCrLf);
        return;
    }
    const QString valueName = registryValueName(entry);
    auto key = RegistryKey::open(kFontsKey);
    if (!key)
        throw PlatformError(failedToSetData(valueName));
    key->writeString(valueName, destination);
    // close() can throw a PlatformError, as uninstallEntry's handler shows. Closing explicitly
    // here lets such a failure surface before any font is unloaded or loaded.
    key->close();
    // The opened file may itself be the destination. Unloading has to come first then, since the
    // other order would undo the load just made.
    fonts::unload(entry.path);
    fonts::load(destination);
    fonts::broadcast(folder);
    appendMessage(fileName + QStringLiteral(" installed as ") + entry.family + QStringLiteral(" in folder ") + folder +
                  kCrLf);
}

void PreviewWindow::onUninstallFontsClicked()
{
    reportErrors([this] {
        RunningOperation running(this);
        applyEnabledStates(StateChange::UninstallStart);
        messagePane->clear();
        const QString folder = installFolderBox->currentText();
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            const FontEntry entry = m_openedFonts.at(i);
            uninstallEntry(entry, folder);
            processPendingMessages();
        }
        fonts::broadcast(folder);
        // The old desktop refresh has no window to go to here; the lookup finds none.
        shell::findDesktopWindow();
        shell::startCommandLine(kRepaintCommand);
        applyEnabledStates(StateChange::UninstallEnd);
        // Runs inside this operation, so operations nest here. The entries are still listed at
        // this point because uninstallEntry leaves m_openedFonts alone, and the uninstall messages
        // stay readable because removing does not clear the message pane.
        onRemoveFontsClicked();
    });
}

void PreviewWindow::uninstallEntry(const FontEntry &entry, const QString &folder)
{
    const QString valueName = registryValueName(entry);
    QString registered;
    if (auto key = RegistryKey::open(kFontsKey)) {
        // The path must be read before the value is deleted, as it names the file to delete
        // further down. If the key does not open or the value is empty, registered stays empty and
        // no file is deleted.
        registered = key->readString(valueName);
        if (!registered.isEmpty())
            key->deleteValue(valueName);
        try {
            key->close();
        } catch (const PlatformError &) {
            // Failing to delete the value is not reported.
        }
    }
    // The font is unloaded before its file is deleted, because Windows can refuse to delete a font
    // file that is in use.
    fonts::unload(pathInFolder(folder, fileNameOf(entry.path)));
    fonts::broadcast(folder);
    QString line = registered + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + entry.family + QLatin1Char(' ');
    int deleteError = 0;
    if (!registered.isEmpty())
        deleteError = files::deleteFile(registered);
    if (deleteError != 0)
        line += files::errorText(deleteError);
    appendMessage(line + kCrLf);
}

void PreviewWindow::onRemoveFontsClicked()
{
    reportErrors([this] {
        RunningOperation running(this);
        applyEnabledStates(StateChange::RemoveStart);
        fonts::unload(m_lastOpenedPath);
        uncoverProgressArea();
        progressGauge->setMaxValue(fontList->count());
        progressGauge->setProgress(0);
        progressCaption->setText(QStringLiteral("Removing Fonst"));
        fonts::unload(m_lastOpenedPath);
        // The check box is read at each call, so the notices before and after the unloading each
        // follow its state at that moment.
        const auto notice = [this] {
            if (installVirtuallyBox->isChecked())
                fonts::broadcast();
            else
                fonts::notifyApplication();
        };
        notice();
        // Has to come before the list is cleared, because the paths to unload are taken from
        // m_openedFonts.
        unloadListedFonts();
        notice();
        m_openedFonts.clear();
        previewEdit->clear();
        fontList->clear();
        progressGauge->setProgress(0);
        coverProgressArea();
        applyEnabledStates(StateChange::RemoveEnd);
        fontList->setToolTip(QString());
        fonts::broadcast();
    });
}

void PreviewWindow::unloadListedFonts()
{
    // Indexes, not iterators: the loop lets other handlers run.
    for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
        processPendingMessages();
        progressGauge->addProgress(1);
        // The handlers run above may have shortened the list since the loop condition was tested,
        // so the index is checked again before it is used.
        if (i < m_openedFonts.size())
            fonts::unload(m_openedFonts.at(i).path);
    }
}

void PreviewWindow::onClearListTriggered() { onRemoveFontsClicked(); }

void PreviewWindow::onDeleteFontTriggered()
{
    const int k = fontList->currentRow();
    if (k < 0 || k >= m_openedFonts.size())
        return;
    // A copy, because the entry's path is still needed after removeAt has dropped the original.
    const FontEntry entry = m_openedFonts.at(k);

    const PreviewText text(*previewEdit->document());
    const TextRange lines = wholeEntry(text, entry);
    if (lines.found()) {
        QTextCursor cut(previewEdit->document());
        cut.setPosition(text.toDocument(lines.start));
        cut.setPosition(text.toDocument(lines.start + lines.length), QTextCursor::KeepAnchor);
        previewEdit->setTextCursor(cut);
        previewEdit->textCursor().removeSelectedText();
    }

    m_openedFonts.removeAt(k);
    fonts::unload(entry.path);
    {
        // With signals blocked, currentRowChanged cannot run onFontListClicked halfway through the
        // removal; the new row is chosen explicitly below.
        const QSignalBlocker quiet(fontList);
        delete fontList->takeItem(k);
    }

    const int count = fontList->count();
    if (count > 0) {
        // The entry that followed the deleted one is selected, or the new last one. Deleting row 2
        // of 5 leaves 4 rows and selects row 2; deleting row 4 selects row 3.
        selectQuietly(count > k ? k : count - 1);
        onFontListClicked();
    } else {
        applyEnabledStates(StateChange::DeleteEmptied);
        fonts::unload(m_lastOpenedPath);
    }
    setListTooltip();
    if (count == 0)
        fontList->setEnabled(false);
}

void PreviewWindow::onFontListKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) {
        onDeleteFontTriggered();
        // Ctrl+Del also passes the test above, so the current entry is deleted first and the rest
        // of the list is cleared after it.
        if (modifiers.testFlag(Qt::ControlModifier))
            onClearListTriggered();
    }
    if (modifiers.testFlag(Qt::ControlModifier) && key == Qt::Key_S)
        onSaveFontsRequested();
}

void PreviewWindow::onSaveFontsRequested()
{
    reportErrors([this] {
        const QString folder = shell::chooseFolder(this, QStringLiteral("Save fonts in folder..."));
        // A cancelled dialog returns before the operation starts, so neither the progress area nor
        // the list is touched.
        if (folder.isEmpty())
            return;
        RunningOperation running(this);
        uncoverProgressArea();
        progressGauge->setMaxValue(fontList->count());
        progressGauge->setProgress(0);
        progressCaption->setText(QStringLiteral("Copying"));
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            // A copy, because the path is used again for unloading after processPendingMessages,
            // when another handler may have changed the list.
            const FontEntry entry = m_openedFonts.at(i);
            files::copyNoReplace(entry.path, pathInFolder(folder, fileNameOf(entry.path)));
            processPendingMessages();
            progressGauge->addProgress(1);
            fonts::unload(entry.path);
        }
        progressGauge->setProgress(0);
        coverProgressArea();
    });
}

} // namespace gv::preview
