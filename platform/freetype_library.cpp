/*
 * Opens and ends FreeType faces on one shared library, started at first use. Both factories fill
 * an FT_Open_Args and hand it to openFace, which yields a face or an error code; the wrapper owns
 * that face until reset() ends it. Opening and ending take the same mutex, so neither may be
 * called with it held.
 */
#include "platform/freetype_library.h"

#include <mutex>
#include <utility>

namespace gv::fonts {
namespace {

// Distinct from the mutex of the same name in fontconfig_fonts.cpp, which facesOfFile already
// holds when it gets here; this one is taken second.
std::mutex &facesMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

FT_Library freeTypeLibrary()
{
    // Never done: a face still open on another thread at exit would outlive it.
    static const FT_Library library = [] {
        // A failed start is kept as null and not tried again.
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

namespace {

// FT_New_Face and FT_New_Memory_Face in one, under the faces' lock.
FT_Error openFace(FT_Open_Args args, FT_Long index, FT_Face *face)
{
    *face = nullptr;
    const FT_Library library = freeTypeLibrary();
    if (!library)
        return FT_Err_Invalid_Library_Handle;
    const std::lock_guard<std::mutex> guard(facesMutex());
    const FT_Error error = FT_Open_Face(library, &args, index, face);
    if (error)
        *face = nullptr;
    return error;
}

} // namespace

FreeTypeFace FreeTypeFace::fromMemory(const void *data, qint64 size, FT_Long index)
{
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = static_cast<const FT_Byte *>(data);
    args.memory_size = FT_Long(size);
    FreeTypeFace face;
    face.m_error = openFace(args, index, &face.m_face);
    return face;
}

FreeTypeFace FreeTypeFace::fromFile(const QByteArray &path, FT_Long index)
{
    FT_Open_Args args{};
    args.flags = FT_OPEN_PATHNAME;
    args.pathname = const_cast<FT_String *>(path.constData()); // FreeType only reads it
    FreeTypeFace face;
    face.m_error = openFace(args, index, &face.m_face);
    return face;
}

FreeTypeFace::~FreeTypeFace() { reset(); }

FreeTypeFace::FreeTypeFace(FreeTypeFace &&other) noexcept
    : m_face(std::exchange(other.m_face, nullptr)), m_error(other.m_error)
{
}

FreeTypeFace &FreeTypeFace::operator=(FreeTypeFace &&other) noexcept
{
    // Without this test a self-move would end the face it should keep.
    if (this != &other) {
        reset();
        m_face = std::exchange(other.m_face, nullptr);
        m_error = other.m_error;
    }
    return *this;
}

void FreeTypeFace::reset()
{
    // Moved-from and failed wrappers hold null and return without locking.
    if (!m_face)
        return;
    const std::lock_guard<std::mutex> guard(facesMutex());
    FT_Done_Face(std::exchange(m_face, nullptr));
}

} // namespace gv::fonts
