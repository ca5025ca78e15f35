#include "preview/install_folder_box.h"

#include "platform/shell.h"
#include "preview/install_folders.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>

namespace gv::preview {

InstallFolderBox::InstallFolderBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setFocusPolicy(Qt::ClickFocus);
    // The list drops down while the user types, and nothing is completed.
    auto *dropDown = new QCompleter(model(), this);
    dropDown->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setCompleter(dropDown);
    // A double-click lands on the line edit, not on the box.
    lineEdit()->installEventFilter(this);
}

void InstallFolderBox::setFolders(const QStringList &used, const QString &defaultFolder)
{
    m_usedFolders = used;
    m_defaultFolder = defaultFolder;
    showFolders();
}

void InstallFolderBox::showFolders()
{
    const QString text = currentText();
    clear();
    addItems(offeredFolders(m_usedFolders, m_defaultFolder));
    setEditText(text);
}

void InstallFolderBox::expandHomeFolder()
{
    const QString typed = currentText();
    const QString folder = preview::expandHomeFolder(typed, QDir::homePath());
    if (folder != typed)
        setEditText(folder);
}

void InstallFolderBox::widenDropDown() { view()->setMinimumWidth(250); }

void InstallFolderBox::rememberTypedFolder()
{
    expandHomeFolder();
    m_usedFolders = rememberFolder(m_usedFolders, currentText());
    showFolders();
}

void InstallFolderBox::chooseFolder()
{
    const QString folder = shell::chooseFolder(this, QStringLiteral("Choose folder to install fonts"));
    if (folder.isEmpty())
        return;
    setEditText(folder);
    rememberTypedFolder();
}

// The box is its line edit's focus proxy: focus changes reach the box.
void InstallFolderBox::focusInEvent(QFocusEvent *event)
{
    widenDropDown();
    QComboBox::focusInEvent(event);
}

void InstallFolderBox::focusOutEvent(QFocusEvent *event)
{
    // Its own drop-down (which opens, then takes the focus into its list) and
    // another window taking the focus are no leaving.
    const Qt::FocusReason reason = event->reason();
    const QWidget *to = QApplication::focusWidget();
    const bool intoDropDown = to && to->window() == view()->window();
    if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !intoDropDown)
        rememberTypedFolder();
    QComboBox::focusOutEvent(event);
}

bool InstallFolderBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonDblClick)
        chooseFolder();
    return QComboBox::eventFilter(watched, event);
}

} // namespace gv::preview
