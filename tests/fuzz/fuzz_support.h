#pragma once
// Helpers shared by the fuzz targets: splitting one input into several
// fields, and a property check that stops the run with a clear message.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

// A failed property aborts: libFuzzer records the input, the corpus runner fails.
#define FUZZ_CHECK(cond, what)                                                                                         \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "%s:%d: property failed: %s (%s)\n", __FILE__, __LINE__, what, #cond);                \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace gv::fuzz {

// The input as fields separated by byte 0; the last field takes the rest,
// byte 0 included, so a seed is easy to write by hand and a file's raw
// bytes can still come last.
class Fields {
public:
    Fields(const uint8_t *data, size_t size)
        : m_bytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
    {
    }

    QByteArray nextBytes()
    {
        const qsizetype end = m_bytes.indexOf('\0', m_pos);
        const qsizetype stop = end < 0 ? m_bytes.size() : end;
        QByteArray field = m_bytes.mid(m_pos, stop - m_pos);
        m_pos = end < 0 ? m_bytes.size() : end + 1;
        return field;
    }
    QString next() { return QString::fromUtf8(nextBytes()); }
    QByteArray rest()
    {
        QByteArray r = m_bytes.mid(m_pos);
        m_pos = m_bytes.size();
        return r;
    }
    bool atEnd() const { return m_pos >= m_bytes.size(); }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Reads back text the program put into an HTML page (windows-1251 bytes
// with entities). Empty optional when the bytes could break out of the text
// or an attribute: a raw "<", ">" or double quote, or an "&" that starts no
// entity of ours.
std::optional<QString> readHtmlText(const QByteArray &bytes);

// Creates the offscreen QGuiApplication that fonts and text documents need.
void ensureGuiApplication();

} // namespace gv::fuzz
