// One running copy of the program for tests whose point is several
// processes: it starts the way the program does (its window and the font
// watcher) and is driven through its arguments and standard input.
//
//   glyphvane_copy watch                       the character table; prints "ready", then
//                                              "notice" after each font-change notice; the
//                                              input line "refill" double-clicks the "Fonts List"
//                                              caption and prints "list" and one family a line,
//                                              then "end"
//   glyphvane_copy preview FOLDER FILE...      the same, and the preview window with Open Fonts
//                                              run on FILEs and FOLDER as install folder; the
//                                              input lines "install" and "uninstall" click those
//                                              buttons and print the message pane's lines, then "done"
//   glyphvane_copy install FOLDER FILE...      Open Fonts, then Install Fonts, then exits
//
// Exits 3 when the error box would have been shown.
#include "app/windows.h"
#include "platform/font_watcher.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/driver_seams.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/table_window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTextEdit>
#include <cstdio>
#include <unistd.h>

using namespace gv::test;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void printMessages(const gv::preview::PreviewWindow *prev)
{
    for (const QString &line : messagePane(prev)->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        say(line.trimmed());
}

gv::preview::PreviewWindow *openPreview(const QString &folder, const QStringList &files)
{
    gv::seams().openFiles = [files](QWidget *, const gv::OpenFilesRequest &) { return files; };
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    prev->onOpenFontsClicked();
    installFolderBox(prev)->setEditText(folder);
    return prev;
}

int run(const QString &folder, const QStringList &files)
{
    gv::table::TableWindow *table = gv::app::createTableWindow();
    table->show();
    gv::preview::PreviewWindow *prev = files.isEmpty() ? nullptr : openPreview(folder, files);
    if (prev)
        prev->show();
    gv::fonts::FontWatcher watcher;
    watcher.start();
    QObject::connect(&watcher, &gv::fonts::FontWatcher::noticed, [] { say(QStringLiteral("notice")); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (command == "refill") {
                QTest::mouseDClick(fontListCaption(table), Qt::LeftButton);
                say(QStringLiteral("list"));
                for (const QString &family : fontList(table)->entries())
                    say(family);
                say(QStringLiteral("end"));
            } else if (prev && (command == "install" || command == "uninstall")) {
                if (command == "install")
                    prev->onInstallFontsClicked();
                else
                    prev->onUninstallFontsClicked();
                printMessages(prev);
                say(QStringLiteral("done"));
            }
        }
    });
    say(QStringLiteral("ready"));
    const int code = QApplication::exec();
    gv::app::destroyWindows();
    return code;
}

int install(const QString &folder, const QStringList &files)
{
    gv::preview::PreviewWindow *prev = openPreview(folder, files);
    messagePane(prev)->clear();
    prev->onInstallFontsClicked();
    printMessages(prev);
    gv::app::destroyWindows();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setQuitOnLastWindowClosed(false);
    gv::test::useDriverSeams();
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    if (mode == QLatin1String("watch"))
        return run({}, {});
    if (mode == QLatin1String("preview") && args.size() >= 4)
        return run(args.at(2), args.mid(3));
    if (mode == QLatin1String("install") && args.size() >= 4)
        return install(args.at(2), args.mid(3));
    std::fprintf(stderr, "usage: glyphvane_copy watch | preview FOLDER FILE... | install FOLDER FILE...\n");
    return 2;
}
