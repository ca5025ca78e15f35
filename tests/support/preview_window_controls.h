/*
 * Lets a test reach into a PreviewWindow without repeating a control's class and name string.
 * Calls go straight to findControl, nothing is cached, and the window is taken as const while the
 * control comes back writable, so a test can both drive and read it. The strings must equal the
 * objectNames the window sets, which the compiler cannot check. The functions are inline because
 * several test sources may include this header. Some names also exist for TableWindow in the same
 * namespace; the type of the window pointer picks the overload.
 */
#pragma once
// The preview window's controls, found by their objectNames.
#include "preview/font_list_view.h"
#include "preview/install_folder_box.h"
#include "preview/panel_shapes.h"
#include "preview/preview_window.h"
#include "preview/progress_gauge.h"
#include "preview/size_row_frame.h"
#include "tests/support/find_control.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>

namespace gv::test {

inline QGroupBox *portalGroup(const gv::preview::PreviewWindow *window)
{
    return findControl<QGroupBox>(window, "portalGroup");
}
inline QLabel *sampleCaption(const gv::preview::PreviewWindow *window)
{
    return findControl<QLabel>(window, "sampleCaption");
}
// Here a one-line QLineEdit; the overload for TableWindow returns a QPlainTextEdit, whose text is
// read and set by other calls.
inline QLineEdit *sampleEdit(const gv::preview::PreviewWindow *window)
{
    return findControl<QLineEdit>(window, "sampleEdit");
}
inline gv::preview::BevelPanel *panel(const gv::preview::PreviewWindow *window)
{
    return findControl<gv::preview::BevelPanel>(window, "panel");
}
inline QTextEdit *previewEdit(const gv::preview::PreviewWindow *window)
{
    return findControl<QTextEdit>(window, "previewEdit");
}
inline QPushButton *showTableButton(const gv::preview::PreviewWindow *window)
{
    return findControl<QPushButton>(window, "showTableButton");
}
// Typed as FontListView, so a test can call that class's own members. PreviewStandIn gives its
// list the same objectName but is no PreviewWindow, so its list is reached through its fontList
// member, not through here.
inline gv::preview::FontListView *fontList(const gv::preview::PreviewWindow *window)
{
    return findControl<gv::preview::FontListView>(window, "fontList");
}
inline QLabel *progressCaption(const gv::preview::PreviewWindow *window)
{
    return findControl<QLabel>(window, "progressCaption");
}
inline gv::preview::ProgressGauge *progressGauge(const gv::preview::PreviewWindow *window)
{
    return findControl<gv::preview::ProgressGauge>(window, "progressGauge");
}
inline QPushButton *openFontsButton(const gv::preview::PreviewWindow *window)
{
    return findControl<QPushButton>(window, "openFontsButton");
}
inline QCheckBox *installVirtuallyBox(const gv::preview::PreviewWindow *window)
{
    return findControl<QCheckBox>(window, "installVirtuallyBox");
}
inline QPushButton *removeFontsButton(const gv::preview::PreviewWindow *window)
{
    return findControl<QPushButton>(window, "removeFontsButton");
}
inline QPushButton *installFontsButton(const gv::preview::PreviewWindow *window)
{
    return findControl<QPushButton>(window, "installFontsButton");
}
inline QPushButton *uninstallFontsButton(const gv::preview::PreviewWindow *window)
{
    return findControl<QPushButton>(window, "uninstallFontsButton");
}
inline gv::preview::InstallFolderBox *installFolderBox(const gv::preview::PreviewWindow *window)
{
    return findControl<gv::preview::InstallFolderBox>(window, "installFolderBox");
}
// previewEdit has the same type, so a mistaken name string would still compile and could hand a
// test the wrong pane.
inline QTextEdit *messagePane(const gv::preview::PreviewWindow *window)
{
    return findControl<QTextEdit>(window, "messagePane");
}
inline gv::preview::SizeRowFrame *sizeRowFrame(const gv::preview::PreviewWindow *window)
{
    return findControl<gv::preview::SizeRowFrame>(window, "sizeRowFrame");
}
inline QPushButton *savePreviewButton(const gv::preview::PreviewWindow *window)
{
    return findControl<QPushButton>(window, "savePreviewButton");
}
inline QLabel *fontNameSizeCaption(const gv::preview::PreviewWindow *window)
{
    return findControl<QLabel>(window, "fontNameSizeCaption");
}
// The three size boxes share the type QSpinBox, so the name string alone tells them apart.
inline QSpinBox *fontNameSizeBox(const gv::preview::PreviewWindow *window)
{
    return findControl<QSpinBox>(window, "fontNameSizeBox");
}
inline QSpinBox *fileNameSizeBox(const gv::preview::PreviewWindow *window)
{
    return findControl<QSpinBox>(window, "fileNameSizeBox");
}
inline QLabel *sampleTextSizeCaption(const gv::preview::PreviewWindow *window)
{
    return findControl<QLabel>(window, "sampleTextSizeCaption");
}
inline QSpinBox *sampleTextSizeBox(const gv::preview::PreviewWindow *window)
{
    return findControl<QSpinBox>(window, "sampleTextSizeBox");
}
inline QMenu *listMenu(const gv::preview::PreviewWindow *window) { return findControl<QMenu>(window, "listMenu"); }
// QAction is a QObject but no QWidget, so findControl has to accept types that are not widgets for
// this and the three lookups below. A test can call trigger() on the result without opening the
// menu.
inline QAction *deleteFontAction(const gv::preview::PreviewWindow *window)
{
    return findControl<QAction>(window, "deleteFontAction");
}
inline QAction *clearListAction(const gv::preview::PreviewWindow *window)
{
    return findControl<QAction>(window, "clearListAction");
}
inline QAction *saveFontsAction(const gv::preview::PreviewWindow *window)
{
    return findControl<QAction>(window, "saveFontsAction");
}
inline QAction *fontDetailsAction(const gv::preview::PreviewWindow *window)
{
    return findControl<QAction>(window, "fontDetailsAction");
}

} // namespace gv::test
