#include "table/Unit1.h"

#include "app/settings.h"
#include "app/windows.h"
#include "links/portal_links.h"
#include "platform/font_table.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/seams.h"
#include "preview/Unit3.h"
#include "table/cell_layout.h"
#include "table/charset_samples.h"
#include "table/font_lists.h"
#include "table/font_table_page.h"
#include "table/table_controls.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <optional>

QString CurrentFontName;

namespace {

using gv::links::PortalLink;
using gv::links::PortalWindow;

const QString kSection = QStringLiteral("GlyphVane");
const QString kDefaultSample = QStringLiteral("Type Sample Text Here");
const QString kDesignFontName = QStringLiteral("MS Sans Serif");

// The stored outer size counts a frame of 9 by 28 pixels around the client
// area (688 x 614 around 679 x 586), whatever frame the window manager draws,
// so a stored size gives the same client area on every desktop.
constexpr int kFrameWidth = 9;
constexpr int kFrameHeight = 28;
constexpr int kClientWidth = 679;
constexpr int kClientHeight = 586;
constexpr int kCellFontPixels = 43; // 32 points at 96 pixels per inch

QFont designFont(int pixels, bool bold = false)
{
    QFont font(kDesignFontName);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void setTextColour(QWidget *w, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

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
    box->setGeometry(386, top, 293, 31);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFont(designFont(20));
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
    bar->setRange(0, maximum);
    bar->setSingleStep(1);
    bar->setPageStep(largeChange);
    bar->setValue(position);
    bar->setFocusPolicy(Qt::NoFocus);
    return bar;
}

QString plainText(const QPlainTextEdit *box) { return box->toPlainText(); }

} // namespace

TForm1::TForm1()
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Quillmere Glyph Vane (V2)"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(designFont(11));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    buildUi();
    connectHandlers();
}

void TForm1::buildUi()
{
    Label2 = named(new QLabel(this), "Label2");
    Label2->setGeometry(0, 0, 679, 68);
    Label2->setAutoFillBackground(true);
    QPalette band = Label2->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    Label2->setPalette(band);

    const gv::links::PortalControls portal = gv::links::buildPortalLinks(this, PortalWindow::CharacterTable);
    Label11 = portal.Label11;
    Image1 = portal.banner;
    GroupBox2 = portal.GroupBox2;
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
    Memo1->document()->setDocumentMargin(1);
    QTextOption centred = Memo1->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    Memo1->document()->setDefaultTextOption(centred);
    QPalette bar = Memo1->palette();
    bar.setColor(QPalette::Base, QColor(0, 94, 0));
    bar.setColor(QPalette::Text, Qt::white);
    Memo1->setPalette(bar);

    Shape1 = named(new gv::ShapeFrame(this), "Shape1");
    Shape1->setGeometry(1, 99, 329, 456);

    ScrollBox1 = named(new gv::ScrollBox(this), "ScrollBox1");
    ScrollBox1->setGeometry(1, 98, 328, 456);
    ScrollBox1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    ScrollBox1->verticalScrollBar()->setSingleStep(10);
    for (int k = 1; k <= gv::cells::kCellCount; ++k) {
        auto *cell = new gv::CharacterCell(ScrollBox1->content());
        cell->setObjectName(gv::cells::cellName(k));
        cell->setGeometry(gv::cells::formGeometry(k));
        QFont font = designFont(kCellFontPixels);
        font.setStyleStrategy(QFont::NoFontMerging);
        cell->setFont(font);
        cell->setReadOnly(k != 2); // the "!" cell takes typing
        Items[size_t(k - 1)] = cell;
    }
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

    ListBox1 = named(new gv::ListBox(this), "ListBox1");
    ListBox1->setGeometry(337, 112, 164, 152);
    FavFonts = named(new gv::ListBox(this), "FavFonts");
    FavFonts->setGeometry(514, 112, 164, 152);

    Label5 = makeLabel(this, "Label5", QStringLiteral("Sample"), QRect(342, 275, 0, 0), designFont(11, true));
    Memo2 = named(new QPlainTextEdit(this), "Memo2");
    Memo2->setGeometry(386, 268, 293, 23);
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

    GroupBox1 = named(new QGroupBox(QStringLiteral("Options"), this), "GroupBox1");
    GroupBox1->setGeometry(337, 490, 343, 64);
    StaticText1 = makeLabel(this, "StaticText1", QStringLiteral("Font Size"), QRect(353, 505, 68, 20),
                            designFont(13, true));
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

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    Showhidetable1 = named(PopupMenu1->addAction(QStringLiteral("Show/hide table")), "Showhidetable1");
    GenerateHTMLtable1 = named(PopupMenu1->addAction(QStringLiteral("Generate HTML table")), "GenerateHTMLtable1");

    // The portal elements lie to the right of the design area; the window
    // stacks them above the band so a wide window shows them.
    GroupBox2->raise();
    Image1->raise();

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
    connect(Memo2, &QPlainTextEdit::textChanged, this, &TForm1::Memo2Change);
    connect(Memo1, &gv::DoubleClickMemo::doubleClicked, this, &TForm1::Memo1DblClick);
    connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm1::ScrollBar1Change);
    connect(ScrollBar2, &QScrollBar::valueChanged, this, &TForm1::ScrollBar2BakChange);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Showhidetable1, &QAction::triggered, this, &TForm1::Showhidetable1Click);
    connect(GenerateHTMLtable1, &QAction::triggered, this, &TForm1::GenerateHTMLtable1Click);

    using gv::links::ClickableLabel;
    connect(Image1, &ClickableLabel::clicked, this, &TForm1::Image1Click);
    connect(StaticText3, &ClickableLabel::clicked, this, &TForm1::StaticText3Click);
    connect(StaticText4, &ClickableLabel::clicked, this, &TForm1::StaticText4Click);
    connect(StaticText5, &ClickableLabel::clicked, this, &TForm1::StaticText5Click);
    connect(StaticText7, &ClickableLabel::clicked, this, &TForm1::StaticText7Click);
    connect(StaticText8, &ClickableLabel::clicked, this, &TForm1::StaticText8Click);
    connect(StaticText9, &ClickableLabel::clicked, this, &TForm1::StaticText9Click);
    connect(StaticText11, &ClickableLabel::clicked, this, &TForm1::StaticText11Click);
}

