#include "platform/code_pages.h"

#include <QHash>
#include <QStringDecoder>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace gv {
namespace {

// iconv_open's documented failure value.
const iconv_t kIconvFailed = reinterpret_cast<iconv_t>(-1); // NOLINT(performance-no-int-to-ptr)

const char *iconvName(CodePage page)
{
    switch (page) {
    case CodePage::Windows1251: return "CP1251";
    case CodePage::Windows1252: return "CP1252";
    case CodePage::MacRoman: return "MACINTOSH";
    case CodePage::Cp866: return "CP866";
    case CodePage::Cp437: return "CP437";
    }
    return "CP1251";
}

// Each code page has only 256 bytes: decode them once into a table and
// build the reverse map from it, so no per-call iconv handle is needed.
struct Table {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, char> fromUnicode;
};

Table buildTable(CodePage page)
{
    Table t;
    iconv_t cd = iconv_open("UTF-16LE", iconvName(page));
    for (int b = 0; b < 256; ++b) {
        char in = char(b);
        char16_t out = 0;
        char *inp = &in;
        size_t inLeft = 1;
        char *outp = reinterpret_cast<char *>(&out);
        size_t outLeft = sizeof out;
        bool ok = cd != kIconvFailed && iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 0;
        if (cd != kIconvFailed)
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        t.toUnicode[b] = ok ? out : char16_t(b); // undefined bytes: the C1 control of that value
    }
    if (cd != kIconvFailed)
        iconv_close(cd);
    for (int b = 255; b >= 0; --b)
        t.fromUnicode.insert(t.toUnicode[b], char(b));
    return t;
}

const Table &table(CodePage page)
{
    static std::array<Table, 5> tables;
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < int(tables.size()); ++i)
            tables[i] = buildTable(CodePage(i));
    });
    return tables[int(page)];
}

} // namespace

QByteArray encode(const QString &text, CodePage page)
{
    const Table &t = table(page);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // one character outside the BMP, one "?"
        auto it = t.fromUnicode.constFind(c.unicode());
        out.append(it == t.fromUnicode.constEnd() || c.isSurrogate() ? '?' : it.value());
    }
    return out;
}

QString decode(const QByteArray &bytes, CodePage page)
{
    const Table &t = table(page);
    QString out;
    out.reserve(bytes.size());
    for (char b : bytes)
        out.append(QChar(t.toUnicode[uchar(b)]));
    return out;
}

CodePage zipNameCodePage(const QByteArray &localeName)
{
    QByteArray language = localeName;
    for (const char end : {'_', '.', '@'})
        if (const qsizetype at = language.indexOf(end); at >= 0)
            language.truncate(at);
    for (const char *cyrillic : {"ru", "uk", "be"})
        if (language == cyrillic)
            return CodePage::Cp866;
    return CodePage::Cp437;
}

bool representable(QChar c, CodePage page) { return !c.isSurrogate() && table(page).fromUnicode.contains(c.unicode()); }

QString decodeUtf8OrWindows1251(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return decode(bytes, CodePage::Windows1251);
}

QList<TextLine> splitTextLines(const QByteArray &bytes, bool *markSeen)
{
    const bool mark = bytes.startsWith(kUtf8Mark);
    if (markSeen)
        *markSeen = mark;
    QList<TextLine> lines;
    // Line breaks are the same bytes in UTF-8 and windows-1251: split first, decode after.
    const qsizetype end = bytes.size();
    for (qsizetype start = mark ? 3 : 0; start < end;) {
        qsizetype stop = start;
        while (stop < end && bytes.at(stop) != '\r' && bytes.at(stop) != '\n')
            ++stop;
        const QByteArray line = bytes.sliced(start, stop - start);
        // A U+FEFF at the start of a line is a character of it (a font's
        // name may begin with one); only the file's own mark is skipped.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8.decode(line);
        if (utf8.hasError())
            text = decode(line, CodePage::Windows1251);
        lines.append(TextLine{text, line});
        if (stop == end)
            break;
        start = stop + (bytes.at(stop) == '\r' && stop + 1 < end && bytes.at(stop + 1) == '\n' ? 2 : 1);
        if (start == end)
            break; // the break after the last line adds no line
    }
    return lines;
}

} // namespace gv
