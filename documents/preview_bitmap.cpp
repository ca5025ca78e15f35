/*
 * Works out how large the preview picture must be, then paints the document on a white image of
 * that size.
 */
#include "documents/preview_bitmap.h"

#include <QPainter>
#include <QTextDocument>
#include <cmath>

namespace gv::documents {

QSize previewBitmapSize(const QSizeF &contentSize, const QSize &controlSize)
{
    // Fractions round up so the last partly covered pixel is kept: content 300.2 wide in a control
    // 300 wide gives 301.
    return {qMax(int(std::ceil(contentSize.width())), controlSize.width()),
            qMax(int(std::ceil(contentSize.height())), controlSize.height())};
}

QImage renderPreviewBitmap(QTextDocument &document, const QSize &size, int dpi)
{
    if (size.isEmpty())
        return {};
    // 32-bit pixels paint fastest; the BMP writer stores them as 24-bit.
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // An inch is 0.0254 metres, so 96 dpi is stored as 3780 dots per metre.
    const int dotsPerMeter = int(std::lround((dpi > 0 ? dpi : 96) / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.drawContents(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

} // namespace gv::documents
