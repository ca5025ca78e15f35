/*
 * Builds a window with a font list, a sample box and a preview text, fills them from one list of
 * entries, and hands them to a PreviewSaver. The constructor prepares the empty document, then
 * adds an entry to the list and to the document in the same step, so both follow the given order.
 * save can run once the constructor has ended by showing the window.
 */
#include "tests/support/preview_stand_in.h"

#include <QTextBlockFormat>
#include <QTextCursor>

using namespace gv::preview;

namespace gv::test {

// The three controls take window as their parent, so it must stay the first member: it is built
// before them and deletes them.
PreviewStandIn::PreviewStandIn(const QList<preview::FontEntry> &entries, const QString &sample,
                               const preview::PreviewSizes &sizes)
    : fontList(new QListWidget(&window)), sampleEdit(new QLineEdit(&window)), previewEdit(new QTextEdit(&window)),
      fonts(entries)
{
    fontList->setObjectName(QStringLiteral("fontList"));
    sampleEdit->setObjectName(QStringLiteral("sampleEdit"));
    previewEdit->setObjectName(QStringLiteral("previewEdit"));
    window.resize(700, 625);
    previewEdit->setGeometry(16, 336, 667, 222);
    sampleEdit->setText(sample);

    // The preview's base font and first-line indent, as the window sets them up.
    QTextDocument *document = previewEdit->document();
    preview::setPreviewBaseFont(*document, sizes.fontName);
    QTextCursor whole(document);
    QTextBlockFormat indent;
    // 5 points in pixels: at 96 dpi, 5 * 96 / 72 = 6.67.
    indent.setTextIndent(5.0 * previewEdit->logicalDpiX() / 72.0);
    whole.mergeBlockFormat(indent);

    for (const preview::FontEntry &entry : entries) {
        fontList->addItem(entry.family);
        preview::appendPreviewEntry(*document, entry, sample, sizes);
    }
    // Saving is a click on the shown window; a hidden text edit defers its layout.
    window.show();
}

void PreviewStandIn::save(preview::PreviewSaver &saver)
{
    saver.run(&window, previewEdit, fonts, fontList->count(), sampleEdit->text());
}

QList<preview::FontEntry> threeInstalledFonts()
{
    return {
        {QStringLiteral("DejaVu Sans"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")},
        {QStringLiteral("DejaVu Serif"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")},
        {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")}};
}

} // namespace gv::test
