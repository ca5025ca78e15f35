/*
 * Runs Qt's save dialog from a SaveDialogRequest and turns the outcome into a path and a type
 * number counted from 1. The dialog reports types as filter text, which is mapped back to a number
 * both while the user switches types and once the choice is confirmed.
 */
#include "platform/save_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace gv {

QStringList nameFiltersFromPairs(const QString &pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // "A|*.a|B|*.b" gives "A (*.a)" and "B (*.b)"; a last name without a pattern is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')');
    return filters;
}

namespace {

// The type a filter text names, counted from 1; 0 for none. With the
// patterns hidden, the dialog reports a type by its shown name alone.
int typeIndexOf(const QStringList &nameFilters, const QString &selected)
{
    for (qsizetype i = 0; i < nameFilters.size(); ++i) {
        const QString &filter = nameFilters[i];
        // Cutting at the last " (" keeps brackets that belong to the name: "Font (old) (*.ttf)" is
        // matched by "Font (old)".
        if (selected == filter || selected == filter.left(filter.lastIndexOf(QStringLiteral(" ("))))
            return int(i) + 1;
    }
    return 0;
}

} // namespace

SaveDialogAnswer runSaveFileDialog(QWidget *parent, const SaveDialogRequest &request)
{
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The shown names already say the type; the patterns still filter.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    dialog.setNameFilters(request.nameFilters);
    // value() gives an empty string for an index outside the list, so a bad typeIndex does not
    // read past its end.
    dialog.selectNameFilter(request.nameFilters.value(request.typeIndex - 1));
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setDirectory(request.initialDir);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // Connected after the first type is selected, so typeChanged runs only for later selections.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &filter) {
        const int type = typeIndexOf(request.nameFilters, filter);
        if (type > 0 && request.typeChanged)
            dialog.setDefaultSuffix(request.typeChanged(type));
    });

    for (;;) {
        if (dialog.exec() != QDialog::Accepted)
            return {};
        const QString path = dialog.selectedFiles().value(0);
        if (path.isEmpty())
            return {};
        const QString folder = QFileInfo(path).absolutePath();
        if (!QFileInfo(folder).isDir()) {
            QMessageBox::warning(parent, dialog.windowTitle(),
                                 QStringLiteral("%1\nPath does not exist.\nCheck the path and try again.").arg(folder));
            // Runs the same dialog again, so the user can correct the path instead of starting
            // over.
            continue;
        }
        return {path, typeIndexOf(request.nameFilters, dialog.selectedNameFilter())};
    }
}

} // namespace gv
