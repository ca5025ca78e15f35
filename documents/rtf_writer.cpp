/*
 * Walks a rich-text document block by block and writes it as RTF. The body is built first, and
 * fonts get their numbers on the way; the font table, which must precede the body, is written only
 * once these numbers are known. Runs are written as differences from the format last written, so
 * the builder's state must follow the output exactly.
 */
#include "documents/rtf_writer.h"

#include "platform/code_pages.h"

#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <cmath>

namespace gv::documents {
namespace {

// The defaults are the state an RTF reader starts with: font 0 through \deff0 and 24 half-points,
// that is 12 points. setRunFormat writes only differences from them, so a changed default here
// would leave the first run wrongly formatted.
struct RunFormat {
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const RunFormat &) const = default;
};

// Text inside RTF: control characters escaped, ASCII as is, the rest as
// \uN (a signed 16-bit number, one per UTF-16 unit) and a fallback byte.
void appendText(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u >= 0x20 && u < 0x7f) {
            out += char(u);
        } else if (u < 0x20 || u == 0x7f || u == QChar::ObjectReplacementCharacter) {
            // Control characters and embedded objects have no text to keep.
        } else {
            out += "\\u" + QByteArray::number(int(int16_t(u)));
            // The byte that readers without \u show: windows-1251, else "?".
            if (representable(c, CodePage::Windows1251))
                out += "\\'" + encode(QString(c), CodePage::Windows1251).toHex();
            else
                out += '?';
        }
    }
}

// A font name ends at ";" in the font table, so that character is written as a byte escape.
QByteArray fontTableName(const QString &family)
{
    // The semicolon is replaced after appendText, which would otherwise escape the backslash of
    // \'3b itself.
    QByteArray name;
    appendText(name, family);
    return name.replace(';', "\\'3b");
}

// Gathers fonts and the current run format while it writes, so an object serves a single build().
class RtfBuilder {
public:
    RtfBuilder(const QTextDocument &document, int dpi)
        : m_document(document), m_dpi(dpi > 0 ? dpi : 96), m_defaultFont(document.defaultFont()),
          m_defaultName(document.property(kNamedDefaultFamilyProperty).toString())
    {
        if (m_defaultName.isEmpty())
            m_defaultName = m_defaultFont.family();
        // The default name goes in first and so becomes font 0, the one \deff0 names.
        m_fonts << m_defaultName;
    }

    QByteArray build()
    {
        QByteArray body;
        body.reserve(m_document.characterCount() * 2 + 256);
        bool firstParagraph = true;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            if (!firstParagraph)
                body += "\\par\r\n";
            firstParagraph = false;
            startParagraph(body, block);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!fragment.isValid())
                    continue;
                setRunFormat(body, runFormat(fragment.charFormat()));
                appendFragmentText(body, block, fragment.text());
            }
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + fontTableName(m_fonts[i]) + ";}";
        out += "}\r\n";
        out += body;
        out += "}\r\n";
        return out;
    }

private:
    int fontIndex(const QString &family)
    {
        auto it = m_fontIndex.constFind(family);
        if (it != m_fontIndex.constEnd())
            return it.value();
        // The hash spares repeated searches of the list. On a miss the list is still searched,
        // because the constructor puts font 0 there without entering it in the hash.
        int index = m_fonts.indexOf(family);
        if (index < 0) {
            index = int(m_fonts.size());
            m_fonts << family;
        }
        m_fontIndex.insert(family, index);
        return index;
    }

    RunFormat runFormat(const QTextCharFormat &format)
    {
        const QFont font = format.font().resolve(m_defaultFont);
        qreal points = font.pointSizeF();
        // A font set in pixels has no point size: 16 pixels at 96 dpi give 12 points.
        if (points <= 0 && font.pixelSize() > 0)
            points = font.pixelSize() * 72.0 / m_dpi;
        RunFormat run;
        // The name a substitute stands for comes first, then the document's default name for a run
        // without families of its own, and last the family the run does set.
        const QString named = format.stringProperty(kNamedFamilyProperty);
        if (!named.isEmpty())
            run.font = fontIndex(named);
        else if (!format.hasProperty(QTextFormat::FontFamilies))
            run.font = fontIndex(m_defaultName);
        else
            run.font = fontIndex(font.family());
        run.halfPoints = points > 0 ? qMax(1, int(std::lround(points * 2))) : 24;
        run.bold = font.bold();
        run.italic = font.italic();
        run.underline = font.underline();
        return run;
    }

    void startParagraph(QByteArray &out, const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        // \pard clears the previous paragraph's indents, so a zero left margin needs no \li.
        out += "\\pard\\fi" + QByteArray::number(twips(format.textIndent()));
        const qreal left = format.leftMargin() + format.indent() * m_document.indentWidth();
        if (left != 0)
            out += "\\li" + QByteArray::number(twips(left));
        // Text right after a control word would be read as part of it: "5" after \fi0 would make
        // \fi05.
        m_needsDelimiter = true;
        // An empty paragraph's height comes from its mark's format.
        if (block.length() <= 1)
            setRunFormat(out, runFormat(block.charFormat()));
    }

    // \pard keeps character properties, so only changes are written.
    void setRunFormat(QByteArray &out, const RunFormat &run)
    {
        if (run.font != m_current.font)
            out += "\\f" + QByteArray::number(run.font);
        if (run.halfPoints != m_current.halfPoints)
            out += "\\fs" + QByteArray::number(run.halfPoints);
        if (run.bold != m_current.bold)
            out += run.bold ? "\\b" : "\\b0";
        if (run.italic != m_current.italic)
            out += run.italic ? "\\i" : "\\i0";
        if (run.underline != m_current.underline)
            out += run.underline ? "\\ul" : "\\ulnone";
        if (!(run == m_current))
            m_needsDelimiter = true;
        m_current = run;
    }

    // Splits the text at line breaks. The loop runs one step past the end so that the last piece
    // is written too: "a", a break and "b" give "a", \par, a new \pard and "b".
    void appendFragmentText(QByteArray &out, const QTextBlock &block, const QString &text)
    {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            const bool lineBreak =
                i < text.size() && (text.at(i) == QChar::LineSeparator || text.at(i) == QChar::ParagraphSeparator ||
                                    text.at(i) == u'\n' || text.at(i) == u'\r');
            if (i < text.size() && !lineBreak)
                continue;
            if (i > start) {
                // The reader swallows this one space as the end of the control word; it does not
                // show in the text.
                if (m_needsDelimiter)
                    out += ' ';
                m_needsDelimiter = false;
                appendText(out, text.mid(start, i - start));
            }
            if (lineBreak) {
                out += "\\par\r\n";
                startParagraph(out, block);
            }
            start = i + 1;
        }
    }

    // 1440 twips make an inch: 20 pixels at 96 dpi give 300.
    int twips(qreal pixels) const { return int(std::lround(pixels * 1440.0 / m_dpi)); }

    const QTextDocument &m_document;
    const int m_dpi;
    const QFont m_defaultFont;
    QString m_defaultName;
    // A name's position is its number in \fonttbl; names are only appended, so numbers already
    // written to the body stay valid.
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    // The format that the output written so far leaves in force.
    RunFormat m_current;
    bool m_needsDelimiter = false;
};

} // namespace

QByteArray documentToRtf(const QTextDocument &document, int dpi) { return RtfBuilder(document, dpi).build(); }

} // namespace gv::documents
