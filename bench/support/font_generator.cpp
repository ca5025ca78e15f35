#include "bench/support/font_generator.h"

namespace gv::bench {

// The only source compiled with the checkout's folder, so a clone in another
// folder still finds the benchmarks in the compiler cache.
QString fontGeneratorScript() { return QStringLiteral(GLYPHVANE_SOURCE_DIR "/tools/make_test_fonts.py"); }

} // namespace gv::bench
