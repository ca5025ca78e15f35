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

namespace gv {
class CharacterCell;
class DoubleClickLabel;
class DoubleClickMemo;
class ListBox;
class ScrollBox;
class ShapeFrame;
namespace links {
class ClickableLabel;
}
} // namespace gv

// The font name the cells take, copied from the font-name bar at every
// ApplySelectedFont.
extern QString CurrentFontName;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();

    void FormCreate();
    // Stores the window's state and ends the program; throws
    // gv::PlatformError when a write fails.
    void FormClose();

    void ApplySelectedFont();
    void ArrangeCells();

    // Handlers, named after their control and event.
    void ListBox1Click();
    void FavFontsClick();
    void ListBox1DblClick();
    void FavFontsDblClick();
    void FontsListDblClick();
    void FavFontsListDblClick();
    void Memo2Change();
    void Showhidetable1Click();
    void ScrollBar1Change();
    void ScrollBar2BakChange();
    void Button1Click();
    void Memo1DblClick();
    void GenerateHTMLtable1Click();
    void Image1Click();
    void StaticText3Click();
    void StaticText4Click();
    void StaticText5Click();
    void StaticText7Click();
    void StaticText8Click();
    void StaticText9Click();
    void StaticText11Click();

    // Controls, named as the window's design names them (objectName alike).
    QLabel *Label2 = nullptr;
    QLabel *Label11 = nullptr;
    gv::links::ClickableLabel *Image1 = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    gv::links::ClickableLabel *StaticText3 = nullptr;
    gv::links::ClickableLabel *StaticText4 = nullptr;
    gv::links::ClickableLabel *StaticText5 = nullptr;
    gv::links::ClickableLabel *StaticText7 = nullptr;
    gv::links::ClickableLabel *StaticText8 = nullptr;
    gv::links::ClickableLabel *StaticText9 = nullptr;
    gv::links::ClickableLabel *StaticText11 = nullptr;
    gv::DoubleClickMemo *Memo1 = nullptr;
    gv::ShapeFrame *Shape1 = nullptr;
    gv::ScrollBox *ScrollBox1 = nullptr;
    gv::DoubleClickLabel *FontsList = nullptr;
    gv::DoubleClickLabel *FavFontsList = nullptr;
    gv::ListBox *ListBox1 = nullptr;
    gv::ListBox *FavFonts = nullptr;
    QLabel *Label5 = nullptr;
    QPlainTextEdit *Memo2 = nullptr;
    QPlainTextEdit *Memo3 = nullptr;
    QPlainTextEdit *Memo4 = nullptr;
    QPlainTextEdit *Memo5 = nullptr;
    QPlainTextEdit *Memo6 = nullptr;
    QPlainTextEdit *Memo7 = nullptr;
    QPlainTextEdit *Memo8 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QLabel *StaticText1 = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *StaticText2 = nullptr;
    QScrollBar *ScrollBar2 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *Button1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Showhidetable1 = nullptr;
    QAction *GenerateHTMLtable1 = nullptr;
    // Item001 ... Item224; Items[k - 1] is cell k.
    std::array<gv::CharacterCell *, gv::cells::kCellCount> Items{};

    // The sample boxes Memo3 to Memo8 in character-set order.
    std::array<QPlainTextEdit *, 6> sampleBoxes() const;
    // True when the character table is shown (its own visibility, whether
    // or not the window is on the screen).
    bool tableShown() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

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
};
