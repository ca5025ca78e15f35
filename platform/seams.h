#pragma once
// The places where the program meets the user or the desktop outside its own
// windows: dialogs, the error box and the desktop's opener. Tests
// replace these functions to answer dialogs and observe what was opened.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace gv {

struct OpenFilesRequest {
    QString title;
    QStringList nameFilters; // shown names with patterns, e.g. "True Type Font (*.ttf)"
    QString initialDir;
};

// What the save dialog is asked and what it answers.
struct SaveDialogRequest {
    QStringList nameFilters; // "shown name (pattern)", in type order
    int typeIndex = 1;       // the type selected when it opens, counted from 1
    QString fileName;
    QString initialDir;
    QString defaultSuffix;
    // Runs each time the user selects another type (counted from 1) while the
    // dialog is open; returns the default suffix that type brings.
    std::function<QString(int typeIndex)> typeChanged;
};

struct SaveDialogAnswer {
    QString path;      // full path; empty when cancelled
    int typeIndex = 0; // the type selected when confirmed
};

struct Seams {
    // The application's standard error box.
    std::function<void(const QString &message)> showError;
    // Folder chooser; an empty result when cancelled.
    std::function<QString(QWidget *parent, const QString &title)> chooseFolder;
    // Open dialog for several existing files; empty when cancelled.
    std::function<QStringList(QWidget *parent, const OpenFilesRequest &request)> openFiles;
    // Save dialog for one file (runSaveFileDialog in save_dialog.h).
    std::function<SaveDialogAnswer(QWidget *parent, const SaveDialogRequest &request)> saveFile;
    // The desktop's default handler for a file or address.
    std::function<void(const QString &target)> shellOpen;
    // Called once a window has started a long operation. Tests that drive a
    // window step by step wait here until running() is false; unset, the
    // caller goes on at once and the operation from the event loop.
    std::function<void(const std::function<bool()> &running)> waitForOperations;
};

// The live seams; defaults talk to the real desktop.
Seams &seams();

// For waitForOperations where tests and benchmarks drive a window step by
// step: runs the event loop until running() is false.
void runEventsWhile(const std::function<bool()> &running);

// Replaces seams for a scope (tests) and restores the previous ones after.
class ScopedSeams {
public:
    ScopedSeams() : m_saved(seams()) {}
    ~ScopedSeams() { seams() = m_saved; }
    ScopedSeams(const ScopedSeams &) = delete;
    ScopedSeams &operator=(const ScopedSeams &) = delete;

private:
    Seams m_saved;
};

// Runs body; a PlatformError it throws is shown in the error box. Returns
// false when it was. Every handler entry point goes through this.
bool reportErrors(const std::function<void()> &body);

} // namespace gv
