#pragma once
// The character-table window: the font lists, the sample boxes and the
// table of 224 character cells.
#include <QString>
#include <QWidget>
#include <array>
#include <optional>

#include "table/cells.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace gv::links {
class ClickableLabel;
enum class PortalLink;
} // namespace gv::links

namespace gv::table {

class CharacterCell;
class DoubleClickLabel;
class DoubleClickTextEdit;
class ListBox;
class ScrollBox;
class ShapeFrame;

class TableWindow : public QWidget {
    Q_OBJECT
public:
    TableWindow();

    // Fills the lists and cells and restores the state stored at the last close.
    void initialize();
    // Stores the window's state and ends the program; throws
    // gv::PlatformError when a write fails.
    void storeStateAndQuit();

    QString sampleText() const;
    // The font name the cells take, copied from the font-name bar at every
    // applySelectedFont.
    const QString &currentFontName() const { return m_currentFontName; }

    void applySelectedFont();
    void arrangeCells();

    // Handlers of the controls.
    void onFontListClicked();
    void onFavouritesClicked();
    void onFontListDoubleClicked();
    void onFavouritesDoubleClicked();
    void onFontListCaptionDoubleClicked();
    void onFavouritesCaptionDoubleClicked();
    // Fonts were installed or removed (by anyone): the font list refills,
    // keeping its selected family and the family at its top.
    void onFontsChanged();
    void onSampleChanged();
    void onShowHideTableTriggered();
    void onFontSizeChanged();
    void onCellSizeChanged();
    void onInstallFontsClicked();
    void onFontNameBarDoubleClicked();
    void onGenerateHtmlTableTriggered();
    // The family's installed files, its regular face's file first.
    void onFontDetailsTriggered();
    void onBannerClicked();
    void onPortalLinkClicked(gv::links::PortalLink link);

    // True when the character table is shown (its own visibility, whether
    // or not the window is on the screen).
    bool tableShown() const;

signals:
    // The user asked for the preview window (Install Fonts, or a double-click
    // on the font-name bar).
    void previewRequested();
    // Local font files and folders were dropped on the window, for the
    // preview window to open.
    void fontsDropped(const QStringList &paths);
    // The user asked for the details of the current family's installed
    // files (empty when fontconfig names none).
    void fontDetailsRequested(const QStringList &files);

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void buildUi();
    void connectHandlers();
    void fillFontList();
    void fillCells();
    void setCellPixelHeight(int pixels);
    void setTableShown(bool shown);
    // The sample boxes m_ansiSample to m_defaultCharsetSample in character-set order.
    std::array<QPlainTextEdit *, 6> charsetSampleBoxes() const;

    // Controls; each one's objectName is its member's name without the m_.
    QLabel *m_titleBand = nullptr;
    QLabel *m_portalHeader = nullptr;
    gv::links::ClickableLabel *m_banner = nullptr;
    QGroupBox *m_portalGroup = nullptr;
    // The link labels in the order of the link group.
    std::array<gv::links::ClickableLabel *, 7> m_portalLinks{};
    DoubleClickTextEdit *m_fontNameBar = nullptr;
    ShapeFrame *m_tableFrame = nullptr;
    ScrollBox *m_cellTable = nullptr;
    DoubleClickLabel *m_fontListCaption = nullptr;
    DoubleClickLabel *m_favouritesCaption = nullptr;
    ListBox *m_fontList = nullptr;
    ListBox *m_favouritesList = nullptr;
    QLabel *m_sampleCaption = nullptr;
    QPlainTextEdit *m_sampleEdit = nullptr;
    QPlainTextEdit *m_ansiSample = nullptr;
    QPlainTextEdit *m_macSample = nullptr;
    QPlainTextEdit *m_oemSample = nullptr;
    QPlainTextEdit *m_symbolSample = nullptr;
    QPlainTextEdit *m_russianSample = nullptr;
    QPlainTextEdit *m_defaultCharsetSample = nullptr;
    QLabel *m_ansiCaption = nullptr;
    QLabel *m_macCaption = nullptr;
    QLabel *m_oemCaption = nullptr;
    QLabel *m_symbolCaption = nullptr;
    QLabel *m_russianCaption = nullptr;
    QLabel *m_defaultCharsetCaption = nullptr;
    QGroupBox *m_optionsGroup = nullptr;
    QLabel *m_fontSizeCaption = nullptr;
    QScrollBar *m_fontSizeBar = nullptr;
    QLabel *m_fontSizeValue = nullptr;
    QLabel *m_cellSizeCaption = nullptr;
    QScrollBar *m_cellSizeBar = nullptr;
    QLabel *m_cellSizeValue = nullptr;
    QPushButton *m_installFontsButton = nullptr;
    QMenu *m_contextMenu = nullptr;
    QAction *m_showHideTableAction = nullptr;
    QAction *m_generateHtmlTableAction = nullptr;
    QAction *m_fontDetailsAction = nullptr;
    // Item001 ... Item224; m_characterCells[k - 1] is cell k.
    std::array<CharacterCell *, cells::kCellCount> m_characterCells{};

    bool m_cellsArranged = false;
    // A stored scroll position waiting for the table's first arrangement.
    std::optional<int> m_pendingScrollPosition;
    QString m_currentFontName;
};

} // namespace gv::table
