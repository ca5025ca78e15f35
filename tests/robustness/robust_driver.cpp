// A program the kill tests start in a scratch working directory and stop
// with SIGKILL at random moments. Each mode repeats one real operation of
// the program, so every state its files pass through gets a chance to be
// the one a kill leaves behind.
//
//   robust_driver write-files N        N rounds of settings and list-file writes
//   robust_driver close-table N        N closes of the character-table window
//   robust_driver close-preview N      N closes of the preview window (both windows' settings)
//   robust_driver install FOLDER N     N rounds of Open Fonts (every *.ttf in FOLDER),
//                                      Install Fonts and Uninstall Fonts
//   robust_driver soak FOLDER N        N rounds of loading and unloading the fonts in
//                                      FOLDER with notices; prints the resident size
//   robust_driver soak-window FOLDER N N rounds of Open Fonts (every *.ttf in FOLDER) and
//                                      Remove Fonts in the preview window; the same report
//
// Prints "round K" after each finished round; exits 3 when the error box
// would have been shown.
#include "platform/settings.h"
#include "app/windows.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "table/table_window.h"
#include "table/table_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <cstdio>

using namespace gv::app;
using namespace gv::settings;

namespace {

// The list a round writes: its entries say which round wrote them.
QStringList roundList(int round)
{
    QStringList entries;
    for (int i = 0; i < round % 4; ++i)
        entries << QStringLiteral("fav-%1-%2").arg(round).arg(i);
    return entries;
}

QString roundText(int round) { return QStringLiteral("round-%1-").arg(round) + QString(round % 7 * 300, u'x'); }

void finished(int round)
{
    std::printf("round %d\n", round);
    std::fflush(stdout);
}

QStringList fontsIn(const QString &folder)
{
    QStringList paths;
    for (const QFileInfo &fi : QDir(folder).entryInfoList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
        paths << fi.absoluteFilePath();
    return paths;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

int writeFiles(int rounds)
{
    for (int r = 1; r <= rounds; ++r) {
        gv::IniFile ini(gv::settings::kSettingsFileName);
        ini.writeString(QStringLiteral("Round"), QStringLiteral("First"), roundText(r));
        ini.writeString(QStringLiteral("Round"), QStringLiteral("Second"), roundText(r));
        gv::saveListFile(gv::settings::kFavouritesFileName, roundList(r));
        finished(r);
    }
    return 0;
}

int closeTable(int rounds)
{
    for (int r = 1; r <= rounds; ++r) {
        gv::table::TableWindow *form = gv::app::createTableWindow();
        form->sampleEdit->setPlainText(roundText(r));
        form->favouritesList->setEntries(roundList(r));
        form->storeStateAndQuit();
        gv::app::destroyWindows();
        finished(r);
    }
    return 0;
}

int closePreview(int rounds)
{
    for (int r = 1; r <= rounds; ++r) {
        gv::table::TableWindow *form = gv::app::createTableWindow();
        form->sampleEdit->setPlainText(roundText(r));
        form->favouritesList->setEntries(roundList(r));
        gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
        prev->sampleEdit->setText(roundText(r));
        prev->storeStateAndQuit();
        gv::app::destroyWindows();
        finished(r);
    }
    return 0;
}

int install(const QString &folder, int rounds)
{
    const QStringList fonts = fontsIn(folder);
    gv::seams().openFiles = [&](QWidget *, const gv::OpenFilesRequest &) { return fonts; };
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    for (int r = 1; r <= rounds; ++r) {
        prev->onOpenFontsClicked();
        prev->onInstallFontsClicked();
        const int installed = int(prev->messagePane->toPlainText().count(QStringLiteral(" installed as ")));
        prev->onUninstallFontsClicked();
        std::printf("installed %d\n", installed);
        finished(r);
    }
    gv::app::destroyWindows();
    return 0;
}

int soak(const QString &folder, int rounds)
{
    const QStringList fonts = fontsIn(folder);
    for (int r = 1; r <= rounds; ++r) {
        for (const QString &path : fonts)
            gv::fonts::load(path);
        gv::fonts::notifyApplication();
        const qsizetype withFonts = gv::fonts::installedFamilies().size();
        for (const QString &path : fonts)
            gv::fonts::unload(path);
        gv::fonts::notifyApplication();
        const qsizetype without = gv::fonts::installedFamilies().size();
        if (!gv::fonts::loadedPaths().isEmpty()) {
            std::fprintf(stderr, "round %d: the font table is not empty\n", r);
            return 4;
        }
        if (r == 1 || r % 100 == 0)
            std::printf("round %d families %lld/%lld rss_kb %ld\n", r, static_cast<long long>(withFonts),
                        static_cast<long long>(without), residentKilobytes());
        std::fflush(stdout);
    }
    return 0;
}

int soakWindow(const QString &folder, int rounds)
{
    const QStringList fonts = fontsIn(folder);
    gv::seams().openFiles = [&](QWidget *, const gv::OpenFilesRequest &) { return fonts; };
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    for (int r = 1; r <= rounds; ++r) {
        prev->onOpenFontsClicked();
        const qsizetype opened = prev->openedFonts().size();
        const auto renderable = std::count_if(fonts.begin(), fonts.end(), gv::fonts::isRenderable);
        prev->onRemoveFontsClicked();
        QCoreApplication::processEvents();
        if (!gv::fonts::loadedPaths().isEmpty() || !prev->openedFonts().isEmpty() || opened != fonts.size()
            || renderable != fonts.size()) {
            std::fprintf(stderr, "round %d: opened %lld, left loaded %lld\n", r, static_cast<long long>(opened),
                         static_cast<long long>(gv::fonts::loadedPaths().size()));
            return 4;
        }
        if (r == 1 || r % 100 == 0)
            std::printf("round %d opened %lld rss_kb %ld\n", r, static_cast<long long>(opened), residentKilobytes());
        std::fflush(stdout);
    }
    gv::app::destroyWindows();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setQuitOnLastWindowClosed(false);
    gv::seams().showError = [](const QString &message) {
        std::fprintf(stderr, "error box: %s\n", qPrintable(message));
        std::exit(3);
    };
    // Nothing leaves the scratch folder: no browser, no repaint command.
    gv::seams().startProcess = [](const QString &, const QStringList &) { return true; };
    gv::seams().shellOpen = [](const QString &) {};

    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int rounds = args.value(args.size() - 1).toInt();
    if (mode == QLatin1String("write-files") && args.size() == 3)
        return writeFiles(rounds);
    if (mode == QLatin1String("close-table") && args.size() == 3)
        return closeTable(rounds);
    if (mode == QLatin1String("close-preview") && args.size() == 3)
        return closePreview(rounds);
    if (mode == QLatin1String("install") && args.size() == 4)
        return install(args.at(2), rounds);
    if (mode == QLatin1String("soak") && args.size() == 4)
        return soak(args.at(2), rounds);
    if (mode == QLatin1String("soak-window") && args.size() == 4)
        return soakWindow(args.at(2), rounds);
    std::fprintf(stderr, "usage: robust_driver write-files|close-table|close-preview N | install|soak|soak-window FOLDER N\n");
    return 2;
}
