#include "app/startup.h"

#include "app/settings.h"
#include "app/windows.h"
#include "platform/ini_file.h"
#include "preview/Unit3.h"
#include "table/Unit1.h"

#include <QApplication>

namespace gv {

FirstWindow chooseFirstWindow(const QString &installed, const QString &currentApp)
{
    if (installed != kYes)
        return FirstWindow::CharacterTable;
    if (currentApp == QLatin1String("GlyphVane"))
        return FirstWindow::CharacterTable;
    if (currentApp == QLatin1String("Prev"))
        return FirstWindow::Preview;
    return FirstWindow::None;
}

int runGlyphVane()
{
    const IniFile settings(kSettingsFileName);
    const QString installed = settings.readString(QStringLiteral("Global"), QStringLiteral("Installed"), QString());
    const QString currentApp = installed == kYes
        ? settings.readString(QStringLiteral("Global"), QStringLiteral("CurrentApp"), QString())
        : QString();
    QWidget *mainWindow = nullptr;
    switch (chooseFirstWindow(installed, currentApp)) {
    case FirstWindow::CharacterTable: mainWindow = createForm1(); break;
    case FirstWindow::Preview: mainWindow = createPrev(); break;
    case FirstWindow::None: return 0;
    }
    mainWindow->show();
    const int code = QApplication::exec();
    destroyWindows();
    return code;
}

} // namespace gv
