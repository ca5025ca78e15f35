#pragma once
// The preview and installation window: opens font files that are not
// installed, previews them, installs, uninstalls, removes and copies them.
#include "preview/anchors.h"
#include "preview/enabled_states.h"
#include "preview/preview_text.h"
#include "preview/save_preview.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSpinBox;
class QTextEdit;

namespace gv::links {
class ClickableLabel;
}
namespace gv::preview {
class PaintPacer;
class BevelPanel;
class ProgressGauge;
class RoundedShape;
} // namespace gv::preview

class TPrev : public QWidget {
    Q_OBJECT
public:
    TPrev();
    ~TPrev() override;

    // Controls, named as their objectName.
    QLabel *Label4 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *Edit2 = nullptr;
    gv::preview::BevelPanel *Panel1 = nullptr;
    QTextEdit *PreviewFonts = nullptr;
    QPushButton *Button3 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    gv::links::ClickableLabel *Image2 = nullptr;

    QListWidget *ListFonts = nullptr;
    QLabel *GaugeInfo = nullptr;
    gv::preview::ProgressGauge *Gauge1 = nullptr;
    QPushButton *OKButton = nullptr;
    QCheckBox *Virtual = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button4 = nullptr;
    QPushButton *Button5 = nullptr;
    QComboBox *Edit3 = nullptr;
    QTextEdit *RichEdit2 = nullptr;
    gv::preview::RoundedShape *Shape1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLabel *Label1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QLabel *Label2 = nullptr;
    QSpinBox *SpinEdit2 = nullptr;
    QLabel *Label3 = nullptr;
    QSpinBox *SpinEdit3 = nullptr;

    QMenu *PopupMenu1 = nullptr;
    QAction *N11 = nullptr;
    QAction *Clear1 = nullptr;
    QAction *SaveFontsCtrlS1 = nullptr;

    // Opened fonts; entry k belongs to ListFonts item k.
    const QList<gv::preview::FontEntry> &openedFonts() const { return m_openedFonts; }
    // The last file Open Fonts examined.
    const QString &lastOpenedPath() const { return m_lastOpenedPath; }
    // True while a long operation runs and processes pending messages.
    bool operationRunning() const { return m_running > 0; }

    // Creation and close.
    void FormCreate();
    // Stores the window's state; throws gv::PlatformError when a write fails.
    void FormClose();

    // Handlers of the window itself.
    void Shape1MouseMove();
    void Panel1MouseMove();
    void Edit3Enter();
    void Edit3Exit();
    void Edit33DblClick();
    void Button3Click();

    // Opening fonts and the preview text.
    void OKButtonClick();
    void ListFontsClick();
    void SpinEdit1Change();
    void SpinEdit2Change();
    void SpinEdit3Change();

    // Installing, uninstalling, removing and copying.
    void Button4Click();
    void Button5Click();
    void Button1Click();
    void N11Click();
    void Clear1Click();
    void FormDblClick();
    void ListFontsKeyDown(int key, Qt::KeyboardModifiers modifiers);

    // Saving the preview.
    void BitBtn2Click();
    void SaveDialog1TypeChange();

    // Portal links.
    void Image2Click();
    void StaticText3Click();
    void StaticText4Click();
    void StaticText5Click();
    void StaticText7Click();
    void StaticText8Click();
    void StaticText9Click();
    void StaticText11Click();

    // Steps the long operations share.
    void uncoverProgressArea();
    void coverProgressArea();
    static void processPendingMessages();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildPanel();
    void connectHandlers();
    void applyEnabledStates(gv::preview::StateChange when);
    void setInstallFolderHistory(const QStringList &history);
    QStringList installFolderHistory() const;
    void appendMessage(const QString &line);
    void discoverFamily(const QString &path);
    void listEntry(const gv::preview::FontEntry &entry);
    void setListTooltip();
    void selectQuietly(int row);
    void selectPreviewRange(const gv::preview::PreviewText &text, int start, int length);
    gv::preview::PreviewSizes previewSizes() const;
    void installEntry(const gv::preview::FontEntry &entry, const QString &folder);
    void uninstallEntry(const gv::preview::FontEntry &entry, const QString &folder);
    void unloadListedFonts();

    // Counts a long operation for its lifetime, also when it ends by an
    // error; a close asked for meanwhile runs when the last one ends.
    class RunningOperation {
    public:
        explicit RunningOperation(TPrev *window);
        ~RunningOperation();
        RunningOperation(const RunningOperation &) = delete;
        RunningOperation &operator=(const RunningOperation &) = delete;

    private:
        TPrev *m_window;
    };

    QList<gv::preview::FontEntry> m_openedFonts;
    QString m_lastOpenedPath;
    std::unique_ptr<gv::preview::AnchorSet> m_windowAnchors;
    std::unique_ptr<gv::preview::AnchorSet> m_panelAnchors;
    gv::PreviewSaver m_saver;
    gv::preview::PaintPacer *m_paintPacer = nullptr;
    int m_running = 0;
    bool m_closeDeferred = false;
};
