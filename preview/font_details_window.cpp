/*
 * Shows the details of font files in one shared window: a text of facts, sample pictures, and
 * sliders and check boxes that redraw one more sample. The functions at the end create the window
 * on first use and hand it the files; showFile then resets the state and starts a read on a worker
 * thread, which queues faces back to the window's thread in batches. m_stop and m_generation tie
 * results to the file they were read for, so stopReading must come before any change of file.
 * m_lines mirrors the text shown, because copying and link clicks look things up in it.
 */
#include "preview/font_details_window.h"

#include "platform/seams.h"
#include "platform/shell.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <functional>
#include <utility>

namespace gv::preview {
namespace {

using fonts::details::drawSample;
using fonts::details::FaceDetails;
using fonts::details::FileDetails;

constexpr int kSamplePixels = 28;
// A collection or variable font may hold hundreds of faces and instances.
constexpr int kMaxSamples = 100;
// Slider steps per axis unit, so fractional axes (slnt, opsz) move smoothly.
constexpr int kSliderScale = 10;
// A font may have a thousand axes: they scroll in this much height.
constexpr int kAxesAreaHeight = 130;
// A font with many features gets a scrolled box, not a window of check boxes.
constexpr int kFeatureBoxesHeight = 100;
// A feature's own name may be as long as a name record.
constexpr int kFeatureCaptionLimit = 48;
constexpr int kTitleLimit = 120;

// Becomes null by itself when the window is deleted, so the next request makes a new one.
QPointer<FontDetailsWindow> theWindow;

QString defaultSample() { return QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"); }

// Goes through shownValue to get the same cut and ellipsis as the details text, including the care
// for surrogate pairs.
QString shortened(const QString &text, int limit) { return shownValue(DetailLine{QString(), text, QString(), limit}); }

// Copies what is selected with each shortened value made whole again.
class DetailsBrowser : public QTextBrowser {
public:
    // makeWhole runs at the time of copying, so it works on the lines shown then, not on those
    // present when the browser was made.
    DetailsBrowser(QWidget *parent, std::function<QString(const QString &)> makeWhole)
        : QTextBrowser(parent), m_makeWhole(std::move(makeWhole))
    {
    }

protected:
    // Puts plain text alone on the clipboard, without the HTML the base class would add, since
    // that would still hold the shortened values. The caller takes ownership of the returned
    // object.
    QMimeData *createMimeDataFromSelection() const override
    {
        auto *copied = new QMimeData;
        copied->setText(m_makeWhole(textCursor().selection().toPlainText()));
        return copied;
    }

private:
    std::function<QString(const QString &)> m_makeWhole;
};

// A picture label inside a frameless scroller, so a long sample never widens the window.
QScrollArea *scrolledSample(QLabel *label, QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setFrameShape(QFrame::NoFrame);
    // No vertical bar is needed, as fitScrollerToSample makes the area as high as the picture.
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(label);
    scroller->setWidgetResizable(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return scroller;
}

// A frameless area that scrolls up and down only, for rows that may outgrow the window.
QScrollArea *verticalScroller(const QString &objectName, QWidget *parent)
{
    auto *scroller = new QScrollArea(parent);
    scroller->setObjectName(objectName);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroller;
}

// Room for the horizontal bar is always added, so the bar does not cover the sample when it
// appears. A pixmap 56 pixels high at a pixel ratio of 2 counts as 28; rounding up keeps the last
// row at uneven ratios. Without a pixmap the label's own size hint is used.
void fitScrollerToSample(QScrollArea *scroller, const QLabel *label)
{
    const int height = label->pixmap().isNull() ? label->sizeHint().height()
                                                : int(std::ceil(label->pixmap().deviceIndependentSize().height()));
    scroller->setFixedHeight(height + scroller->horizontalScrollBar()->sizeHint().height());
}

} // namespace

FontDetailsWindow::FontDetailsWindow() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("fontDetailsWindow"));
    // This window left open does not keep the application running once the other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // One thread runs the jobs in the order they were started: a new file's read begins only after
    // the stopped one has returned.
    m_worker.setMaxThreadCount(1);
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 760, 720);
    // At most 760 by 720, and less on a small screen: 768 available rows give 768 * 9 / 10 = 691.
    resize(std::min(760, screen.width()), std::min(720, screen.height() * 9 / 10));

    auto *layout = new QVBoxLayout(this);
    fileChooser = new QComboBox(this);
    fileChooser->setObjectName(QStringLiteral("fileChooser"));
    layout->addWidget(fileChooser);

