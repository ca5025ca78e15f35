// Placeholder so the windows link while the real registry is written.
#include "platform/registry.h"

#include <QDir>
#include <QStandardPaths>

namespace gv {

struct RegistryKey::Impl {};
RegistryKey::RegistryKey(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
RegistryKey::~RegistryKey() = default;
std::unique_ptr<RegistryKey> RegistryKey::open(const QString &) { return nullptr; }
void RegistryKey::writeString(const QString &, const QString &) {}
QString RegistryKey::readString(const QString &) const { return {}; }
void RegistryKey::deleteValue(const QString &) {}
bool RegistryKey::valueExists(const QString &) const { return false; }
void RegistryKey::close() {}
QString userFontsFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/fonts"); }

} // namespace gv
