// The preview window: its controls, creation and close, the progress area,
// the install-folder box, the hover highlight and the window switch.
#include "preview/Unit3.h"

#include "app/settings.h"
#include "app/windows.h"
#include "links/portal_links.h"
#include "platform/ini_file.h"
#include "platform/list_file.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "platform/shell.h"
#include "preview/install_folders.h"
#include "preview/paint_pacer.h"
#include "preview/panel_shapes.h"
#include "preview/progress_gauge.h"
#include "table/Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCompleter>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <climits>

using namespace gv::preview;

namespace {

const QString kPrevOptions = QStringLiteral("PrevOptions");
// The size the window opens with, 8 wider and 27 taller than kDesignedClient, so the anchors
// already have work at the first resize: Edit2 goes from 623 to 631 wide.
const QSize kDesignedSize(700, 625);
// The client area the controls' places were designed for; anchored controls
// keep their distances to its right and bottom edges.
const QSize kDesignedClient(692, 598);
// Must stay equal to the size Panel1 gets in buildUi, since the panel's anchors measure their
// distances from it.
const QSize kDesignedPanel(682, 452);
// The list's bottom edge lies at 8 + 161 = 169. Taking 35 off puts it at 134, just above the
// progress caption at 136, so the caption and the gauge below it are uncovered.
constexpr int kProgressAreaHeight = 35;

QFont boldFont(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// A floppy disk for the save button.
QIcon saveIcon()
{
    // drawRect with a one pixel pen covers one pixel more than its width and height, so the 13 x
    // 13 body fills pixels 1 to 14; fillRect draws no outline and covers exactly 2 x 3.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(0, 0, 96));
    p.setBrush(QColor(40, 70, 160));
    p.drawRect(1, 1, 13, 13);
    p.setBrush(QColor(230, 230, 230));
    p.drawRect(4, 1, 7, 5);
    p.fillRect(9, 2, 2, 3, QColor(40, 70, 160));
    p.setBrush(Qt::white);
    p.drawRect(3, 9, 9, 5);
    return QIcon(pixmap);
}

// QSpinBox keeps its lineEdit() protected, so the editor is found as a child instead. The result
// is null if there is none.
QLineEdit *innerLineEdit(QSpinBox *box) { return box->findChild<QLineEdit *>(); }

// The captions were measured in the design font; a wider substitute would
// run them into the next control, so the font is narrowed until they fit.
void condenseToFit(QWidget *w, const QString &text, int available)
{
    QFont f = w->font();
    // Tries 100, 95 and so on down to 70 percent and stops at the first width that fits. If none
    // does, the font stays at 70 and the caller has to deal with the rest, as buildPanel does by
    // limiting the label's width.
    for (int stretch = 100; stretch >= 70; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text) <= available)
            break;
    }
    w->setFont(f);
}

} // namespace

// Operations may nest, so they are counted: the pacer is switched on when the count leaves 0, and
// an inner operation only raises the count.
TPrev::RunningOperation::RunningOperation(TPrev *window) : m_window(window)
{
    if (m_window->m_running++ == 0)
        m_window->m_paintPacer->setActive(true);
}

