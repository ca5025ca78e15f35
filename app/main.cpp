#include "app/startup.h"
#include "platform/font_substitutes.h"

#include <QApplication>
#include <QFont>
#include <cstring>

namespace {

// An option only prints (help, version) or is refused: it must answer in a
// terminal without a display too, where the desktop's platform would abort.
bool onlyPrints(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (argv[i][0] == '-')
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (onlyPrints(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setApplicationVersion(QStringLiteral(GLYPHVANE_VERSION));
    // Ties the running windows to the installed menu entry (its icon is set
    // once the first window is painted).
    QGuiApplication::setDesktopFileName(QStringLiteral("glyphvane"));
    // Without a desktop Qt's default family ("Sans Serif") is not installed
    // either, and every text box measures in it once before its own font is set.
    QFont defaultFont = QApplication::font();
    defaultFont.setFamily(gv::fonts::drawableFamily(defaultFont.family()));
    QApplication::setFont(defaultFont);
    // Each window's close handler ends the program itself; hiding one window
    // to show the other must never end it.
    QApplication::setQuitOnLastWindowClosed(false);
    return gv::app::runGlyphVane(QApplication::arguments());
}
