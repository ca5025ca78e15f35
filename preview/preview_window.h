#pragma once
// The preview and installation window: opens font files that are not
// installed, previews them, installs, uninstalls, removes and copies them.
#include "preview/anchors.h"
#include "preview/enabled_states.h"
#include "preview/font_list_view.h"
#include "preview/install_folder_box.h"
#include "preview/opened_fonts.h"
#include "preview/preview_text.h"
#include "preview/save_preview.h"
#include "preview/size_row_frame.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace gv::links {
class ClickableLabel;
enum class PortalLink;
} // namespace gv::links

namespace gv::preview {

class FontOperations;
class OperationRunner;
class BevelPanel;
class PreviewDocument;
class ProgressGauge;

class PreviewWindow : public QWidget {
    Q_OBJECT
public:
    PreviewWindow();
    ~PreviewWindow() override;

    // Opened fonts; the listed ones are the font list's rows.
    const OpenedFonts &openedFonts() const { return *m_openedFonts; }
    // The last file Open Fonts examined.
    const QString &lastOpenedPath() const;
    // True while a long operation runs (its jobs keep the window answering).
    bool operationRunning() const;
    // The runner of the long operations (progress area, messages).
    OperationRunner &operationRunner() { return *m_runner; }

    // The character-table window's state the preview starts from when that
    // window exists.
    struct TableState {
        QString sampleText;
        QPoint position;
    };
    // Restores the state stored at the last close, starting from table's.
    void initialize(const std::optional<TableState> &table = std::nullopt);
    // Runs first when the program ends through this window: the table
    // window stores its state. Throws gv::PlatformError when a write fails.
    void setCloseTable(std::function<void()> closeTable) { m_closeTable = std::move(closeTable); }
    // Stores the window's state and ends the program; throws
    // gv::PlatformError when a write fails.
    void storeStateAndQuit();

    // Handlers of the window itself.
    void onShowTableClicked();

    // Opening fonts and the preview text.
    void onOpenFontsClicked();
    // Lists the new families among paths as Open Fonts would.
    void openFiles(const QStringList &paths);
    void onFontListClicked();
    void onFontNameSizeChanged();
    void onFileNameSizeChanged();
    void onSampleTextSizeChanged();

    // Installing, uninstalling, removing and copying.
    void onInstallFontsClicked();
    void onUninstallFontsClicked();
    void onRemoveFontsClicked();
    void onDeleteFontTriggered();
    void onClearListTriggered();
    void onSaveFontsRequested();
    void onFontListKeyPressed(int key, Qt::KeyboardModifiers modifiers);

    // Saving the preview.
    void onSavePreviewClicked();

    // Portal links.
    void onBannerClicked();
    void onPortalLinkClicked(gv::links::PortalLink link);

signals:
    // The user asked for the character-table window (the Glyph Vane button).
    void tableRequested();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Font files and folders dropped here are opened as Open Fonts opens them.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildUi();
    void buildPanel();
    void placePortal();
    void connectHandlers();
    void applyEnabledStates(StateChange when);
    void expandInstallFolderText();
    void setListTooltip();
    void selectQuietly(int row);
    PreviewSizes previewSizes() const;

    // Controls; each one's objectName is its member's name without the m_.
    QLabel *m_titleBand = nullptr;
    QLabel *m_portalHeader = nullptr;
    QLabel *m_sampleCaption = nullptr;
    QLineEdit *m_sampleEdit = nullptr;
    BevelPanel *m_panel = nullptr;
    QTextEdit *m_previewEdit = nullptr;
    QPushButton *m_showTableButton = nullptr;
    QGroupBox *m_portalGroup = nullptr;
    gv::links::ClickableLabel *m_banner = nullptr;

    FontListView *m_fontList = nullptr; // a view of openedFonts()
    QLabel *m_progressCaption = nullptr;
    ProgressGauge *m_progressGauge = nullptr;
    QPushButton *m_openFontsButton = nullptr;
    QCheckBox *m_installVirtuallyBox = nullptr;
    QPushButton *m_removeFontsButton = nullptr;
    QPushButton *m_installFontsButton = nullptr;
    QPushButton *m_uninstallFontsButton = nullptr;
    InstallFolderBox *m_installFolderBox = nullptr;
    QTextEdit *m_messagePane = nullptr;
    SizeRowFrame *m_sizeRowFrame = nullptr;
    QPushButton *m_savePreviewButton = nullptr;
    QLabel *m_fontNameSizeCaption = nullptr;
    QSpinBox *m_fontNameSizeBox = nullptr;
    QLabel *m_fileNameSizeCaption = nullptr;
    QSpinBox *m_fileNameSizeBox = nullptr;
    QLabel *m_sampleTextSizeCaption = nullptr;
    QSpinBox *m_sampleTextSizeBox = nullptr;

    QMenu *m_listMenu = nullptr;
    QAction *m_deleteFontAction = nullptr;
    QAction *m_clearListAction = nullptr;
    QAction *m_saveFontsAction = nullptr;
    QAction *m_fontDetailsAction = nullptr;

    PreviewDocument *m_previewDocument = nullptr; // m_previewEdit's, owned by it
    OpenedFonts *m_openedFonts = nullptr;         // owned by the window
    std::unique_ptr<AnchorSet> m_windowAnchors;
    std::unique_ptr<AnchorSet> m_panelAnchors;
    PreviewSaver m_saver;
    std::unique_ptr<OperationRunner> m_runner;
    std::unique_ptr<FontOperations> m_fonts;
    std::function<void()> m_closeTable;
};

} // namespace gv::preview