    detailsView = new DetailsBrowser(this, [this](const QString &copied) { return wholeText(copied, m_lines); });
    detailsView->setObjectName(QStringLiteral("detailsView"));
    // The browser must not follow links itself; clicks arrive as anchorClicked, and
    // onAnchorClicked decides what opens.
    detailsView->setOpenLinks(false);
    detailsView->setOpenExternalLinks(false);
    detailsView->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    layout->addWidget(detailsView, 3);

    languagesButton = new QPushButton(QStringLiteral("Show Languages"), this);
    languagesButton->setObjectName(QStringLiteral("languagesButton"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(languagesButton);
    buttons->addStretch();
    layout->addLayout(buttons);

    sampleOffer = new QWidget(this);
    sampleOffer->setObjectName(QStringLiteral("sampleOffer"));
    auto *offerRow = new QHBoxLayout(sampleOffer);
    offerRow->setContentsMargins(0, 0, 0, 0);
    auto *offerText = new QLabel(QStringLiteral("The sample text has no character of this font."), sampleOffer);
    ownSampleButton = new QPushButton(QStringLiteral("Use the Font's Own Sample"), sampleOffer);
    ownSampleButton->setObjectName(QStringLiteral("ownSampleButton"));
    offerRow->addWidget(offerText);
    offerRow->addWidget(ownSampleButton);
    offerRow->addStretch();
    sampleOffer->hide();
    layout->addWidget(sampleOffer);

    positionGroup = new QWidget(this);
    positionGroup->setObjectName(QStringLiteral("positionGroup"));
    layout->addWidget(positionGroup);

    samplesArea = new QScrollArea(this);
    samplesArea->setObjectName(QStringLiteral("samplesArea"));
    samplesArea->setWidgetResizable(true);
    samplesArea->setBackgroundRole(QPalette::Base);
    layout->addWidget(samplesArea, 2);

    // The index is -1 when the box is emptied, and then there is no file to show.
    connect(fileChooser, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            reportErrors([this, index] { showFile(index); });
    });
    connect(languagesButton, &QPushButton::clicked, this, [this] { reportErrors([this] { onLanguagesClicked(); }); });
    connect(ownSampleButton, &QPushButton::clicked, this, [this] { reportErrors([this] { useOwnSample(); }); });
    connect(detailsView, &QTextBrowser::anchorClicked, this, &FontDetailsWindow::onAnchorClicked);
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
}

// The jobs hold a plain pointer to this window, so it has to outlive them. Setting the stop flag
// first keeps the wait short.
FontDetailsWindow::~FontDetailsWindow()
{
    stopReading();
    m_worker.waitForDone();
}

void FontDetailsWindow::showEntries(const QList<documents::FontEntry> &entries, const QString &sampleText)
{
    m_entries = entries;
    // A sample of nothing but spaces would draw empty pictures, so the default sentence replaces
    // it. Any other text is kept untrimmed.
    m_sampleText = sampleText.trimmed().isEmpty() ? defaultSample() : sampleText;
    {
        // Filling the box changes its current index, which would start showFile before all entries
        // are in. The explicit call at the end shows the first file once.
        const QSignalBlocker quiet(fileChooser);
        fileChooser->clear();
        for (const auto &entry : entries)
            fileChooser->addItem(QFileInfo(entry.shownPath()).fileName(), entry.path);
    }
    fileChooser->setVisible(entries.size() > 1);
    showFile(0);
}

// Entry i and item i of the box belong together, so both are removed in the same step. If the file
// on show is among them, the first remaining one takes its place; with none left, the window
// closes.
void FontDetailsWindow::forgetEntries(const QStringList &paths)
{
    const int shown = fileChooser->currentIndex();
    // Worked out before the removal, which shifts the indexes.
    const bool shownGoes = shown >= 0 && shown < m_entries.size() && paths.contains(m_entries.at(shown).path);
    bool forgotten = false;
    // Runs backwards so that a removal does not move the entries still to be visited.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (paths.contains(m_entries.at(i).path)) {
            m_entries.removeAt(i);
            const QSignalBlocker quiet(fileChooser);
            fileChooser->removeItem(int(i));
            forgotten = true;
        }
    }
    if (!forgotten)
        return;
    fileChooser->setVisible(m_entries.size() > 1);
    if (m_entries.isEmpty()) {
        stopReading();
        m_details = {};
        close();
        return;
    }
    if (shownGoes) {
        // The index may be 0 already, in which case no signal would come. Blocking it and calling
        // showFile directly reads the file exactly once either way.
        const QSignalBlocker quiet(fileChooser);
        fileChooser->setCurrentIndex(0);
        showFile(0);
    }
}

