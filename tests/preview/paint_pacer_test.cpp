#include "preview/paint_pacer.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using namespace gv::preview;

using gv::preview::PaintPacer;

namespace {

class CountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override { ++paints; }
};

// A window with one child that counts its paints; the frame is long enough
// that no test ever sees it end by itself.
struct PacedWindow {
    QWidget window;
    CountingWidget *child = new CountingWidget(&window);
    PaintPacer *pacer = new PaintPacer(&window, 3'600'000);

    PacedWindow()
    {
        window.resize(200, 100);
        child->setGeometry(10, 10, 50, 50);
        window.show();
        QApplication::processEvents();
    }
    int paintAfterUpdate()
    {
        const int before = child->paints;
        child->update();
        QApplication::processEvents();
        return child->paints - before;
    }
};

} // namespace

TEST(PaintPacer, InactiveLetsEveryRepaintThrough)
{
    PacedWindow w;
    EXPECT_EQ(w.paintAfterUpdate(), 1);
    EXPECT_EQ(w.paintAfterUpdate(), 1);
    EXPECT_FALSE(w.pacer->isHoldingPaint());
}

TEST(PaintPacer, ActiveLetsOneRepaintPerFrameThroughAndHoldsTheRest)
{
    PacedWindow w;
    w.pacer->setActive(true);
    EXPECT_EQ(w.paintAfterUpdate(), 1);
    EXPECT_EQ(w.paintAfterUpdate(), 0);
    EXPECT_TRUE(w.pacer->isHoldingPaint());
    // Further changes join the held repaint rather than queueing more.
    EXPECT_EQ(w.paintAfterUpdate(), 0);
}

TEST(PaintPacer, StoppingPaintsWhatWasHeldBack)
{
    PacedWindow w;
    w.pacer->setActive(true);
    w.paintAfterUpdate();
    w.child->update();
    QApplication::processEvents();
    const int held = w.child->paints;
    w.pacer->setActive(false);
    QApplication::processEvents();
    EXPECT_FALSE(w.pacer->isHoldingPaint());
    EXPECT_EQ(w.child->paints, held + 1);
    // And the window paints normally again.
    EXPECT_EQ(w.paintAfterUpdate(), 1);
}

TEST(PaintPacer, AHeldRepaintIsServedWhenTheFrameEnds)
{
    QWidget window;
    auto *child = new CountingWidget(&window);
    child->setGeometry(0, 0, 20, 20);
    auto *pacer = new PaintPacer(&window, 1);
    window.show();
    QApplication::processEvents();
    pacer->setActive(true);
    child->update();
    QApplication::processEvents();
    const int first = child->paints;
    child->update();
    // Processed within the frame or after it: either way it is painted once
    // the frame is over, while the pacer is still active.
    for (int i = 0; i < 200 && child->paints == first; ++i)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(child->paints, first + 1);
    EXPECT_TRUE(pacer->isActive());
}
