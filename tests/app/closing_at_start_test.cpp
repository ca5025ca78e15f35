// The preview started with files, closed at many moments of its start: before
// the files are opened, while they are, and after.
#include "app/startup.h"
#include "app/windows.h"
#include "platform/font_table.h"
#include "platform/seams.h"
#include "preview/preview_window.h"
#include "tests/support/test_env.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

using gv::test::testFontsDir;

namespace {

// A close asked for by the program itself, or by the window manager (which
// reaches the window's QWindow first).
enum class CloseKind { Program, WindowManager };

struct StartOutcome {
    bool ended = false; // the program left its event loop by itself
    bool closedWhileOpening = false;
    QStringList leftLoaded; // fonts still loaded once it had
};

// Starts the program with a few files and closes its preview after `turns`
// turns of the event loop (0: before the files are opened).
StartOutcome startAndCloseAfter(int turns, CloseKind kind)
{
    const QStringList files = {testFontsDir() + "/plain_alpha_glyph_test.ttf",
                               testFontsDir() + "/plain_beta_glyph_test.ttf",
                               testFontsDir() + "/duo_glyph_test_regular.ttf"};
    StartOutcome run;
    int left = turns;
    std::function<void()> turn = [&] {
        gv::preview::PreviewWindow *prev = gv::app::previewWindow();
        if (!prev)
            return;
        if (left-- > 0) {
            QTimer::singleShot(0, prev, turn);
            return;
        }
        run.closedWhileOpening = prev->operationRunning();
        if (kind == CloseKind::Program)
            prev->close();
        else
            QCoreApplication::postEvent(prev->windowHandle(), new QCloseEvent);
    };
    // Posted before the program posts its opening of the files.
    QTimer::singleShot(0, turn);
    bool gaveUp = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        gaveUp = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(20000);
    gv::app::runGlyphVane(QStringList{"glyphvane"} + files);
    run.ended = !gaveUp;
    run.leftLoaded = gv::fonts::loadedPaths();
    for (const QString &path : std::as_const(run.leftLoaded))
        gv::fonts::unload(path);
    return run;
}

TEST(ClosingAtStart, EveryCloseEndsTheProgramWithNoFontLeftLoaded)
{
    gv::ScopedSeams scoped;
    // The program's own way: the opening goes on from the event loop the
    // closes come through.
    gv::seams().waitForOperations = nullptr;
    QStringList errors;
    gv::seams().showError = [&](const QString &message) { errors << message; };
    int whileOpening = 0;
    for (int turns = 0; turns < 24; ++turns) {
        for (const CloseKind kind : {CloseKind::Program, CloseKind::WindowManager}) {
            const StartOutcome run = startAndCloseAfter(turns, kind);
            const std::string moment = "after " + std::to_string(turns) + " turns, " +
                                       (kind == CloseKind::Program ? "by the program" : "by the window manager");
            EXPECT_TRUE(run.ended) << moment;
            EXPECT_TRUE(run.leftLoaded.isEmpty()) << moment << ": " << run.leftLoaded.join(' ').toStdString();
            whileOpening += run.closedWhileOpening;
        }
    }
    EXPECT_GT(whileOpening, 0); // some closes came while the files were being opened
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
