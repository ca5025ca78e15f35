#pragma once
// Controls that keep their distance to chosen edges of their parent when it
// is resized; the other edges keep their distance to the top left corner.
#include <QFlags>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace gv::preview {

enum class Anchor { Left = 1, Top = 2, Right = 4, Bottom = 8 };
Q_DECLARE_FLAGS(Anchors, Anchor)
Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors)

inline constexpr Anchors kAllSides = Anchors(Anchor::Left) | Anchor::Top | Anchor::Right | Anchor::Bottom;

// Where a control designed at designed inside a parent of designedParent
// lies when the parent measures parent.
QRect anchoredGeometry(const QRect &designed, const QSize &designedParent, const QSize &parent, Anchors anchors);

// The anchored controls of one parent, placed again on every resize.
class AnchorSet {
public:
    explicit AnchorSet(QSize designedParent) : m_designedParent(designedParent) {}
    // Remembers widget's current geometry as its designed place.
    void add(QWidget *widget, Anchors anchors);
    void apply(const QSize &parent) const;

private:
    struct Item {
        QPointer<QWidget> widget;
        QRect designed;
        Anchors anchors;
    };
    QSize m_designedParent;
    QList<Item> m_items;
};

} // namespace gv::preview
