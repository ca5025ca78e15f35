#pragma once
// Desktop and process services, through the seams so tests can observe them.
#include <QString>
#include <QStringList>

class QWidget;

namespace gv::shell {

// Opens a file or address with the desktop's default handler; an address
// without a scheme that names no existing file is opened as a web address.
void open(const QString &target);
// What open() hands to the desktop for target: a URL with a scheme as it is,
// an existing file as its absolute path, anything else as "http://" + target.
// An empty target opens nothing.
QString openTarget(const QString &target);
// Folder chooser with a title; empty when cancelled.
QString chooseFolder(QWidget *parent, const QString &title);

} // namespace gv::shell
