/*
 * Makes permission bits count for a thread that may otherwise ignore them, as root does. The
 * constructor takes two overriding capabilities out of the thread's effective set, then tries a
 * real read-only folder and records a reason if the bits still do not bind. The destructor puts
 * the saved effective set back, so it must run on the same thread.
 */
#include "tests/support/permission_bits.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace gv::test {
namespace {

// glibc has no wrapper for these two, and libcap is one more package for four lines.
bool capabilities(__user_cap_data_struct (&data)[2], bool set)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0}; // pid 0: this thread
    return ::syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}

// Both bits lie in the first of the two 32-bit words: (1 << 1) | (1 << 2) = 6, so only data[0] is
// tested and masked.
constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Whether a folder marked read-only refuses this thread a new file.
bool readOnlyFolderRefuses()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/read-only");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    QFile probe(folder + QStringLiteral("/probe"));
    const bool refused = !probe.open(QIODevice::WriteOnly);
    // Write permission returns so that QTemporaryDir can delete the folder with anything inside
    // it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return refused;
}

} // namespace

PermissionBitsBind::PermissionBitsBind()
{
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) {
        m_whyNot = QStringLiteral("capget failed: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (data[0].effective & kOverrides) {
        m_savedEffective[0] = data[0].effective;
        m_savedEffective[1] = data[1].effective;
        // Only the effective set shrinks; the permitted set keeps both capabilities, which is what
        // lets the destructor raise them again.
        data[0].effective &= ~kOverrides;
        if (!capabilities(data, true)) {
            m_whyNot = QStringLiteral("capset failed: ") + QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        m_dropped = true;
    }
    // The probe also runs when there was nothing to drop, as for an ordinary user.
    if (!readOnlyFolderRefuses())
        m_whyNot = QStringLiteral("a folder marked read-only still takes this thread's writes");
}

PermissionBitsBind::~PermissionBitsBind()
{
    if (!m_dropped)
        return;
    // Reading the current sets first leaves the permitted and inheritable ones as they are now.
    __user_cap_data_struct data[2]{};
    if (capabilities(data, false)) {
        data[0].effective = m_savedEffective[0];
        data[1].effective = m_savedEffective[1];
        capabilities(data, true);
    }
}

} // namespace gv::test