// Only the outermost operation's end stops the pacer and carries out a close that closeEvent put
// off.
TPrev::RunningOperation::~RunningOperation()
{
    if (--m_window->m_running > 0)
        return;
    m_window->m_paintPacer->setActive(false);
    if (m_window->m_closeDeferred) {
        m_window->m_closeDeferred = false;
        // Queued, so the window does not close from inside this destructor. If another operation
        // is running when the call arrives, closeEvent defers it again.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    }
}

// The order matters. The font is set first because buildUi measures captions in it; the handlers
// are connected once the controls exist and hold their first values, so building them triggers
// nothing. Stored settings are not read here but in FormCreate.
TPrev::TPrev()
{
    setObjectName(QStringLiteral("Prev"));
    m_paintPacer = new gv::preview::PaintPacer(this);
    setWindowTitle(QStringLiteral("Preview Fonts"));
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    buildUi();
    connectHandlers();
    applyEnabledStates(StateChange::Creation);
}

TPrev::~TPrev() = default;

// Siblings created later lie on top of earlier ones, so the order of creation is part of the
// layout: PreviewFonts, at 336 to 558, must come after Panel1, which spans 112 to 564 and would
// otherwise hide it.
void TPrev::buildUi()
{
    resize(kDesignedClient);

    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(2, -2, 686, 68);
    Label4->setAutoFillBackground(true);
    QPalette band = Label4->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    Label4->setPalette(band);

    // The banner and the link group may be null, so each use of them here and in connectHandlers
    // is tested first.
    const gv::links::PortalControls portal = gv::links::buildPortalLinks(this, gv::links::PortalWindow::Preview);
    Label11 = portal.Label11;
    Image2 = portal.banner;
    GroupBox2 = portal.GroupBox2;
    if (Image2)
        Image2->setObjectName(QStringLiteral("Image2"));

    Label5 = new QLabel(QStringLiteral("Sample"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(boldFont(this));
    Label5->move(14, 93);
    Label5->adjustSize();

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(64, 87, 623, 21);

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(8, 112, 682, 452);
    buildPanel();

    PreviewFonts = new QTextEdit(this);
    PreviewFonts->setObjectName(QStringLiteral("PreviewFonts"));
    PreviewFonts->setGeometry(16, 336, 667, 222);
    PreviewFonts->setAcceptRichText(true);
    PreviewFonts->setTabChangesFocus(true);
    PreviewFonts->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PreviewFonts->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection stays highlighted while another control has the focus.
    QPalette keepSelection = PreviewFonts->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keepSelection.setColor(QPalette::Inactive, role, keepSelection.color(QPalette::Active, role));
    PreviewFonts->setPalette(keepSelection);

    Button3 = new QPushButton(QStringLiteral("Glyph Vane"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(9, 570, 72, 25);
    Button3->setFocusPolicy(Qt::ClickFocus);
    Button3->setAutoDefault(true);

    // The portal elements lie right of the designed width, above the rest;
    // where the two meet the link group covers the banner.
    if (Image2)
        Image2->raise();
    if (GroupBox2)
        GroupBox2->raise();

    // Needs all these controls to exist, so it follows buildPanel and the creation of
    // PreviewFonts. Controls with the ClickFocus policy, such as the check box, the spin boxes and
    // Button3, are not reached with Tab and are left out of the chain.
    setTabOrder(OKButton, ListFonts);
    setTabOrder(ListFonts, Button1);
    setTabOrder(Button1, Button4);
    setTabOrder(Button4, Button5);
    setTabOrder(Button5, Edit2);
    setTabOrder(Edit2, PreviewFonts);
    if (GroupBox2)
        setTabOrder(PreviewFonts, GroupBox2);

    // Filled while the window still has its designed client size and the controls their designed
    // places, so it must come before the resize to kDesignedSize below. A new control that should
    // follow the right or bottom edge has to be added here.
    m_windowAnchors = std::make_unique<AnchorSet>(kDesignedClient);
    m_windowAnchors->add(Label4, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);
    m_windowAnchors->add(Edit2, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);
    m_windowAnchors->add(Panel1, kAllSides);
    m_windowAnchors->add(PreviewFonts, kAllSides);
    m_windowAnchors->add(Button3, Anchors(Anchor::Left) | Anchor::Bottom);
    // Applied from eventFilter when Panel1 is resized, not from resizeEvent: the window's set
    // resizes the panel, and that in turn stretches RichEdit2.
    m_panelAnchors = std::make_unique<AnchorSet>(kDesignedPanel);
    m_panelAnchors->add(RichEdit2, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);

    // This also bounds the size FormCreate restores, as resize() does not go below the minimum.
    setMinimumSize(700, 400);
    resize(kDesignedSize);
    move(290, 202);
}

// Creates the controls as children of Panel1, so their places are relative to the panel. The popup
// menu belongs to the window instead.
void TPrev::buildPanel()
{
    const auto button = [this](QPushButton *&b, const char *name, const QString &caption, const QRect &r) {
        b = new QPushButton(caption, Panel1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        b->setAutoDefault(true);
    };
    const auto label = [this](QLabel *&l, const char *name, const QString &caption, QPoint at) {
        l = new QLabel(caption, Panel1);
        l->setObjectName(QLatin1String(name));
        // The bold font must be set before adjustSize, or the label would be sized for the
        // narrower normal weight.
        l->setFont(boldFont(this));
        l->move(at);
        l->adjustSize();
    };
    const auto spin = [this](QSpinBox *&s, const char *name, int value, const QRect &r) {
        s = new QSpinBox(Panel1);
        s->setObjectName(QLatin1String(name));
        s->setGeometry(r);
        // The whole int range, set before the value: QSpinBox starts with 0 to 99 and would clamp
        // a larger size. Since 0 and negative numbers are therefore possible, FormCreate passes
        // the value through effectivePointSize before using it as a font size.
        s->setRange(INT_MIN, INT_MAX);
        s->setSingleStep(1);
        s->setValue(value);
        s->setFocusPolicy(Qt::ClickFocus);
        // The arrows change the value; typing does not.
        if (QLineEdit *edit = innerLineEdit(s))
            edit->setReadOnly(true);
    };

    // Behind the size row, so that the row's controls lie on it.
    Shape1 = new RoundedShape(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(8, 178, 665, 34);

    GaugeInfo = new QLabel(QStringLiteral("Progress"), Panel1);
    GaugeInfo->setObjectName(QStringLiteral("GaugeInfo"));
    GaugeInfo->setGeometry(8, 136, 193, 13);
    GaugeInfo->setAlignment(Qt::AlignCenter);
    GaugeInfo->setFont(boldFont(this));

    Gauge1 = new ProgressGauge(Panel1);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setGeometry(8, 151, 193, 18);

    // Created after the progress area, so it covers the area's lower part.
    ListFonts = new QListWidget(Panel1);
    ListFonts->setObjectName(QStringLiteral("ListFonts"));
    ListFonts->setGeometry(8, 8, 193, 161);
    ListFonts->setUniformItemSizes(true);
    // Makes the list emit customContextMenuRequested, which connectHandlers uses to open
    // PopupMenu1.
    ListFonts->setContextMenuPolicy(Qt::CustomContextMenu);
    ListFonts->setSelectionMode(QAbstractItemView::SingleSelection);

    button(OKButton, "OKButton", QStringLiteral("Open Fonts"), QRect(207, 7, 96, 25));
    // The Enter key itself is handled in keyPressEvent.
    OKButton->setDefault(true);

    Virtual = new QCheckBox(QStringLiteral("Install Virtually"), Panel1);
    Virtual->setObjectName(QStringLiteral("Virtual"));
    Virtual->setGeometry(208, 35, 97, 17);
    Virtual->setFocusPolicy(Qt::ClickFocus);

    button(Button1, "Button1", QStringLiteral("Remove Fonts"), QRect(208, 55, 96, 25));
    button(Button4, "Button4", QStringLiteral("Install Fonts"), QRect(208, 93, 96, 25));
    button(Button5, "Button5", QStringLiteral("Uninstall Fonts"), QRect(208, 121, 96, 25));

    Edit3 = new QComboBox(Panel1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setGeometry(208, 148, 97, 21);
    Edit3->setEditable(true);
    // Pressing Enter in the box adds no entry; the history changes through
    // setInstallFolderHistory.
    Edit3->setInsertPolicy(QComboBox::NoInsert);
    Edit3->setFocusPolicy(Qt::ClickFocus);
    // The list drops down while the user types, and nothing is completed.
    auto *dropDown = new QCompleter(Edit3->model(), Edit3);
    dropDown->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    Edit3->setCompleter(dropDown);

    RichEdit2 = new QTextEdit(Panel1);
    RichEdit2->setObjectName(QStringLiteral("RichEdit2"));
    RichEdit2->setGeometry(312, 8, 361, 161);
    RichEdit2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit2->setFocusPolicy(Qt::ClickFocus);
    RichEdit2->setTabChangesFocus(true);

    BitBtn2 = new QPushButton(Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(16, 182, 26, 25);
    BitBtn2->setIcon(saveIcon());
    BitBtn2->setFocusPolicy(Qt::ClickFocus);
    BitBtn2->setToolTip(QString());

    label(Label1, "Label1", QStringLiteral("Font Name Size"), QPoint(50, 189));
    spin(SpinEdit1, "SpinEdit1", 10, QRect(143, 183, 57, 22));
    label(Label2, "Label2", QStringLiteral("Filename Size"), QPoint(210, 189));
    spin(SpinEdit2, "SpinEdit2", 10, QRect(292, 183, 57, 22));
    label(Label3, "Label3", QStringLiteral("Sample Text Size"), QPoint(359, 189));
    spin(SpinEdit3, "SpinEdit3", 20, QRect(462, 183, 57, 22));
    // Each caption may reach to 3 pixels before its spin box: "Font Name Size" starts at 50 and
    // its box at 143, which leaves 143 - 50 - 3 = 90. If even the narrowest font is wider, the
    // last step cuts the label off at that width so that it does not run under the box.
    for (const auto &[caption, box] : {std::pair{Label1, SpinEdit1}, {Label2, SpinEdit2}, {Label3, SpinEdit3}}) {
        const int room = box->x() - caption->x() - 3;
        condenseToFit(caption, caption->text(), room);
        caption->adjustSize();
        caption->resize(std::min(caption->width(), room), caption->height());
    }
    // The text has less room than the check box is wide: the indicator and the gap after it, whose
    // sizes depend on the desktop style, are taken off first.
    const int indicator = Virtual->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, Virtual) +
                          Virtual->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, Virtual);
    condenseToFit(Virtual, Virtual->text(), Virtual->width() - indicator - 2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The keys named in these captions are plain text, not shortcuts of the actions. Key presses
    // reach the commands through ListFontsKeyDown, so a changed key must be changed in both
    // places.
    N11 = PopupMenu1->addAction(QStringLiteral("Delete Font [Del]"));
    N11->setObjectName(QStringLiteral("N11"));
    Clear1 = PopupMenu1->addAction(QStringLiteral("Clear List (Ctrl+Del)"));
    Clear1->setObjectName(QStringLiteral("Clear1"));
    SaveFontsCtrlS1 = PopupMenu1->addAction(QStringLiteral("SaveFonts (Ctrl+S)"));
    SaveFontsCtrlS1->setObjectName(QStringLiteral("SaveFontsCtrlS1"));
}

void TPrev::connectHandlers()
{
    // Every trigger goes through an entry point that shows errors; the list's
    // commands wait while another operation of this window runs.
    const auto whenIdle = [this](void (TPrev::*handler)()) {
        // The test runs at the moment of the trigger, not when the connection is made, so a
        // command chosen during an operation is dropped rather than postponed.
        return [this, handler] {
            if (!operationRunning())
                (this->*handler)();
        };
    };
    connect(OKButton, &QPushButton::clicked, this, &TPrev::OKButtonClick);
    connect(Button1, &QPushButton::clicked, this, &TPrev::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TPrev::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TPrev::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TPrev::Button5Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TPrev::BitBtn2Click);
    connect(N11, &QAction::triggered, this, whenIdle(&TPrev::N11Click));
    connect(Clear1, &QAction::triggered, this, whenIdle(&TPrev::Clear1Click));
    connect(SaveFontsCtrlS1, &QAction::triggered, this, whenIdle(&TPrev::FormDblClick));
    // For a scrolling widget the position is relative to the viewport, so it is the viewport that
    // must map it to the screen.
    connect(ListFonts, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(ListFonts->viewport()->mapToGlobal(at)); });
    // This signal also comes from the arrow keys and from changes made by code, with row -1 when
    // no item is current, so ListFontsClick runs for more than mouse clicks.
    connect(ListFonts, &QListWidget::currentRowChanged, this, &TPrev::ListFontsClick);
    // From here on setValue in FormCreate runs these handlers too, but just when the stored value
    // differs from the one shown.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, &TPrev::SpinEdit1Change);
    connect(SpinEdit2, &QSpinBox::valueChanged, this, &TPrev::SpinEdit2Change);
    connect(SpinEdit3, &QSpinBox::valueChanged, this, &TPrev::SpinEdit3Change);

    using gv::links::ClickableLabel;
    if (Image2)
        connect(Image2, &ClickableLabel::clicked, this, &TPrev::Image2Click);
    if (GroupBox2) {
        // Handlers and names are paired by position, so the two lists must keep the same order and
        // length. A label that is not found stays unconnected.
        const std::array<void (TPrev::*)(), 7> handlers{
            &TPrev::StaticText3Click, &TPrev::StaticText4Click, &TPrev::StaticText5Click, &TPrev::StaticText7Click,
            &TPrev::StaticText8Click, &TPrev::StaticText9Click, &TPrev::StaticText11Click};
        const char *names[] = {"StaticText3", "StaticText4", "StaticText5", "StaticText7",
                               "StaticText8", "StaticText9", "StaticText11"};
        for (std::size_t i = 0; i < handlers.size(); ++i) {
            if (auto *text = GroupBox2->findChild<ClickableLabel *>(QLatin1String(names[i])))
                connect(text, &ClickableLabel::clicked, this, handlers[i]);
        }
    }

    // Events that signals do not carry: hover, the box's entering and
    // leaving, double-clicks and the font list's keys.
    setMouseTracking(true);
    // Without mouse tracking a widget gets move events only while a button is held, and the
    // setting is not passed on to children, so it is set widget by widget.
    const auto watch = [this](QWidget *w) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    };
    for (QWidget *w : std::initializer_list<QWidget *>{Shape1, Label1, Label2, Label3, SpinEdit1, SpinEdit2,
                                                       SpinEdit3, Panel1, Label5, OKButton, Virtual, Button1, Button4,
                                                       Button5, Button3, Edit2})
        watch(w);
    // The editor covers most of a spin box and receives the moves there, so watching the box alone
    // would lose the highlight's updates.
    for (QSpinBox *s : {SpinEdit1, SpinEdit2, SpinEdit3}) {
        if (QLineEdit *edit = innerLineEdit(s))
            watch(edit);
    }
    // In a scroll area the mouse events go to the viewport; key events go to the area itself,
    // which is why ListFonts gets its own filter below.
    for (QAbstractScrollArea *area : std::initializer_list<QAbstractScrollArea *>{ListFonts, RichEdit2, PreviewFonts})
        watch(area->viewport());
    ListFonts->installEventFilter(this);
    Edit3->lineEdit()->installEventFilter(this);
}

// Only observes: each case ends at the base class call, which lets the event continue. A key press
// therefore reaches ListFontsKeyDown first and then the list's own handling.
bool TPrev::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // The size row counts as one area: the shape, the captions lying on it, the spin boxes and
        // their editors all switch the highlight on, so it does not flicker as the pointer crosses
        // them.
        if (watched == Shape1 || watched == Label1 || watched == Label2 || watched == Label3 || watched == SpinEdit1 ||
            watched == SpinEdit2 || watched == SpinEdit3 || watched == innerLineEdit(SpinEdit1) ||
            watched == innerLineEdit(SpinEdit2) || watched == innerLineEdit(SpinEdit3)) {
            Shape1MouseMove();
        } else if (watched == Panel1) {
            // A move that a child passed on is not over the panel's bare face.
            const auto *move = static_cast<QMouseEvent *>(event);
            if (!Panel1->childAt(move->position().toPoint()))
                Panel1MouseMove();
        } else if (watched != Edit3->lineEdit() && watched != ListFonts) {
            Panel1MouseMove();
        }
        break;
    }
    case QEvent::FocusIn:
        if (watched == Edit3->lineEdit()) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // Opening the drop-down list or switching to another window takes the focus for a
            // while without the user leaving the box. If those counted, Edit3Exit would clear and
            // refill the list while it is dropped down.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Edit3Enter();
        }
        break;
    case QEvent::FocusOut:
        if (watched == Edit3->lineEdit()) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Edit3Exit();
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == Edit3->lineEdit())
            Edit33DblClick();
        break;
    case QEvent::KeyPress:
        if (watched == ListFonts) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (!operationRunning())
                ListFontsKeyDown(key->key(), key->modifiers());
        }
        break;
    case QEvent::Resize:
        // The panel already has its new size when this event arrives, so the anchors can work from
        // it.
        if (watched == Panel1)
            m_panelAnchors->apply(Panel1->size());
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TPrev::applyEnabledStates(StateChange when)
{
    // The position in this array is the column in the row from changesAt, so the two orders must
    // match; moving one entry here would enable or disable the wrong control. Keep leaves a
    // control as it is.
    const std::array<QWidget *, kControlCount> controls{OKButton, Virtual, Button1, Button4, Button5,
                                                         Button3,  BitBtn2, ListFonts, Edit3};
    const ChangeRow &row = changesAt(when);
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (row[i] != Change::Keep)
            controls[i]->setEnabled(row[i] == Change::On);
    }
}

// Fills the window in layers, later ones winning: the table window's sample text and position,
// then the stored section if Active is "Yes", and last a default for an empty sample. Without a
// table window or stored section, the values from buildUi stand.
void TPrev::FormCreate()
{
    QTextDocument *preview = PreviewFonts->document();
    preview->setDefaultFont(QFont(kPreviewFontFamily));

    setInstallFolderHistory(gv::loadListFile(gv::kFoldersFileName));

    if (Form1) {
        if (Form1->Memo2)
            Edit2->setText(Form1->Memo2->toPlainText());
        move(Form1->pos());
    }

    {
        const gv::IniFile ini(gv::kSettingsFileName);
        if (ini.readString(kPrevOptions, QStringLiteral("Active"), QString()) == gv::kYes) {
            Edit2->setText(ini.readString(kPrevOptions, QStringLiteral("SampleText"), QStringLiteral("Sample Text")));
            // Each read falls back to the present value, so a missing key changes nothing. With
            // the table window at (100, 80) and just Left=50 stored, the first move keeps (100,
            // 80) and the second gives (50, 80).
            move(x(), ini.readInteger(kPrevOptions, QStringLiteral("Top"), y()));
            move(ini.readInteger(kPrevOptions, QStringLiteral("Left"), x()), y());
            // A stored size below the minimum is raised by resize(): a Height of 300 becomes 400.
            resize(ini.readInteger(kPrevOptions, QStringLiteral("Width"), width()), height());
            resize(width(), ini.readInteger(kPrevOptions, QStringLiteral("Height"), height()));
            SpinEdit1->setValue(ini.readInteger(kPrevOptions, QStringLiteral("FontNameSize"), SpinEdit1->value()));
            SpinEdit2->setValue(ini.readInteger(kPrevOptions, QStringLiteral("FileNameSize"), SpinEdit2->value()));
            SpinEdit3->setValue(ini.readInteger(kPrevOptions, QStringLiteral("SampleTextSize"), SpinEdit3->value()));
        }
    }

    // Comes after the stored sizes are loaded, since it takes the font size from SpinEdit1. The
    // document's default font serves text without a size of its own, while setCurrentFont sets
    // what is used for text inserted next.
    QFont base = preview->defaultFont();
    base.setPointSize(effectivePointSize(SpinEdit1->value()));
    preview->setDefaultFont(base);
    PreviewFonts->setCurrentFont(base);
    QTextCursor whole(preview);
    QTextBlockFormat indent = whole.blockFormat();
    // Five points turned into pixels: at 96 dots per inch, 5 * 96 / 72 is about 6.7.
    indent.setTextIndent(5.0 * PreviewFonts->logicalDpiX() / 72.0);
    whole.select(QTextCursor::Document);
    // Merging over the whole document gives every paragraph the indent without replacing its
    // character formats.
    whole.mergeBlockFormat(indent);

    // A value of another type is shown like any registry error; the box stays empty.
    gv::reportErrors([this] {
        if (auto key = gv::RegistryKey::open(gv::kShellFoldersKey))
            Edit3->setEditText(key->readString(QStringLiteral("Fonts")));
        else
            Edit3->setEditText(QString());
    });
    Edit3->lineEdit()->home(false); // the folder's start shows, as in a box without focus

    // Stands last so that it also catches an empty text taken from the table window or from a
    // stored SampleText.
    if (Edit2->text().isEmpty())
        Edit2->setText(QStringLiteral("Sample Text"));
}

// The table window is closed first, so that this window's CurrentApp is written last and names the
// preview as the window to open next time. An error in any step leaves by exception before quit(),
// and closeEvent then keeps the window open.
void TPrev::FormClose()
{
    // This is the close that was waited for; a flag left set would make the next operation to end
    // queue another one.
    m_closeDeferred = false;
    if (Form1) {
        Form1->FormClose();
        Form1->hide();
    }
    {
        gv::IniFile ini(gv::kSettingsFileName);
        ini.writeString(kPrevOptions, QStringLiteral("Active"), gv::kYes);
        ini.writeString(kPrevOptions, QStringLiteral("SampleText"), Edit2->text());
        // The same measures that FormCreate hands back to move() and resize(): the position
        // includes the window frame, the size does not.
        ini.writeInteger(kPrevOptions, QStringLiteral("Top"), y());
        ini.writeInteger(kPrevOptions, QStringLiteral("Left"), x());
        ini.writeInteger(kPrevOptions, QStringLiteral("Width"), width());
        ini.writeInteger(kPrevOptions, QStringLiteral("Height"), height());
        ini.writeInteger(kPrevOptions, QStringLiteral("FontNameSize"), SpinEdit1->value());
        ini.writeInteger(kPrevOptions, QStringLiteral("FileNameSize"), SpinEdit2->value());
        ini.writeInteger(kPrevOptions, QStringLiteral("SampleTextSize"), SpinEdit3->value());
        ini.writeString(QStringLiteral("Global"), QStringLiteral("CurrentApp"), QStringLiteral("Prev"));
        ini.writeString(QStringLiteral("Global"), QStringLiteral("Installed"), gv::kYes);
    }
    gv::saveListFile(gv::kFoldersFileName, installFolderHistory());
    // Removing the opened fonts comes after the settings and the folder list are written, so a
    // failure here does not lose them.
    if (!m_openedFonts.isEmpty())
        Button1Click();
    QApplication::quit();
}

void TPrev::closeEvent(QCloseEvent *event)
{
    // A close asked for while an operation processes messages waits for its end.
    if (operationRunning()) {
        // Ignoring the event keeps the window open; the flag tells the last RunningOperation to
        // ask for the close again.
        m_closeDeferred = true;
        event->ignore();
        return;
    }
    if (!gv::reportErrors([this] { FormClose(); }))
        event->ignore();
}

void TPrev::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // There is no set until buildUi has placed the controls, so an earlier resize must leave them
    // alone.
    if (m_windowAnchors)
        m_windowAnchors->apply(size());
}

