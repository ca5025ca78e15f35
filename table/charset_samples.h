#pragma once
// A sample text as the six sample boxes show it: the text as an ANSI
// program held it (windows-1251 bytes, "?" for what it cannot hold), read
// back in each box's character set.
#include <QString>
#include <array>

namespace gv::table {

enum class SampleCharset { Ansi, Mac, Oem, Symbol, Russian, Default };
inline constexpr int kSampleCharsetCount = 6;

// In the order of the sample boxes, ANSI first and the default set last.
std::array<QString, kSampleCharsetCount> charsetSamples(const QString &text);

} // namespace gv::table
