/*
 * Runs the preview window without real dialogs. A PreviewSeams object replaces the dialog and
 * error hooks with lambdas that record what they are asked and return the answers a test has set;
 * openFonts sets such an answer and then starts Open Fonts. The other helpers read the window's
 * state back or turn the event loop until a coroutine has ended.
 */
#include "tests/preview/preview_fixture.h"

#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTextEdit>

using namespace gv::preview;

namespace gv::test {

PreviewSeams::PreviewSeams()
{
    Seams &s = seams();
    // The lambdas hold this, so they may run only while this object lives.
    s.showError = [this](const QString &message) { errors << message; };
    s.openFiles = [this](QWidget *, const OpenFilesRequest &request) {
        openRequests << request;
        return openAnswer;
    };
    s.chooseFolder = [this](QWidget *, const QString &title) {
        folderTitles << title;
        return folderAnswer;
    };
    s.shellOpen = [](const QString &) {};
}

QString testFont(const QString &fileName) { return testFontsDir() + QLatin1Char('/') + fileName; }

gv::preview::PreviewWindow *openFonts(PreviewSeams &seams, const QStringList &files)
{
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    seams.openAnswer.clear();
    for (const QString &f : files)
        seams.openAnswer << (f.startsWith(QLatin1Char('/')) ? f : testFont(f));
    prev->onOpenFontsClicked();
    return prev;
}

std::array<bool, 9> enabledStates(const gv::preview::PreviewWindow *p)
{
    return {openFontsButton(p)->isEnabled(),      installVirtuallyBox(p)->isEnabled(),
            removeFontsButton(p)->isEnabled(),    installFontsButton(p)->isEnabled(),
            uninstallFontsButton(p)->isEnabled(), showTableButton(p)->isEnabled(),
            savePreviewButton(p)->isEnabled(),    fontList(p)->isEnabled(),
            installFolderBox(p)->isEnabled()};
}

QStringList messageLines(const gv::preview::PreviewWindow *p)
{
    QStringList lines = messagePane(p)->toPlainText().split(QLatin1Char('\n'));
    // An empty pane splits into one empty string, so it gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void runToEnd(gv::preview::Task<> task)
{
    bool ended = false;
    const auto endOf = [](gv::preview::Task<> part, bool *done) -> gv::preview::Task<> {
        co_await part;
        *done = true;
    };
    // Either the wrapper or the callback sets ended, so the loop below also stops when only the
    // callback runs.
    gv::preview::startTask(endOf(std::move(task), &ended), [&ended](const std::exception_ptr &) { ended = true; });
    while (!ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

} // namespace gv::test
