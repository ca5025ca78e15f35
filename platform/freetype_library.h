#pragma once
// The process's one FreeType library. Threads may share a library as long as
// faces are made and done under one lock (FreeType's own rule since 2.5.6);
// FreeTypeFace does both under it. A face itself serves one thread at a time.
#include <QByteArray>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace gv::fonts {

// The library, for calls that neither make nor end a face (FT_Done_MM_Var);
// null when FreeType could not start.
FT_Library freeTypeLibrary();

class FreeTypeFace {
public:
    FreeTypeFace() = default;
    // Face index of bytes that must outlive the face.
    static FreeTypeFace fromMemory(const void *data, qint64 size, FT_Long index);
    static FreeTypeFace fromFile(const QByteArray &path, FT_Long index);
    ~FreeTypeFace();
    FreeTypeFace(FreeTypeFace &&other) noexcept;
    FreeTypeFace &operator=(FreeTypeFace &&other) noexcept;
    FreeTypeFace(const FreeTypeFace &) = delete;
    FreeTypeFace &operator=(const FreeTypeFace &) = delete;

    // Null when the face could not be made; error() then says why.
    FT_Face get() const { return m_face; }
    FT_Face operator->() const { return m_face; }
    explicit operator bool() const { return m_face != nullptr; }
    FT_Error error() const { return m_error; }

private:
    void reset();

    FT_Face m_face = nullptr;
    FT_Error m_error = 0;
};

} // namespace gv::fonts
