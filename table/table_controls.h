#pragma once
// The small control kinds the character-table window is made of, where Qt's
// own widgets behave differently from what the window relies on.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTextEdit>
#include <QWidget>

namespace gv::table {

// One character cell: a light read-only line edit that takes the focus by a
// click, selects and copies, never takes Enter, and leaves its context menu
// to the window.
class CharacterCell : public QLineEdit {
    Q_OBJECT
public:
    explicit CharacterCell(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A list box with one selected entry (selectedRow, -1 for none) that reports
// selections made by the user (click, drag, keys) but not programmatic ones,
// and double-clicks anywhere in it. A right-click does not select.
class ListBox : public QListWidget {
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent = nullptr);

    int selectedRow() const;
    void setSelectedRow(int index); // outside the list: nothing selected
    QStringList entries() const;
    void setEntries(const QStringList &entries); // nothing selected afterwards

signals:
    void userSelected();
    void doubleClickedAnywhere();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

// A label that reports a double-click.
class DoubleClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A plain-text box that reports a double-click (the font-name bar).
class DoubleClickTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit DoubleClickTextEdit(QWidget *parent = nullptr);
signals:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A group box drawn as a 1-pixel rounded frame in the palette's mid colour,
// 6 pixels below its top, with the caption set into the frame's top line 8
// pixels from the left. Painted here rather than by a style sheet, which
// costs the window's polish, paint and teardown a style of its own.
class CaptionFrameGroupBox : public QGroupBox {
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A filled rectangle with a 1-pixel black outline.
class ShapeFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A scroll box whose content is as tall as its lowest child reaches, that
// scrolls only vertically and clamps its position to that extent. The
// extent is computed from geometry alone, so it holds before the window is
// first shown.
class ScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollBox(QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    int verticalPosition() const;
    void setVerticalPosition(int position); // clamped to 0..range
    int verticalRange() const;              // content extent minus visible height, at least 0
    int visibleHeight() const;
    // Recomputes the content's extent after its children moved or resized.
    void updateExtent();

private:
    QWidget *m_content;
};

} // namespace gv::table
