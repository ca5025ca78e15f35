#include "table/charset_samples.h"

#include "platform/code_pages.h"

namespace gv::table {

std::array<QString, kSampleCharsetCount> charsetSamples(const QString &text)
{
    const QByteArray bytes = encode(text, CodePage::Windows1251);
    const QString russian = decode(bytes, CodePage::Windows1251);
    return {
        decode(bytes, CodePage::Windows1252),
        decode(bytes, CodePage::MacRoman),
        decode(bytes, CodePage::Cp866),
        // A symbol font takes the byte as its own code; Qt reaches a
        // symbol-encoded font's glyphs through U+00xx itself.
        QString::fromLatin1(bytes),
        russian,
        russian,
    };
}

} // namespace gv::table
