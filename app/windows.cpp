#include "app/windows.h"

#include "platform/font_paths.h"
#include "preview/font_details_window.h"
#include "preview/preview_window.h"
#include "table/table_window.h"

namespace gv::app {
namespace {

table::TableWindow *theTable = nullptr;
preview::PreviewWindow *thePreview = nullptr;

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

// Fonts dropped on the table: the preview comes to the front and opens them
// as Open Fonts would (after any operation it is running).
void openDroppedFonts(const QStringList &paths)
{
    showPreviewWindow();
    const QStringList files = fonts::expandFontPaths(paths);
    if (!files.isEmpty())
        thePreview->openFiles(files);
}

} // namespace

table::TableWindow *tableWindow() { return theTable; }
preview::PreviewWindow *previewWindow() { return thePreview; }

table::TableWindow *createTableWindow()
{
    if (!theTable) {
        theTable = new table::TableWindow;
        QObject::connect(theTable, &table::TableWindow::previewRequested, theTable, &showPreviewWindow);
        QObject::connect(theTable, &table::TableWindow::fontDetailsRequested, theTable,
                         [](const QStringList &files) { preview::showFontDetails(files, theTable->sampleText()); });
        // Queued: the drag's source waits for the drop's answer meanwhile.
        QObject::connect(theTable, &table::TableWindow::fontsDropped, theTable, &openDroppedFonts,
                         Qt::QueuedConnection);
        theTable->initialize();
    }
    return theTable;
}

preview::PreviewWindow *createPreviewWindow()
{
    if (!thePreview) {
        thePreview = new preview::PreviewWindow;
        QObject::connect(thePreview, &preview::PreviewWindow::tableRequested, thePreview, &showTableWindow);
        // The program ends through either window; ending through the preview
        // stores the table's state first.
        thePreview->setCloseTable([] {
            if (theTable) {
                theTable->storeStateAndQuit();
                theTable->hide();
            }
        });
        std::optional<preview::PreviewWindow::TableState> table;
        if (theTable)
            table = preview::PreviewWindow::TableState{theTable->sampleText(), theTable->pos()};
        thePreview->initialize(table);
    }
    return thePreview;
}

void showTableWindow() { bringToFront(createTableWindow()); }

void showPreviewWindow() { bringToFront(createPreviewWindow()); }

void destroyWindows()
{
    preview::destroyFontDetailsWindow();
    delete thePreview;
    thePreview = nullptr;
    delete theTable;
    theTable = nullptr;
}

} // namespace gv::app
