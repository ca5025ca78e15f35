#pragma once
// Shared helpers for tests of the preview window: seams that answer the
// dialogs and record errors, and the window's controls by name.
#include "app/windows.h"
#include "platform/seams.h"
#include "preview/font_jobs.h"
#include "preview/preview_window.h"
#include "tests/support/preview_window_controls.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace gv::test {

// Answers the open dialog and the folder chooser, records every error box.
class PreviewSeams {
public:
    PreviewSeams();

    QStringList openAnswer;   // files the open dialog returns
    QString folderAnswer;     // the folder chooser's answer
    QStringList errors;       // messages of the error box
    QStringList folderTitles; // titles the folder chooser was opened with
    QList<OpenFilesRequest> openRequests;

private:
    ScopedSeams m_scope;
};

// A test font's full path.
QString testFont(const QString &fileName);

// A new preview window that has run Open Fonts on files: test-font names,
// or full paths.
gv::preview::PreviewWindow *openFonts(PreviewSeams &seams, const QStringList &files);

// The preview window's enabled states in the table's column order.
std::array<bool, 9> enabledStates(const gv::preview::PreviewWindow *prev);

// Runs a part of an operation to its end, the event loop turning meanwhile.
void runToEnd(gv::preview::Task<> task);

// Text of the message pane as lines (no trailing empty line).
QStringList messageLines(const gv::preview::PreviewWindow *prev);

} // namespace gv::test
