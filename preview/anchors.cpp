/*
 * Keeps widgets in place as their parent resizes: add records each widget's current geometry, and
 * apply computes from that record, so repeated resizing does not accumulate changes.
 */
#include "preview/anchors.h"

namespace gv::preview {

QRect anchoredGeometry(const QRect &designed, const QSize &designedParent, const QSize &parent, Anchors anchors)
{
    const int dx = parent.width() - designedParent.width();
    const int dy = parent.height() - designedParent.height();
    QRect r = designed;
    // With Left and Right both set the width follows the parent: if dx is 50, 100 becomes 150.
    // Right alone moves the widget by 50.
    if (anchors.testFlag(Anchor::Right)) {
        if (anchors.testFlag(Anchor::Left))
            r.setWidth(designed.width() + dx);
        else
            r.moveLeft(designed.left() + dx);
    }
    if (anchors.testFlag(Anchor::Bottom)) {
        if (anchors.testFlag(Anchor::Top))
            r.setHeight(designed.height() + dy);
        else
            r.moveTop(designed.top() + dy);
    }
    return r;
}

void AnchorSet::add(QWidget *widget, Anchors anchors) { m_items.append({widget, widget->geometry(), anchors}); }

void AnchorSet::apply(const QSize &parent) const
{
    for (const Item &item : m_items) {
        if (item.widget)
            item.widget->setGeometry(anchoredGeometry(item.designed, m_designedParent, parent, item.anchors));
    }
}

} // namespace gv::preview
