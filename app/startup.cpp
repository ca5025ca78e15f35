#include "app/startup.h"

#include "app/windows.h"
#include "platform/font_watcher.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "preview/preview_window.h"
#include "table/table_window.h"

#include <QApplication>
#include <QEvent>

namespace gv::app {
namespace {

// Watching many font folders costs milliseconds: the watch starts once the
// first window has been painted, not before.
class StartAfterFirstPaint : public QObject {
public:
    StartAfterFirstPaint(QWidget *window, fonts::FontWatcher *watcher) : m_window(window), m_watcher(watcher)
    {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            m_window->removeEventFilter(this);
            QMetaObject::invokeMethod(m_watcher, &fonts::FontWatcher::start, Qt::QueuedConnection);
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

int runGlyphVane()
{
    const settings::GlobalSection global = settings::readGlobal(IniFile(settings::kSettingsFileName));
    QWidget *mainWindow = nullptr;
    switch (chooseFirstWindow(global.installed, global.currentApp)) {
    case FirstWindow::CharacterTable: mainWindow = createTableWindow(); break;
    case FirstWindow::Preview: mainWindow = createPreviewWindow(); break;
    case FirstWindow::None: return 0;
    }
    // Fonts installed or removed by anyone reach this copy's list too.
    fonts::FontWatcher fontWatcher;
    StartAfterFirstPaint startWatching(mainWindow, &fontWatcher);
    mainWindow->show();
    const int code = QApplication::exec();
    destroyWindows();
    return code;
}

} // namespace gv::app