std::array<QPlainTextEdit *, 6> TForm1::sampleBoxes() const { return {Memo3, Memo4, Memo5, Memo6, Memo7, Memo8}; }

bool TForm1::tableShown() const { return !ScrollBox1->isHidden(); }

void TForm1::setTableShown(bool shown) { ScrollBox1->setVisible(shown); }

// ---------------------------------------------------------------- lifecycle

void TForm1::FormCreate()
{
    const gv::IniFile ini(gv::kSettingsFileName);
    fillFontList();
    Memo1->clear();
    std::optional<int> storedScrollPosition;
    if (ini.readString(QStringLiteral("Global"), QStringLiteral("Installed"), QString()) != gv::kYes) {
        Memo2->setPlainText(kDefaultSample);
    } else {
        const int width = ini.readInteger(kSection, QStringLiteral("Width"), 688);
        const int height = ini.readInteger(kSection, QStringLiteral("Height"), 614);
        setFixedSize(qMax(1, width - kFrameWidth), qMax(1, height - kFrameHeight));
        const int left = ini.readInteger(kSection, QStringLiteral("Left"), 0);
        const int top = ini.readInteger(kSection, QStringLiteral("Top"), 0);
        move(left, top);
        Memo1->setPlainText(ini.readString(kSection, QStringLiteral("ActiveFont"), QString()));
        ListBox1->setItemIndex(ini.readInteger(kSection, QStringLiteral("FontsPoz"), 0));
        Memo2->setPlainText(ini.readString(kSection, QStringLiteral("Sample"), kDefaultSample));
        ScrollBar1->setValue(ini.readInteger(kSection, QStringLiteral("FontSize"), 32));
        ScrollBar2->setValue(ini.readInteger(kSection, QStringLiteral("CellSize"), 50));
        // Applied after the creation's own arrangement below, so the
        // position survives a restart.
        storedScrollPosition = ini.readInteger(kSection, QStringLiteral("ScrollerPoz"), 0);
        FavFonts->setEntries(gv::loadListFile(gv::kFavouritesFileName));
        FavFonts->setItemIndex(ini.readInteger(kSection, QStringLiteral("FavFontsPoz"), 0));
        if (ini.readString(kSection, QStringLiteral("ShowTable"), QString()) != gv::kYes)
            setTableShown(false);
    }
    fillCells();
    if (ListBox1->itemIndex() < 0)
        ListBox1->setItemIndex(0);
    if (tableShown())
        ArrangeCells();
    if (storedScrollPosition) {
        if (m_cellsArranged)
            ScrollBox1->setVerticalPosition(*storedScrollPosition);
        else
            m_pendingScrollPosition = storedScrollPosition;
    }
    ApplySelectedFont();
    if (plainText(Memo2).isEmpty())
        Memo2->setPlainText(kDefaultSample);
}

