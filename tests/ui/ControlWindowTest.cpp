// The control window driven as a user drives it: keys, Enter, scroll-bar actions, clicks.

#include <QApplication>
#include <QColorDialog>
#include <QTest>
#include <QTimer>
#include <map>

#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "platform/threads/HandOff.h"
#include "support/ProgramFixture.h"

namespace {

using ControlWindow = ProgramFixture;

// Replaces the text of a number box as a user would, key by key, and confirms it. Clearing first
// matters: otherwise the keys would be added to the number already there.
void TypeAndEnter(QWidget* box, const QString& text)
{
    static_cast<QLineEdit*>(box)->clear();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

// Answers the next modal colour dialog: picks `color`, or cancels when it is invalid.
void AnswerColorDialog(const QColor& color)
{
    // Call this before the click that opens the dialog, once for each dialog. The click blocks
    // while the dialog is open, and the zero timer fires within the dialog's own event loop.
    QTimer::singleShot(0, [color] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (!color.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(color);
        dialog->accept();
    });
}

// A reset presents what it changed; the paint that the present may cause on a window already
// on screen presents again, with nothing left to change, and is not counted.
int ResetsDuring(const std::function<void()>& action)
{
    int presented = 0;
    const auto present = hooks::PresentOnClient.Installed();
    hooks::PresentOnClient = [&](int x, int y, const QImage& picture,
                                 const platform::Damage& changed) {
        if (!changed.IsEmpty()) ++presented;
        present(x, y, picture, changed);
    };
    action();
    hooks::PresentOnClient = present;
    return presented;
}

// The revolutions follow from the teeth: 181 and 60 have no common divisor but 1, so the figure
// closes after 60 / 1 = 60 turns. The moving gear starts as internal, which DrawState keeps as a
// negative tooth count.
TEST_F(ControlWindow, StartUpFillsEveryBox)
{
    EXPECT_EQ(SetForm1->Edit1->Text(), "181");
    EXPECT_EQ(SetForm1->Edit2->Text(), "60");
    EXPECT_EQ(SetForm1->Edit3->Text(), "50");
    EXPECT_EQ(SetForm1->SpeedT->Text(), "5");
    EXPECT_EQ(SetForm1->Angle1->Text(), "0");
    EXPECT_EQ(SetForm1->DrawRange->Text(), "60");
    EXPECT_FALSE(SetForm1->DrawRange->isEnabled());
    EXPECT_EQ(SetForm1->GradModeList->ItemIndex(), 0);
    EXPECT_FALSE(SetForm1->Panel2->isVisible());
    EXPECT_FALSE(SetForm1->Button1->isEnabled());
    EXPECT_EQ(SetForm1->Panel2->Face(), kGreen);
    EXPECT_EQ(DrawState.MovingTeeth, -60);
    EXPECT_EQ(DrawState.LineWidth, 1.0);
    EXPECT_EQ(SetForm1->windowTitle(), QStringLiteral("コントロール"));
}

TEST_F(ControlWindow, EnterHandsTheNumberToTheScrollBar)
{
    // 500 is beyond the end of the scroll bar, which stops at 300; the box is then rewritten from
    // the bar's position. The bar, the box and the revolutions change together, yet the picture is
    // reset once.
    const int resets = ResetsDuring([] { TypeAndEnter(SetForm1->Edit1, "500"); });
    EXPECT_EQ(SetForm1->Hasu1->Position(), 300);
    EXPECT_EQ(SetForm1->Edit1->Text(), "300");
    EXPECT_EQ(SetForm1->DrawRange->Text(), "1");  // 60 / Gcd(300, 60)
    EXPECT_EQ(DrawState.FixedTeeth, 300);
    EXPECT_EQ(resets, 1);
    // Already at 300: nothing runs, and the box keeps what was typed.
    EXPECT_EQ(ResetsDuring([] { TypeAndEnter(SetForm1->Edit1, "500"); }), 0);
    EXPECT_EQ(SetForm1->Edit1->Text(), "500");
}

TEST_F(ControlWindow, EnterInThePenAngleBoxHandsItToItsScrollBar)
{
    const int resets = ResetsDuring([] { TypeAndEnter(SetForm1->Angle2, "-90"); });
    EXPECT_EQ(SetForm1->StartAngle2->Position(), -90);
    EXPECT_EQ(DrawState.PenStartAngle, DegreesToRadians(-90));
    EXPECT_EQ(resets, 1);
    // The bar moves from -90 to its end at 180, and this move is what rewrites the box. Had it
    // stood at 180 already, the box would have kept 500, as in the test above.
    TypeAndEnter(SetForm1->Angle2, "500");
    EXPECT_EQ(SetForm1->StartAngle2->Position(), 180);
    EXPECT_EQ(SetForm1->Angle2->Text(), "180");
}

TEST_F(ControlWindow, ReturnPressesTheFocusedButtonButNotFromANumberBox)
{
    platform::Button* const buttons[] = {SetForm1->StartBtn, SetForm1->StopBtn, SetForm1->ClearBtn,
                                         SetForm1->Button2};
    // The real handlers are set aside and replaced by counters, so that pressing Start, Stop or
    // Clear here runs nothing. The counters refer to the local map, hence the handlers must be put
    // back before the test ends.
    std::map<platform::Button*, int> presses;
    std::map<platform::Button*, platform::Handler> handlers;
    for (platform::Button* button : buttons) {
        handlers[button] = button->OnClick;
        button->OnClick = [&presses, button] { ++presses[button]; };
    }

    for (platform::Button* button : buttons) {
        button->setFocus();
        // Return, the keypad's Enter and Space are one press each, which makes the 3 expected
        // below.
        QTest::keyClick(button, Qt::Key_Return);
        QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_EQ(presses[button], 3) << button->text().toStdString();
        // Return with Alt or Ctrl is no press.
        QTest::keyClick(button, Qt::Key_Return, Qt::AltModifier);
        EXPECT_EQ(presses[button], 3) << button->text().toStdString();
    }

    presses.clear();
    TypeAndEnter(SetForm1->Edit1, "77");
    EXPECT_EQ(SetForm1->Hasu1->Position(), 77);
    // An entry appears in the map only when a button is pressed, so an empty map means that Return
    // in the box reached none of the four.
    EXPECT_TRUE(presses.empty());
    for (auto& [button, handler] : handlers) button->OnClick = handler;
}

TEST_F(ControlWindow, NumberBoxesReadLikeTheNumberRules)
{
    // Text without a number ends at the bar's lowest position, 1. The gear is internal at this
    // point, so its stored count is -1.
    TypeAndEnter(SetForm1->Edit2, "abc");
    EXPECT_EQ(SetForm1->Hasu2->Position(), 1);
    EXPECT_EQ(DrawState.MovingTeeth, -1);
    TypeAndEnter(SetForm1->Angle1, "-45");
    EXPECT_EQ(SetForm1->StartAngle1->Position(), -45);
    EXPECT_EQ(SetForm1->Angle1->Text(), "-45");
    EXPECT_EQ(DrawState.GearStartAngle, DegreesToRadians(-45));
    // The leading digits count and the rest is ignored.
    TypeAndEnter(SetForm1->SpeedT, "12abc");
    EXPECT_EQ(DrawState.DrawSpeed, 12);
    // Typing without Enter changes no setting.
    QTest::keyClicks(SetForm1->Edit3, "9");
    EXPECT_EQ(DrawState.PenDistance, 50);
}

TEST_F(ControlWindow, RevolutionsByHandAndAutomatic)
{
    // Switching to manual keeps the current limit until something is typed, and switching back
    // computes it from the teeth again, so both must equal this value.
    const double automatic = DrawState.DrawLimit;
    QTest::mouseClick(SetForm1->AutoLimit, Qt::LeftButton);
    EXPECT_TRUE(SetForm1->DrawRange->isEnabled());
    EXPECT_EQ(DrawState.DrawLimit, automatic);
    SetForm1->DrawRange->clear();  // by code: reads as 0 revolutions
    // Unlike the number boxes, this one takes effect with each key and needs no Enter. After the
    // last key the limit is 2.5 turns, about 15.7 radians.
    QTest::keyClicks(SetForm1->DrawRange, "2.5");
    EXPECT_EQ(DrawState.DrawLimit, TurnsToRadians(2.5));
    QTest::mouseClick(SetForm1->AutoLimit, Qt::LeftButton);
    EXPECT_FALSE(SetForm1->DrawRange->isEnabled());
    EXPECT_EQ(SetForm1->DrawRange->Text(), "60");
    EXPECT_EQ(DrawState.DrawLimit, automatic);
}

TEST_F(ControlWindow, InternalFlipsTheMovingGear)
{
    // 75 and 100 share the divisor 25, so the figure closes after 75 / 25 = 3 turns. Flipping the
    // gear changes only the sign of its count, which leaves the divisor and the 3 turns as they
    // were.
    SetForm1->Hasu2->SetPosition(75);
    SetForm1->Hasu1->SetPosition(100);
    EXPECT_EQ(SetForm1->DrawRange->Text(), "3");
    const int resets = ResetsDuring([] { QTest::mouseClick(SetForm1->Internal, Qt::LeftButton); });
    EXPECT_EQ(DrawState.MovingTeeth, 75);
    EXPECT_EQ(SetForm1->Edit2->Text(), "75");
    EXPECT_EQ(SetForm1->DrawRange->Text(), "3");
    EXPECT_EQ(resets, 1);
}

TEST_F(ControlWindow, GradationListShowsTheEndColour)
{
    // The order makes every pass a real change from the start-up mode 0, and the return to 0 shows
    // that the end colour's panel is hidden again.
    for (int index : {1, 2, 0}) {
        const int resets = ResetsDuring([index] {
            SetForm1->GradModeList->setCurrentIndex(index);
            emit SetForm1->GradModeList->activated(index);  // what a user's choice sends
        });
        EXPECT_EQ(DrawState.GradMode, index);
        EXPECT_EQ(SetForm1->Panel2->isVisible(), index != 0);
        // Choosing a gradation leaves the picture as it is; no reset is presented.
        EXPECT_EQ(resets, 0);
    }
}

TEST_F(ControlWindow, ColourChosenAndCancelled)
{
    AnswerColorDialog(QColor(255, 0, 0));
    QTest::mouseClick(SetForm1->Panel1, Qt::LeftButton);
    EXPECT_EQ(DrawState.PenColor1, kRed);
    EXPECT_EQ(SetForm1->Panel1->Face(), kRed);
    // An invalid colour makes the answer a cancel, and the red chosen before must stay.
    AnswerColorDialog(QColor());
    QTest::mouseClick(SetForm1->Panel1, Qt::LeftButton);
    EXPECT_EQ(DrawState.PenColor1, kRed);

    // The background colour differs from the pen's in that it resets the picture at once. The
    // pixel checked lies near the corner, far outside the figure.
    AnswerColorDialog(QColor(0, 0, 255));
    QTest::mouseClick(SetForm1->Panel3, Qt::LeftButton);
    EXPECT_EQ(DrawState.BackColor, kBlue);
    EXPECT_EQ(DrawingBitmap->Image().pixel(5, 5), qRgb(0, 0, 255));  // wiped in the new colour
}

// How many colour dialogs `action` opens; each is cancelled.
int ColorDialogsOpenedBy(const std::function<void()>& action)
{
    int opened = 0;
    auto cancel = RunWhileModal([&opened] {
        if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
            ++opened;
            dialog->reject();
        }
        return false;
    });
    action();
    // Lets a dialog that was only queued by the action open and be counted, rather than turn up in
    // the next case.
    QApplication::processEvents();
    return opened;
}

TEST_F(ControlWindow, ColourPanelsOpenTheirDialogForTheLeftButtonSpaceAndReturnOnly)
{
    struct Case {
        const char* input;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*give)(QWidget* panel);
        int dialogs;
    };
    const Case cases[] = {
        {"left button", [](QWidget* p) { QTest::mouseClick(p, Qt::LeftButton); }, 1},
        {"right button", [](QWidget* p) { QTest::mouseClick(p, Qt::RightButton); }, 0},
        {"middle button", [](QWidget* p) { QTest::mouseClick(p, Qt::MiddleButton); }, 0},
        {"Space", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Space); }, 1},
        {"Return", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Return); }, 1},
        {"Enter", [](QWidget* p) { QTest::keyClick(p, Qt::Key_Enter); }, 1},
        {"a letter", [](QWidget* p) { QTest::keyClick(p, Qt::Key_A); }, 0},
    };
    // Panel2 is not in this list: it is hidden while the gradation mode is 0, as it is at
    // start-up.
    for (platform::ColorPanel* panel : {SetForm1->Panel1, SetForm1->Panel3})
        for (const Case& c : cases)
            EXPECT_EQ(ColorDialogsOpenedBy([&] { c.give(panel); }), c.dialogs) << c.input;
    EXPECT_EQ(DrawState.PenColor1, kBlack);  // every dialog was cancelled
}

