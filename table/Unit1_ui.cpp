// Building the character-table window's controls, in the order of its
// design, and connecting them to their handlers.
#include "table/Unit1.h"

#include "links/portal_links.h"
#include "table/cells.h"
#include "table/flat_scroll_bar_style.h"
#include "table/form_style.h"
#include "table/table_controls.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

using gv::form::designFont;
using gv::form::setTextColour;
using gv::links::PortalWindow;

namespace {

// Returns the widget with its own type, so a control can be created, named and stored in its
// member in one expression.
template <typename T>
T *named(T *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, const QRect &geometry, const QFont &font)
{
    auto *label = named(new QLabel(text, parent), name);
    label->setFont(font);
    // A geometry without a size gives only the position, and the label then fits its text. The
    // font is set first because the fitted size depends on it.
    if (geometry.size().isEmpty()) {
        label->move(geometry.topLeft());
        label->adjustSize();
    } else {
        label->setGeometry(geometry);
    }
    return label;
}

QPlainTextEdit *makeSampleBox(QWidget *parent, const char *name, int top)
{
    auto *box = named(new QPlainTextEdit(parent), name);
    // The callers place the boxes 32 pixels apart, which leaves one pixel between boxes 31 high.
    box->setGeometry(386, top, 293, 31);
    box->setReadOnly(true);
    // The boxes stay out of the Tab order, yet a click still lets the user select and copy text.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(designFont(20));
    // Without wrapping or scroll bars a box shows one line, and whatever doesn't fit is cut off at
    // its edge.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, QColor(218, 218, 218));
    box->setPalette(pal);
    return box;
}

QScrollBar *makeSizeBar(QWidget *parent, const char *name, int top, int maximum, int largeChange, int position)
{
    auto *bar = named(new QScrollBar(Qt::Horizontal, parent), name);
    bar->setGeometry(426, top, 219, 16);
    // The range comes before the position, since a scroll bar clamps its value to the range it has
    // at that moment, 0 to 99 by default.
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(largeChange);
    bar->setValue(position);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

} // namespace

void TForm1::buildUi()
{
    // Siblings created later are stacked on top, so this band is made first and the portal
    // controls below can lie over it.
    Label2 = named(new QLabel(this), "Label2");
    Label2->setGeometry(0, 0, 679, 68);
    // A child label paints no background of its own by default, and the band colour would not
    // show.
    Label2->setAutoFillBackground(true);
    QPalette band = Label2->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    Label2->setPalette(band);

    const gv::links::PortalControls portal = gv::links::buildPortalLinks(this, PortalWindow::CharacterTable);
    Label11 = portal.Label11;
    Image1 = portal.banner;
    GroupBox2 = portal.GroupBox2;
    // The numbers in the member names skip 6 and 10, so index and name drift apart: texts[3] is
    // StaticText7 and texts[6] is StaticText11. The handlers rely on this pairing.
    StaticText3 = portal.texts[0];
    StaticText4 = portal.texts[1];
    StaticText5 = portal.texts[2];
    StaticText7 = portal.texts[3];
    StaticText8 = portal.texts[4];
    StaticText9 = portal.texts[5];
    StaticText11 = portal.texts[6];

    Memo1 = named(new gv::DoubleClickMemo(this), "Memo1");
    Memo1->setGeometry(0, 69, 681, 25);
    QFont barFont = designFont(16, true);
    barFont.setStyleHint(QFont::SansSerif);
    Memo1->setFont(barFont);
    Memo1->setLineWrapMode(QTextEdit::NoWrap);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFocusPolicy(Qt::ClickFocus);
    Memo1->setTabChangesFocus(true);
    // Qt's default margin of 4 pixels on each side would take too much of a bar only 25 pixels
    // high.
    Memo1->document()->setDocumentMargin(1);
    // Centring is set as the document's default option, so it also holds for each name put in
    // later by setPlainText.
    QTextOption centred = Memo1->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    Memo1->document()->setDefaultTextOption(centred);
    QPalette bar = Memo1->palette();
    bar.setColor(QPalette::Base, QColor(0, 94, 0));
    bar.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(bar);

    Shape1 = named(new gv::ShapeFrame(this), "Shape1");
    // The frame reaches one pixel past ScrollBox1 on the right and at the bottom (330 against 329,
    // 555 against 554). Being created first it lies underneath, so only that edge shows beside the
    // table, and the whole frame once the table is hidden.
    Shape1->setGeometry(1, 99, 329, 456);

    ScrollBox1 = named(new gv::ScrollBox(this), "ScrollBox1");
    // This width of 328 is the outer width that ArrangeCells passes on to work out how many cells
    // fit in a row.
    ScrollBox1->setGeometry(1, 98, 328, 456);
    ScrollBox1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    ScrollBox1->verticalScrollBar()->setSingleStep(10);
    gv::installFlatScrollBarStyle(ScrollBox1->verticalScrollBar());
    // The cells inherit their one font from the table's content as they are
    // made, rather than each being handed it and laid out again.
    QFont cellFont = designFont(gv::form::kCellFontPixels);
    // Without merging Qt doesn't borrow a missing character from another font, so a cell shows
    // what the chosen font really contains. ApplySelectedFont and setCellPixelHeight copy the
    // cells' fonts and so carry this setting along.
    cellFont.setStyleStrategy(QFont::NoFontMerging);
    ScrollBox1->content()->setFont(cellFont);
    // Every entry of Items is set here, and later code uses the cells without testing for null.
    for (int k = 1; k <= gv::cells::kCellCount; ++k) {
        auto *cell = new gv::CharacterCell(ScrollBox1->content());
        cell->setObjectName(gv::cells::cellName(k));
        cell->setGeometry(gv::cells::formGeometry(k));
        cell->setReadOnly(k != 2); // the "!" cell takes typing
        Items[size_t(k - 1)] = cell;
    }
    // The extent is taken after all cells have their starting places, so that it covers them.
    ScrollBox1->updateExtent();

    FontsList = named(new gv::DoubleClickLabel(QStringLiteral("Fonts List"), this), "FontsList");
    // Labels size themselves to their text: the substituted design font is
    // wider than the one the sizes were taken with.
    FontsList->setFont(designFont(11, true));
    FontsList->move(338, 98);
    FontsList->adjustSize();
    FavFontsList = named(new gv::DoubleClickLabel(QStringLiteral("Fav. Fonts List"), this), "FavFontsList");
    FavFontsList->setFont(designFont(11, true));
    FavFontsList->move(515, 98);
    FavFontsList->adjustSize();

    // Both lists stay empty here; FormCreate fills them, the favourites only when stored settings
    // exist.
    ListBox1 = named(new gv::ListBox(this), "ListBox1");
    ListBox1->setGeometry(337, 112, 164, 152);
    FavFonts = named(new gv::ListBox(this), "FavFonts");
    FavFonts->setGeometry(514, 112, 164, 152);

    Label5 = makeLabel(this, "Label5", QStringLiteral("Sample"), QRect(342, 275, 0, 0), designFont(11, true));
    Memo2 = named(new QPlainTextEdit(this), "Memo2");
    Memo2->setGeometry(386, 268, 293, 23);
    // Tab moves on to the next control instead of being typed into the sample.
    Memo2->setTabChangesFocus(true);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo2->document()->setDocumentMargin(2);
    QPalette white = Memo2->palette();
    white.setColor(QPalette::Base, Qt::white);
    Memo2->setPalette(white);

    Memo3 = makeSampleBox(this, "Memo3", 296);
    Memo4 = makeSampleBox(this, "Memo4", 328);
    Memo5 = makeSampleBox(this, "Memo5", 360);
    Memo6 = makeSampleBox(this, "Memo6", 392);
    Memo7 = makeSampleBox(this, "Memo7", 424);
    Memo8 = makeSampleBox(this, "Memo8", 456);

    const QColor grey(88, 88, 88);
    // Each row holds the address of a member, so the loop can store the new label in it. The rows
    // follow Memo3 to Memo8, each top 17 pixels below that of its box (313 against 296), so moving
    // or reordering the boxes means changing this table too.
    const struct {
        QLabel **label;
        const char *name;
        const char *text;
        int top;
    } charsetLabels[] = {
        {&Label6, "Label6", "ANSI", 313}, {&Label7, "Label7", "Mac", 345},  {&Label8, "Label8", "OEM", 377},
        {&Label9, "Label9", "Symbol", 409}, {&Label10, "Label10", "Rus", 441}, {&Label1, "Label1", "Default", 473},
    };
    for (const auto &l : charsetLabels) {
        *l.label = makeLabel(this, l.name, QLatin1String(l.text), QRect(342, l.top, 0, 0), designFont(11, true));
        setTextColour(*l.label, grey);
    }

    // The caption sits in the frame's top line, as in the design.
    GroupBox1 = named(new gv::CaptionFrameGroupBox(QStringLiteral("Options"), this), "GroupBox1");
    GroupBox1->setGeometry(337, 490, 343, 64);
    // The controls inside the frame are children of the window, not of GroupBox1. Their
    // coordinates are therefore the window's, and they must be created after the box to lie above
    // it.
    StaticText1 = makeLabel(this, "StaticText1", QStringLiteral("Font Size"), QRect(353, 505, 68, 20),
                            designFont(13, true));
    // The starting 32 is repeated in Label3 below and as the default FormCreate reads for
    // FontSize; the 50 of ScrollBar2 is likewise repeated in Label4 and for CellSize. Each set has
    // to change together.
    ScrollBar1 = makeSizeBar(this, "ScrollBar1", 505, 250, 2, 32);
    // Before any arrangement or font-size change the number labels already
    // show the bars' positions.
    Label3 = makeLabel(this, "Label3", QStringLiteral("32"), QRect(647, 506, 28, 20), designFont(13, true));
    Label3->setAlignment(Qt::AlignRight | Qt::AlignTop);
    StaticText2 = makeLabel(this, "StaticText2", QStringLiteral("Cell Size"), QRect(353, 529, 65, 20),
                            designFont(13, true));
    ScrollBar2 = makeSizeBar(this, "ScrollBar2", 529, 295, 20, 50);
    Label4 = makeLabel(this, "Label4", QStringLiteral("50"), QRect(647, 531, 28, 20), designFont(13, true));
    Label4->setAlignment(Qt::AlignRight | Qt::AlignTop);

    Button1 = named(new QPushButton(QStringLiteral("Install Fonts"), this), "Button1");
    Button1->setGeometry(2, 560, 72, 25);

    // The menu belongs to the window and the actions to the menu, so none of them needs deleting.
    // contextMenuEvent opens it.
    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Showhidetable1 = named(PopupMenu1->addAction(QStringLiteral("Show/hide table")), "Showhidetable1");
    GenerateHTMLtable1 = named(PopupMenu1->addAction(QStringLiteral("Generate HTML table")), "GenerateHTMLtable1");

    // Each call places its second control directly after its first, so the calls have to run along
    // the chain from ListBox1 to Button1.
    setTabOrder(ListBox1, FavFonts);
    setTabOrder(FavFonts, Memo2);
    setTabOrder(Memo2, GroupBox2);
    setTabOrder(GroupBox2, Button1);
    ListBox1->setFocus();
}

void TForm1::connectHandlers()
{
    connect(ListBox1, &gv::ListBox::userSelected, this, &TForm1::ListBox1Click);
    connect(ListBox1, &gv::ListBox::doubleClickedAnywhere, this, &TForm1::ListBox1DblClick);
    connect(FavFonts, &gv::ListBox::userSelected, this, &TForm1::FavFontsClick);
    connect(FavFonts, &gv::ListBox::doubleClickedAnywhere, this, &TForm1::FavFontsDblClick);
    connect(FontsList, &gv::DoubleClickLabel::doubleClicked, this, &TForm1::FontsListDblClick);
    connect(FavFontsList, &gv::DoubleClickLabel::doubleClicked, this, &TForm1::FavFontsListDblClick);
    // textChanged also fires when the program sets the text, so FormCreate's own setPlainText
    // calls run ApplySelectedFont.
    connect(Memo2, &QPlainTextEdit::textChanged, this, &TForm1::Memo2Change);
    connect(Memo1, &gv::DoubleClickMemo::doubleClicked, this, &TForm1::Memo1DblClick);
    // valueChanged fires for changes made by code as well as by the user, but not when the value
    // set equals the current one. Restoring the starting position of a bar therefore runs no
    // handler.
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm1::ScrollBar2BakChange);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Showhidetable1, &QAction::triggered, this, &TForm1::Showhidetable1Click);
    connect(GenerateHTMLtable1, &QAction::triggered, this, &TForm1::GenerateHTMLtable1Click);

    using gv::links::ClickableLabel;
    // All these handlers share one signature, so a label connected to the wrong one would still
    // compile and open another label's link.
    connect(Image1, &ClickableLabel::clicked, this, &TForm1::Image1Click);
    connect(StaticText3, &ClickableLabel::clicked, this, &TForm1::StaticText3Click);
    connect(StaticText4, &ClickableLabel::clicked, this, &TForm1::StaticText4Click);
    connect(StaticText5, &ClickableLabel::clicked, this, &TForm1::StaticText5Click);
    connect(StaticText7, &ClickableLabel::clicked, this, &TForm1::StaticText7Click);
    connect(StaticText8, &ClickableLabel::clicked, this, &TForm1::StaticText8Click);
    connect(StaticText9, &ClickableLabel::clicked, this, &TForm1::StaticText9Click);
    connect(StaticText11, &ClickableLabel::clicked, this, &TForm1::StaticText11Click);
}

