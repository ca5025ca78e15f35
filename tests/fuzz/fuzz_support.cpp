/*
 * Turns escaped page text back into the characters it stands for, in one pass that gives up at the
 * first byte or entity it cannot accept, and sets up one offscreen application per process.
 */
#include "tests/fuzz/fuzz_support.h"

#include "platform/code_pages.h"

#include <QGuiApplication>

namespace gv::fuzz {

std::optional<QString> readHtmlText(const QByteArray &bytes)
{
    QString out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes.at(i);
        if (b == '<' || b == '>' || b == '"')
            return std::nullopt;
        if (b != '&') {
            qsizetype run = i + 1;
            while (run < bytes.size() && !QByteArrayView("<>\"&").contains(bytes.at(run)))
                ++run;
            out += decode(bytes.mid(i, run - i), CodePage::Windows1251);
            // Stops on the run's last byte, since the loop's own step then lands on the special
            // byte: for "ab&lt;" the run ends at 2, i becomes 1, and the next pass starts at the
            // "&".
            i = run - 1;
            continue;
        }
        const qsizetype end = bytes.indexOf(';', i);
        if (end < 0)
            return std::nullopt;
        const QByteArray entity = bytes.mid(i + 1, end - i - 1);
        if (entity == "amp")
            out += u'&';
        else if (entity == "lt")
            out += u'<';
        else if (entity == "gt")
            out += u'>';
        else if (entity == "quot")
            out += u'"';
        else if (entity.startsWith('#') && entity.size() > 1) {
            bool ok = false;
            // Reads decimal only, so "#x41" is refused while "#10003" gives U+2713; a code above
            // U+FFFF becomes two UTF-16 units.
            const uint code = entity.mid(1).toUInt(&ok);
            if (!ok || code > 0x10FFFF)
                return std::nullopt;
            out += QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        } else
            return std::nullopt;
        i = end;
    }
    return out;
}

void ensureGuiApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QGuiApplication refers to argc and argv for as long as it lives.
    static int argc = 1;
    static char name[] = "glyphvane-fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace gv::fuzz