void TForm1::FormClose()
{
    gv::IniFile ini(gv::kSettingsFileName);
    ini.writeString(QStringLiteral("Global"), QStringLiteral("CurrentApp"), QStringLiteral("GlyphVane"));
    ini.writeString(QStringLiteral("Global"), QStringLiteral("Installed"), gv::kYes);
    const auto writeNumber = [&](const char *key, int value) {
        ini.writeString(kSection, QLatin1String(key), QString::number(value));
    };
    const QRect outer(pos(), size() + QSize(kFrameWidth, kFrameHeight));
    writeNumber("Width", outer.width());
    writeNumber("Height", outer.height());
    writeNumber("Left", outer.left());
    writeNumber("Top", outer.top());
    ini.writeString(kSection, QStringLiteral("ActiveFont"), Memo1->toPlainText());
    writeNumber("FontsPoz", ListBox1->itemIndex());
    writeNumber("FavFontsPoz", FavFonts->itemIndex());
    ini.writeString(kSection, QStringLiteral("Sample"), plainText(Memo2));
    writeNumber("FontSize", ScrollBar1->value());
    writeNumber("CellSize", ScrollBar2->value());
    // A table never arranged since start-up still holds the stored position.
    writeNumber("ScrollerPoz", m_pendingScrollPosition ? qMax(0, *m_pendingScrollPosition) : ScrollBox1->verticalPosition());
    gv::saveListFile(gv::kFavouritesFileName, FavFonts->entries());
    ini.writeString(kSection, QStringLiteral("ShowTable"), tableShown() ? gv::kYes : QStringLiteral("No"));
    QApplication::quit();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (gv::reportErrors([this] { FormClose(); }))
        event->accept();
    else
        event->ignore();
}

void TForm1::contextMenuEvent(QContextMenuEvent *event) { PopupMenu1->popup(event->globalPos()); }

void TForm1::fillFontList() { ListBox1->setEntries(gv::withoutDefaultEntry(gv::fonts::installedFamilies())); }

void TForm1::fillCells()
{
    for (int k = 1; k <= gv::cells::kCellCount; ++k) {
        gv::CharacterCell *cell = Items[size_t(k - 1)];
        cell->setText(gv::cells::cellText(k));
        cell->setToolTip(gv::cells::cellHint(k));
    }
}

// ------------------------------------------------------- fonts and samples

void TForm1::ApplySelectedFont()
{
    CurrentFontName = Memo1->toPlainText();
    const auto samples = gv::charsetSamples(plainText(Memo2));
    const auto boxes = sampleBoxes();
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->setPlainText(samples[i]);
    const QString name = Memo1->toPlainText();
    // An empty name leaves a font's name as it is.
    if (!name.isEmpty()) {
        for (QPlainTextEdit *box : boxes) {
            QFont font = box->font();
            font.setFamily(name);
            box->setFont(font);
        }
    }
    if (tableShown() && !CurrentFontName.isEmpty()) {
        // The cells share one font; setting the name a cell already has
        // would change nothing.
        QFont font = Items[0]->font();
        font.setFamily(CurrentFontName);
        for (gv::CharacterCell *cell : Items)
            if (cell->font().family() != CurrentFontName)
                cell->setFont(font);
    }
}

void TForm1::ListBox1Click()
{
    if (QListWidgetItem *item = ListBox1->item(ListBox1->itemIndex()))
        Memo1->setPlainText(item->text());
    setTextColour(FontsList, Qt::white);
    setTextColour(FavFontsList, Qt::black);
    ApplySelectedFont();
}

void TForm1::FavFontsClick()
{
    if (QListWidgetItem *item = FavFonts->item(FavFonts->itemIndex()))
        Memo1->setPlainText(item->text());
    setTextColour(FontsList, Qt::black);
    setTextColour(FavFontsList, Qt::white);
    ApplySelectedFont();
}

void TForm1::ListBox1DblClick()
{
    const int selected = ListBox1->itemIndex();
    if (selected < 0)
        return;
    const QString name = ListBox1->item(selected)->text();
    if (gv::indexOfIgnoringCase(FavFonts->entries(), name) < 0)
        FavFonts->addItem(name);
}