QString FontDetailsWindow::plainText() const { return detailsPlainText(m_lines); }

fonts::details::SampleStyle FontDetailsWindow::sampleStyle() const
{
    // On the paper the samples' area shows through.
    return {palette().color(QPalette::Text), Qt::transparent, devicePixelRatioF()};
}

// Clears everything that belongs to the previous file, shows what is known without reading, and
// leaves the rest to the worker. An index without an entry, as with an empty list, ends in an
// error text instead of a read.
void FontDetailsWindow::showFile(int index)
{
    // Comes first, so that results still queued for the previous file count as outdated before the
    // state they would write to is reset.
    stopReading();
    m_languages.clear();
    m_origin = {};
    m_details = {};
    m_offeredSample.clear();
    sampleOffer->hide();
    clearSamples();
    m_lines.clear();
    if (index < 0 || index >= m_entries.size()) {
        m_details.error = QStringLiteral("fontconfig names no installed file of this family.");
        onReadingDone(m_details);
        return;
    }
    const auto &entry = m_entries.at(index);
    m_details.path = entry.path;
    m_origin.shownPath = entry.displayPath;
    m_origin.licenceFile = entry.licenceFile;
    if (!entry.licenceFile.isEmpty())
        m_origin.licenceText = fonts::details::licenceFileText(entry.licenceFile);
    showTitle();
    m_lines = fileLines(m_details, m_origin);
    detailsView->setHtml(detailsHtml(m_lines));
    // Stays off until onReadingDone, because the language lookup goes through the faces read so
    // far and would miss later ones.
    languagesButton->setEnabled(false);
    showPosition();
    startReading();
}

// The flag makes a running job give up; the raised generation discards results it has queued
// already. One without the other would leave a gap. The job shares ownership of the flag, so
// resetting m_stop here does not take it away from the job.
void FontDetailsWindow::stopReading()
{
    if (m_stop)
        *m_stop = true;
    m_stop.reset();
    ++m_generation;
    m_readingFaces = false;
    m_readingLanguages = false;
}

void FontDetailsWindow::startReading()
{
    // A new flag for every read: reusing the old one would either stop this read at once or let
    // the stopped one carry on.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    m_readingFaces = true;
    const quint64 generation = m_generation;
    // The job gets copies of all it needs, since the window's thread may change the members
    // meanwhile. It uses this only as the receiver of queued calls.
    m_worker.start([this, stop = m_stop, generation, path = m_details.path, sample = m_sampleText, locale = QLocale()] {
        bool first = true;
        const FileDetails read =
            fonts::details::readFontDetails(path, locale, [&](const FileDetails &file, QList<FaceDetails> faces) {
                if (*stop)
                    return false;
                QString offered;
                // Only the first batch is checked against the sample text, and only with face 0.
                // It is done here because it goes back to the font file, which should not hold up
                // the window.
                if (std::exchange(first, false) && fonts::details::lacksEveryCharacter(path, 0, sample))
                    offered = fonts::details::ownSampleText(path, 0, faces.first().names.sampleText);
                // Queued to the window: dropped when the window is gone before.
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, file, faces = std::move(faces), offered] {
                        if (generation == m_generation)
                            reportErrors([&] { onFacesRead(file, faces, offered); });
                    },
                    Qt::QueuedConnection);
                return !*stop;
            });
        QMetaObject::invokeMethod(
            this,
            [this, generation, read] {
                // Compared on the window's thread, the same one that raises m_generation, so no
                // lock is needed.
                if (generation == m_generation)
                    reportErrors([&] { onReadingDone(read); });
            },
            Qt::QueuedConnection);
    });
}

void FontDetailsWindow::onFacesRead(const FileDetails &file, const QList<FaceDetails> &faces,
                                    const QString &offeredSample)
{
    // The first batch also brings the size, format and face count, so the file's lines are built
    // again. Later batches only add to the end of the text.
    const bool first = m_details.faces.isEmpty();
    if (first) {
        m_details.size = file.size;
        m_details.format = file.format;
        m_details.faceCount = file.faceCount;
        m_lines = fileLines(m_details, m_origin);
        detailsView->setHtml(detailsHtml(m_lines));
    }
    QList<DetailLine> lines;
    for (const FaceDetails &face : faces) {
        m_details.faces.append(face);
        const auto found = m_languages.constFind(face.faceIndex);
        lines += faceLines(m_details, face, found == m_languages.constEnd() ? nullptr : &found.value());
    }
    appendLines(lines);
    addSamples(faces);
    // Title, sliders, feature boxes and the offer depend on the first face alone. Rebuilding them
    // for later batches would throw away what the user has set meanwhile.
    if (first) {
        showTitle();
        showPosition();
        showOffer(offeredSample);
    }
}

