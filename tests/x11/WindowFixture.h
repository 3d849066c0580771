#pragma once

// The whole program on the private X server: both windows on the screen, the control window
// active, as a user has them before the first click.

#include <QApplication>
#include <QDialog>
#include <QScrollBar>
#include <QStyleOptionSlider>

#include "XServer.h"
#include "platform/widgets/Controls.h"
#include "support/ProgramFixture.h"

class WindowFixture : public ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        ProgramFixture::SetUpTestSuite();
        platform::WaitUntilExposed({MainForm, SetForm1});
    }
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(Activate(SetForm1));
    }

    // Activates the window through the window manager, as a click on its frame would.
    static bool Activate(QWidget* window)
    {
        x11::Xdotool({"windowactivate", "--sync", QString::number(window->winId())});
        return RunEventsUntil([window] { return window->isActiveWindow(); }, 5000);
    }
    static bool Focus(QWidget* control)
    {
        control->setFocus();
        return RunEventsUntil([control] { return control->hasFocus(); }, 5000);
    }
    // Where a part of a scroll bar is on the screen.
    static QPoint CentreOf(QScrollBar* bar, QStyle::SubControl part)
    {
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar->orientation();
        option.state |= QStyle::State_Horizontal;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.singleStep = bar->singleStep();
        option.pageStep = bar->pageStep();
        const QRect rect = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar);
        return bar->mapToGlobal(rect.center());
    }
    // Presses and releases a key (an X key name) as the keyboard does.
    static bool Key(const QString& name) { return x11::Xdotool({"key", name}); }
};

// Closes whatever modal box is open: the way out of a test that failed while one is shown.
inline void CloseModalBox()
{
    if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) box->done(0);
}
