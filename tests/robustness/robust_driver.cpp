// A program the kill tests start in a scratch working directory and stop
// with SIGKILL at random moments. Each mode repeats one real operation of
// the program, so every state its files pass through gets a chance to be
// the one a kill leaves behind.
//
//   robust_driver write-files N        N rounds of settings and list-file writes
//   robust_driver close-table N        N closes of the character-table window
//   robust_driver close-preview N      N closes of the preview window (both windows' settings)
//   robust_driver install FOLDER [TARGET] N
//                                      N rounds of Open Fonts (every *.ttf in FOLDER),
//                                      Install Fonts (into TARGET, else the default
//                                      folder) and Uninstall Fonts
//   robust_driver soak FOLDER N        N rounds of loading and unloading the fonts in
//                                      FOLDER with notices; prints the resident size
//   robust_driver soak-window FOLDER N N rounds of Open Fonts (every *.ttf in FOLDER) and
//                                      Remove Fonts in the preview window; the same report
//   robust_driver race KIND NAME N     prints "ready"; then for each line "R T" on standard input
//                                      waits for the moment T (steady clock, ns), then
//                                      makes N changes of a shared file, named NAME-R-K, and
//                                      prints "done R": KIND registry (fonts key values),
//                                      settings (keys of [Race]); or one close, KIND
//                                      close-table or close-preview (the settings layer's
//                                      store, no window), its sample NAME-R
//   robust_driver change-and-close WINDOW CHANGE...
//                                      opens WINDOW (table or preview) as a start does,
//                                      prints "ready", and on a line of standard input makes
//                                      the CHANGEs, closes the window and prints "closed":
//                                      favourite=NAME and unfavourite=NAME add and remove a
//                                      favourite, font-size=N, folder=PATH uses an install
//                                      folder, sample-size=N
//   robust_driver copy SOURCE FOLDER N N copies of SOURCE into FOLDER (copy-PID-K.ttf),
//                                      each deleted after the next one is made
//   robust_driver stage SOURCE DEST    stages a copy of SOURCE for DEST, prints "staged"
//                                      and waits until killed, the copy never published
//
// Prints "round K" after each finished round; exits 3 when the error box
// would have been shown.
#include "app/windows.h"
#include "platform/files.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "platform/settings.h"
#include "preview/preview_window.h"
#include "table/table_controls.h"
#include "table/table_window.h"
#include "tests/support/driver_seams.h"
#include "tests/support/preview_window_controls.h"
#include "tests/support/table_window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>

using namespace gv::app;
using namespace gv::settings;

using namespace gv::test;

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
        sampleEdit(form)->setPlainText(roundText(r));
        favouritesList(form)->setEntries(roundList(r));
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
        sampleEdit(form)->setPlainText(roundText(r));
        favouritesList(form)->setEntries(roundList(r));
        gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
        sampleEdit(prev)->setText(roundText(r));
        prev->storeStateAndQuit();
        gv::app::destroyWindows();
        finished(r);
    }
    return 0;
}

