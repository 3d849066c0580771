#pragma once

// The controls the windows are made of, with the behaviours the handlers rely on. Qt already runs
// change signals only on real changes and clamps scroll bars; these add what it does not:
// - a change set off from code runs the handler before the setter returns, and what the handler
//   raises reaches the code that set it (a script line);
// - a change set off by the user runs the same handler guarded: its failure goes to the error box,
//   which opens once the worker is free (the user's input may be served inside a refresh);
// - edit-box change handlers are always guarded; setting the list's index runs no handler;
// - nothing is ever thrown through Qt's signal machinery.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <functional>
#include <initializer_list>

#include "platform/graphics/Color.h"
#include "platform/widgets/WindowFont.h"

namespace platform {

using Handler = std::function<void()>;

class ScrollBar : public QScrollBar {
public:
    ScrollBar(QWidget* parent, int min, int max, int position, int pageStep);
    int Position() const { return value(); }
    void SetPosition(int position);
    Handler OnChange;

protected:
    // The program's keys: Home and End to the ends, Left and Up one step down, Right and Down one
    // step up, Page Up and Page Down one page. Qt's horizontal bar would swap Left and Right.
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UserChange();
    // Ends a press as its release would: no more auto-repeat, no more dragging.
    void EndMouseAction();

    bool settingFromCode_ = false;
};

class CheckBox : public QCheckBox {
public:
    CheckBox(const QString& caption, QWidget* parent, bool checked);
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked);
    Handler OnClick;
};

class EditBox : public QLineEdit {
public:
    explicit EditBox(QWidget* parent, const QString& text = QString());
    QString Text() const { return text(); }
    // The box's text as the bytes the number readings work on.
    QByteArray Bytes() const { return text().toUtf8(); }
    // Shows the new text from its first character, however narrow the box.
    void SetText(const QString& text);
    // The height a single-line box takes from its font: the character height and 4 pixels above
    // and below for the sunken border.
    int AutoHeight() const;
    Handler OnChange;
    // Runs for every typed character; a handler that sets the key to 0 keeps it from the box.
    std::function<void(char& key)> OnKeyPress;

protected:
    // Undo and redo (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z) are the picture's, from every control: the box
    // lets them through to the program's shortcuts, and never undoes its own text with them, which
    // would silently give a setting back its old value.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// A drop-down list the window draws itself: rows of 14 pixels, plain text 2 pixels in.
class ListBox : public QComboBox {
public:
    ListBox(QWidget* parent, const QStringList& items);
    int ItemIndex() const { return currentIndex(); }
    // Selects the item without running a handler; an index outside the items selects none.
    void SetItemIndex(int index);
    Handler OnChange;

protected:
    // The face shows the selected item as the rows do: plain text 2 pixels in.
    void paintEvent(QPaintEvent* event) override;
};

class ColorPanel : public QFrame {
public:
    explicit ColorPanel(QWidget* parent);
    Color Face() const { return face_; }
    void SetFace(Color color);
    Handler OnClick;

protected:
    // The left button, Space and Return click the panel.
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void UserClick();

    Color face_ = 0;
};

class Button : public QPushButton {
public:
    Button(const QString& caption, QWidget* parent);
    Handler OnClick;

protected:
    // Return presses the focused button, as Space does.
    void keyPressEvent(QKeyEvent* event) override;
};

QLabel* MakeLabel(const QString& caption, QWidget* parent, int left, int top);

// The modal colour dialog, opened with `initial`; false when the user cancels. Custom colours
// defined in it stay for the rest of the run.
bool ChooseColor(QWidget* parent, Color initial, Color* chosen);

// Runs the event loop until the shown windows are on the screen (and so painted), or for at most
// a few seconds where a window manager keeps one hidden.
void WaitUntilExposed(std::initializer_list<QWidget*> windows);

}  // namespace platform
