#pragma once
// Another process holding a lock file (util-linux flock), as a second copy
// of the program or a stranger would, until the holder is destroyed.
#include <QProcess>
#include <QString>

namespace gv::test {

class LockHolder {
public:
    explicit LockHolder(const QString &lockFile)
    {
        // -o: the command does not inherit the lock, so ending flock ends it.
        m_process.start(QStringLiteral("flock"), {QStringLiteral("-o"), lockFile, QStringLiteral("sh"),
                                                  QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
        while (m_process.waitForReadyRead(30000) && !m_process.readAllStandardOutput().contains("held")) {
        }
    }
    ~LockHolder()
    {
        m_process.closeWriteChannel(); // cat ends, then flock
        if (!m_process.waitForFinished(10000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool holding() const { return m_process.state() == QProcess::Running; }

private:
    QProcess m_process;
};

} // namespace gv::test
