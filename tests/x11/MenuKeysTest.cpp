// The main window's menus from the keyboard, with the keys the X server delivers: F10 opens the
// first menu and Alt plus a letter each menu, whose captions stay as they are, without mnemonics.

#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "WindowFixture.h"

namespace {

class MenuKeys : public WindowFixture {
protected:
    void TearDown() override
    {
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        WindowFixture::TearDown();
    }
    static bool Opened(QMenu* menu)
    {
        return RunEventsUntil([menu] { return QApplication::activePopupWidget() == menu; }, 5000);
    }
    static bool AllClosed()
    {
        return RunEventsUntil([] { return !QApplication::activePopupWidget(); }, 5000);
    }
};

TEST_F(MenuKeys, F10AndAltLettersOpenTheMenusWithTheFirstItemReady)
{
    struct Row {
        const char* key;
        QMenu* menu;
        QString caption;
    };
    const Row rows[] = {{"F10", MainForm->N1, QStringLiteral("ファイル")},
                        {"alt+f", MainForm->N1, QStringLiteral("ファイル")},
                        {"alt+e", MainForm->EditMenu, QStringLiteral("編集")},
                        {"alt+v", MainForm->Show1, QStringLiteral("表示")},
                        {"alt+h", MainForm->N3, QStringLiteral("ヘルプ")}};
    ASSERT_TRUE(Activate(MainForm));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        ASSERT_TRUE(Key(row.key));
        EXPECT_TRUE(Opened(row.menu));
        // The first item that can be chosen: 編集's are greyed while there is nothing to undo.
        const QList<QAction*> items = row.menu->actions();
        const auto first = std::find_if(items.begin(), items.end(),
                                        [](QAction* item) { return item->isEnabled(); });
        EXPECT_EQ(row.menu->activeAction(), first == items.end() ? nullptr : *first);
        EXPECT_EQ(row.menu->title(), row.caption);  // no "&", so no underlined letter
        ASSERT_TRUE(Key("Escape"));
        ASSERT_TRUE(AllClosed());
    }
    QStringList captions;
    for (const QAction* menu : MainForm->MainMenu1->actions()) captions << menu->text();
    EXPECT_EQ(captions, QStringList({"ファイル", "編集", "表示", "ヘルプ"}));
}

TEST_F(MenuKeys, AClosedControlWindowComesBackFromTheKeyboard)
{
    SetForm1->close();
    ASSERT_TRUE(Activate(MainForm));
    ASSERT_TRUE(Key("alt+v"));
    ASSERT_TRUE(Opened(MainForm->Show1));
    ASSERT_TRUE(Key("Return"));
    EXPECT_TRUE(RunEventsUntil([] { return SetForm1->isVisible(); }, 5000));
    EXPECT_TRUE(AllClosed());
}

}  // namespace
