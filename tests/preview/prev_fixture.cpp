/*
 * Replaces dialogs, error messages and process starts with hooks that record requests and return
 * preset answers, and adds helpers that read the preview window's state. A test builds
 * PreviewSeams before it creates the window, so the hooks are in place when the window acts. They
 * hold a pointer to that object, which must outlive their use.
 */
#include "tests/preview/prev_fixture.h"

#include "tests/support/test_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

namespace gv::test {

PreviewSeams::PreviewSeams()
{
    Seams &s = seams();
    s.showError = [this](const QString &message) { errors << message; };
    s.openFiles = [this](QWidget *, const OpenFilesRequest &request) {
        openRequests << request;
        return openAnswer;
    };
    s.chooseFolder = [this](QWidget *, const QString &title) {
        folderTitles << title;
        return folderAnswer;
    };
    s.startProcess = [this](const QString &program, const QStringList &args) {
        started << (QStringList{program} + args);
        return true;
    };
    s.shellOpen = [](const QString &) {};
}

QString testFont(const QString &fileName) { return testFontsDir() + QLatin1Char('/') + fileName; }

TPrev *openFonts(PreviewSeams &seams, const QStringList &files)
{
    TPrev *prev = createPrev();
    seams.openAnswer.clear();
    for (const QString &f : files)
        seams.openAnswer << (f.startsWith(QLatin1Char('/')) ? f : testFont(f));
    prev->OKButtonClick();
    return prev;
}

std::array<bool, 9> enabledStates(const TPrev *p)
{
    return {p->OKButton->isEnabled(), p->Virtual->isEnabled(), p->Button1->isEnabled(),
            p->Button4->isEnabled(),  p->Button5->isEnabled(), p->Button3->isEnabled(),
            p->BitBtn2->isEnabled(),  p->ListFonts->isEnabled(), p->Edit3->isEnabled()};
}

QStringList messageLines(const TPrev *p)
{
    // Splitting empty text yields one empty string, so dropping a last empty line makes an empty
    // pane give no lines.
    QStringList lines = p->RichEdit2->toPlainText().split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace gv::test
