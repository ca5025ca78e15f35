#pragma once
// Text as the program's generated HTML pages hold it.
#include <QByteArray>
#include <QString>

namespace gv::documents {

// "&", "<", ">" and the double quote as their character entities; nothing else changes.
QString escapeHtml(const QString &text);

// text in windows-1251; a character the code page cannot hold becomes a
// numeric character reference, so nothing is lost.
QByteArray windows1251WithReferences(const QString &text);

} // namespace gv::documents
