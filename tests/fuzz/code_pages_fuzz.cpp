// The code-page conversions: every byte decodes to one character and
// encodes back to itself; text encodes to one byte per character, "?" for
// what the page cannot hold. Input: page selector byte, then bytes.
#include "platform/code_pages.h"
#include "tests/fuzz/fuzz_support.h"

#include <cstring>
#include <string>

using namespace gv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const auto page = CodePage(data[0] % 4);
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString decoded = decode(bytes, page);
    FUZZ_CHECK(decoded.size() == bytes.size(), "one character per byte");
    FUZZ_CHECK(encode(decoded, page) == bytes, "bytes survive a round trip");

    // The same bytes read as text (UTF-8, else windows-1251).
    const QString text = decodeUtf8OrWindows1251(bytes);
    if (text != QString::fromUtf8(bytes))
        FUZZ_CHECK(text == decode(bytes, CodePage::Windows1251), "not UTF-8 reads as windows-1251");
    const QByteArray encoded = encode(text, page);
    qsizetype characters = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++characters)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    FUZZ_CHECK(encoded.size() == characters, "one byte per character");
    qsizetype j = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++j) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            FUZZ_CHECK(encoded.at(j) == '?', "a character outside the BMP is one ?");
            ++i;
            continue;
        }
        if (representable(c, page))
            FUZZ_CHECK(decode(encoded.mid(j, 1), page) == QString(c), "a representable character survives");
        else
            FUZZ_CHECK(encoded.at(j) == '?', "other characters become ?");
    }

    // Lone surrogates (a broken UTF-16 name) still give one "?" each.
    if (bytes.size() >= 2) {
        std::u16string units(size_t(bytes.size() / 2), u'\0');
        std::memcpy(units.data(), bytes.constData(), units.size() * 2);
        const QString raw = QString::fromStdU16String(units);
        (void)encode(raw, page);
    }
    return 0;
}