// Ends a read in one of two ways: without any face, the result replaces the details and its error
// is what the text tells; otherwise the faces are on show already and only the origin lines are
// missing, which belong after the last face.
void FontDetailsWindow::onReadingDone(const FileDetails &file)
{
    m_readingFaces = false;
    if (m_details.faces.isEmpty()) {
        // Nothing was read: the reason is the whole text.
        const QString path = m_details.path;
        m_details = file;
        // Keeps the path that was asked for, whatever path the result carries.
        m_details.path = path;
        m_lines = detailLines(m_details, {}, m_origin);
        detailsView->setHtml(detailsHtml(m_lines));
        showTitle();
        showPosition();
    } else {
        appendLines(originLines(m_details, m_origin));
    }
    languagesButton->setEnabled(!m_details.faces.isEmpty());
}

// Takes the first face's full name, then the file name, then the bare title. Called both before
// and after the faces are read, so the file name stands in until the full name is known.
void FontDetailsWindow::showTitle()
{
    QString name;
    if (!m_details.faces.isEmpty())
        name = m_details.faces.first().names.fullName;
    if (name.isEmpty())
        name = QFileInfo(m_details.path).fileName();
    setWindowTitle(name.isEmpty() ? QStringLiteral("Font Details")
                                  : QStringLiteral("Font Details - %1").arg(shortened(name, kTitleLimit)));
}

// Builds the whole text anew, because language lines belong inside each face's block and cannot be
// appended at the end.
void FontDetailsWindow::showText()
{
    m_lines = detailLines(m_details, m_languages, m_origin);
    detailsView->setHtml(detailsHtml(m_lines));
}

