#include "ui/version.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "platform/widgets/Controls.h"

TOKBottomDlg* OKBottomDlg = nullptr;

TOKBottomDlg::TOKBottomDlg()
{
    setWindowTitle(QStringLiteral("バージョン情報"));
    // A dialog frame with a caption but no title-bar buttons: OK is the only way out. Qt asks the
    // window manager for this through the Motif hints (moving allowed, closing not); a manager
    // that ignores them, as openbox does for closing, still shows its close button, and that
    // button still closes the box (its result is ignored, so it ends like OK).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFont(platform::WindowFont());
    setFixedSize(308, 179);
    // Aqua with the window-text colour it was made for, whatever the theme: a dark theme's light
    // text on aqua cannot be read. The OK button keeps the theme's colours, in which it is drawn.
    QPalette colors = palette();
    colors.setColor(QPalette::Window, QColor(0, 255, 255));
    colors.setColor(QPalette::WindowText, Qt::black);
    setPalette(colors);
    setAutoFillBackground(true);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setGeometry(111, 132, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    const QFont labelFont = platform::WindowFont(16);
    const auto label = [this, &labelFont](const QString& text, int left, int top) {
        QLabel* l = platform::MakeLabel(text, this, left, top);
        l->setFont(labelFont);
        l->adjustSize();
        return l;
    };
    Label1 = label(QStringLiteral("プログラム名：ポルメリカ"), 16, 24);
    Label2 = label(QStringLiteral("バージョン：V1.0"), 35, 48);
    Label3 = label(QStringLiteral("作者：歯車工房"), 72, 72);
    Label4 = label(QStringLiteral("報告先：README「不具合の報告」"), 56, 96);
}

void TOKBottomDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Cancel)) return;
    QDialog::keyPressEvent(event);
}
