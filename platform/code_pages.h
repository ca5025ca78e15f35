#pragma once
// The single-byte code pages the program reads and writes, through glibc iconv.
#include <QByteArray>
#include <QString>

namespace gv {

enum class CodePage { Windows1251, Windows1252, MacRoman, Cp866 };

// Characters the code page cannot hold become "?", as an ANSI program saw them.
QByteArray encode(const QString &text, CodePage page);
// Bytes the code page leaves undefined map to the C1 control of the same value.
QString decode(const QByteArray &bytes, CodePage page);

// Text files of ours are UTF-8; a file that is not valid UTF-8 came from the
// Windows build and is read as windows-1251.
QString decodeUtf8OrWindows1251(const QByteArray &bytes);

// True when every character of text survives a round trip through page.
bool representable(QChar c, CodePage page);

} // namespace gv
