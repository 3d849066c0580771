// Dialogs the user opens while a refresh serves the input: the drawing goes on behind them.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include "engine/Hooks.h"
#include "platform/threads/HandOff.h"
#include "print/PrintMode.h"
#include "support/PrinterRecorder.h"
#include "support/ProgramFixture.h"

namespace {

// A printer whose set-up dialog is a real modal box.
class ModalSetupPrinter : public platform::PrinterRecorder {
public:
    ModalSetupPrinter() : PrinterRecorder({4961, 7016, 600}) {}
    bool ShowSetupDialog(QWidget* parent) override
    {
        QDialog dialog(parent);
        dialog.exec();
        return false;
    }
};

using RefreshDialogs = ProgramFixture;

// Starts a figure, runs `open` inside one of its refreshes, and watches the drawing while the
// modal box it opens is shown; true when TurnAngle moved on meanwhile.
bool DrawingGoesOnBehind(const std::function<void()>& open)
{
    SetForm1->ScrollBar1->SetPosition(0);  // every segment refreshes and lets messages run
    bool inside = false;
    bool served = false;
    const auto printSegment = hooks::PrintSegment.Installed();
    hooks::PrintSegment = [&] {
        if (inside) return;
        inside = true;
        QTimer::singleShot(0, [&] {
            served = platform::HandOff::Instance().Serving();
            open();
        });
    };
    DrawState.PrintMode = true;  // the hook stands in for the printer here

    double angleAtOpen = -1;
    bool advanced = false;
    QElapsedTimer shown;
    auto watch = RunWhileModal([&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!box) return false;
        if (!shown.isValid()) {
            shown.start();
            angleAtOpen = DrawState.TurnAngle;
            return false;
        }
        advanced = DrawState.TurnAngle > angleAtOpen;
        if (!advanced && shown.elapsed() < 2000) return false;
        box->done(QDialog::Rejected);
        return true;
    });
    SetForm1->StartBtn->click();
    RunEventsUntil([&] { return !watch->isActive(); }, 10000);
    DrawState.PrintMode = false;
    hooks::PrintSegment = printSegment;
    EXPECT_TRUE(served) << "not opened inside a refresh";
    return advanced;
}

TEST_F(RefreshDialogs, DrawingGoesOnWhileADialogOpenedInARefreshIsShown)
{
    platform::SetErrorBoxSink(nullptr);  // the real modal box
    struct Case {
        const char* dialog;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"About box", [] { MainForm->N5->trigger(); }},
        {"colour dialog", [] { QTest::mouseClick(SetForm1->Panel1, Qt::LeftButton); }},
        {"error box of a handler",
         [] {
             SetForm1->Edit4->setText("1e40");
             QTest::keyClick(SetForm1->Edit4, '0');  // 1e400: the line width overflows
         }},
        {"printer set-up dialog", [] { SetForm1->Button2->click(); }},
    };
    print::UsePrinter(std::make_unique<platform::Printer>(std::make_unique<ModalSetupPrinter>()));
    for (const Case& c : cases) {
        EXPECT_TRUE(DrawingGoesOnBehind(c.open)) << c.dialog;
        Thread1->StopRequest = true;
        ASSERT_TRUE(WaitSuspended()) << c.dialog;
    }
}

}  // namespace