TEST_F(ControlWindow, ClearWhileDrawingStopsWipesAndResets)
{
    SetForm1->ScrollBar1->SetPosition(30);
    SetForm1->StartBtn->click();
    // At 60 turns the whole run is about 377 radians, so at 10 the worker is well inside it and
    // has already drawn.
    ASSERT_TRUE(RunEventsUntil([] { return DrawState.TurnAngle > 10.0; }));
    SetForm1->ClearBtn->click();
    // These checks follow the click without a wait: Clear returns only once the worker has stopped
    // and the angle is back at 0.
    EXPECT_TRUE(Thread1->Suspended());
    EXPECT_EQ(DrawState.TurnAngle, 0.0);
    // The pen starts 171 pixels to the right of the centre at 300: 181 - 60 = 121 to the moving
    // gear's centre, plus 50 to the pen. White here means that the beginning of the line was
    // wiped.
    EXPECT_EQ(DrawingBitmap->Image().pixel(300 + 171 - 1, 300), qRgb(255, 255, 255));
    // Start now begins a new run from the start.
    ASSERT_TRUE(RunFigure());
    EXPECT_EQ(DrawState.TurnAngle, 0.0);
}

TEST_F(ControlWindow, ClearBeforeTheFirstStartMakesTheFirstStartOneEmptyStep)
{
    CreateWorker();               // one that has never run; the one before stays suspended for good
    SetForm1->ClearBtn->click();  // the wait ends at once
    // The worker has never run, so nothing has taken the request and it stays set. The first Start
    // meets it and ends after a single step; the second finds it gone.
    EXPECT_TRUE(Thread1->StopRequest);
    ASSERT_TRUE(RunFigure());
    EXPECT_EQ(DrawState.TurnAngle, DrawState.StepSize);  // one step, nothing drawn
    EXPECT_EQ(DrawingBitmap->Image().pixel(300 + 171, 300), qRgb(255, 255, 255));
    ASSERT_TRUE(RunFigure());
    EXPECT_EQ(DrawState.TurnAngle, 0.0);  // the second Start drew the whole figure
    EXPECT_NE(DrawingBitmap->Image().pixel(300 + 171, 300), qRgb(255, 255, 255));
}

