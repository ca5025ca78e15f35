/*
 * Builds a small shown window whose preview document is filled the way the save command expects to
 * find it. The base font and the indent go in first, then each font entry is added to the list and
 * to the document in the same order, so the two stay in step. The entries are also kept in fonts
 * for tests to compare with.
 */
#include "tests/preview/save_preview_fixture.h"

#include <QTextBlockFormat>
#include <QTextCursor>

namespace gv::test {

// The three widgets are children of window, which deletes them. window is declared before the
// pointers, so it exists when they are created.
PreviewStandIn::PreviewStandIn(const QList<preview::FontEntry> &entries, const QString &sample,
                               const preview::PreviewSizes &sizes)
    : ListFonts(new QListWidget(&window)), Edit2(new QLineEdit(&window)), PreviewFonts(new QTextEdit(&window)),
      fonts(entries)
{
    ListFonts->setObjectName(QStringLiteral("ListFonts"));
    Edit2->setObjectName(QStringLiteral("Edit2"));
    PreviewFonts->setObjectName(QStringLiteral("PreviewFonts"));
    window.resize(700, 625);
    PreviewFonts->setGeometry(16, 336, 667, 222);
    Edit2->setText(sample);

    // The preview's base font and first-line indent, as the window sets them up.
    QTextDocument *document = PreviewFonts->document();
    QFont base(preview::kPreviewFontFamily);
    base.setPointSize(preview::effectivePointSize(sizes.fontName));
    document->setDefaultFont(base);
    QTextCursor whole(document);
    QTextBlockFormat indent;
    // Points to pixels: 5 points at 96 dpi are 5 * 96 / 72, about 6.7 pixels.
    indent.setTextIndent(5.0 * PreviewFonts->logicalDpiX() / 72.0);
    whole.mergeBlockFormat(indent);

    for (const preview::FontEntry &entry : entries) {
        ListFonts->addItem(entry.family);
        preview::appendPreviewEntry(*document, entry, sample, sizes);
    }
    // Saving is a click on the shown window; a hidden text edit defers its layout.
    window.show();
}

QList<preview::FontEntry> threeInstalledFonts()
{
    return {{QStringLiteral("DejaVu Sans"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")},
            {QStringLiteral("DejaVu Serif"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf")},
            {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf")}};
}

} // namespace gv::test
