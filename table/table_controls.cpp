/*
 * Adapts Qt's widgets in three ways: input, painting and scroll extent. The list box compares its
 * selection before and after the base class has handled an event and emits userSelected from the
 * event handlers alone, so code that sets a row stays silent. The two frame widgets paint
 * themselves without the base class. The scroll box derives its content height and range from its
 * children's geometry when updateExtent runs, and its position is clamped to the range set there.
 */
#include "table/table_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStyledItemDelegate>

namespace gv::table {

CharacterCell::CharacterCell(QWidget *parent) : QLineEdit(parent)
{
    // The Tab key passes over the cells instead of stopping at each of them.
    setFocusPolicy(Qt::ClickFocus);
    setAlignment(Qt::AlignCenter);
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu); // the window's menu opens instead
}

void CharacterCell::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event goes on to the parent widget, so Enter can still act there.
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

// Every entry 13 pixels high whatever the font, so the 152-pixel lists show
// the same number of families on every desktop.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), 13);
    }
};

} // namespace

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Lets the view measure one entry and reuse the result, which fits because the delegate gives
    // every entry the same height.
    setUniformItemSizes(true);
    // The view does not own its delegate; the parent given here deletes it.
    setItemDelegate(new FixedHeightDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

int ListBox::selectedRow() const
{
    // Asks for the selection, not the current row: Qt can keep a current row while nothing is
    // selected, for instance after a Ctrl-click on the selected entry.
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListBox::setSelectedRow(int index)
{
    if (index >= 0 && index < count()) {
        setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        // Both are reset, since clearing the selection alone would leave a current row from which
        // the arrow keys go on.
        clearSelection();
        setCurrentRow(-1);
    }
}

QStringList ListBox::entries() const
{
    QStringList list;
    list.reserve(count());
    for (int i = 0; i < count(); ++i)
        list << item(i)->text();
    return list;
}

void ListBox::setEntries(const QStringList &entries)
{
    clear();
    addItems(entries);
    // A refill loses the selection, so a caller that wants it back reads selectedRow() first and
    // sets it again afterwards.
    setSelectedRow(-1);
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return; // a right-click only opens the menu
    const int before = selectedRow();
    QListWidget::mousePressEvent(event);
    // A click on the entry already selected is reported too; a click on empty space only if it
    // changed the selection. After a Ctrl-click that deselects, receivers find selectedRow() at
    // -1.
    if (itemAt(event->position().toPoint()) || selectedRow() != before)
        emit userSelected();
}

void ListBox::mouseMoveEvent(QMouseEvent *event)
{
    const int before = selectedRow();
    QListWidget::mouseMoveEvent(event);
    // A move event has no button of its own, so the held buttons are asked.
    if ((event->buttons() & Qt::LeftButton) && selectedRow() != before)
        emit userSelected();
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    QListWidget::mouseDoubleClickEvent(event);
    // The first click of the pair has already passed through mousePressEvent, so the selection is
    // settled by now. It may be -1, as empty space counts as well.
    emit doubleClickedAnywhere();
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    const int before = selectedRow();
    QListWidget::keyPressEvent(event);
    // Keys that leave the selection alone, such as Down on the last entry, report nothing.
    if (selectedRow() != before)
        emit userSelected();
}

void DoubleClickLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

// Pasted text loses its formatting, so the box keeps one look.
DoubleClickTextEdit::DoubleClickTextEdit(QWidget *parent) : QTextEdit(parent) { setAcceptRichText(false); }

void DoubleClickTextEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

void CaptionFrameGroupBox::paintEvent(QPaintEvent *)
{
    constexpr int frameTop = 6;
    constexpr int captionLeft = 8;
    constexpr int captionPadding = 2;
    constexpr qreal radius = 2;
    constexpr qreal pen = 1;

    QPainter p(this);
    const QFontMetrics metrics = fontMetrics();
    // The caption starts at x = 10 and is measured with one space more than the title; the
    // mnemonic mark is not counted as a character.
    const QRect caption(captionLeft + captionPadding, 0, metrics.size(Qt::TextShowMnemonic, title() + u' ').width(),
                        metrics.height());
    p.save();
    // Cuts the caption's strip, 2 pixels wider on each side, out of the painting area, so the top
    // line breaks off around the text.
    p.setClipRegion(QRegion(rect()) - caption.adjusted(-captionPadding, 0, captionPadding, 0));
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = palette().color(QPalette::Mid);
    const QRectF frame(rect().adjusted(0, frameTop, 0, 0));
    const qreal l = frame.left(), t = frame.top(), r = frame.right(), b = frame.bottom();
    // Straight edges between the corners, then each corner as the two
    // half arcs its edges end in.
    p.fillRect(QRectF(l + radius, b - pen, r - l - 2 * radius, pen), colour);
    p.fillRect(QRectF(r - pen, t + radius, pen, b - t - 2 * radius), colour);
    p.fillRect(QRectF(l + radius, t, r - l - 2 * radius, pen), colour);
    p.fillRect(QRectF(l, t + radius, pen, b - t - 2 * radius), colour);
    p.setPen(QPen(colour, pen));
    p.setBrush(Qt::NoBrush);
    // The arcs follow the middle of the pen: an outer radius of 2 with a pen of 1 gives a diameter
    // of 3, set in by half a pixel.
    const qreal d = 2 * radius - pen;
    const QRectF topLeft(l + pen / 2, t + pen / 2, d, d);
    const QRectF topRight(r - 2 * radius + pen / 2, t + pen / 2, d, d);
    const QRectF bottomLeft(l + pen / 2, b - 2 * radius + pen / 2, d, d);
    const QRectF bottomRight(r - 2 * radius + pen / 2, b - 2 * radius + pen / 2, d, d);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // one starts at the lowest point.
    p.drawArc(bottomRight, 270 * 16, 45 * 16);
    p.drawArc(bottomLeft, 225 * 16, 45 * 16);
    p.drawArc(bottomRight, 315 * 16, 45 * 16);
    p.drawArc(topRight, 0, 45 * 16);
    p.drawArc(topLeft, 90 * 16, 45 * 16);
    p.drawArc(topRight, 45 * 16, 45 * 16);
    p.drawArc(topLeft, 135 * 16, 45 * 16);
    p.drawArc(bottomLeft, 180 * 16, 45 * 16);
    // Also lifts the clipping, which would otherwise hide the caption drawn next.
    p.restore();

    QStyleOptionGroupBox option;
    initStyleOption(&option);
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    // Where the style hides shortcut underlines, the mark is left out but its ampersand still does
    // not show.
    if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
        flags |= Qt::TextHideMnemonic;
    QPalette colours = palette();
    if (option.textColor.isValid())
        colours.setColor(QPalette::WindowText, option.textColor);
    style()->drawItemText(&p, caption, flags, colours, isEnabled(), title(), QPalette::WindowText);
}

void ShapeFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

ScrollBox::ScrollBox(QWidget *parent) : QScrollArea(parent), m_content(new QWidget)
{
    m_content->setObjectName(QStringLiteral("cellTableContent"));
    setWidgetResizable(false);
    // Hands the content widget over to the scroll area, which deletes it.
    setWidget(m_content);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
}

// Taken from the outer height less the frame on both edges, because the viewport's own size may
// not be settled before the first show.
int ScrollBox::visibleHeight() const { return qMax(0, height() - 2 * frameWidth()); }

int ScrollBox::verticalPosition() const { return verticalScrollBar()->value(); }

int ScrollBox::verticalRange() const { return verticalScrollBar()->maximum(); }

void ScrollBox::setVerticalPosition(int position) { verticalScrollBar()->setValue(position); }

void ScrollBox::updateExtent()
{
    int extent = 0;
    for (QObject *child : m_content->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        // isVisible() would be false for every child until the window is shown, so the children's
        // own hidden flag is asked. Children ending at 50 and 310 give an extent of 310.
        if (w && !w->isHidden())
            extent = qMax(extent, w->y() + w->height());
    }
    m_content->resize(qMax(0, width() - 2 * frameWidth()), extent);
    const int range = qMax(0, extent - visibleHeight());
    verticalScrollBar()->setPageStep(qMax(1, visibleHeight()));
    // Set after the resize, which can make QScrollArea recompute its bars. An extent of 310 with
    // 200 visible gives a range of 0 to 110.
    verticalScrollBar()->setRange(0, range);
}

} // namespace gv::table
