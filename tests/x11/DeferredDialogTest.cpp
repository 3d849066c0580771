// Dialogs asked for inside a refresh open once the worker is free. By then the clicks that asked
// for them may no longer stand, and the dialog must not open; a dialog asked for twice opens once,
// as where it opens at once and the second click meets it.

#include <QTest>
#include <QTimer>

#include "WindowFixture.h"
#include "support/InsideARefresh.h"
#include "support/PrinterRecorder.h"

namespace {

// Counts the dialogs shown while it lives, and cancels each as soon as it is up.
class DialogCounter : public QObject {
public:
    DialogCounter() { qApp->installEventFilter(this); }
    ~DialogCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The receiver first: the worker's hand-off events are not to be read here.
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || event->type() != QEvent::Show || !dialog->isWindow()) return false;
        ++shown;
        QTimer::singleShot(0, dialog, [dialog] { dialog->done(QDialog::Rejected); });
        return false;
    }
};

struct Case {
    const char* name;  // of the test
    void (*before)();
    void (*clicks)();
    int opened;  // dialogs, printer set-up included
};

class DeferredDialog : public WindowFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        auto device =
            std::make_unique<platform::PrinterRecorder>(platform::PageMetrics{4961, 7016, 600});
        printer = device.get();
        print::UsePrinter(std::make_unique<platform::Printer>(std::move(device)));
        // A run that outlasts the test, one refresh a segment.
        SetForm1->ScrollBar1->SetPosition(1);
        SetForm1->AutoLimit->SetChecked(false);
        SetForm1->DrawRange->SetText("1000");
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        if (SetForm1->PrintCB->Checked()) SetForm1->PrintCB->click();
        SetForm1->GradModeList->SetItemIndex(0);
        SetForm1->GradModeListChange();
        SetForm1->AutoLimit->SetChecked(true);
    }

    // Runs `clicks` inside one refresh of the running figure, as input that refresh serves, and
    // returns once what they asked for has run.
    static void InsideOneRefresh(const std::function<void()>& clicks)
    {
        const InsideARefresh refresh(clicks);
        SetForm1->StartBtn->click();
        // The deferred dialogs run as the refresh's hand-off returns, before this loop sees it.
        RunEventsUntil([&] { return refresh.Ran(); }, 10000);
        EXPECT_TRUE(refresh.Ran()) << "no refresh served the clicks";
    }

    platform::PrinterRecorder* printer = nullptr;
};

void WithGradation()
{
    SetForm1->GradModeList->SetItemIndex(1);
    SetForm1->GradModeListChange();
}

const Case kCases[] = {
    {"PrinterSetUpThenPrintModeOn", [] {},
     [] {
         SetForm1->Button2->click();
         SetForm1->PrintCB->click();
     },
     0},
    {"PrinterSetUpAlone", [] {}, [] { SetForm1->Button2->click(); }, 1},
    {"GradationColourThenGradationOff", WithGradation,
     [] {
         QTest::mouseClick(SetForm1->Panel2, Qt::LeftButton);
         QTest::keyClick(SetForm1->GradModeList, Qt::Key_Home);  // なし: the panel is hidden
     },
     0},
    {"GradationColourAlone", WithGradation,
     [] { QTest::mouseClick(SetForm1->Panel2, Qt::LeftButton); }, 1},
    {"AboutBoxTwice", [] {},
     [] {
         MainForm->N5->trigger();
         MainForm->N5->trigger();
     },
     1},
    {"PictureFileDialogTwice", [] {},
     [] {
         MainForm->SaveImage1->trigger();
         MainForm->SaveImage1->trigger();
     },
     1},
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

TEST_P(DeferredDialog, OpensOnlyWhileItsClickStillStandsAndOnceForTwoClicks)
{
    platform::SetErrorBoxSink(nullptr);  // a failure would show as one more dialog
    const Case& c = GetParam();
    c.before();
    DialogCounter dialogs;
    InsideOneRefresh(c.clicks);
    EXPECT_EQ(dialogs.shown + printer->setupDialogs, c.opened);
}

INSTANTIATE_TEST_SUITE_P(Clicks, DeferredDialog, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