int install(const QString &folder, int rounds, const QString &target = {})
{
    const QStringList fonts = fontsIn(folder);
    gv::seams().openFiles = [&](QWidget *, const gv::OpenFilesRequest &) { return fonts; };
    gv::preview::PreviewWindow *prev = gv::app::createPreviewWindow();
    for (int r = 1; r <= rounds; ++r) {
        prev->onOpenFontsClicked();
        if (!target.isEmpty())
            installFolderBox(prev)->setEditText(target);
        prev->onInstallFontsClicked();
        const int installed = int(messagePane(prev)->toPlainText().count(QStringLiteral(" installed as ")));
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
        if (!gv::fonts::loadedPaths().isEmpty() || !prev->openedFonts().isEmpty() || opened != fonts.size() ||
            renderable != fonts.size()) {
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

// Changes that two copies make at once; a value or key lost shows in the file.
void raceRound(const QString &kind, const QString &tag, int count)
{
    if (kind == QLatin1String("registry")) {
        for (int i = 1; i <= count; ++i) {
            auto key = gv::RegistryKey::open(gv::kFontsKey);
            key->writeString(QStringLiteral("%1-%2 (TrueType)").arg(tag).arg(i),
                             QStringLiteral("/fonts/%1-%2.ttf").arg(tag).arg(i));
            key->close();
        }
    } else if (kind == QLatin1String("settings")) {
        gv::IniFile ini(kSettingsFileName);
        for (int i = 1; i <= count; ++i)
            ini.writeString(QStringLiteral("Race"), QStringLiteral("%1-%2").arg(tag).arg(i), tag);
    } else if (kind == QLatin1String("close-table")) {
        gv::IniFile ini(kSettingsFileName);
        TableSection table;
        table.sample = tag;
        storeTableClose(ini, table);
    } else if (kind == QLatin1String("close-preview")) {
        gv::IniFile ini(kSettingsFileName);
        PreviewSection preview;
        preview.sampleText = tag;
        storePreviewClose(ini, preview);
    }
}

int race(const QString &kind, const QString &name, int count)
{
    if (!QStringList{"registry", "settings", "close-table", "close-preview"}.contains(kind))
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    // One round per line, so one pair of processes serves every round. The
    // line also names the moment (steady clock, ns) the round is to start:
    // both copies wait for it, so their changes overlap.
    for (std::string line; std::getline(std::cin, line);) {
        const QStringList fields = QString::fromStdString(line).split(u' ');
        const std::string round = fields.value(0).toStdString();
        const std::chrono::steady_clock::time_point start{std::chrono::nanoseconds(fields.value(1).toLongLong())};
        std::this_thread::sleep_until(start - std::chrono::milliseconds(2));
        while (std::chrono::steady_clock::now() < start) {
        }
        raceRound(kind, name + u'-' + QString::fromStdString(round), count);
        std::printf("done %s\n", round.c_str());
        std::fflush(stdout);
    }
    return 0;
}

// One running copy of a user's session: the window reads the files at its
// start, and the changes and the close come when the test says.
int changeAndClose(const QString &window, const QStringList &changes)
{
    gv::table::TableWindow *form = window == QLatin1String("table") ? gv::app::createTableWindow() : nullptr;
    gv::preview::PreviewWindow *prev = window == QLatin1String("preview") ? gv::app::createPreviewWindow() : nullptr;
    if (!form && !prev)
        return 2;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    for (const QString &change : changes) {
        const QString what = change.section(u'=', 0, 0), value = change.section(u'=', 1);
        if (form && what == QLatin1String("favourite")) {
            favouritesList(form)->addItem(value);
        } else if (form && what == QLatin1String("unfavourite")) {
            QStringList favourites = favouritesList(form)->entries();
            favourites.removeAll(value);
            favouritesList(form)->setEntries(favourites);
        } else if (form && what == QLatin1String("font-size")) {
            fontSizeBar(form)->setValue(value.toInt());
        } else if (prev && what == QLatin1String("folder")) {
            installFolderBox(prev)->setEditText(value);
            installFolderBox(prev)->rememberTypedFolder();
        } else if (prev && what == QLatin1String("sample-size")) {
            sampleTextSizeBox(prev)->setValue(value.toInt());
        } else {
            return 2;
        }
    }
    if (form)
        form->storeStateAndQuit();
    else
        prev->storeStateAndQuit();
    gv::app::destroyWindows();
    std::printf("closed\n");
    std::fflush(stdout);
    return 0;
}

int copy(const QString &source, const QString &folder, int rounds)
{
    const auto name = [&](int r) {
        return folder + QStringLiteral("/copy-%1-%2.ttf").arg(QCoreApplication::applicationPid()).arg(r);
    };
    for (int r = 1; r <= rounds; ++r) {
        const int error = gv::files::copyNoReplace(source, name(r));
        if (error) {
            std::fprintf(stderr, "copy %d: %s\n", r, qPrintable(gv::files::errorText(error)));
            return 3;
        }
        gv::files::deleteFile(name(r - 1));
        finished(r);
    }
    return 0;
}

// Stages a copy of SOURCE for DESTINATION, says so, and waits (for its kill)
// without publishing it.
int stage(const QString &source, const QString &destination)
{
    const gv::files::StagedCopy copy(source, destination);
    if (copy.error()) {
        std::fprintf(stderr, "stage: %s\n", qPrintable(gv::files::errorText(copy.error())));
        return 3;
    }
    std::printf("staged\n");
    std::fflush(stdout);
    for (std::string line; std::getline(std::cin, line);) {
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The file modes need no windows: started by the hundred, they start fast.
    if (argc >= 2 && (std::strcmp(argv[1], "race") == 0 || std::strcmp(argv[1], "copy") == 0 ||
                      std::strcmp(argv[1], "stage") == 0)) {
        QCoreApplication core(argc, argv);
        const QStringList args = core.arguments();
        if (args.size() == 5 && args.at(1) == QLatin1String("race"))
            return race(args.at(2), args.at(3), args.at(4).toInt());
        if (args.size() == 4 && args.at(1) == QLatin1String("stage"))
            return stage(args.at(2), args.at(3));
        if (args.size() == 5)
            return copy(args.at(2), args.at(3), args.at(4).toInt());
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Glyph Vane"));
    QApplication::setQuitOnLastWindowClosed(false);
    gv::test::useDriverSeams();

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
    if (mode == QLatin1String("install") && args.size() == 5)
        return install(args.at(2), args.at(4).toInt(), args.at(3));
    if (mode == QLatin1String("soak") && args.size() == 4)
        return soak(args.at(2), rounds);
    if (mode == QLatin1String("soak-window") && args.size() == 4)
        return soakWindow(args.at(2), rounds);
    if (mode == QLatin1String("change-and-close") && args.size() >= 3)
        return changeAndClose(args.at(2), args.mid(3));
    std::fprintf(stderr,
                 "usage: robust_driver write-files|close-table|close-preview N | install|soak|soak-window FOLDER N"
                 " | race KIND TAG N | copy SOURCE FOLDER N | change-and-close WINDOW CHANGE...\n");
    return 2;
}
