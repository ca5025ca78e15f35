// The preview window: installing, uninstalling, removing and copying the
// opened fonts, and the font list's keys.
#include "preview/Unit3.h"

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

using namespace gv::preview;

namespace {

// Installing and uninstalling both build the value name here, so uninstallEntry looks up exactly
// what installEntry wrote: the family "Foo" gives "Foo (TrueType)".
QString registryValueName(const FontEntry &entry) { return entry.family + QStringLiteral(" (TrueType)"); }

const QString kRepaintCommand = QStringLiteral("rundll32 user,repaintscreen");

} // namespace

// Installs the opened fonts one after another. An entry that ends up without a file at its
// destination only gets a message and the loop goes on, while a PlatformError from the registry
// step ends the loop and leaves the later entries uninstalled.
void TPrev::Button4Click()
{
    gv::reportErrors([this] {
        RunningOperation running(this);
        applyEnabledStates(StateChange::InstallStart);
        RichEdit2->clear();
        // The per-user fonts folder need not exist before the first install.
        if (QDir::cleanPath(Edit3->currentText()) == QDir::cleanPath(gv::userFontsFolder()))
            QDir().mkpath(gv::userFontsFolder());
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            // The entry is copied, and the size read again on each pass, because
            // processPendingMessages can run a handler that takes entries out of m_openedFonts.
            const FontEntry entry = m_openedFonts.at(i);
            installEntry(entry, Edit3->currentText());
            processPendingMessages();
        }
        applyEnabledStates(StateChange::InstallEnd);
    });
}

void TPrev::installEntry(const FontEntry &entry, const QString &folder)
{
    const QString fileName = fileNameOf(entry.path);
    const QString destination = pathInFolder(folder, fileName);
    // The error is only kept for the message; whether a file stands at the destination afterwards
    // decides if the install goes on.
    const int copyError = gv::files::copyNoReplace(entry.path, destination);
    // A value must never name a file that is not there: without a file at the
    // destination the entry is reported as not installed. A file that stood
    // there already is registered and loaded, as a copy onto itself is.
    if (!QFileInfo(destination).isFile()) {
        // ENOENT is reported when the copy returned 0 and there is still no file.
        appendMessage(fileName + QStringLiteral(" not installed as ") + entry.family + QStringLiteral(" in folder ") +
                      folder + QStringLiteral(": ") + gv::files::errorText(copyError ? copyError : ENOENT) + kCrLf);
        return;
    }
    const QString valueName = registryValueName(entry);
    auto key = gv::RegistryKey::open(gv::kFontsKey);
    if (!key)
        throw gv::PlatformError(gv::failedToSetData(valueName));
    // The value is written and the key closed before any font is unloaded or loaded, so an
    // exception here leaves the loaded fonts as they were and no installed line is shown.
    key->writeString(valueName, destination);
    key->close();
    gv::fonts::unload(entry.path);
    gv::fonts::load(destination);
    gv::fonts::broadcast(folder);
    appendMessage(fileName + QStringLiteral(" installed as ") + entry.family + QStringLiteral(" in folder ") + folder +
                  kCrLf);
}

void TPrev::Button5Click()
{
    gv::reportErrors([this] {
        RunningOperation running(this);
        applyEnabledStates(StateChange::UninstallStart);
        RichEdit2->clear();
        // Read once, so a change in the combo box while messages are processed cannot switch
        // folders halfway through the list.
        const QString folder = Edit3->currentText();
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            const FontEntry entry = m_openedFonts.at(i);
            uninstallEntry(entry, folder);
            processPendingMessages();
        }
        gv::fonts::broadcast(folder);
        // The old desktop refresh has no window to go to here; the lookup finds none.
        gv::shell::findDesktopWindow();
        gv::shell::startCommandLine(kRepaintCommand);
        applyEnabledStates(StateChange::UninstallEnd);
        // Uninstalling ends by emptying the list. This starts a second RunningOperation inside the
        // first, so a close asked for meanwhile still waits for the outer one.
        Button1Click();
    });
}

// Reads the registered path, deletes the value, unloads the font and deletes the file last. The
// path has to be read first, since the value is the only source for the file to delete.
void TPrev::uninstallEntry(const FontEntry &entry, const QString &folder)
{
    const QString valueName = registryValueName(entry);
    QString registered;
    if (auto key = gv::RegistryKey::open(gv::kFontsKey)) {
        registered = key->readString(valueName);
        if (!registered.isEmpty())
            key->deleteValue(valueName);
        try {
            key->close();
        } catch (const gv::PlatformError &) {
            // Failing to delete the value is not reported.
        }
    }
    gv::fonts::unload(pathInFolder(folder, fileNameOf(entry.path)));
    gv::fonts::broadcast(folder);
    QString line = registered + QStringLiteral(" Removed ") + QStringLiteral(" as font ") + entry.family + QLatin1Char(' ');
    int deleteError = 0;
    // The file deleted is the one the registry named, which need not lie in the given folder; an
    // empty path deletes nothing.
    if (!registered.isEmpty())
        deleteError = gv::files::deleteFile(registered);
    if (deleteError != 0)
        line += gv::files::errorText(deleteError);
    appendMessage(line + kCrLf);
}

