#include "preview/Unit3.h"

#include "app/settings.h"
#include "app/windows.h"
#include "platform/ini_file.h"
#include "platform/seams.h"
#include "table/Unit1.h"

#include <QApplication>
#include <QCloseEvent>

TPrev::TPrev()
{
    setObjectName(QStringLiteral("Prev"));
    setWindowTitle(QStringLiteral("Preview Fonts"));
}

void TPrev::FormCreate() {}

void TPrev::FormClose()
{
    if (Form1)
        Form1->FormClose();
    gv::IniFile ini(gv::kSettingsFileName);
    ini.writeString(QStringLiteral("Global"), QStringLiteral("CurrentApp"), QStringLiteral("Prev"));
    ini.writeString(QStringLiteral("Global"), QStringLiteral("Installed"), gv::kYes);
    QApplication::quit();
}

void TPrev::Button3Click()
{
    gv::createForm1();
    Form1->show();
    Form1->raise();
    hide();
}

void TPrev::closeEvent(QCloseEvent *event)
{
    if (!gv::reportErrors([this] { FormClose(); }))
        event->ignore();
}
