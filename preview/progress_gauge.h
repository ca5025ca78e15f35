#pragma once
// The progress bar of the preview window: black filled part, blue rest, the
// percentage in bold on top. Its position is held within 0 and the maximum.
#include <QImage>
#include <QProgressBar>
#include <array>

namespace gv::preview {

class ProgressGauge : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressGauge(QWidget *parent = nullptr);

    int maxValue() const { return m_max; }
    int progress() const { return m_progress; }
    void setMaxValue(int max);
    // A value outside 0..maxValue shows as the nearer end.
    void setProgress(int value);
    void addProgress(int by) { setProgress(m_progress + by); }
    int percentDone() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void mirrorValue();
    void makeFigurePictures();
    static std::size_t figureIndex(QChar ch);

    // The percentage's characters, "0" to "9" and "%", drawn once in the
    // bold font: a repaint then never needs Qt's font database, which the bar
    // would rebuild once a frame while fonts are handed over (docs/architecture.md,
    // "Qt's font database").
    static constexpr char kFigureCharacters[] = "0123456789%";
    static constexpr std::size_t kFigureCount = sizeof(kFigureCharacters) - 1;
    std::array<QImage, kFigureCount> m_figureImages;
    std::array<qreal, kFigureCount> m_figureAdvances{};
    qreal m_figureMargin = 0; // room around each character for overhangs
    qreal m_figureHeight = 0;
    qreal m_figureDpr = 0; // 0: the pictures are to be made

    int m_max = 100;
    int m_progress = 0;
};

} // namespace gv::preview