void TForm1::FavFontsDblClick()
{
    const int selected = FavFonts->itemIndex();
    if (selected < 0)
        return;
    const int first = gv::indexOfIgnoringCase(FavFonts->entries(), FavFonts->item(selected)->text());
    delete FavFonts->takeItem(first);
    if (first == selected)
        FavFonts->setItemIndex(-1);
}

void TForm1::FontsListDblClick() { fillFontList(); }

void TForm1::FavFontsListDblClick()
{
    const int selected = FavFonts->itemIndex();
    FavFonts->setEntries(gv::sortedIgnoringCase(FavFonts->entries()));
    FavFonts->setItemIndex(selected);
}

void TForm1::Memo2Change() { ApplySelectedFont(); }

void TForm1::Showhidetable1Click()
{
    setTableShown(!tableShown());
    // A table hidden since start-up has never been arranged; it is now,
    // rather than showing the form's overlapping cells.
    if (tableShown() && !m_cellsArranged)
        ArrangeCells();
    ApplySelectedFont();
}

// ------------------------------------------------------ cell size and font

void TForm1::ArrangeCells()
{
    QCoreApplication::processEvents();
    const int position = ScrollBox1->verticalPosition();
    ScrollBox1->setVerticalPosition(0);
    ScrollBox1->horizontalScrollBar()->setValue(0);
    const int cellSize = ScrollBar2->value();
    const std::vector<QRect> places = gv::cells::arrangeCells(ScrollBox1->width(), Items[0]->width(), cellSize);
    Items[0]->resize(cellSize, cellSize);
    for (size_t i = 1; i < places.size(); ++i)
        Items[i]->setGeometry(places[i]);
    Label3->setText(QString::number(ScrollBar1->value()));
    Label4->setText(QString::number(cellSize));
    ScrollBox1->updateExtent();
    ScrollBox1->setVerticalPosition(position);
    m_cellsArranged = true;
    if (m_pendingScrollPosition) {
        ScrollBox1->setVerticalPosition(*m_pendingScrollPosition);
        m_pendingScrollPosition.reset();
    }
}

void TForm1::ScrollBar2BakChange() { ArrangeCells(); }

void TForm1::setCellPixelHeight(int pixels)
{
    // Qt refuses a font of 0 pixels; 1 pixel draws nothing readable either.
    const int applied = qMax(1, pixels);
    for (gv::CharacterCell *cell : Items) {
        QFont font = cell->font();
        font.setPixelSize(applied);
        cell->setFont(font);
    }
}

void TForm1::ScrollBar1Change()
{
    setCellPixelHeight(gv::cells::pointsToPixels(ScrollBar1->value(), logicalDpiY()));
    Label3->setText(QString::number(ScrollBar1->value()));
}

// ---------------------------------------------------------------- commands

void TForm1::Button1Click()
{
    hide();
    gv::createPrev();
    Prev->show();
    Prev->raise();
    Prev->activateWindow();
}

void TForm1::Memo1DblClick()
{
    // Before the preview window exists there is nothing to show: create it,
    // as "Install Fonts" would.
    gv::createPrev();
    Prev->show();
    Prev->raise();
    Prev->activateWindow();
}

void TForm1::GenerateHTMLtable1Click()
{
    gv::reportErrors([this] { gv::writeAndOpenFontTable(Memo1->toPlainText()); });
}

void TForm1::Image1Click() { gv::links::openPortalLink(PortalLink::Banner, PortalWindow::CharacterTable); }
void TForm1::StaticText3Click() { gv::links::openPortalLink(PortalLink::StaticText3, PortalWindow::CharacterTable); }
void TForm1::StaticText4Click() { gv::links::openPortalLink(PortalLink::StaticText4, PortalWindow::CharacterTable); }
void TForm1::StaticText5Click() { gv::links::openPortalLink(PortalLink::StaticText5, PortalWindow::CharacterTable); }
void TForm1::StaticText7Click() { gv::links::openPortalLink(PortalLink::StaticText7, PortalWindow::CharacterTable); }
void TForm1::StaticText8Click() { gv::links::openPortalLink(PortalLink::StaticText8, PortalWindow::CharacterTable); }
void TForm1::StaticText9Click() { gv::links::openPortalLink(PortalLink::StaticText9, PortalWindow::CharacterTable); }
void TForm1::StaticText11Click() { gv::links::openPortalLink(PortalLink::StaticText11, PortalWindow::CharacterTable); }
