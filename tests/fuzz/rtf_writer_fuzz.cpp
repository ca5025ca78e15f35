// The RTF writer: for any text in any fonts, sizes and indents, the RTF is
// 7-bit text with balanced groups, its font table names every family
// exactly, and reading it back gives the document's text.
// Input: dpi byte, then runs "family \0 flags+size bytes \0 text \0".
#include "documents/rtf_writer.h"
#include "platform/code_pages.h"
#include "tests/fuzz/fuzz_support.h"

#include <QRegularExpression>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

using namespace gv::documents;

using namespace gv;

namespace {

struct ReadBack {
    QStringList fonts;
    QString text;
};

// A small RTF reader for what the writer may write: groups, control words
// with numbers, \uN with one fallback, \'hh, \\ \{ \}.
std::optional<ReadBack> readRtf(const QByteArray &rtf)
{
    ReadBack out;
    int depth = 0;
    int fontTableDepth = 0;
    int skipFallback = 0;
    QString *sink = &out.text;
    QString fontName;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            if (--depth < 0)
                return std::nullopt;
            if (fontTableDepth && depth < fontTableDepth) {
                fontTableDepth = 0;
                sink = &out.text;
            }
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        if (depth == 0)
            return std::nullopt; // text outside the document's group
        QString piece;
        if (c == '\\') {
            if (++i >= rtf.size())
                return std::nullopt;
            const char d = rtf.at(i);
            if (d == '\\' || d == '{' || d == '}') {
                piece = QChar(d);
            } else if (d == '\'') {
                bool ok = false;
                const int byte = rtf.mid(i + 1, 2).toInt(&ok, 16);
                if (!ok || i + 2 >= rtf.size())
                    return std::nullopt;
                i += 2;
                piece = decode(QByteArray(1, char(byte)), CodePage::Windows1251);
            } else if (std::isalpha(uchar(d))) {
                qsizetype j = i;
                while (j < rtf.size() && std::isalpha(uchar(rtf.at(j))))
                    ++j;
                const QByteArray word = rtf.mid(i, j - i);
                qsizetype k = j;
                if (k < rtf.size() && rtf.at(k) == '-')
                    ++k;
                while (k < rtf.size() && std::isdigit(uchar(rtf.at(k))))
                    ++k;
                const int number = rtf.mid(j, k - j).toInt();
                if (k < rtf.size() && rtf.at(k) == ' ')
                    ++k;
                i = k - 1;
                if (word == "fonttbl") {
                    fontTableDepth = depth;
                    sink = &fontName;
                } else if (word == "par") {
                    *sink += u'\n';
                } else if (word == "tab") {
                    *sink += u'\t';
                } else if (word == "u") {
                    *sink += QChar(char16_t(int16_t(number)));
                    skipFallback = 1;
                } else if (fontTableDepth && word == "fnil") {
                    fontName.clear();
                }
                continue;
            } else {
                return std::nullopt; // a control symbol the writer never writes
            }
        } else {
            if (uchar(c) >= 0x80 || c == 0)
                return std::nullopt;
            piece = QChar(c);
        }
        if (skipFallback) {
            --skipFallback;
            continue;
        }
        if (fontTableDepth && piece == u";" && c == ';') {
            out.fonts << fontName;
            fontName.clear();
            continue;
        }
        *sink += piece;
    }
    if (depth != 0)
        return std::nullopt;
    return out;
}

// Text as RTF keeps it: breaks as "\n", control characters
// and embedded objects dropped.
QString expectedText(const QString &raw)
{
    QString out;
    for (QChar c : raw) {
        const char16_t u = c.unicode();
        if (u == u'\n' || u == u'\r' || c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            out += u'\n';
        else if (u == u'\t' || (u >= 0x20 && u != 0x7f && c != QChar::ObjectReplacementCharacter))
            out += c;
    }
    return out;
}

// A family name as the font table keeps it: control characters dropped.
QString withoutControls(const QString &raw)
{
    QString out;
    for (QChar c : raw)
        if (c == u'\t' || (c.unicode() >= 0x20 && c.unicode() != 0x7f && c != QChar::ObjectReplacementCharacter))
            out += c;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::ensureGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const int dpi = int(int8_t(data[0])) * 4; // negative and zero included
    fuzz::Fields in(data + 1, size - 1);
    QTextDocument document;
    QTextCursor cursor(&document);
    QStringList families;
    for (int run = 0; !in.atEnd() && run < 32; ++run) {
        const QString family = in.next();
        const QByteArray format = in.nextBytes();
        const QString text = in.next();
        QTextCharFormat f;
        f.setFontFamilies({family});
        const uchar flags = format.isEmpty() ? 0 : uchar(format.at(0));
        f.setFontWeight(flags & 1 ? QFont::Bold : QFont::Normal);
        f.setFontItalic(flags & 2);
        f.setFontUnderline(flags & 4);
        if (format.size() >= 3)
            f.setFontPointSize(qreal(uchar(format.at(1)) << 8 | uchar(format.at(2))) / 8.0 + 0.125);
        if (flags & 8) {
            QTextBlockFormat block;
            block.setTextIndent(qreal(int8_t(flags)) * 7.5);
            block.setIndent(flags >> 6);
            cursor.insertBlock(block, f);
        }
        cursor.insertText(text, f);
        // Only a run with more than line breaks has a fragment in that family.
        if (!QString(text).remove(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]"))).isEmpty())
            families << family;
    }

    const QByteArray rtf = documentToRtf(document, dpi);
    if (qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
        std::fprintf(stderr, "%s\nfamilies: %s\n", rtf.constData(), qPrintable(families.join(u'|')));
    FUZZ_CHECK(rtf.startsWith("{\\rtf1"), "an RTF document");
    const std::optional<ReadBack> back = readRtf(rtf);
    FUZZ_CHECK(back.has_value(), "7-bit text, balanced groups, only what the writer writes");
    if (qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
        std::fprintf(stderr, "read back fonts: %s\ntext: %s\n", qPrintable(back->fonts.join(u'|')),
                     qPrintable(back->text));
    FUZZ_CHECK(back->text == expectedText(document.toRawText()), "the text reads back");
    // Control characters have no place in RTF text; a family keeps the rest.
    for (const QString &family : families)
        FUZZ_CHECK(back->fonts.contains(withoutControls(family)), "every family is in the font table as it is");
    return 0;
}
