// The print controls where no printer is installed: CUPS is pointed at a server that is not
// there, so the system lists no printer at all.

#include <QTest>

#include "platform/printer/Printer.h"
#include "support/ProgramFixture.h"

namespace {

using NoPrinter = ProgramFixture;

TEST_F(NoPrinter, CheckingShowsTheMessageAndLeavesPrintModeOff)
{
    const QString message = QStringLiteral("ﾃﾞﾌｫﾙﾄ ﾌﾟﾘﾝﾀが存在しません.");
    DrawState.PrintScale = 1.5;
    DrawState.PageCenterX = 7;
    DrawState.PageCenterY = 9;

    QTest::mouseClick(SetForm1->PrintCB, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, message);
    EXPECT_TRUE(SetForm1->PrintCB->Checked());
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_FALSE(SetForm1->Button1->isEnabled());
    EXPECT_TRUE(SetForm1->Button2->isEnabled());
    EXPECT_EQ(DrawState.PrintScale, 1.5);
    EXPECT_EQ(DrawState.PageCenterX, 7);
    EXPECT_EQ(DrawState.PageCenterY, 9);

    // The set-up dialog finds no printer either, and nothing changes.
    QTest::mouseClick(SetForm1->Button2, Qt::LeftButton);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, message);
    EXPECT_TRUE(SetForm1->Button2->isEnabled());

    QTest::mouseClick(SetForm1->PrintCB, Qt::LeftButton);
    EXPECT_FALSE(SetForm1->PrintCB->Checked());
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_FALSE(SetForm1->Button1->isEnabled());
    EXPECT_TRUE(SetForm1->Button2->isEnabled());

    // Set from code, as the script's PRINTER does, the failure reaches the code that set it.
    EXPECT_THROW(SetForm1->PrintCB->SetChecked(true), platform::PrinterError);
    EXPECT_FALSE(DrawState.PrintMode);
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
