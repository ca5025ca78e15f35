#include "app/startup.h"

#include "app/windows.h"
#include "platform/font_watcher.h"
#include "platform/ini_file.h"
#include "platform/settings.h"
#include "preview/preview_window.h"
#include "table/table_window.h"

#include <QApplication>

namespace gv::app {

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
    mainWindow->show();
    // Fonts installed or removed by anyone reach this copy's list too.
    fonts::FontWatcher fontWatcher;
    fontWatcher.start();
    const int code = QApplication::exec();
    destroyWindows();
    return code;
}

} // namespace gv::app
