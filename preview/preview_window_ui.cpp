// Building the preview window's controls, back to front (a control created
// later lies over the earlier ones it meets), and connecting them to their
// handlers.
#include "preview/preview_window.h"

#include "links/link_table.h"
#include "links/portal_links.h"
#include "platform/seams.h"
#include "preview/font_details_window.h"
#include "preview/install_folder_box.h"
#include "preview/panel_shapes.h"
#include "preview/preview_document.h"
#include "preview/progress_gauge.h"
#include "preview/size_row_frame.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <climits>

namespace gv::preview {
namespace {

// Applied at the end of buildUi, once everything has been placed for the client size below. It is
// 8 pixels wider and 27 taller than that size.
const QSize kDesignedSize(700, 625);
// The client area the controls' places were designed for; anchored controls
// keep their distances to its right and bottom edges.
const QSize kDesignedClient(692, 598);
// Must equal the size given to m_panel in buildUi, since m_panelAnchors takes it as the size the
// panel's controls were placed for.
const QSize kDesignedPanel(682, 452);

QFont boldFont(const QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// A floppy disk for the save button.
QIcon saveIcon()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it is cleared before drawing. The one-pixel pen
    // makes the body cover pixels 1 to 14, which leaves a transparent margin of one pixel on each
    // side.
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

// QSpinBox keeps its line edit accessor protected, so the edit is looked up as a child. The result
// can be null, and callers check it.
QLineEdit *innerLineEdit(QSpinBox *box) { return box->findChild<QLineEdit *>(); }

// The captions were measured in the design font; a wider substitute would
// run them into the next control, so the font is narrowed until they fit.
void condenseToFit(QWidget *w, const QString &text, int available)
{
    QFont f = w->font();
    // Tries 100, 95 and so on down to 70 percent, and keeps 70 if nothing fits. If the width
    // follows the stretch, a text 110 wide with 100 available needs 104.5 at 95 percent and 99 at
    // 90, so it stops at 90.
    for (int stretch = 100; stretch >= 70; stretch -= 5) {
        f.setStretch(stretch);
        if (QFontMetrics(f).horizontalAdvance(text) <= available)
            break;
    }
    w->setFont(f);
}

} // namespace

// Places the controls at the designed client size, records their anchors against that size and
// only then takes the starting size. m_openedFonts must exist beforehand, because buildPanel hands
// it to the font list as its model.
void PreviewWindow::buildUi()
{
    resize(kDesignedClient);

    m_titleBand = new QLabel(this);
    m_titleBand->setObjectName(QStringLiteral("titleBand"));
    m_titleBand->setGeometry(2, -2, 686, 68);
    // Without this a plain child label lets its parent show through, and the Window colour set
    // below would not be painted.
    m_titleBand->setAutoFillBackground(true);
    QPalette band = m_titleBand->palette();
    band.setColor(QPalette::Window, QColor(62, 0, 62));
    m_titleBand->setPalette(band);

    // The banner and the group may be null, so each later use of them is guarded.
    const links::PortalControls portal = links::buildPortalLinks(this, links::PortalWindow::Preview);
    m_portalHeader = portal.header;
    m_banner = portal.banner;
    m_portalGroup = portal.group;

    m_sampleCaption = new QLabel(QStringLiteral("Sample"), this);
    m_sampleCaption->setObjectName(QStringLiteral("sampleCaption"));
    m_sampleCaption->setFont(boldFont(this));
    m_sampleCaption->move(14, 93);
    m_sampleCaption->adjustSize();

    m_sampleEdit = new QLineEdit(this);
    m_sampleEdit->setObjectName(QStringLiteral("sampleEdit"));
    m_sampleEdit->setGeometry(64, 87, 623, 21);

    m_panel = new BevelPanel(this);
    m_panel->setObjectName(QStringLiteral("panel"));
    m_panel->setGeometry(8, 112, 682, 452);
    // Has to run before the tab order is set, which uses the panel's buttons and list. The preview
    // edit is the panel's sibling, not its child, and is created afterwards so that it lies on top
    // of the panel area it occupies.
    buildPanel();

    m_previewEdit = new QTextEdit(this);
    m_previewEdit->setObjectName(QStringLiteral("previewEdit"));
    // The edit is made the document's parent because setDocument does not take ownership.
    m_previewDocument = new PreviewDocument(m_previewEdit);
    m_previewEdit->setDocument(m_previewDocument);
    m_previewEdit->setGeometry(16, 336, 667, 222);
    m_previewEdit->setAcceptRichText(true);
    // Tab moves the focus on instead of inserting a tab character, which the tab order set below
    // relies on.
    m_previewEdit->setTabChangesFocus(true);
    // A permanent scroll bar keeps the text width constant, so lines do not wrap anew when the
    // preview grows past one page.
    m_previewEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_previewEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The selection stays highlighted while another control has the focus.
    QPalette keepSelection = m_previewEdit->palette();
    // Only the inactive colours are replaced, with copies of the active ones, so the highlight
    // still follows the palette in use.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        keepSelection.setColor(QPalette::Inactive, role, keepSelection.color(QPalette::Active, role));
    m_previewEdit->setPalette(keepSelection);

    m_showTableButton = new QPushButton(QStringLiteral("Glyph Vane"), this);
    m_showTableButton->setObjectName(QStringLiteral("showTableButton"));
    m_showTableButton->setGeometry(9, 570, 72, 25);
    m_showTableButton->setFocusPolicy(Qt::ClickFocus);
    m_showTableButton->setAutoDefault(true);

    // The portal elements lie right of the designed width, above the band.
    if (m_banner)
        m_banner->raise();
    if (m_portalGroup)
        m_portalGroup->raise();

    // Each call puts its second control right after its first, so the calls must stay in chain
    // order. Controls with click focus, such as the size boxes, are not reached by Tab and are
    // left out.
    setTabOrder(m_openFontsButton, m_fontList);
    setTabOrder(m_fontList, m_removeFontsButton);
    setTabOrder(m_removeFontsButton, m_installFontsButton);
    setTabOrder(m_installFontsButton, m_uninstallFontsButton);
    setTabOrder(m_uninstallFontsButton, m_sampleEdit);
    setTabOrder(m_sampleEdit, m_previewEdit);
    if (m_portalGroup)
        setTabOrder(m_previewEdit, m_portalGroup);

    // The reference size has to be the one the geometries above were written for. The panel ends 2
    // pixels from the right edge and 34 from the bottom of 692 by 598, so at 700 by 625 its size
    // of 682 by 452 becomes 690 by 479.
    m_windowAnchors = std::make_unique<AnchorSet>(kDesignedClient);
    m_windowAnchors->add(m_titleBand, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);
    m_windowAnchors->add(m_sampleEdit, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);
    m_windowAnchors->add(m_panel, kAllSides);
    m_windowAnchors->add(m_previewEdit, kAllSides);
    // Without a right or top anchor the button keeps its size and only moves down. Its top is 28
    // pixels above the designed bottom edge, which puts it at 597 in a window 625 high.
    m_windowAnchors->add(m_showTableButton, Anchors(Anchor::Left) | Anchor::Bottom);
    m_panelAnchors = std::make_unique<AnchorSet>(kDesignedPanel);
    // The pane's right edge, 312 + 361 = 673, stays 9 pixels from the panel's, so the pane widens
    // with the panel while the controls to its left stay put.
    m_panelAnchors->add(m_messagePane, Anchors(Anchor::Left) | Anchor::Top | Anchor::Right);

    // The preview edit absorbs all lost height: at 400 it is 222 - 198 = 24 pixels high, and at
    // 376 nothing of it would be left. A smaller minimum therefore needs a different layout.
    setMinimumSize(700, 400);
    resize(kDesignedSize);
    placePortal();
    move(290, 202);
}

// Creates the panel's controls in stacking order, so moving a block can change what covers what.
// The helpers take the member pointers by reference and assign them, which is why the members are
// usable right after each call.
void PreviewWindow::buildPanel()
{
    const auto button = [this](QPushButton *&b, const char *name, const QString &caption, const QRect &r) {
        b = new QPushButton(caption, m_panel);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(r);
        b->setAutoDefault(true);
    };
    const auto label = [this](QLabel *&l, const char *name, const QString &caption, QPoint at) {
        l = new QLabel(caption, m_panel);
        l->setObjectName(QLatin1String(name));
        l->setFont(boldFont(this));
        l->move(at);
        // Sized after the bold font is set, since the bold text is wider than the default one.
        l->adjustSize();
    };
    const auto spin = [this](QSpinBox *&s, const char *name, int value, const QRect &r) {
        s = new QSpinBox(m_panel);
        s->setObjectName(QLatin1String(name));
        s->setGeometry(r);
        // The box imposes no practical limit, so the size handlers can receive zero and negative
        // values. The range is set before the value because setValue clamps to it.
        s->setRange(INT_MIN, INT_MAX);
        s->setSingleStep(1);
        s->setValue(value);
        s->setFocusPolicy(Qt::ClickFocus);
        // The arrows change the value; typing does not.
        if (QLineEdit *edit = innerLineEdit(s))
            edit->setReadOnly(true);
    };

    // Behind the size row, so that the row's controls lie on it.
    m_sizeRowFrame = new SizeRowFrame(m_panel);
    m_sizeRowFrame->setObjectName(QStringLiteral("sizeRowFrame"));
    // The frame spans y 178 to 212 and so encloses the save button, at 182 to 207, and the size
    // boxes, at 183 to 205. Moving the row means moving the frame with it.
    m_sizeRowFrame->setGeometry(8, 178, 665, 34);

    m_progressCaption = new QLabel(QStringLiteral("Progress"), m_panel);
    m_progressCaption->setObjectName(QStringLiteral("progressCaption"));
    m_progressCaption->setGeometry(8, 136, 193, 13);
    m_progressCaption->setAlignment(Qt::AlignCenter);
    m_progressCaption->setFont(boldFont(this));

    m_progressGauge = new ProgressGauge(m_panel);
    m_progressGauge->setObjectName(QStringLiteral("progressGauge"));
    m_progressGauge->setGeometry(8, 151, 193, 18);

    // Created after the progress area, so it covers the area's lower part.
    m_fontList = new FontListView(m_panel);
    // The view shows m_openedFonts directly, so there is no second list of rows to keep in step
    // with it.
    m_fontList->setModel(m_openedFonts);
    m_fontList->setObjectName(QStringLiteral("fontList"));
    // The bottom edge, 8 + 161 = 169, is also that of the gauge, 151 + 18, and the left edge and
    // width match too. Changing one of these rectangles means changing the others, or parts of the
    // progress area would show beside the list.
    m_fontList->setGeometry(8, 8, 193, 161);
    m_fontList->setUniformItemSizes(true);
    // The customContextMenuRequested signal that opens the list menu is emitted only under this
    // policy.
    m_fontList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_fontList->setSelectionMode(QAbstractItemView::SingleSelection);

    button(m_openFontsButton, "openFontsButton", QStringLiteral("Open Fonts"), QRect(207, 7, 96, 25));
    m_openFontsButton->setDefault(true);

    m_installVirtuallyBox = new QCheckBox(QStringLiteral("Install Virtually"), m_panel);
    m_installVirtuallyBox->setObjectName(QStringLiteral("installVirtuallyBox"));
    m_installVirtuallyBox->setGeometry(208, 35, 97, 17);
    m_installVirtuallyBox->setFocusPolicy(Qt::ClickFocus);

    button(m_removeFontsButton, "removeFontsButton", QStringLiteral("Remove Fonts"), QRect(208, 55, 96, 25));
    button(m_installFontsButton, "installFontsButton", QStringLiteral("Install Fonts"), QRect(208, 93, 96, 25));
    button(m_uninstallFontsButton, "uninstallFontsButton", QStringLiteral("Uninstall Fonts"), QRect(208, 121, 96, 25));

    m_installFolderBox = new InstallFolderBox(m_panel);
    m_installFolderBox->setObjectName(QStringLiteral("installFolderBox"));
    m_installFolderBox->setGeometry(208, 148, 97, 21);

    m_messagePane = new QTextEdit(m_panel);
    m_messagePane->setObjectName(QStringLiteral("messagePane"));
    m_messagePane->setGeometry(312, 8, 361, 161);
    m_messagePane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_messagePane->setFocusPolicy(Qt::ClickFocus);
    m_messagePane->setTabChangesFocus(true);

    m_savePreviewButton = new QPushButton(m_panel);
    m_savePreviewButton->setObjectName(QStringLiteral("savePreviewButton"));
    m_savePreviewButton->setGeometry(16, 182, 26, 25);
    m_savePreviewButton->setIcon(saveIcon());
    m_savePreviewButton->setFocusPolicy(Qt::ClickFocus);
    m_savePreviewButton->setToolTip(QString());

    label(m_fontNameSizeCaption, "fontNameSizeCaption", QStringLiteral("Font Name Size"), QPoint(50, 189));
    spin(m_fontNameSizeBox, "fontNameSizeBox", 10, QRect(143, 183, 57, 22));
    label(m_fileNameSizeCaption, "fileNameSizeCaption", QStringLiteral("Filename Size"), QPoint(210, 189));
    spin(m_fileNameSizeBox, "fileNameSizeBox", 10, QRect(292, 183, 57, 22));
    label(m_sampleTextSizeCaption, "sampleTextSizeCaption", QStringLiteral("Sample Text Size"), QPoint(359, 189));
    spin(m_sampleTextSizeBox, "sampleTextSizeBox", 20, QRect(462, 183, 57, 22));
    for (const auto &[caption, box] : {std::pair{m_fontNameSizeCaption, m_fontNameSizeBox},
                                       {m_fileNameSizeCaption, m_fileNameSizeBox},
                                       {m_sampleTextSizeCaption, m_sampleTextSizeBox}}) {
        // Leaves a gap of 3 pixels before the box. For the font name caption that is 143 - 50 - 3
        // = 90 pixels.
        const int room = box->x() - caption->x() - 3;
        condenseToFit(caption, caption->text(), room);
        caption->adjustSize();
        // Even the narrowest stretch may be too wide, so the label is cut at the room it has and
        // cannot reach under its box.
        caption->resize(std::min(caption->width(), room), caption->height());
    }
    // The style decides how much of the check box the indicator and its spacing take. With 13 and
    // 6 pixels, for instance, the text would get 97 - 19 - 2 = 76.
    const int indicator =
        m_installVirtuallyBox->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_installVirtuallyBox) +
        m_installVirtuallyBox->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, m_installVirtuallyBox);
    condenseToFit(m_installVirtuallyBox, m_installVirtuallyBox->text(), m_installVirtuallyBox->width() - indicator - 2);