void FontDetailsWindow::appendLines(const QList<DetailLine> &lines)
{
    if (lines.isEmpty())
        return;
    // m_lines has to grow together with the document, or copying and link clicks would not find
    // the new lines.
    m_lines += lines;
    // Appended where the text ends, wherever the reader has scrolled to, in
    // a paragraph of its own: inserted HTML would run on from the last line.
    QTextCursor end(detailsView->document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertHtml(detailsHtml(lines));
}

// Starts an empty column whose last item is a stretch. addSamples inserts before that stretch,
// which keeps a few samples at the top instead of spread over the height.
void FontDetailsWindow::clearSamples()
{
    auto *samples = new QWidget;
    samples->setObjectName(QStringLiteral("samples"));
    m_samplesLayout = new QVBoxLayout(samples);
    m_samplesLayout->addStretch();
    m_samplesShown = 0;
    samplesArea->setWidget(samples); // deletes the previous samples
}

void FontDetailsWindow::addSamples(const QList<FaceDetails> &faces)
{
    QWidget *samples = samplesArea->widget();
    const fonts::details::SampleStyle style = sampleStyle();
    const auto addSample = [&](const QString &caption, int faceIndex) {
        auto *title = new QLabel(caption, samples);
        title->setTextFormat(Qt::PlainText);
        title->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // With the stretch alone the count is 1 and the title goes to index 0; the picture then
        // goes to index 1, and the stretch stays last.
        m_samplesLayout->insertWidget(m_samplesLayout->count() - 1, title);
        auto *image = new QLabel(samples);
        // Marks the label as a picture and remembers which face to draw; redrawSamples tells
        // pictures from captions by this property.
        image->setProperty("faceIndex", faceIndex);
        const QImage drawn = drawSample(m_details.path, faceIndex, m_sampleText, kSamplePixels, {}, {}, style);
        if (drawn.isNull())
            image->setText(QStringLiteral("(this face cannot be drawn)"));
        else
            image->setPixmap(QPixmap::fromImage(drawn));
        m_samplesLayout->insertWidget(m_samplesLayout->count() - 1, image);
        ++m_samplesShown;
    };
    for (const auto &face : faces) {
        // The limit covers faces and instances together and counts across batches: a first face
        // with 150 instances gets its own sample and 99 of theirs.
        if (m_samplesShown >= kMaxSamples)
            break;
        addSample(face.names.fullName.isEmpty() ? QStringLiteral("Face %1").arg(face.faceIndex + 1)
                                                : shortened(face.names.fullName, kTitleLimit),
                  face.faceIndex);
        for (const auto &instance : face.instances) {
            if (m_samplesShown >= kMaxSamples)
                break;
            // Passes the instance's own faceIndex and no axis position, so that index alone tells
            // drawSample which instance to draw.
            addSample(shortened(QStringLiteral("%1 (%2)").arg(instance.name,
                                                              positionInWords(face.axes, instance.coordinates)),
                                kTitleLimit),
                      instance.faceIndex);
        }
    }
}

// Draws the existing pictures again in place, for a new text, palette or pixel ratio. The labels
// stay, so the scroll position does too.
void FontDetailsWindow::redrawSamples()
{
    if (!samplesArea || !samplesArea->widget())
        return;
    const fonts::details::SampleStyle style = sampleStyle();
    for (QLabel *image : samplesArea->widget()->findChildren<QLabel *>()) {
        const QVariant faceIndex = image->property("faceIndex");
        if (!faceIndex.isValid())
            continue;
        const QImage drawn = drawSample(m_details.path, faceIndex.toInt(), m_sampleText, kSamplePixels, {}, {}, style);
        // A face that cannot be drawn keeps what its label held before, such as the note set by
        // addSamples.
        if (!drawn.isNull())
            image->setPixmap(QPixmap::fromImage(drawn));
    }
    redrawPosition();
}

void FontDetailsWindow::showOffer(const QString &offeredSample)
{
    m_offeredSample = offeredSample;
    // The caption is in the window's font, which may well lack the sample's script.
    ownSampleButton->setToolTip(shortened(offeredSample, fonts::details::kNameLimit));
    // An empty offer hides the row: either the sample text has characters of this font, or there
    // is no other text to suggest.
    sampleOffer->setVisible(!offeredSample.isEmpty());
}

void FontDetailsWindow::useOwnSample()
{
    if (m_offeredSample.isEmpty())
        return;
    // Stays in force for files picked later in the chooser, until showEntries sets a new sample
    // text.
    m_sampleText = m_offeredSample;
    sampleOffer->hide();
    redrawSamples();
}

// Rebuilds the controls for the first face from nothing. The pointers and lists are emptied along
// with the widgets, because other methods test them to learn which controls exist.
void FontDetailsWindow::showPosition()
{
    // A widget takes a new layout only when it has none, so the old one has to go first.
    delete positionGroup->layout();
    // Direct children only: each deletes its own children, and a full search would list those for
    // deletion a second time.
    qDeleteAll(positionGroup->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    axisSliders.clear();
    featureBoxes.clear();
    m_positionValues.clear();
    instanceChooser = nullptr;
    axesArea = nullptr;
    m_featureArea = nullptr;
    m_featureColumns = 0;
    positionSample = nullptr;
    m_positionScroller = nullptr;
    const bool varies = !m_details.faces.isEmpty() && !m_details.faces.first().axes.isEmpty();
    const bool hasFeatures = !m_details.faces.isEmpty() && !m_details.faces.first().features.isEmpty();
    positionGroup->setVisible(varies || hasFeatures);
    if (!varies && !hasFeatures)
        return;
    auto *layout = new QVBoxLayout(positionGroup);
    layout->setContentsMargins(0, 0, 0, 0);
    if (varies)
        addAxisSliders(layout);
    if (hasFeatures)
        addFeatureBoxes(layout);
    positionSample = new QLabel;
    positionSample->setObjectName(QStringLiteral("positionSample"));
    m_positionScroller = scrolledSample(positionSample, positionGroup);
    layout->addWidget(m_positionScroller);
    redrawPosition();
}

// Builds the instance box, whose item 0 is the defaults and item i + 1 is instance i, and one row
// per axis. axisSliders and m_positionValues follow the order of face.axes, on which axisPosition
// and onInstanceChosen rely.
void FontDetailsWindow::addAxisSliders(QVBoxLayout *layout)
{
    const auto &face = m_details.faces.first();
    instanceChooser = new QComboBox(positionGroup);
    instanceChooser->setObjectName(QStringLiteral("instanceChooser"));
    instanceChooser->addItem(QStringLiteral("Default"));
    for (const auto &instance : face.instances)
        instanceChooser->addItem(shortened(instance.name, kTitleLimit));
    // Shown when the sliders are where no instance is; with it set, the box starts at none.
    instanceChooser->setPlaceholderText(QStringLiteral("(none at this position)"));
    instanceChooser->setCurrentIndex(0);
    auto *chooserRow = new QHBoxLayout;
    chooserRow->addWidget(new QLabel(QStringLiteral("Named instance"), positionGroup));
    chooserRow->addWidget(instanceChooser, 1);
    layout->addLayout(chooserRow);

    axesArea = verticalScroller(QStringLiteral("axesArea"), positionGroup);
    auto *axes = new QWidget;
    auto *grid = new QGridLayout(axes);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setColumnStretch(1, 1);
    int row = 0;
    for (const auto &axis : face.axes) {
        auto *caption =
            new QLabel(QStringLiteral("%1 (%2)").arg(shortened(axis.name, kFeatureCaptionLimit), axis.tag), axes);
        caption->setTextFormat(Qt::PlainText);
        auto *slider = new QSlider(Qt::Horizontal, axes);
        slider->setObjectName(QStringLiteral("axisSlider_%1").arg(axis.tag));
        // Sliders hold whole numbers, so axis values are multiplied by 10: a weight from 100 to
        // 900 runs from 1000 to 9000, and a slant of -7.5 is -75.
        slider->setRange(int(std::lround(axis.minimum * kSliderScale)), int(std::lround(axis.maximum * kSliderScale)));
        slider->setValue(int(std::lround(axis.defaultValue * kSliderScale)));
        auto *value = new QLabel(axes);
        value->setMinimumWidth(48);
        grid->addWidget(caption, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(value, row, 2);
        axisSliders << slider;
        m_positionValues << value;
        // Connected after the range and value are set, so building the row causes no redraw.
        connect(slider, &QSlider::valueChanged, this, [this] { reportErrors([this] { onSliderMoved(); }); });
        ++row;
    }
    axesArea->setWidget(axes);
    // As high as the rows need, up to the limit; beyond that they scroll.
    axesArea->setFixedHeight(std::min(kAxesAreaHeight, axes->sizeHint().height() + 2));
    layout->addWidget(axesArea);
    connect(instanceChooser, &QComboBox::currentIndexChanged, this,
            [this](int index) { reportErrors([this, index] { onInstanceChosen(index); }); });
}

void FontDetailsWindow::addFeatureBoxes(QVBoxLayout *layout)
{
    m_featureArea = verticalScroller(QStringLiteral("featureBoxes"), positionGroup);
    auto *boxes = new QWidget;
    auto *boxesGrid = new QGridLayout(boxes);
    boxesGrid->setContentsMargins(0, 0, 0, 0);
    for (const auto &feature : m_details.faces.first().features) {
        const QString caption = featureCaption(feature);
        // An "&" in a caption would mark a shortcut key, so it is doubled. That happens after
        // shortening, so the limit counts the characters seen and cannot split a pair.
        auto *box = new QCheckBox(shortened(caption, kFeatureCaptionLimit).replace(u'&', QStringLiteral("&&")), boxes);
        box->setObjectName(QStringLiteral("feature_%1").arg(feature.tag));
        if (caption.size() > kFeatureCaptionLimit)
            box->setToolTip(shortened(caption, fonts::details::kNameLimit));
        // Starts from the default state, which featureSettings later compares with when it asks
        // for the changed features.
        box->setChecked(fonts::details::isFeatureOnByDefault(feature.tag));
        connect(box, &QCheckBox::toggled, this, [this] { reportErrors([this] { redrawPosition(); }); });
        featureBoxes << box;
    }
    m_featureArea->setWidget(boxes);
    // The number of columns depends on the viewport's width, so eventFilter has to hear of its
    // resizes.
    m_featureArea->viewport()->installEventFilter(this);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("OpenType features"), positionGroup), 0, Qt::AlignTop);
    row->addWidget(m_featureArea, 1);
    layout->addLayout(row);
    layOutFeatureBoxes();
}

// As many columns as the boxes' width allows, so none is cut off at the right.
void FontDetailsWindow::layOutFeatureBoxes()
{
    if (!m_featureArea || featureBoxes.isEmpty())
        return;
    auto *grid = static_cast<QGridLayout *>(m_featureArea->widget()->layout());
    int widest = 1;
    for (const QCheckBox *box : featureBoxes)
        widest = std::max(widest, box->sizeHint().width());
    // A layout may report -1 when its spacing is not uniform, which would falsify the division
    // below.
    const int spacing = std::max(0, grid->horizontalSpacing());
    const int width = m_featureArea->viewport()->width() - m_featureArea->verticalScrollBar()->sizeHint().width();
    // With 500 pixels, a widest box of 120 and a spacing of 6, (500 + 6) / (120 + 6) gives 4
    // columns. At least one column remains however narrow the area is, which also prevents a
    // division by zero further down.
    const int columns = std::clamp((width + spacing) / (widest + spacing), 1, int(featureBoxes.size()));
    // Moves the boxes only when the count changes, as this runs on every resize. With 4 columns,
    // box 5 lands in row 1, column 1.
    if (columns != m_featureColumns) {
        m_featureColumns = columns;
        for (qsizetype i = 0; i < featureBoxes.size(); ++i) {
            grid->removeWidget(featureBoxes[i]);
            grid->addWidget(featureBoxes[i], int(i) / columns, int(i) % columns);
        }
    }
    // The layout would squeeze the box to nothing beside the details text.
    m_featureArea->setFixedHeight(std::min(kFeatureBoxesHeight, grid->sizeHint().height() + 4));
}

bool FontDetailsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_featureArea && watched == m_featureArea->viewport() && event->type() == QEvent::Resize)
        layOutFeatureBoxes();
    // The resize is only watched, so it is passed on and the viewport still handles it.
    return QWidget::eventFilter(watched, event);
}

