#pragma once
// The saved preview as a picture: its size and its drawing.
#include <QImage>
#include <QSize>
#include <QSizeF>

class QTextDocument;

namespace gv::documents {

// The preview's content extent (its scroll ranges), or the control's own
// size where the control is larger.
QSize previewBitmapSize(const QSizeF &contentSize, const QSize &controlSize);

// The whole document drawn on white, clipped to size. A null image when a
// picture of that size cannot be allocated. dpi is the resolution the
// document was laid out for, so text keeps its size.
QImage renderPreviewBitmap(QTextDocument &document, const QSize &size, int dpi = 96);

} // namespace gv::documents
