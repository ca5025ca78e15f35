#pragma once
// The character-table window.
#include <QWidget>

class TForm1 : public QWidget {
    Q_OBJECT
public:
    TForm1();

    void FormCreate();
    // Stores the window's state; throws gv::PlatformError when a write fails.
    void FormClose();

protected:
    void closeEvent(QCloseEvent *event) override;
};
