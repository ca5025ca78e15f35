#pragma once
// The font details window: what a font file is, who made it, what its
// licence allows (and the licence file of the archive it came from), its
// sample in every face and named instance, and a sample of the first face
// at any position of its axes with any of its OpenType features. One at a
// time, not modal, reused for the next font. The file is read on a worker
// and shown as its faces come, so a collection of a thousand faces never
// holds the window.
#include "documents/font_entry.h"
#include "platform/font_details.h"
#include "preview/font_details_text.h"

#include <QMap>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>
#include <atomic>
#include <memory>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class QTextBrowser;
class QUrl;
class QVBoxLayout;

namespace gv::preview {

class FontDetailsWindow : public QWidget {
    Q_OBJECT
public:
    FontDetailsWindow();
    ~FontDetailsWindow() override;
    FontDetailsWindow(const FontDetailsWindow &) = delete;
    FontDetailsWindow &operator=(const FontDetailsWindow &) = delete;

    // Shows the first entry's file (a chooser offers the others) with
    // sampleText drawn in each face. An entry from an archive shows the
    // archive's path and the licence file found beside it.
    void showEntries(const QList<documents::FontEntry> &entries, const QString &sampleText);
    // Drops the entries of these files, which the preview no longer has
    // (an archive's are deleted); the window closes when none is left.
    void forgetEntries(const QStringList &paths);

    // Whether the faces or their languages are still being read.
    bool isReading() const { return m_readingFaces || m_readingLanguages; }

    QComboBox *fileChooser = nullptr;
    QTextBrowser *detailsView = nullptr;
    QPushButton *languagesButton = nullptr;
    // Offered when the sample text has no character of the font.
    QWidget *sampleOffer = nullptr;
    QPushButton *ownSampleButton = nullptr;
    // The first face's axis sliders (scrolled), feature boxes and the sample they draw.
    QWidget *positionGroup = nullptr;
    QComboBox *instanceChooser = nullptr;
    QScrollArea *axesArea = nullptr;
    QList<QSlider *> axisSliders;
    QList<QCheckBox *> featureBoxes; // one per feature of the first face, in its order
    QLabel *positionSample = nullptr;
    QScrollArea *samplesArea = nullptr;

    const fonts::details::FileDetails &details() const { return m_details; }
    const QString &sampleText() const { return m_sampleText; }
    // The details as the view shows them, as plain text, each value whole.
    QString plainText() const;
    // The sliders' position, one value per axis.
    QList<double> axisPosition() const;
    // The features the boxes turn on or off against shaping's defaults.
    QList<fonts::details::FeatureSetting> featureSettings() const;
    // The colours and pixels the samples are drawn with now.
    fonts::details::SampleStyle sampleStyle() const;
    // Keeps the shown window on its screen, no taller than it.
    void fitToScreen();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFile(int index);
    void startReading();
    void stopReading();
    void onFacesRead(const fonts::details::FileDetails &file, const QList<fonts::details::FaceDetails> &faces,
                     const QString &offeredSample);
    void onReadingDone(const fonts::details::FileDetails &file);
    void showTitle();
    void showText();
    void appendLines(const QList<DetailLine> &lines);
    void clearSamples();
    void addSamples(const QList<fonts::details::FaceDetails> &faces);
    void redrawSamples();
    void showOffer(const QString &offeredSample);
    void useOwnSample();
    void showPosition();
    void addAxisSliders(QVBoxLayout *layout);
    void addFeatureBoxes(QVBoxLayout *layout);
    void layOutFeatureBoxes();
    void redrawPosition();
    void onSliderMoved();
    void onLanguagesClicked();
    void onInstanceChosen(int index);
    void onAnchorClicked(const QUrl &url);

    QList<documents::FontEntry> m_entries;
    QString m_sampleText;
    QString m_offeredSample;
    FileOrigin m_origin;
    fonts::details::FileDetails m_details;
    QMap<int, QStringList> m_languages;
    QList<DetailLine> m_lines;
    QVBoxLayout *m_samplesLayout = nullptr;
    int m_samplesShown = 0;
    QList<QLabel *> m_positionValues;
    QScrollArea *m_featureArea = nullptr;
    QScrollArea *m_positionScroller = nullptr;
    int m_featureColumns = 0;

    QThreadPool m_worker;
    std::shared_ptr<std::atomic<bool>> m_stop;
    quint64 m_generation = 0; // of the file shown; later answers of an earlier one are dropped
    bool m_readingFaces = false;
    bool m_readingLanguages = false;
    bool m_watchingScreen = false;
};

// The one details window, created on first use, shown and raised, for
// the preview's opened fonts.
FontDetailsWindow *showOpenedFontDetails(const QList<documents::FontEntry> &entries, const QString &sampleText);
// The same for files of an installed family (none from an archive).
FontDetailsWindow *showFontDetails(const QStringList &files, const QString &sampleText);
// The window if it exists.
FontDetailsWindow *fontDetailsWindow();
// The preview removed the fonts of these files: the window forgets them.
void forgetRemovedFontDetails(const QStringList &paths);
// Deletes it (end of run, tests).
void destroyFontDetailsWindow();

} // namespace gv::preview