// The boxes were made in the order of the first face's features, so the n-th state belongs to the
// n-th feature.
QList<fonts::details::FeatureSetting> FontDetailsWindow::featureSettings() const
{
    if (m_details.faces.isEmpty())
        return {};
    QList<bool> on;
    for (const QCheckBox *box : featureBoxes)
        on << box->isChecked();
    return fonts::details::changedFeatures(m_details.faces.first().features, on);
}

QList<double> FontDetailsWindow::axisPosition() const
{
    QList<double> position;
    for (const QSlider *slider : axisSliders)
        position << double(slider->value()) / kSliderScale;
    return position;
}

// Reads the state of the sliders and boxes, writes the axis values beside the sliders and draws
// the sample anew. Does nothing when the font has neither axes nor features, as there is no sample
// then.
void FontDetailsWindow::redrawPosition()
{
    if (!positionSample)
        return;
    const QList<double> position = axisPosition();
    for (qsizetype i = 0; i < position.size() && i < m_positionValues.size(); ++i)
        m_positionValues[i]->setText(QLocale::c().toString(position[i], 'g', 6));
    const QImage image =
        drawSample(m_details.path, 0, m_sampleText, kSamplePixels, position, featureSettings(), sampleStyle());
    // A failed drawing gives a null image and so an empty picture; the scroller then takes its
    // height from the label.
    positionSample->setPixmap(QPixmap::fromImage(image));
    fitScrollerToSample(m_positionScroller, positionSample);
}

