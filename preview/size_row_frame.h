#pragma once
// The rounded frame behind the preview's size row (the save button, the three
// size boxes and their captions). It is drawn thick while the pointer is over
// the row, so the user sees which sizes the arrows change.
#include "preview/panel_shapes.h"

#include <QList>

namespace gv::preview {

class SizeRowFrame : public RoundedShape {
    Q_OBJECT
public:
    explicit SizeRowFrame(QWidget *parent = nullptr);

    bool highlighted() const { return penWidth() == 2; }
    void setHighlighted(bool on) { setPenWidth(on ? 2 : 1); }

    // A pointer move over a control of the row (or over the frame itself)
    // thickens the frame.
    void watchRowControl(QWidget *control);
    // A pointer move over the bare face of an outside control thins it; a move
    // a child of that control passed on is left to the child. Controls watched
    // by neither leave the frame as it is.
    void watchOutsideControl(QWidget *control);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QObject *> m_rowControls;
    QList<QObject *> m_outsideControls;
};

} // namespace gv::preview
