#pragma once

// The About box.

#include <QDialog>

class QLabel;
class QPushButton;

class TOKBottomDlg : public QDialog {
public:
    TOKBottomDlg();

    QPushButton* OKBtn;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;

protected:
    // OK and Enter close the box; Escape does not.
    void keyPressEvent(QKeyEvent* event) override;
};

extern TOKBottomDlg* OKBottomDlg;
