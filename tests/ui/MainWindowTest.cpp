#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "Pictures.h"
#include "ProgramFixture.h"

namespace {

using MainWindow = ProgramFixture;

TEST_F(MainWindow, CaptionMenuAndAboutBox)
{
    EXPECT_EQ(MainForm->windowTitle(), QStringLiteral("ポルメリカ"));
    EXPECT_EQ(MainForm->N1->title(), QStringLiteral("ファイル"));
    EXPECT_EQ(MainForm->N5->text(), QStringLiteral("バージョン情報"));
    QTimer::singleShot(0, [] {
        ASSERT_EQ(QApplication::activeModalWidget(), OKBottomDlg);
        QTest::keyClick(OKBottomDlg, Qt::Key_Return);  // OK is the default button
    });
    MainForm->N5->trigger();
    EXPECT_FALSE(OKBottomDlg->isVisible());
    EXPECT_EQ(OKBottomDlg->result(), QDialog::Accepted);
}

TEST_F(MainWindow, ControlWindowComesBackUnchanged)
{
    SetForm1->Hasu1->SetPosition(99);
    SetForm1->close();
    EXPECT_FALSE(SetForm1->isVisible());
    MainForm->N2->trigger();
    EXPECT_TRUE(SetForm1->isVisible());
    EXPECT_EQ(SetForm1->Edit1->Text(), "99");
}

TEST_F(MainWindow, PictureIsCentredAndReCentredOnResize)
{
    for (QSize size : {QSize(800, 700), QSize(597, 599)}) {
        MainForm->Client->setFixedSize(size);
        QApplication::processEvents();
        const QImage shown = MainForm->Client->grab().toImage();
        const QPoint at = PresentOffset(size);
        // The fixed gear's left edge, where the picture puts it.
        EXPECT_EQ(shown.pixel(at.x() + 119, at.y() + 300), qRgb(255, 0, 0)) << size.width();
        EXPECT_EQ(shown.pixel(at.x() + 120, at.y() + 300), qRgb(255, 255, 255));
    }
}

}  // namespace
