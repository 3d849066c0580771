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
};

extern TOKBottomDlg* OKBottomDlg;
