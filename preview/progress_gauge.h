#pragma once
// The progress bar of the preview window: black filled part, blue rest, the
// percentage in bold on top. Its position is held within 0 and the maximum.
#include <QProgressBar>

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

private:
    void mirrorValue();

    int m_max = 100;
    int m_progress = 0;
};

} // namespace gv::preview
