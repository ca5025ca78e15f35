#pragma once
// The preview window's opened fonts and the long operations on them: Open,
// Install, Uninstall, Remove and copying. Each runs through the window's
// OperationRunner, its file work as a job (font_jobs.h), and reports its
// errors in the error box itself.
#include "platform/install_records.h"
#include "preview/enabled_states.h"
#include "preview/font_jobs.h"
#include "preview/opened_fonts.h"
#include "preview/preview_text.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTextEdit;
class QWidget;

namespace gv {
class IniFile;
}
namespace gv::fonts::archives {
struct Expansion;
}

namespace gv::preview {

class FontListView;
class OperationRunner;
struct Discovery;

// A face as desktops name it: the family for the regular face, else
// "<family> <style>".
QString faceName(const FontEntry &entry);
// What an Install's line says a file was installed as: the entry's face,
// or for a file of several faces (a collection, a variable font's named
// instances) their count and the first names.
QString installedAsText(const FontEntry &entry, const QList<installs::Face> &faces);
// The name an entry's lines begin with: its file's name, or for a font from
// an archive the archive's path and the path inside it.
QString messageName(const FontEntry &entry);

class FontOperations {
public:
    struct Controls {
        QWidget *window = nullptr; // parent of the dialogs
        OpenedFonts *openedFonts = nullptr;
        FontListView *fontList = nullptr; // shows openedFonts
        QTextEdit *previewEdit = nullptr;
        QLineEdit *sampleEdit = nullptr;
        QCheckBox *installVirtuallyBox = nullptr;
        QComboBox *installFolderBox = nullptr;
        std::function<PreviewSizes()> previewSizes;
        std::function<void(StateChange)> applyEnabledStates;
    };
    FontOperations(const Controls &controls, OperationRunner &runner);

    // The last file Open examined.
    const QString &lastOpenedPath() const { return m_lastOpenedPath; }
    // Takes entry k out of the list of opened fonts and unloads its file.
    FontEntry takeEntry(int k);

    // Asks for files in the open dialog and lists the new families among them.
    void openFonts();
    // Lists the new families among paths, as if they had been chosen in the open dialog.
    void openFiles(const QStringList &paths);
    void installFonts();
    void uninstallFonts();
    void removeFonts();
    // Asks for a folder and copies every opened file into it.
    void copyFonts();

private:
    // Runs operation from the event loop, its errors shown in the error box.
    void start(Task<> operation);
    Task<> openFontsTask();
    Task<> openFilesTask(QStringList paths);
    Task<> installTask();
    Task<> uninstallTask();
    Task<> removeTask();
    Task<> copyTask(QString folder);

    Task<> openChosen(const QStringList &chosen, IniFile &ini);
    // Reads the chosen files (archives expanded) on a worker and takes the
    // new families among them as entries; returns how many files it read.
    Task<int> readChosen(const QStringList &chosen);
    Task<> rememberOpenFolder(IniFile &ini, QString folder);
    // shownPath names the file in messages; empty for path itself.
    void takeDiscovery(const QString &path, const QString &shownPath, const Discovery &found);
    // Entries from first on that came out of an archive show where they came
    // from; extracted files that did not become entries are released.
    void takeArchiveOrigins(qsizetype first, const fonts::archives::Expansion &files);
    // Lists the entries from first on and writes them into the preview. The
    // files go to Qt a batch at a time, before the batch's first entry:
    // each hand-over makes Qt rebuild its font database once, and each face
    // Qt sets up afterwards is matched against every font handed over so far.
    static constexpr qsizetype kHandOverBatch = 64;
    Task<> listNewEntries(qsizetype first);
    void listNextEntry();
    void selectFirstQuietly();
    // The install folder of one Install and whether other programs see it.
    struct InstallFolder {
        QString folder;
        bool decided = false; // looked up in fontconfig's configuration
        QString unseenReason; // why other programs will not see it; empty when they do
        int othersShown = 0;  // fonts already there that registering the folder shows, still to be said
        bool installedAny = false;
    };
    // On the worker, entry k of the list. Each is false when a failure of the
    // records stops the run (its line says why).
    bool installEntry(qsizetype k, const FontEntry &entry, InstallFolder &target, JobChannel &channel);
    // uninstalled: the files whose records this run dropped so far, with
    // the digests they recorded.
    bool uninstallEntry(const FontEntry &entry, const QString &folder, QHash<QString, QByteArray> &uninstalled,
                        JobChannel &channel);
    // The folder leaves fontconfig's configuration with its last record.
    static void unregisterFolderIfUnrecorded(const QString &folder);
    // fontconfig's cache refreshed for folder on the worker, then the notice
    // on the window's thread: what fonts::broadcast does, without the wait there.
    static void broadcastFromWorker(const QString &folder, JobChannel &channel);
    static Task<> broadcast(QString folder);
    // Remove's notice: to every program for fonts installed virtually, else to this one.
    Task<> noticeOfRemoval();
    Task<> unloadListedFonts();

    Controls m_c;
    OperationRunner &m_runner;
    OpenedFonts &m_opened;
    QString m_lastOpenedPath;
};

} // namespace gv::preview
