// The real modal boxes under a window manager: an error box opened by a click on a scroll bar,
// and the About box.

#include <QElapsedTimer>
#include <QMessageBox>

#include "WindowFixture.h"

namespace {

using ModalBoxes = WindowFixture;

// Counts the message boxes shown while it lives.
class BoxCounter : public QObject {
public:
    BoxCounter() { qApp->installEventFilter(this); }
    ~BoxCounter() override { qApp->removeEventFilter(this); }
    int shown = 0;
    QString text;  // the last box's

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (event->type() != QEvent::Show || !box) return false;
        ++shown;
        text = box->text();
        return false;
    }
};

TEST_F(ModalBoxes, OneClickOnAFailingScrollBarRunsItsHandlerOnceAndShowsOneBox)
{
    // The failure the control window lists itself: revolutions by hand, 0 of them, a gradation.
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->DrawRange->SetText("0");
    SetForm1->GradModeList->SetItemIndex(1);
    SetForm1->GradModeListChange();
    platform::SetErrorBoxSink(nullptr);

    struct Case {
        const char* where;
        QStyle::SubControl part;
        int step;
    };
    for (const Case& click : {Case{"right arrow", QStyle::SC_ScrollBarAddLine, 1},
                              Case{"beside the thumb", QStyle::SC_ScrollBarAddPage, 10}}) {
        SCOPED_TRACE(click.where);
        const int before = SetForm1->Hasu1->Position();
        const QPoint at = CentreOf(SetForm1->Hasu1, click.part);
        BoxCounter boxes;
        // Each box is read for a moment and dismissed, as a user does.
        QElapsedTimer open;
        QElapsedTimer watching;
        watching.start();
        auto user = RunWhileModal([&] {
            if (!QApplication::activeModalWidget()) {
                open.invalidate();
                return false;
            }
            if (!open.isValid()) open.start();
            if (open.elapsed() > 200) CloseModalBox();
            return false;
        });
        ASSERT_TRUE(x11::Xdotool({"mousemove", "--sync", QString::number(at.x()),
                                  QString::number(at.y()), "click", "1"}));
        // Long enough for the bar's auto-repeat (500 ms, then every 50 ms) to show itself.
        RunEventsUntil(
            [&] { return watching.elapsed() > 1500 && !QApplication::activeModalWidget(); });
        EXPECT_EQ(boxes.shown, 1);
        EXPECT_EQ(boxes.text, QStringLiteral("不正な浮動小数点数演算命令."));
        EXPECT_EQ(SetForm1->Hasu1->Position(), before + click.step);
        EXPECT_EQ(DrawState.FixedTeeth, before + click.step);
    }
}

constexpr std::uint32_t kMotifFunctionsGiven = 1;
constexpr std::uint32_t kMotifAllFunctions = 1;
constexpr std::uint32_t kMotifClose = 32;

TEST_F(ModalBoxes, AboutBoxClosesWithEnterOnlyAndAsksForNoCloseButton)
{
    std::vector<std::uint32_t> hints;
    bool openAfterEscape = false;
    int phase = 0;
    QElapsedTimer clock;
    clock.start();
    auto user = RunWhileModal([&] {
        if (clock.elapsed() > 10000) {
            ADD_FAILURE() << "the About box did not become active or did not close";
            CloseModalBox();
            return true;
        }
        if (phase == 0 && OKBottomDlg->isActiveWindow()) {
            hints = x11::Property32(OKBottomDlg->winId(), "_MOTIF_WM_HINTS");
            Key("Escape");
            clock.restart();
            phase = 1;
        } else if (phase == 1 && clock.elapsed() > 300) {
            openAfterEscape = OKBottomDlg->isVisible();
            Key("Return");
            return true;
        }
        return false;
    });
    OKBottomDlg->setResult(QDialog::Rejected);
    MainForm->N5->trigger();  // returns when the box has closed

    EXPECT_TRUE(openAfterEscape);
    EXPECT_FALSE(OKBottomDlg->isVisible());
    EXPECT_EQ(OKBottomDlg->result(), QDialog::Accepted);
    ASSERT_GE(hints.size(), 2u);
    EXPECT_TRUE(hints[0] & kMotifFunctionsGiven);
    EXPECT_FALSE(hints[1] & (kMotifAllFunctions | kMotifClose));
}

}  // namespace
