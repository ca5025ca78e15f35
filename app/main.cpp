#include "app/startup.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setApplicationVersion(QStringLiteral(GLYPHVANE_VERSION));
    // Ties the running windows to the installed menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("glyphvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("glyphvane")));
    // Each window's close handler ends the program itself; hiding one window
    // to show the other must never end it.
    QApplication::setQuitOnLastWindowClosed(false);
    return gv::app::runGlyphVane(QApplication::arguments());
}
