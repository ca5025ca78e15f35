#pragma once
// Root passes every permission check, so a folder marked read-only does not
// refuse root's writes. A test that needs the refusal (and CI runs as root)
// holds a PermissionBitsBind: for its life the calling thread runs without
// root's file-access overrides (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so
// the permission bits bind it as they bind any user; root still owns its
// files and so keeps the owner's rights. Capabilities belong to a thread:
// only what the test does on this thread (and the programs it starts from
// it) is bound.
#include <QString>

namespace gv::test {

class PermissionBitsBind {
public:
    PermissionBitsBind();
    ~PermissionBitsBind();
    PermissionBitsBind(const PermissionBitsBind &) = delete;
    PermissionBitsBind &operator=(const PermissionBitsBind &) = delete;

    // Empty when the bits bind this thread now; else why not, for GTEST_SKIP.
    const QString &whyNot() const { return m_whyNot; }

private:
    bool m_dropped = false;
    unsigned m_savedEffective[2] = {0, 0};
    QString m_whyNot;
};

} // namespace gv::test
