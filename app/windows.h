#pragma once
// The one door between the two top-level windows: each is created at most
// once per run and then only hidden and shown, and each reaches the other
// only through the requests wired here.
namespace gv::table {
class TableWindow;
}
namespace gv::preview {
class PreviewWindow;
}

namespace gv::app {

// The windows, null until created.
table::TableWindow *tableWindow();
preview::PreviewWindow *previewWindow();

// Create the window if it does not exist yet (it is reachable through the
// functions above before its state is restored) and return it.
table::TableWindow *createTableWindow();
preview::PreviewWindow *createPreviewWindow();

// Create if needed, show and activate.
void showTableWindow();
void showPreviewWindow();

// Deletes both windows (end of run, tests).
void destroyWindows();

} // namespace gv::app
