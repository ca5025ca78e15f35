#pragma once
#include <QString>

namespace gv::bench {

// tools/make_test_fonts.py of this checkout.
QString fontGeneratorScript();

} // namespace gv::bench