// Unloads the opened fonts and empties the list, the preview and m_openedFonts; the font files
// themselves stay on disk.
void TPrev::Button1Click()
{
    gv::reportErrors([this] {
        RunningOperation running(this);
        applyEnabledStates(StateChange::RemoveStart);
        gv::fonts::unload(m_lastOpenedPath);
        uncoverProgressArea();
        Gauge1->setMaxValue(ListFonts->count());
        Gauge1->setProgress(0);
        GaugeInfo->setText(QStringLiteral("Removing Fonst"));
        gv::fonts::unload(m_lastOpenedPath);
        // Virtual is read at each call, so the notices before and after the unloading follow the
        // check box as it stands at that moment.
        const auto notice = [this] {
            if (Virtual->isChecked())
                gv::fonts::broadcast();
            else
                gv::fonts::notifyApplication();
        };
        notice();
        unloadListedFonts();
        notice();
        // Cleared only after unloadListedFonts, which takes its paths from here, and before
        // ListFonts, so that ListFontsClick would find no entry for a leftover row.
        m_openedFonts.clear();
        PreviewFonts->clear();
        ListFonts->clear();
        Gauge1->setProgress(0);
        coverProgressArea();
        applyEnabledStates(StateChange::RemoveEnd);
        ListFonts->setToolTip(QString());
        gv::fonts::broadcast();
    });
}

void TPrev::unloadListedFonts()
{
    // Indexes, not iterators: the loop lets other handlers run.
    for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
        processPendingMessages();
        Gauge1->addProgress(1);
        // The index is tested again because the messages processed just above may have shortened
        // the list since the loop condition was checked.
        if (i < m_openedFonts.size())
            gv::fonts::unload(m_openedFonts.at(i).path);
    }
}

void TPrev::Clear1Click() { Button1Click(); }

// Removes the current entry from the preview, m_openedFonts and ListFonts together, which keeps
// entry k matched to item k.
void TPrev::N11Click()
{
    const int k = ListFonts->currentRow();
    if (k < 0 || k >= m_openedFonts.size())
        return;
    // A copy, because the path is still needed after removeAt has dropped the original.
    const FontEntry entry = m_openedFonts.at(k);

    const PreviewText text(*PreviewFonts->document());
    const TextRange lines = wholeEntry(text, entry);
    if (lines.found()) {
        QTextCursor cut(PreviewFonts->document());
        cut.setPosition(text.toDocument(lines.start));
        cut.setPosition(text.toDocument(lines.start + lines.length), QTextCursor::KeepAnchor);
        PreviewFonts->setTextCursor(cut);
        PreviewFonts->textCursor().removeSelectedText();
    }

    m_openedFonts.removeAt(k);
    gv::fonts::unload(entry.path);
    {
        // Taking an item out can change the current row; with signals blocked, no handler runs
        // before the new row is chosen below. takeItem hands over ownership, hence the delete.
        const QSignalBlocker quiet(ListFonts);
        delete ListFonts->takeItem(k);
    }

    const int count = ListFonts->count();
    if (count > 0) {
        // The following entry takes over the selection, or the new last one if there is none: of
        // three entries, removing row 0 selects row 0, and removing row 2 selects row 1.
        selectQuietly(count > k ? k : count - 1);
        ListFontsClick();
    } else {
        applyEnabledStates(StateChange::DeleteEmptied);
        gv::fonts::unload(m_lastOpenedPath);
    }
    setListTooltip();
    if (count == 0)
        ListFonts->setEnabled(false);
}

// Delete removes the current entry, and with Ctrl held the rest as well; Ctrl+S copies the opened
// fonts to a folder.
void TPrev::ListFontsKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_Delete) {
        N11Click();
        if (modifiers.testFlag(Qt::ControlModifier))
            Clear1Click();
    }
    if (modifiers.testFlag(Qt::ControlModifier) && key == Qt::Key_S)
        FormDblClick();
}

void TPrev::FormDblClick()
{
    gv::reportErrors([this] {
        const QString folder = gv::shell::chooseFolder(this, QStringLiteral("Save fonts in folder..."));
        // Without a folder it returns before the operation is counted or the progress area
        // uncovered, so there is nothing to undo.
        if (folder.isEmpty())
            return;
        RunningOperation running(this);
        uncoverProgressArea();
        Gauge1->setMaxValue(ListFonts->count());
        Gauge1->setProgress(0);
        GaugeInfo->setText(QStringLiteral("Copying"));
        for (qsizetype i = 0; i < m_openedFonts.size(); ++i) {
            const FontEntry entry = m_openedFonts.at(i);
            gv::files::copyNoReplace(entry.path, pathInFolder(folder, fileNameOf(entry.path)));
            processPendingMessages();
            Gauge1->addProgress(1);
            gv::fonts::unload(entry.path);
        }
        Gauge1->setProgress(0);
        coverProgressArea();
    });
}
