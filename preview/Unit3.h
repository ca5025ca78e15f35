#pragma once
// The preview and installation window.
#include <QWidget>

class TPrev : public QWidget {
    Q_OBJECT
public:
    TPrev();

    void FormCreate();
    // Stores the window's state; throws gv::PlatformError when a write fails.
    void FormClose();
    void Button3Click();

protected:
    void closeEvent(QCloseEvent *event) override;
};