TEST_F(ControlWindow, ClearInsideASegmentHandOff)
{
    SetForm1->ScrollBar1->SetPosition(0);  // every segment refreshes and lets messages run
    bool clickedInside = false;
    // The hook is called for every segment, but only the first call may queue a click. The flag
    // also tells the wait below that the hook was reached.
    hooks::PrintSegment = [&clickedInside] {
        if (clickedInside) return;
        clickedInside = true;
        // Clicking straight from the hook would come too early. The timer fires when the refresh
        // handles messages, while the window thread is still serving the worker's call: Clear then
        // waits for a worker that is itself waiting for this thread, and the two must not block
        // each other.
        QTimer::singleShot(0, [] {
            ASSERT_TRUE(platform::HandOff::Instance().Serving());
            SetForm1->ClearBtn->click();
        });
    };
    DrawState.PrintMode = true;  // the hook stands in for the printer here
    SetForm1->StartBtn->click();
    ASSERT_TRUE(RunEventsUntil([&] { return clickedInside; }));
    ASSERT_TRUE(WaitSuspended(5000));
    // The worker's stop and the reset to 0 are separate events, as Clear finishes its own part
    // after its wait, so the test waits for both.
    ASSERT_TRUE(RunEventsUntil([] { return DrawState.TurnAngle == 0.0; }, 5000));
    DrawState.PrintMode = false;
    // The hook above refers to a local variable, so it must be replaced before the test returns.
    hooks::PrintSegment = [] {};
    // These are the first pixels of the line, running inward from the pen's start. A segment drawn
    // after the wipe would leave ink here.
    for (int x : {300 + 171, 300 + 170, 300 + 169})
        EXPECT_EQ(DrawingBitmap->Image().pixel(x, 300), qRgb(255, 255, 255)) << x;
}

