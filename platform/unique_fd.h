#pragma once
// A file descriptor closed on every way out. Closing keeps errno, so the
// reason a call before it failed can still be read.
#include <cerrno>
#include <unistd.h>
#include <utility>

namespace gv {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(UniqueFd &&other) noexcept : m_fd(other.release()) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;

    // -1 when none is held.
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // The caller owns it from now on.
    int release() { return std::exchange(m_fd, -1); }
    void reset(int fd = -1)
    {
        const int old = std::exchange(m_fd, fd);
        if (old >= 0 && old != fd) {
            const int error = errno;
            ::close(old);
            errno = error;
        }
    }

private:
    int m_fd = -1;
};

} // namespace gv
