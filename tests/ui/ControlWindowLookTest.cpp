// What the windows look like and tell a screen reader: outer sizes, box heights and texts, the
// gradation list's rows, accessible names, and the toolkit's own dialogs in Japanese.

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "support/ProgramFixture.h"

namespace {

using WindowLook = ProgramFixture;

// The leftmost column in `area` of `image` whose colour differs from the area's right edge.
int FirstInkColumn(const QImage& image, const QRect& area)
{
    // The rightmost pixel of the same row stands for the background, so the last column of the
    // area must be free of ink for the result to mean anything.
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (image.pixel(x, y) != image.pixel(area.right(), y)) return x;
    // A blank area gives -1. The row test subtracts the row's left edge from this and expects at
    // least 1, so text that was not drawn fails there rather than passing by chance.
    return -1;
}

TEST_F(WindowLook, OuterSizesAreTheWindowsOwnOnceTheFrameIsKnown)
{
    // The outer rectangle is position and size with the frame included, as frameGeometry() gives
    // it, while size() is the inside alone.
    struct Window {
        QWidget* window;
        QRect outer;
    };
    const Window windows[] = {{SetForm1, {71, 107, 270, 419}}, {MainForm, {342, 108, 428, 466}}};
    // The offscreen platform frames its windows with 2-pixel borders, not the estimated frame.
    ASSERT_TRUE(RunEventsUntil(
        [&] {
            // Only sizes are awaited here. Positions are compared after the wait, so a window of
            // the right size in the wrong place fails with its title in the message.
            return std::ranges::all_of(windows, [](const Window& w) {
                return w.window->frameGeometry().size() == w.outer.size();
            });
        },
        2000));
    for (const Window& w : windows) {
        EXPECT_EQ(w.window->frameGeometry(), w.outer) << w.window->windowTitle().toStdString();
        // Two pixels of border on both sides take 4 off each dimension: 270 by 419 outside leaves
        // 266 by 415 inside.
        EXPECT_EQ(w.window->size(), w.outer.size() - QSize(4, 4));
    }
    // Corrected once only: the user's own resizing stands.
    SetForm1->resize(300, 300);
    // A correction still waiting in the event queue would run here and undo the resize.
    QApplication::processEvents();
    EXPECT_EQ(SetForm1->size(), QSize(300, 300));
}

TEST_F(WindowLook, LineWidthBoxHasItsFontsAutomaticHeight)
{
    EXPECT_EQ(SetForm1->Edit4->geometry(), QRect(216, 352, 33, 20));
    EXPECT_EQ(SetForm1->Edit1->geometry(), QRect(216, 120, 33, 15));
}

// A narrow box must show the same first characters as a box wide enough for the whole text.
TEST_F(WindowLook, EveryBoxShowsATextSetFromCodeFromItsFirstCharacter)
{
    // The list is taken before the loop makes its own wide boxes, which are children of the same
    // window and would otherwise be counted. The fixed count also keeps the loop from passing over
    // an empty list.
    const QList<platform::EditBox*> boxes = SetForm1->findChildren<platform::EditBox*>();
    ASSERT_EQ(boxes.size(), 8);
    for (platform::EditBox* box : boxes) {
        box->SetText(QStringLiteral("15.00"));
        // The reference box has the same parent, height and enabled state, so width is the only
        // difference meant to show. It leaves the window again at the end of each pass.
        platform::EditBox wide(SetForm1);
        wide.setGeometry(0, 0, 200, box->height());
        wide.setEnabled(box->isEnabled());
        wide.SetText(box->Text());
        const QImage shown = box->grab().toImage();
        const QImage whole = wide.grab().toImage();
        // Only the left half is compared, because the right border, and the place where a long
        // text is cut off, depend on the width. A box scrolled to the end of its text already
        // differs in this half.
        const QRect left(0, 0, box->width() / 2, box->height());
        EXPECT_EQ(shown.copy(left), whole.copy(left)) << box->accessibleName().toStdString();
    }
}

TEST_F(WindowLook, GradationRowsAreFourteenHighWithTheTextTwoPixelsIn)
{
    platform::ListBox* list = SetForm1->GradModeList;
    // The rows are measured in the open popup, so the test waits for the view to be visible before
    // it asks for rectangles or pixels.
    list->showPopup();
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(RunEventsUntil([view] { return view->isVisible(); }, 2000));
    EXPECT_FALSE(view->verticalScrollBar()->isVisible());  // all three rows at once
    // Grabbing the viewport, not the whole view, keeps the image in the same coordinates as
    // visualRect().
    const QImage shown = view->viewport()->grab().toImage();
    for (int row = 0; row < 3; ++row) {
        const QModelIndex index = view->model()->index(row, 0);
        const QRect rect = view->visualRect(index);
        EXPECT_EQ(rect.height(), 14) << row;
        EXPECT_TRUE(view->viewport()->rect().contains(rect)) << row;

        // Where the text's first ink falls when it is drawn at the very left.
        QImage alone(rect.size(), QImage::Format_RGB32);
        // Glyphs rarely begin exactly at their origin, so the expected column is measured rather
        // than assumed: if the text drawn alone has its first ink in column 1, the row must have
        // it in column 3.
        alone.fill(Qt::white);
        QPainter painter(&alone);
        painter.setFont(list->font());
        painter.drawText(alone.rect(), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
        painter.end();
        const int inkAtLeft = FirstInkColumn(alone, alone.rect());
        EXPECT_EQ(FirstInkColumn(shown, rect) - rect.left(), 2 + inkAtLeft) << row;
    }
    list->hidePopup();
}

TEST_F(WindowLook, GradationFaceShowsTheSelectedItemTwoPixelsIn)
{
    platform::ListBox* list = SetForm1->GradModeList;
    list->SetItemIndex(1);
    QStyleOptionComboBox option;
    option.initFrom(list);
    // The style decides where the text field lies inside the closed list. Columns are counted from
    // the left of this field, not of the widget.
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                      QStyle::SC_ComboBoxEditField, list);
    QImage alone(field.size(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(list->font());
    painter.drawText(alone.rect(), Qt::AlignLeft | Qt::AlignTop, list->currentText());
    painter.end();
    const int inkAtLeft = FirstInkColumn(alone, alone.rect());

    // With no item selected the face is drawn without text. Pixels that differ between this grab
    // and the next come from the text, so the frame and the shading of the face are not taken for
    // ink.
    list->SetItemIndex(-1);
    const QImage empty = list->grab().toImage();
    list->SetItemIndex(1);
    const QImage shown = list->grab().toImage();
    // This doubles as the loop guard: the break leaves only the inner loop, and the outer
    // condition then ends the search.
    int firstInk = -1;
    for (int x = field.left(); x <= field.right() && firstInk < 0; ++x)
        for (int y = field.top(); y <= field.bottom(); ++y)
            if (shown.pixel(x, y) != empty.pixel(x, y)) {
                firstInk = x;
                break;
            }
    EXPECT_EQ(firstInk - field.left(), 2 + inkAtLeft);
}

TEST_F(WindowLook, ScreenReadersNameControlsAfterTheirLabels)
{
    // A scroll bar and the number box beside it share one name, so most names stand here twice.
    const std::pair<QWidget*, QString> named[] = {
        {SetForm1->ScrollBar1, "描画速度"},
        {SetForm1->SpeedT, "描画速度"},
        {SetForm1->Hasu1, "固定歯の歯数"},
        {SetForm1->Edit1, "固定歯の歯数"},
        {SetForm1->Hasu2, "移動歯の歯数"},
        {SetForm1->Edit2, "移動歯の歯数"},
        {SetForm1->PenPos, "ペンの位置（中心からの距離）"},
        {SetForm1->Edit3, "ペンの位置（中心からの距離）"},
        {SetForm1->DrawRange, "描画回転数"},
        {SetForm1->StartAngle1, "描画開始角１（移動歯の位置）"},
        {SetForm1->Angle1, "描画開始角１（移動歯の位置）"},
        {SetForm1->StartAngle2, "描画開始角2（ペンの位置）"},
        {SetForm1->Angle2, "描画開始角2（ペンの位置）"},
        {SetForm1->Panel1, "ペンの色"},
        {SetForm1->Panel2, "ペンの色（グラデーションの終わり）"},
        {SetForm1->Panel3, "背景色"},
        {SetForm1->Edit4, "線幅"},
    };
    for (const auto& [control, name] : named) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(accessible, nullptr) << name.toStdString();
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
    // A list's name is its selected item; its label comes as a relation.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(SetForm1->GradModeList);
    // Each relation pairs the related object with the kind of relation, so first is the label's
    // own accessible object.
    const auto relations = list->relations(QAccessible::Label);
    ASSERT_EQ(relations.size(), 1);
    EXPECT_EQ(relations[0].first->text(QAccessible::Name), SetForm1->Label2->text());
}

TEST_F(WindowLook, ColourDialogSpeaksJapanese)
{
    QString title, cancel;
    // The click below does not return until the dialog is closed, so the answer has to be queued
    // before it; the timer fires inside the dialog's event loop. A failed ASSERT leaves only this
    // lambda, but the strings then stay empty and the checks at the end fail too.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->text();
        dialog->reject();
    });
    QTest::mouseClick(SetForm1->Panel1, Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("色を選択"));
    EXPECT_EQ(cancel, QStringLiteral("キャンセル"));
}

}  // namespace
