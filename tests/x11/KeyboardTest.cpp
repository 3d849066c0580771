// The control window from the keyboard, with the keys the X server delivers: the Tab walk, the
// scroll bars' keys, the focus marks.

#include <QImage>

#include "WindowFixture.h"

namespace {

using Keyboard = WindowFixture;

// Pairs a widget with the name that failure messages print. The pointer is borrowed from SetForm1.
struct Control {
    const char* name;
    QWidget* widget;
};

// The control window's tab order, position 0 first.
std::vector<Control> ControlWindowTabOrder()
{
    // The list is built anew on each call, from the widgets SetForm1 holds then. Its order is the
    // expectation itself, so a change of the window's tab order has to be repeated here.
    TSetForm1* f = SetForm1;
    return {{"ScrollBar1", f->ScrollBar1},
            {"DrawFlag1", f->DrawFlag1},
            {"Hasu1", f->Hasu1},
            {"Hasu2", f->Hasu2},
            {"Internal", f->Internal},
            {"Edit1", f->Edit1},
            {"Edit2", f->Edit2},
            {"PenPos", f->PenPos},
            {"Edit3", f->Edit3},
            {"DrawRange", f->DrawRange},
            {"StartAngle1", f->StartAngle1},
            {"StartAngle2", f->StartAngle2},
            {"StartBtn", f->StartBtn},
            {"StopBtn", f->StopBtn},
            {"Angle1", f->Angle1},
            {"Angle2", f->Angle2},
            {"SpeedT", f->SpeedT},
            {"Panel1", f->Panel1},
            {"Panel2", f->Panel2},
            {"GradModeList", f->GradModeList},
            {"Panel3", f->Panel3},
            {"ClearBtn", f->ClearBtn},
            {"Edit4", f->Edit4},
            {"Button1", f->Button1},
            {"PrintCB", f->PrintCB},
            {"Button2", f->Button2},
            {"AutoLimit", f->AutoLimit}};
}

// Looks the widget up by pointer. One outside the list gives its class name and a null one
// "nothing", so a walk that strays still reads clearly in the failure.
std::string NameOf(QWidget* widget)
{
    for (const Control& control : ControlWindowTabOrder())
        if (control.widget == widget) return control.name;
    return widget ? widget->metaObject()->className() : "nothing";
}

TEST_F(Keyboard, TabWalksTheControlWindowInItsOrder)
{
    // Every control that can be reached: revolutions by hand, a gradation with its end colour.
    // Button1 stays disabled while print mode is off, so Tab passes it by.
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->GradModeList->SetItemIndex(1);
    SetForm1->GradModeListChange();
    std::vector<std::string> expected;
    // The list has 27 controls; without Button1 26 remain, and the repeated first one makes 27
    // entries.
    for (const Control& control : ControlWindowTabOrder())
        if (control.widget != SetForm1->Button1) expected.push_back(control.name);
    expected.push_back(expected.front());  // and round again

    ASSERT_TRUE(Focus(SetForm1->ScrollBar1));
    // The signal reports only changes, so the starting control is entered by hand. Connecting
    // after Focus keeps it from being recorded twice.
    std::vector<std::string> walked{NameOf(QApplication::focusWidget())};
    const auto connection =
        QObject::connect(qApp, &QApplication::focusChanged,
                         [&](QWidget*, QWidget* now) { walked.push_back(NameOf(now)); });
    QStringList keys{"key", "--delay", "5"};
    // Counts from 1 because the first entry already has the focus: 27 entries need 26 Tabs.
    for (size_t i = 1; i < expected.size(); ++i) keys << "Tab";
    ASSERT_TRUE(x11::Xdotool(keys));
    // The result is not checked: after a timeout the comparison below fails and prints how far the
    // walk came.
    RunEventsUntil([&] { return walked.size() >= expected.size(); }, 5000);
    // The lambda holds a reference to the local vector, so the connection must not outlive this
    // test.
    QObject::disconnect(connection);
    EXPECT_EQ(walked, expected);
}

TEST_F(Keyboard, ScrollBarKeysMoveAStepOrAPage)
{
    struct Bar {
        const char* name;
        platform::ScrollBar* bar;
        int middle;
    };
    // Gives the position a key must lead to from `from`, without clamping to the bar's range.
    struct Move {
        const char* key;  // the X key name
        int (*expected)(const QScrollBar* bar, int from);
    };
    // Each middle must lie more than zero steps from both ends and at least a page from them, or
    // Home and End would not move the bar and a page would be cut short.
    const Bar bars[] = {
        {"ScrollBar1", SetForm1->ScrollBar1, 15},  {"Hasu1", SetForm1->Hasu1, 150},
        {"Hasu2", SetForm1->Hasu2, 150},           {"PenPos", SetForm1->PenPos, 150},
        {"StartAngle1", SetForm1->StartAngle1, 0}, {"StartAngle2", SetForm1->StartAngle2, 0}};
    // Prior and Next are X's names for Page Up and Page Down. Next has to stay last, as the check
    // after the loops relies on it.
    const Move moves[] = {
        {"Home", [](const QScrollBar* bar, int) { return bar->minimum(); }},
        {"End", [](const QScrollBar* bar, int) { return bar->maximum(); }},
        {"Left", [](const QScrollBar*, int from) { return from - 1; }},
        {"Up", [](const QScrollBar*, int from) { return from - 1; }},
        {"Right", [](const QScrollBar*, int from) { return from + 1; }},
        {"Down", [](const QScrollBar*, int from) { return from + 1; }},
        {"Prior", [](const QScrollBar* bar, int from) { return from - bar->pageStep(); }},
        {"Next", [](const QScrollBar* bar, int from) { return from + bar->pageStep(); }},
    };
    for (const Bar& bar : bars) {
        ASSERT_TRUE(Focus(bar.bar)) << bar.name;
        for (const Move& move : moves) {
            // Starting from the middle each time makes the keys independent: straight after End,
            // for example, Right would have nowhere to go.
            bar.bar->SetPosition(bar.middle);
            const int expected = move.expected(bar.bar, bar.middle);
            ASSERT_TRUE(Key(move.key));
            // Waits for any movement, not for the right one, so a wrong step fails at once with
            // its actual value.
            RunEventsUntil([&] { return bar.bar->Position() != bar.middle; }, 2000);
            EXPECT_EQ(bar.bar->Position(), expected) << bar.name << " " << move.key;
        }
    }
    EXPECT_EQ(DrawState.FixedTeeth, 150 + 10);  // the handlers ran: Hasu1's last key was Next
}

TEST_F(Keyboard, FocusedPanelsAndScrollBarsShowAMark)
{
    const std::initializer_list<QWidget*> controls{SetForm1->Panel1, SetForm1->Panel3,
                                                   SetForm1->Hasu1, SetForm1->ScrollBar1};
    // The focus goes to StartBtn first, so that the plain picture is taken without the mark. The
    // second picture then differs by what the focus changes.
    for (QWidget* control : controls) {
        SCOPED_TRACE(NameOf(control));
        ASSERT_TRUE(Focus(SetForm1->StartBtn));
        const QImage plain = control->grab().toImage();
        ASSERT_TRUE(Focus(control));
        EXPECT_NE(control->grab().toImage(), plain);
    }
}

// Starts the run with Return and stops it with the keypad's Enter, so both keys are covered.
TEST_F(Keyboard, ReturnPressesTheFocusedButton)
{
    SetForm1->ScrollBar1->SetPosition(0);  // a pause at every segment: the run lasts until stopped
    ASSERT_TRUE(Focus(SetForm1->StartBtn));
    ASSERT_TRUE(Key("Return"));
    // A failure here does not end the test, so the stop below is still attempted.
    EXPECT_TRUE(RunEventsUntil([] { return !Thread1->Suspended(); }, 5000));
    ASSERT_TRUE(Focus(SetForm1->StopBtn));
    ASSERT_TRUE(Key("KP_Enter"));
    EXPECT_TRUE(WaitSuspended(5000));
}

}  // namespace
