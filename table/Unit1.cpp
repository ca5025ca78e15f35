#include "table/Unit1.h"

#include "app/settings.h"
#include "platform/ini_file.h"
#include "platform/seams.h"

#include <QApplication>
#include <QCloseEvent>

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillmere Glyph Vane (V2)"));
    setFixedSize(680, 588);
}

void TForm1::FormCreate() {}

void TForm1::FormClose()
{
    gv::IniFile ini(gv::kSettingsFileName);
    ini.writeString(QStringLiteral("Global"), QStringLiteral("CurrentApp"), QStringLiteral("GlyphVane"));
    ini.writeString(QStringLiteral("Global"), QStringLiteral("Installed"), gv::kYes);
    QApplication::quit();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!gv::reportErrors([this] { FormClose(); }))
        event->ignore();
}
