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

    // Controls; each one's objectName is its member's name.
    QLabel *titleBand = nullptr;
    QLabel *portalHeader = nullptr;
    gv::links::ClickableLabel *banner = nullptr;
    QGroupBox *portalGroup = nullptr;
    // The link labels in the order of the link group.
    std::array<gv::links::ClickableLabel *, 7> portalLinks{};
    DoubleClickTextEdit *fontNameBar = nullptr;
    ShapeFrame *tableFrame = nullptr;
    ScrollBox *cellTable = nullptr;
    DoubleClickLabel *fontListCaption = nullptr;
    DoubleClickLabel *favouritesCaption = nullptr;
    ListBox *fontList = nullptr;
    ListBox *favouritesList = nullptr;
    QLabel *sampleCaption = nullptr;
    QPlainTextEdit *sampleEdit = nullptr;
    QPlainTextEdit *ansiSample = nullptr;
    QPlainTextEdit *macSample = nullptr;
    QPlainTextEdit *oemSample = nullptr;
    QPlainTextEdit *symbolSample = nullptr;
    QPlainTextEdit *russianSample = nullptr;
    QPlainTextEdit *defaultCharsetSample = nullptr;
    QLabel *ansiCaption = nullptr;
    QLabel *macCaption = nullptr;
    QLabel *oemCaption = nullptr;
    QLabel *symbolCaption = nullptr;
    QLabel *russianCaption = nullptr;
    QLabel *defaultCharsetCaption = nullptr;
    QGroupBox *optionsGroup = nullptr;
    QLabel *fontSizeCaption = nullptr;
    QScrollBar *fontSizeBar = nullptr;
    QLabel *fontSizeValue = nullptr;
    QLabel *cellSizeCaption = nullptr;
    QScrollBar *cellSizeBar = nullptr;
    QLabel *cellSizeValue = nullptr;
    QPushButton *installFontsButton = nullptr;
    QMenu *contextMenu = nullptr;
    QAction *showHideTableAction = nullptr;
    QAction *generateHtmlTableAction = nullptr;
    QAction *fontDetailsAction = nullptr;
    // Item001 ... Item224; characterCells[k - 1] is cell k.
    std::array<CharacterCell *, cells::kCellCount> characterCells{};

    // The sample boxes ansiSample to defaultCharsetSample in character-set order.
    std::array<QPlainTextEdit *, 6> charsetSampleBoxes() const;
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

    bool m_cellsArranged = false;
    // A stored scroll position waiting for the table's first arrangement.
    std::optional<int> m_pendingScrollPosition;
    QString m_currentFontName;
};

} // namespace gv::table