TEST_F(ControlWindow, ResetDuringARunRestartsFromZero)
{
    SetForm1->ScrollBar1->SetPosition(30);
    SetForm1->StartBtn->click();
    ASSERT_TRUE(RunEventsUntil([] { return DrawState.TurnAngle > 50.0; }));
    // One step moves the pen distance from 50 to 51 and resets the run. The worker is not stopped,
    // so the angle may have grown again by the time it is read; only a value below the 50 already
    // passed can be expected, not 0.
    SetForm1->PenPos->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_LT(DrawState.TurnAngle, 50.0);
    EXPECT_EQ(DrawState.PenDistance, 51);
    EXPECT_FALSE(Thread1->Suspended());  // the worker keeps drawing
}

TEST_F(ControlWindow, HandlerFailuresAreReportedAndTheProgramGoesOn)
{
    // Sets up a reset that must fail: 0 revolutions entered by hand, together with a gradation.
    // The step on the tooth bar then triggers it.
    QTest::mouseClick(SetForm1->AutoLimit, Qt::LeftButton);
    SetForm1->DrawRange->SetText("0");
    SetForm1->GradModeList->setCurrentIndex(1);
    emit SetForm1->GradModeList->activated(1);
    SetForm1->Hasu1->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, QStringLiteral("不正な浮動小数点数演算命令."));
    EXPECT_EQ(errors[0].title,
              QStringLiteral("test_ui"));  // the executable name, first letter as it is
    EXPECT_EQ(DrawState.FixedTeeth, 182);  // the handler ran up to the failing reset

    SetForm1->Edit4->clear();
    // The box is read after each key. The texts up to 1e40 are accepted without an error, even the
    // unfinished 1e; the last 0 makes 1e400, above the largest double of about 1.8e308, and is the
    // only key reported.
    QTest::keyClicks(SetForm1->Edit4, "1e400");
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].text, QStringLiteral("浮動小数点数のｵｰﾊﾞｰﾌﾛｰ."));
    EXPECT_EQ(DrawState.LineWidth, 1e40);  // "1e40" was read before the last key
}

}  // namespace
