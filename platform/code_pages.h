#pragma once
// The single-byte code pages the program reads and writes, through glibc iconv.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace gv {

enum class CodePage { Windows1251, Windows1252, MacRoman, Cp866, Cp437 };

// Characters the code page cannot hold become "?", as an ANSI program saw them.
QByteArray encode(const QString &text, CodePage page);
// Bytes the code page leaves undefined map to the C1 control of the same value.
QString decode(const QByteArray &bytes, CodePage page);

// Text files of ours are UTF-8; a file that is not valid UTF-8 came from the
// Windows build and is read as windows-1251.
QString decodeUtf8OrWindows1251(const QByteArray &bytes);

// One line of a text file of ours and the bytes it was read from.
struct TextLine {
    QString text;
    std::optional<QByteArray> bytes; // none for a line made by the program
};

// The lines of a text file of ours, each decoded on its own: a line that is
// valid UTF-8 is UTF-8, any other line windows-1251. One line of the old
// Windows build (or of a hand edit) then cannot turn the file's UTF-8 lines
// into nonsense. Splits at CR LF, lone CR and lone LF; a break at the very
// end adds no line. A byte-order mark at the start is the file's, not the
// first line's: markSeen says whether there was one.
QList<TextLine> splitTextLines(const QByteArray &bytes, bool *markSeen = nullptr);
inline constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";

// The DOS code page a zip made on Windows names its entries in when it does
// not mark them UTF-8, for a user of that locale (LC_ALL, LC_CTYPE, LANG
// form: "ru_RU.UTF-8"): cp866 for Russian, Ukrainian and Belarusian, else
// cp437, as unzip reads them.
CodePage zipNameCodePage(const QByteArray &localeName);

// True when every character of text survives a round trip through page.
bool representable(QChar c, CodePage page);

} // namespace gv
