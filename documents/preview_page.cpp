/*
 * Builds the preview page line by line in a byte array: a head with the title, then for each font
 * its name, its path and the sample shown in that font. Names, paths and the sample pass through
 * escapeHtml and then windows1251WithReferences before they join the markup.
 */
#include "documents/preview_page.h"

#include "documents/html_text.h"

namespace gv::documents {

QByteArray previewPage(const QList<FontEntry> &fonts, int listCount, const QString &sampleText)
{
    // The sample is the same for each font, so it is converted once; its byte length also feeds
    // the size estimate below.
    const QByteArray sample = windows1251WithReferences(escapeHtml(sampleText));
    QByteArray page;
    page.reserve(512 + fonts.size() * (160 + sample.size()));
    const auto line = [&page](const QByteArray &text) {
        page += text;
        page += "\r\n";
    };

    // "\xb7" is the middle dot in windows-1251.
    line("<html><head><title>Quillmere Glyph Vane \xb7 Fonts \xb7 " + QByteArray::number(listCount) +
         "</title><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
         "<META NAME=\"Generator\" CONTENT=\"Quillmere Glyph Vane\"></head>"
         "<body bgcolor=#FFFFFF Marginwidth=3 MarginHeight=3 leftmargin=3 topmargin=3><Font Name=Arial>");
    for (const FontEntry &font : fonts) {
        // The name also stands inside a quoted Face attribute, where a bare double quote would end
        // the value.
        const QByteArray family = windows1251WithReferences(escapeHtml(font.family));
        line("<B>" + family + "</B><BR>");
        line("<Font Face=Arial Size=-1>");
        line(windows1251WithReferences(escapeHtml(font.shownPath())) + "</Font><BR>");
        line("<Font Size=+5 Face=\"" + family + "\" Size=-1>");
        line(sample + "</Font><BR>");
        line("<HR>");
    }
    line("</Body></Html>");
    return page;
}

} // namespace gv::documents
