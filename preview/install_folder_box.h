#pragma once
// The preview's editable box of install folders. Its drop-down offers the
// folders used, most recent first (Folders.qgv), and the folder the box
// started with; leaving the box remembers the folder typed into it, and a
// double-click into it opens a folder chooser.
#include <QComboBox>
#include <QString>
#include <QStringList>

namespace gv::preview {

class InstallFolderBox : public QComboBox {
    Q_OBJECT
public:
    explicit InstallFolderBox(QWidget *parent = nullptr);

    // The folders used, most recent first, and the folder the drop-down
    // always offers; the typed text is kept.
    void setFolders(const QStringList &used, const QString &defaultFolder);
    const QStringList &usedFolders() const { return m_usedFolders; }

    // The operations take the box's text as the folder: "~" is spelled out first.
    void expandHomeFolder();
    // On entering: the drop-down is made wide enough for long paths.
    void widenDropDown();
    // On leaving: the typed folder, when usable, becomes the most recent one.
    void rememberTypedFolder();
    // The folder chooser's answer becomes the typed folder and is remembered.
    void chooseFolder();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFolders();

    QStringList m_usedFolders;
    QString m_defaultFolder;
};

} // namespace gv::preview
