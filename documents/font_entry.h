#pragma once
// One opened font as the documents list it.
#include <QString>

namespace gv::documents {

// The family the system lists a font under and its file path.
struct FontEntry {
    QString family;
    QString path;
};

} // namespace gv::documents
