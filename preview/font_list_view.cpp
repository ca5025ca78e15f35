/*
 * Translates between model indexes and plain row numbers, with -1 for no row, and re-emits double
 * clicks and current-index changes as row signals.
 */
#include "preview/font_list_view.h"

namespace gv::preview {

FontListView::FontListView(QWidget *parent) : QListView(parent)
{
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowDoubleClicked(index.row());
    });
}

int FontListView::count() const { return model() != nullptr ? model()->rowCount() : 0; }

int FontListView::currentRow() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void FontListView::setCurrentRow(int row)
{
    if (model() == nullptr || selectionModel() == nullptr)
        return;
    const QModelIndex index = model()->index(row, 0);
    // A row the model has no index for, such as 0 in an empty list, clears selection and current
    // row.
    selectionModel()->setCurrentIndex(index, index.isValid() ? QItemSelectionModel::ClearAndSelect
                                                             : QItemSelectionModel::Clear);
}

QString FontListView::text(int row) const
{
    return model() != nullptr ? model()->index(row, 0).data().toString() : QString();
}

void FontListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // While selectFirstQuietly blocks the view's signals, the base call above still runs; only
    // listeners miss the change.
    emit currentRowChanged(current.isValid() ? current.row() : -1);
}

} // namespace gv::preview
