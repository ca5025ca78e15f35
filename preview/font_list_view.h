#pragma once
// The preview's font list: a view of the opened fonts that answers by row,
// as the window and its handlers think of it.
#include <QListView>

namespace gv::preview {

class FontListView : public QListView {
    Q_OBJECT
public:
    explicit FontListView(QWidget *parent = nullptr);

    int count() const;
    // -1 when no row is current.
    int currentRow() const;
    void setCurrentRow(int row);
    QString text(int row) const;

signals:
    void currentRowChanged(int row);
    void rowDoubleClicked(int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
};

} // namespace gv::preview
