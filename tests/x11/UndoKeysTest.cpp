// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z are the picture's undo and redo from every control, the number
// boxes included, with the keys the X server delivers: a box never undoes its own text with them,
// which would silently give the setting back its old value.

#include "WindowFixture.h"
#include "engine/Hooks.h"

namespace {

class UndoKeys : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        undos = 0;
        redos = 0;
        hooks::UndoStep = [] { ++undos; };
        hooks::RedoStep = [] { ++redos; };
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        SetForm1->Edit4->SetText("1");
        SetForm1->Edit1->SetText(QString::number(SetForm1->Hasu1->Position()));
        SetForm1->SpeedT->SetText(QString::number(SetForm1->ScrollBar1->Position()));
    }

    static inline int undos = 0;
    static inline int redos = 0;
};

TEST_F(UndoKeys, ArePicturesWithTheFocusInANumberBox)
{
    TSetForm1* f = SetForm1;
    for (platform::EditBox* box : {f->Edit4, f->Edit1, f->SpeedT}) {
        SCOPED_TRACE(box->text().toStdString());
        undos = redos = 0;
        ASSERT_TRUE(Focus(box));
        box->end(false);
        ASSERT_TRUE(Key("7"));
        ASSERT_TRUE(RunEventsUntil([box] { return box->text().endsWith('7'); }, 5000));
        const QString typed = box->text();
        const double lineWidth = DrawState.LineWidth;

        ASSERT_TRUE(Key("ctrl+z"));
        EXPECT_TRUE(RunEventsUntil([] { return undos == 1; }, 5000));
        ASSERT_TRUE(Key("ctrl+y"));
        ASSERT_TRUE(Key("ctrl+shift+z"));
        EXPECT_TRUE(RunEventsUntil([] { return redos == 2; }, 5000));
        EXPECT_EQ(undos, 1);
        EXPECT_EQ(box->text(), typed);
        EXPECT_EQ(DrawState.LineWidth, lineWidth);
        EXPECT_TRUE(errors.empty());
    }
}

}  // namespace
