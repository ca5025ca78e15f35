#include "app/startup.h"

#include "app/windows.h"
#include "platform/font_archives.h"
#include "platform/font_paths.h"
#include "platform/font_watcher.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "preview/operation_runner.h"
#include "preview/preview_window.h"
#include "table/table_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <cstdio>

namespace gv::app {
namespace {

// Watching many font folders costs milliseconds, and looking the icon up in
// the icon theme as many: both wait until the first window has been painted.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget *window, fonts::FontWatcher *watcher) : m_window(window), m_watcher(watcher)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(m_watcher, &fonts::FontWatcher::start, Qt::QueuedConnection);
            // Fonts a killed copy extracted from archives stay until some copy starts.
            QMetaObject::invokeMethod(
                this, [] { fonts::archives::removeAbandoned(fonts::archives::archivesRoot()); }, Qt::QueuedConnection);
            // Ties the running windows to the installed menu entry's icon.
            QMetaObject::invokeMethod(
                this, [] { QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("glyphvane"))); },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget *m_window;
    fonts::FontWatcher *m_watcher;
};

} // namespace

FirstWindow chooseFirstWindow(const QString &installed, const QString &currentApp)
{
    if (installed != settings::kYes)
        return FirstWindow::CharacterTable;
    if (currentApp == settings::kCurrentAppTable)
        return FirstWindow::CharacterTable;
    if (currentApp == settings::kCurrentAppPreview)
        return FirstWindow::Preview;
    return FirstWindow::None;
}

int runGlyphVane(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Browse installed fonts character by character, preview font files and install them."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Font files or folders of fonts to open in the preview window."),
                                 QStringLiteral("[FILE...]"));
    // Stops nothing: an empty list only means no program name.
    if (!parser.parse(arguments.isEmpty() ? QStringList{QStringLiteral("glyphvane")} : arguments)) {
        // The text quotes the option as given, which may hold line breaks.
        std::fprintf(stderr, "glyphvane: %s Try --help.\n",
                     qPrintable(preview::visibleMessageLine(parser.errorText())));
        return 2;
    }
    // Qt's own options are in the help only as process() writes it, and
    // process() ends the process; nothing has been opened yet.
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(arguments);
    // Written here rather than by showHelp()/showVersion(), which end the process.
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(parser.helpText()), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    const QStringList given = parser.positionalArguments();

    QWidget *mainWindow = nullptr;
    if (!given.isEmpty()) {
        preview::PreviewWindow *preview = createPreviewWindow();
        mainWindow = preview;
        // From the message loop, so the window is up at once (even before a
        // large folder has been searched) and answers while the list fills.
        QTimer::singleShot(0, preview, [preview, given] {
            // A close that came first has already stored and unloaded
            // everything: fonts opened now would outlive it.
            if (!preview->isVisible())
                return;
            const QStringList files = fonts::expandFontPaths(given);
            if (!files.isEmpty())
                preview->openFiles(files);
        });
    } else {
        const settings::GlobalSection global = settings::readGlobal(IniFile(settings::kSettingsFileName));
        switch (chooseFirstWindow(global.installed, global.currentApp)) {
        case FirstWindow::CharacterTable: mainWindow = createTableWindow(); break;
        case FirstWindow::Preview: mainWindow = createPreviewWindow(); break;
        case FirstWindow::None: return 0;
        }
    }
    // Fonts installed or removed by anyone reach this copy's list too.
    fonts::FontWatcher fontWatcher;
    QObject::connect(&fontWatcher, &fonts::FontWatcher::noticed, [] {
        if (table::TableWindow *table = tableWindow())
            table->onFontsChanged();
    });
    AfterFirstPaint afterFirstPaint(mainWindow, &fontWatcher);
    mainWindow->show();
    const int code = QApplication::exec();
    // The table's close ends the program even while the preview runs an
    // operation: that operation finishes its files first.
    if (preview::PreviewWindow *preview = previewWindow(); preview && preview->operationRunning()) {
        preview->operationRunner().afterOperations([] { QApplication::quit(); });
        QApplication::exec();
    }
    destroyWindows();
    fonts::archives::releaseAll();
    return code;
}

} // namespace gv::app
