#pragma once
// Two drawn controls of the preview window: the panel with a lowered outer
// and a raised inner bevel, and the rounded frame around the size row.
#include <QFrame>
#include <QWidget>

namespace gv::preview {

class BevelPanel : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class RoundedShape : public QWidget {
    Q_OBJECT
public:
    explicit RoundedShape(QWidget *parent = nullptr);

    int penWidth() const { return m_penWidth; }
    void setPenWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_penWidth = 1;
};

} // namespace gv::preview
