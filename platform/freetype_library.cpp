#include "platform/freetype_library.h"

#include <mutex>
#include <utility>

namespace gv::fonts {
namespace {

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
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

FreeTypeFace FreeTypeFace::fromMemory(const void *data, qint64 size, FT_Long index)
{
    FreeTypeFace face;
    const FT_Library library = freeTypeLibrary();
    if (!library) {
        face.m_error = FT_Err_Invalid_Library_Handle;
        return face;
    }
    const std::lock_guard<std::mutex> guard(facesMutex());
    face.m_error = FT_New_Memory_Face(library, static_cast<const FT_Byte *>(data), FT_Long(size), index, &face.m_face);
    if (face.m_error)
        face.m_face = nullptr;
    return face;
}

FreeTypeFace FreeTypeFace::fromFile(const QByteArray &path, FT_Long index)
{
    FreeTypeFace face;
    const FT_Library library = freeTypeLibrary();
    if (!library) {
        face.m_error = FT_Err_Invalid_Library_Handle;
        return face;
    }
    const std::lock_guard<std::mutex> guard(facesMutex());
    face.m_error = FT_New_Face(library, path.constData(), index, &face.m_face);
    if (face.m_error)
        face.m_face = nullptr;
    return face;
}

FreeTypeFace::~FreeTypeFace() { reset(); }

FreeTypeFace::FreeTypeFace(FreeTypeFace &&other) noexcept
    : m_face(std::exchange(other.m_face, nullptr)), m_error(other.m_error)
{
}

FreeTypeFace &FreeTypeFace::operator=(FreeTypeFace &&other) noexcept
{
    if (this != &other) {
        reset();
        m_face = std::exchange(other.m_face, nullptr);
        m_error = other.m_error;
    }
    return *this;
}

void FreeTypeFace::reset()
{
    if (!m_face)
        return;
    const std::lock_guard<std::mutex> guard(facesMutex());
    FT_Done_Face(std::exchange(m_face, nullptr));
}

} // namespace gv::fonts