void TPrev::mouseMoveEvent(QMouseEvent *event)
{
    // Children pass moves they do not use up to the window; such a move lies over a child, and the
    // filter has already decided about the highlight.
    if (!childAt(event->position().toPoint()))
        Panel1MouseMove();
    QWidget::mouseMoveEvent(event);
}

void TPrev::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Only the bare background; double-clicks on controls reach here when they pass them on.
    if (!childAt(event->position().toPoint()) && !operationRunning())
        FormDblClick();
    QWidget::mouseDoubleClickEvent(event);
}

void TPrev::keyPressEvent(QKeyEvent *event)
{
    // Open Fonts is the default button: Enter that no control took runs it.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && OKButton->isEnabled() &&
        OKButton->isVisible()) {
        OKButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The thicker outline marks the size row under the pointer, and Panel1MouseMove sets it back. Both
// set a fixed width, so repeated moves add nothing.
void TPrev::Shape1MouseMove() { Shape1->setPenWidth(2); }

void TPrev::Panel1MouseMove() { Shape1->setPenWidth(1); }

void TPrev::setInstallFolderHistory(const QStringList &history)
{
    // The text must be saved around the refill: clear() empties the editor, and adding items to an
    // empty box selects the first. With "/a" typed and "/b", "/a" as history, the box would
    // otherwise end up showing "/b".
    const QString text = Edit3->currentText();
    Edit3->clear();
    Edit3->addItems(history);
    Edit3->setEditText(text);
}

// Returns the entries of the drop-down in their order; text being typed joins them through
// Edit3Exit.
QStringList TPrev::installFolderHistory() const
{
    QStringList history;
    for (int i = 0; i < Edit3->count(); ++i)
        history << Edit3->itemText(i);
    return history;
}

// The box is 97 pixels wide, too narrow for most paths, so its list is allowed to be wider.
void TPrev::Edit3Enter() { Edit3->view()->setMinimumWidth(250); }

void TPrev::Edit3Exit() { setInstallFolderHistory(rememberFolder(installFolderHistory(), Edit3->currentText())); }

void TPrev::Edit33DblClick()
{
    const QString folder = gv::shell::chooseFolder(this, QStringLiteral("Choose folder to install fonts"));
    if (folder.isEmpty())
        return;
    Edit3->setEditText(folder);
    // Recorded here directly, because setting the text by code does not move the focus and so
    // eventFilter would not see the box being left.
    Edit3Exit();
}

// Shortens the list by one pixel at a time and lets the window repaint in between, so the progress
// area slides into view. Input is processed too: the caller must hold a RunningOperation, or a
// close request would run FormClose in the middle of the loop.
void TPrev::uncoverProgressArea()
{
    for (int i = 0; i < kProgressAreaHeight; ++i) {
        ListFonts->resize(ListFonts->width(), ListFonts->height() - 1);
        processPendingMessages();
    }
}

// The exact reverse of uncoverProgressArea, and to be called once for each call of it. Both change
// the height relative to what it is, and no anchor corrects it, so an unpaired call leaves the
// list 35 pixels off.
void TPrev::coverProgressArea()
{
    for (int i = 0; i < kProgressAreaHeight; ++i) {
        ListFonts->resize(ListFonts->width(), ListFonts->height() + 1);
        processPendingMessages();
    }
}

// Handles user input as well as repainting, so other handlers of this window can run before it
// returns.
void TPrev::processPendingMessages() { QCoreApplication::processEvents(); }

void TPrev::Button3Click()
{
    // Must come first, as Form1 may still be null. The table window is shown before this one is
    // hidden, so one of the two stays visible. Hiding is not closing: FormClose does not run, and
    // the opened fonts and the settings stay as they are.
    gv::createForm1();
    Form1->show();
    Form1->raise();
    Form1->activateWindow();
    hide();
}

void TPrev::BitBtn2Click()
{
    gv::reportErrors([this] { m_saver.run(this, PreviewFonts); });
}

// The save dialog sets its default extension from the chosen type while it
// is open; outside it there is nothing left to do.
void TPrev::SaveDialog1TypeChange() {}

// This and the handlers below differ just in the link they name; connectHandlers binds them to
// their labels. The window argument tells openPortalLink that the click came from the preview.
void TPrev::Image2Click() { gv::links::openPortalLink(gv::links::PortalLink::Banner, gv::links::PortalWindow::Preview); }
void TPrev::StaticText3Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText3, gv::links::PortalWindow::Preview);
}
void TPrev::StaticText4Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText4, gv::links::PortalWindow::Preview);
}
void TPrev::StaticText5Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText5, gv::links::PortalWindow::Preview);
}
void TPrev::StaticText7Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText7, gv::links::PortalWindow::Preview);
}
void TPrev::StaticText8Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText8, gv::links::PortalWindow::Preview);
}
void TPrev::StaticText9Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText9, gv::links::PortalWindow::Preview);
}
void TPrev::StaticText11Click()
{
    gv::links::openPortalLink(gv::links::PortalLink::StaticText11, gv::links::PortalWindow::Preview);
}
