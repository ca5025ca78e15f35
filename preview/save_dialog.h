#pragma once
// The preview's save dialog, behind a seam so tests can answer it.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace gv::preview {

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

using SaveDialogFunction = std::function<SaveDialogAnswer(QWidget *parent, const SaveDialogRequest &request)>;

// A filter as the old file dialogs took it ("name|pattern|name|pattern")
// as Qt's name filters ("name (pattern)").
QStringList nameFiltersFromPairs(const QString &pairs);

// The real dialog: asks before replacing a file, refuses a folder that does
// not exist, shows hidden files, leaves the working directory alone.
SaveDialogAnswer runSaveFileDialog(QWidget *parent, const SaveDialogRequest &request);

// The live seam; runSaveFileDialog unless a test replaced it.
SaveDialogFunction &saveDialog();

// Replaces the save dialog for a scope (tests) and restores it after.
class ScopedSaveDialog {
public:
    explicit ScopedSaveDialog(SaveDialogFunction replacement) : m_saved(saveDialog())
    {
        saveDialog() = std::move(replacement);
    }
    ~ScopedSaveDialog() { saveDialog() = m_saved; }
    ScopedSaveDialog(const ScopedSaveDialog &) = delete;
    ScopedSaveDialog &operator=(const ScopedSaveDialog &) = delete;

private:
    SaveDialogFunction m_saved;
};

} // namespace gv::preview
