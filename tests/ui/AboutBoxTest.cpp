// The About box is readable in any theme: its text takes a colour that stands out on its own
// aqua window, not the theme's, which on a dark theme is as light as the aqua.

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cmath>

#include "support/ProgramFixture.h"

namespace {

// Relative luminance and contrast ratio, as the accessibility guidelines define them.
double Luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) +
           0.0722 * channel(qBlue(rgb));
}

double Contrast(QRgb a, QRgb b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast between the box's background and any pixel of the area: that of the
// text's own colour, wherever it is drawn whole.
double TextContrast(const QImage& box, const QRect& area, QRgb background)
{
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, Contrast(box.pixel(x, y), background));
    return best;
}

QPalette Dark()
{
    QPalette dark;
    for (const auto role : {QPalette::Window, QPalette::Button, QPalette::Base})
        dark.setColor(role, QColor(0x35, 0x35, 0x35));
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        dark.setColor(role, QColor(0xf0, 0xf0, 0xf0));
    return dark;
}

class AboutBox : public ProgramFixture {
protected:
    void TearDown() override
    {
        QApplication::setPalette(original);
        ProgramFixture::TearDown();
    }
    const QPalette original = QApplication::palette();
};

// The theme is there before the box is made, as the desktop's is at start-up.
TEST_F(AboutBox, TextStandsOutInALightAndADarkTheme)
{
    for (const QPalette& theme : {original, Dark()}) {
        QApplication::setPalette(theme);
        TOKBottomDlg about;
        about.show();  // laid out and painted as when it opens
        const QImage box = about.grab().toImage();
        const QRgb aqua = qRgb(0, 255, 255);
        EXPECT_EQ(box.pixel(2, 2), aqua);
        for (QLabel* label : {about.Label1, about.Label2, about.Label3, about.Label4}) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GE(TextContrast(box, label->geometry(), aqua), 7.0);
        }
    }
}

TEST_F(AboutBox, SaysWhereToReportAFault)
{
    EXPECT_TRUE(OKBottomDlg->Label4->text().contains("不具合"))
        << OKBottomDlg->Label4->text().toStdString();
    EXPECT_LE(OKBottomDlg->Label4->geometry().right(), OKBottomDlg->width());
}

}  // namespace
