/*
 * Turns text into bytes for the generated HTML pages: markup characters are escaped first, then
 * the result is encoded as windows-1251. In the other order, escaping would also change the "&" of
 * each numeric reference.
 */
#include "documents/html_text.h"

#include "platform/code_pages.h"

namespace gv::documents {

QString escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray windows1251WithReferences(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    // Characters the code page holds are encoded a whole run at a time; an empty run, as between
    // two neighbouring references, adds nothing.
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out += encode(text.mid(runStart, end - runStart), CodePage::Windows1251);
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (representable(c, CodePage::Windows1251))
            continue;
        flushRun(i);
        char32_t codePoint = c.unicode();
        // A surrogate pair becomes one reference, and ++i steps over its second half: U+1F600
        // gives &#128512;. A lone surrogate is no character, so it is written as U+FFFD.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(c, text.at(++i));
        else if (c.isSurrogate())
            codePoint = QChar::ReplacementCharacter;
        out += "&#" + QByteArray::number(uint(codePoint)) + ';';
        runStart = i + 1;
    }
    flushRun(text.size());
    return out;
}

} // namespace gv::documents