void FontDetailsWindow::onSliderMoved()
{
    // The tolerance is 0.5 / 10 = 0.05 axis units. An instance at 87.53 puts the slider at 875,
    // which reads back as 87.5, and the difference of 0.03 still counts as being there.
    if (instanceChooser && !m_details.faces.isEmpty()) {
        // Half a slider step either way is the same place.
        const int shown = instanceAtPosition(m_details.faces.first(), axisPosition(), instanceChooser->currentIndex(),
                                             0.5 / kSliderScale);
        // Without the blocker the box would report a choice, and onInstanceChosen would move the
        // sliders while the user drags one.
        const QSignalBlocker quiet(instanceChooser);
        instanceChooser->setCurrentIndex(shown);
    }
    redrawPosition();
}

void FontDetailsWindow::onInstanceChosen(int index)
{
    // No entry is selected, so there is no position to go to and the sliders stay.
    if (index < 0)
        return;
    const auto &face = m_details.faces.first();
    QList<double> position;
    // Item 0 is the defaults, so instance n sits at item n + 1 and is fetched with index - 1.
    if (index == 0 || index > face.instances.size()) {
        for (const auto &axis : face.axes)
            position << axis.defaultValue;
    } else {
        position = face.instances.at(index - 1).coordinates;
    }
    for (qsizetype i = 0; i < position.size() && i < axisSliders.size(); ++i) {
        // Each slider would otherwise redraw the sample at a half-changed position and could set
        // the instance box to none. One redraw follows when all are in place.
        const QSignalBlocker quiet(axisSliders[i]);
        axisSliders[i]->setValue(int(std::lround(position[i] * kSliderScale)));
    }
    redrawPosition();
}

