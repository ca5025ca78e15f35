#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    // Each window's close handler ends the program itself; hiding one window
    // to show the other must never end it.
    QApplication::setQuitOnLastWindowClosed(false);
    return gv::runGlyphVane();
}
