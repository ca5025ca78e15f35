/*
 * Supplies the desktop-facing functions that the program calls through seams(), plus helpers to
 * wait on the event loop and to report failures. The defaults use Qt dialogs and the desktop's
 * opener; waitForOperations is left unset.
 */
#include "platform/seams.h"

#include "platform/platform_error.h"
#include "platform/save_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace gv {
namespace {

Seams defaultSeams()
{
    Seams s;
    s.showError = [](const QString &message) {
        QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(), message);
    };
    s.chooseFolder = [](QWidget *parent, const QString &title) {
        // Starts at the desktop, with no folder preselected.
        QString start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // The desktop location may name a folder that does not exist; the home folder is used
        // then.
        if (!QFileInfo(start).isDir())
            start = QDir::homePath();
        return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
    };
    s.openFiles = [](QWidget *parent, const OpenFilesRequest &r) {
        return QFileDialog::getOpenFileNames(parent, r.title, r.initialDir, r.nameFilters.join(QStringLiteral(";;")));
    };
    // The desktop's own opener, given the target as one argument (no shell);
    // Qt's opener where xdg-open is missing.
    s.saveFile = runSaveFileDialog;
    s.shellOpen = [](const QString &target) {
        // False means that xdg-open could not be started; an error it meets after starting is not
        // seen here.
        if (!QProcess::startDetached(QStringLiteral("xdg-open"), {target}))
            QDesktopServices::openUrl(QUrl::fromUserInput(target));
    };
    return s;
}

} // namespace

// Built on the first call and returned by reference, so assigning to the result replaces the
// functions for later callers.
Seams &seams()
{
    static Seams live = defaultSeams();
    return live;
}

void runEventsWhile(const std::function<bool()> &running)
{
    // Blocks until an event arrives, so whatever ends running() must also wake the event loop.
    while (running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool reportErrors(const std::function<void()> &body)
{
    try {
        body();
        // Only PlatformError is caught; any other exception passes through to the caller.
        return true;
    } catch (const PlatformError &e) {
        seams().showError(e.message());
        return false;
    }
}

} // namespace gv