void FontDetailsWindow::onLanguagesClicked()
{
    // Without faces there is nothing to look up, and a second click must not queue the same job
    // again.
    if (m_details.faces.isEmpty() || m_readingLanguages)
        return;
    m_readingLanguages = true;
    languagesButton->setEnabled(false);
    // The indexes are copied for the worker, which must not read m_details while the window's
    // thread may change it.
    QList<int> faces;
    for (const auto &face : m_details.faces)
        faces << face.faceIndex;
    const quint64 generation = m_generation;
    m_worker.start([this, stop = m_stop, generation, path = m_details.path, faces] {
        QMap<int, QStringList> languages;
        for (const int face : faces) {
            // Uses the flag of the read, so switching files or closing ends this job as well. It
            // returns without a message; stopReading has already cleared m_readingLanguages.
            if (stop && *stop)
                return;
            QStringList names;
            for (const QString &tag : fonts::details::languageTagsOfFace(path, face))
                names << fonts::details::languageName(tag);
            // Several tags may share one language name, which should be listed once.
            names.removeDuplicates();
            // A face without languages gets an empty list, not a missing entry, and so its line
            // reads "none".
            languages.insert(face, names);
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, languages] {
                if (generation != m_generation)
                    return;
                m_readingLanguages = false;
                m_languages = languages;
                languagesButton->setEnabled(true);
                reportErrors([this] { showText(); });
            },
            Qt::QueuedConnection);
    });
}

void FontDetailsWindow::onAnchorClicked(const QUrl &url)
{
    // Only addresses the text offered as links open, as the window offered them.
    for (const DetailLine &line : m_lines) {
        if (!line.link.isEmpty() && QUrl(line.link) == url) {
            shell::open(line.link);
            return;
        }
    }
}

// The pictures were drawn in the palette's old text colour and would become hard to read on the
// new background.
void FontDetailsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        reportErrors([this] { redrawSamples(); });
}

void FontDetailsWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Moved to a screen of another pixel ratio, the samples are drawn for it.
    if (!m_watchingScreen && windowHandle()) {
        // The native window exists only from the first show on, so the connection cannot be made
        // in the constructor. The flag keeps later shows from connecting again, which would redraw
        // several times per change.
        m_watchingScreen = true;
        connect(windowHandle(), &QWindow::screenChanged, this, [this] { reportErrors([this] { redrawSamples(); }); });
    }
}

void FontDetailsWindow::closeEvent(QCloseEvent *event)
{
    // A closed window has nothing to read for; the next font starts anew.
    stopReading();
    QWidget::closeEvent(event);
}

// Shrinks the window if it is higher than the screen's free area, then moves it up if it hangs
// over the bottom. Called after show, as the frame's size is not known earlier.
void FontDetailsWindow::fitToScreen()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const int frame = std::max(0, frameGeometry().height() - height());
    // The frame is taken off because resize sets the inner height: 700 free rows and a frame of 30
    // leave 670.
    if (frameGeometry().height() > available.height())
        resize(width(), std::max(minimumSizeHint().height(), available.height() - frame));
    // The top edge wins when the window still does not fit, so the title bar stays within reach.
    if (frameGeometry().bottom() > available.bottom() || y() < available.top())
        move(x(), std::max(available.top(), available.bottom() - frameGeometry().height()));
}

// Makes entries of plain file paths and goes the same way as opened fonts. An empty list is
// allowed: the window then says that no installed file is named.
FontDetailsWindow *showFontDetails(const QStringList &files, const QString &sampleText)
{
    QList<documents::FontEntry> entries;
    for (const QString &file : files)
        entries.append(documents::FontEntry{QString(), file});
    return showOpenedFontDetails(entries, sampleText);
}

FontDetailsWindow *showOpenedFontDetails(const QList<documents::FontEntry> &entries, const QString &sampleText)
{
    if (!theWindow)
        theWindow = new FontDetailsWindow;
    // The entries go in before show, so the window does not appear with the previous font in it.
    theWindow->showEntries(entries, sampleText);
    theWindow->show();
    theWindow->fitToScreen();
    theWindow->raise();
    theWindow->activateWindow();
    return theWindow;
}

FontDetailsWindow *fontDetailsWindow() { return theWindow; }

// Does nothing when the window was never made; forgetting fonts is no reason to create it.
void forgetRemovedFontDetails(const QStringList &paths)
{
    if (theWindow)
        theWindow->forgetEntries(paths);
}

// Waits for the worker through the destructor. Deleting a null pointer does nothing, so calling
// this without a window or twice is allowed.
void destroyFontDetailsWindow() { delete theWindow; }

} // namespace gv::preview
