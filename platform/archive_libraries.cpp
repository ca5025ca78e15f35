/*
 * Loads the archive libraries with dlopen and fills a table of function pointers, once per
 * process. The outcome, good or bad, is kept: a failed load is not tried again, and later calls
 * return nullptr with the same message.
 */
#include "platform/archive_libraries.h"

#include <atomic>
#include <dlfcn.h>
#include <mutex>

namespace gv::fonts::archives {
namespace {

// The names the build linked against, so the loaded ones match the headers.
constexpr const char *kLibraryNames[] = {GLYPHVANE_LIBARCHIVE_SONAME, GLYPHVANE_LIBZIP_SONAME,
                                         GLYPHVANE_LIBDEFLATE_SONAME};

struct Loaded {
    ArchiveLibraries functions;
    QString error;
    std::atomic<bool> ready{false};
};

Loaded &loaded()
{
    static Loaded instance;
    return instance;
}

void load(Loaded &into)
{
    void *handles[std::size(kLibraryNames)] = {};
    for (size_t i = 0; i < std::size(kLibraryNames); ++i) {
        // Never closed: their functions are used until the process ends.
        handles[i] = dlopen(kLibraryNames[i], RTLD_NOW | RTLD_LOCAL);
        if (handles[i] == nullptr) {
            // dlerror() describes the latest failure, so it is read before another dl call can
            // replace it.
            into.error = QString::fromLocal8Bit(dlerror());
            return;
        }
    }
    // Looks in the libraries in the order they were loaded. Only the first missing name is
    // reported, though the rest are still looked up.
    const auto find = [&](const char *name) -> void * {
        for (void *handle : handles) {
            if (void *symbol = dlsym(handle, name))
                return symbol;
        }
        if (into.error.isEmpty())
            into.error = QStringLiteral("%1 not found in the archive libraries").arg(QLatin1String(name));
        return nullptr;
    };
    ArchiveLibraries &f = into.functions;
// Each listed name fills the member of the same name, cast to that member's own type.
#define GV_ARCHIVE_LIBRARY_FIND(name) f.name = reinterpret_cast<decltype(f.name)>(find(#name));
    GV_ARCHIVE_LIBRARY_FUNCTIONS(GV_ARCHIVE_LIBRARY_FIND)
#undef GV_ARCHIVE_LIBRARY_FIND
}

} // namespace

const ArchiveLibraries *archiveLibraries(QString *why)
{
    static std::once_flag once;
    Loaded &state = loaded();
    std::call_once(once, [&state] {
        load(state);
        // Set last, after the pointers are in place; other threads wait in call_once until then.
        state.ready = state.error.isEmpty();
    });
    if (state.ready)
        return &state.functions;
    if (why != nullptr)
        *why = state.error;
    return nullptr;
}

} // namespace gv::fonts::archives