    m_listMenu = new QMenu(this);
    m_listMenu->setObjectName(QStringLiteral("listMenu"));
    // The keys named in the menu texts are only captions, as the actions have no shortcuts set.
    // The keys themselves are handled in onFontListKeyPressed, so a change there needs a matching
    // change here.
    m_deleteFontAction = m_listMenu->addAction(QStringLiteral("Delete Font [Del]"));
    m_deleteFontAction->setObjectName(QStringLiteral("deleteFontAction"));
    m_clearListAction = m_listMenu->addAction(QStringLiteral("Clear List (Ctrl+Del)"));
    m_clearListAction->setObjectName(QStringLiteral("clearListAction"));
    m_saveFontsAction = m_listMenu->addAction(QStringLiteral("SaveFonts (Ctrl+S)"));
    m_saveFontsAction->setObjectName(QStringLiteral("saveFontsAction"));
    m_fontDetailsAction = m_listMenu->addAction(QStringLiteral("Font Details..."));
    m_fontDetailsAction->setObjectName(QStringLiteral("fontDetailsAction"));
}

// Needs the controls, so it must run after buildUi. The starting values of the size boxes are set
// before the connections exist and therefore trigger no resizing.
void PreviewWindow::connectHandlers()
{
    // Every trigger goes through an entry point that shows errors. While an
    // operation runs the window still takes input, so a command that would
    // start another operation or switch windows is ignored until it ends.
    const auto unlessBusy = [this](void (PreviewWindow::*handler)()) {
        // The returned function tests for a running operation at each trigger, not when the
        // connection is made.
        return [this, handler] {
            if (!operationRunning())
                (this->*handler)();
        };
    };
    connect(m_openFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onOpenFontsClicked));
    connect(m_removeFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onRemoveFontsClicked));
    connect(m_showTableButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onShowTableClicked));
    connect(m_installFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onInstallFontsClicked));
    connect(m_uninstallFontsButton, &QPushButton::clicked, this, unlessBusy(&PreviewWindow::onUninstallFontsClicked));
    connect(m_savePreviewButton, &QPushButton::clicked, this, &PreviewWindow::onSavePreviewClicked);
    connect(m_deleteFontAction, &QAction::triggered, this, unlessBusy(&PreviewWindow::onDeleteFontTriggered));
    connect(m_clearListAction, &QAction::triggered, this, unlessBusy(&PreviewWindow::onClearListTriggered));
    connect(m_saveFontsAction, &QAction::triggered, this, unlessBusy(&PreviewWindow::onSaveFontsRequested));
    // An item view reports the position in its viewport's coordinates, so the viewport has to do
    // the mapping; using the list would shift the menu by the frame width.
    connect(m_fontList, &FontListView::customContextMenuRequested, this,
            [this](const QPoint &at) { m_listMenu->popup(m_fontList->viewport()->mapToGlobal(at)); });
    // This signal also follows row changes made by code, not just by the user, which is why
    // selectQuietly blocks the list's signals.
    connect(m_fontList, &FontListView::currentRowChanged, this, &PreviewWindow::onFontListClicked);
    const auto showCurrentFontDetails = [this] {
        const int row = m_fontList->currentRow();
        // The current row is -1 when nothing is selected, so both ends of the range are tested
        // before the entry is read.
        if (!operationRunning() && row >= 0 && row < openedFonts().size())
            reportErrors([&] { showOpenedFontDetails({openedFonts().at(row)}, m_sampleEdit->text()); });
    };
    connect(m_fontDetailsAction, &QAction::triggered, this, showCurrentFontDetails);
    // An entry's archive files go with it: the details window lets them go too.
    const auto forgetDetails = [this](qsizetype first, qsizetype last) {
        QStringList paths;
        // Both bounds are inclusive. An empty list gives last = -1 on a reset, so the loop does
        // not run and the list of paths stays empty.
        for (qsizetype k = first; k <= last && k < openedFonts().size(); ++k)
            paths << openedFonts().at(k).path;
        forgetRemovedFontDetails(paths);
    };
    // The "about to" signals are used because the paths must be read while the entries still
    // exist; after the removal they would be gone.
    connect(m_openedFonts, &OpenedFonts::modelAboutToBeReset, this,
            [this, forgetDetails] { forgetDetails(0, openedFonts().size() - 1); });
    connect(m_openedFonts, &OpenedFonts::rowsAboutToBeRemoved, this,
            [forgetDetails](const QModelIndex &, int first, int last) { forgetDetails(first, last); });
    connect(m_fontList, &FontListView::rowDoubleClicked, this, showCurrentFontDetails);
    connect(m_fontNameSizeBox, &QSpinBox::valueChanged, this, &PreviewWindow::onFontNameSizeChanged);
    connect(m_fileNameSizeBox, &QSpinBox::valueChanged, this, &PreviewWindow::onFileNameSizeChanged);
    connect(m_sampleTextSizeBox, &QSpinBox::valueChanged, this, &PreviewWindow::onSampleTextSizeChanged);

    using links::ClickableLabel;
    if (m_banner)
        connect(m_banner, &ClickableLabel::clicked, this, &PreviewWindow::onBannerClicked);
    if (m_portalGroup) {
        for (std::size_t i = 0; i < links::portalLinkTable().size(); ++i) {
            const links::PortalLinkEntry &entry = links::portalLinkTable()[i];
            // Links are matched to their labels by object name, and an entry without a label in
            // the group is skipped. The link is captured by value, so the handler does not depend
            // on the loop's reference.
            if (auto *text = m_portalGroup->findChild<ClickableLabel *>(QLatin1String(entry.objectName)))
                connect(text, &ClickableLabel::clicked, this, [this, link = entry.link] { onPortalLinkClicked(link); });
        }
    }

    // Events that signals do not carry: the pointer over the size row and
    // elsewhere, and the font list's keys.
    for (QWidget *w :
         std::initializer_list<QWidget *>{m_fontNameSizeCaption, m_fileNameSizeCaption, m_sampleTextSizeCaption,
                                          m_fontNameSizeBox, m_fileNameSizeBox, m_sampleTextSizeBox})
        m_sizeRowFrame->watchRowControl(w);
    // The pointer over a box's number is over the inner line edit, a separate widget that receives
    // the mouse events itself, so it is watched as well.
    for (QSpinBox *s : {m_fontNameSizeBox, m_fileNameSizeBox, m_sampleTextSizeBox}) {
        if (QLineEdit *edit = innerLineEdit(s))
            m_sizeRowFrame->watchRowControl(edit);
    }
    // For the list and the two text edits the viewport is watched, because scroll areas receive
    // mouse events there and not on the outer widget.
    for (QWidget *w : std::initializer_list<QWidget *>{
             this, m_panel, m_sampleCaption, m_openFontsButton, m_installVirtuallyBox, m_removeFontsButton,
             m_installFontsButton, m_uninstallFontsButton, m_showTableButton, m_sampleEdit, m_fontList->viewport(),
             m_messagePane->viewport(), m_previewEdit->viewport()})
        m_sizeRowFrame->watchOutsideControl(w);
    // The filter goes on the list itself and not on its viewport, since key events are delivered
    // to the widget that has the focus.
    m_fontList->installEventFilter(this);
    m_panel->installEventFilter(this);
}
} // namespace gv::preview
