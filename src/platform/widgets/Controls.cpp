/*
 * Gives Qt's controls public handlers that user input and code reach by separate paths. The check
 * box, edit box, list and button listen to signals Qt emits for user input but not for their plain
 * setters; the scroll bar's valueChanged reports both, so a flag tells them apart. SetPosition,
 * SetChecked and SetText drop a value that changes nothing, then update the widget and call the
 * handler themselves before returning. Handlers set off by the user run behind a catch, so a
 * failure is reported and does not unwind through Qt.
 */
#include "platform/widgets/Controls.h"

#include <QAbstractItemDelegate>
#include <QColorDialog>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/widgets/DeferredDialog.h"
#include "platform/widgets/ErrorBox.h"

namespace platform {
namespace {

// A sunken single-line edit box: 2-pixel border and 2-pixel margin above and below the text.
constexpr int kEditBorderAndMargins = 8;

// Shared by the drop-down rows and the closed list's face, so the selected text looks the same in
// both.
constexpr int kListRowHeight = 14;
constexpr int kListTextLeft = 2;
// In milliseconds.
constexpr int kLongestExposureWait = 3000;

// An unset handler is skipped, because calling an empty std::function throws.
void RunGuarded(const Handler& handler)
{
    if (handler) Guarded(handler);
}

// Qt names the main key Return and the keypad's key Enter.
bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The platform's own bindings are tested first, then three fixed combinations, since what Qt binds
// to redo differs between platforms. The fixed ones need exactly these modifiers: Ctrl+Alt+Z
// matches none of them.
bool IsUndoOrRedo(const QKeyEvent* event)
{
    const QKeyCombination keys = event->keyCombination();
    return event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo) ||
           keys == (Qt::CTRL | Qt::Key_Z) || keys == (Qt::CTRL | Qt::Key_Y) ||
           keys == (Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

// A row's text: plain, at the row's top, 2 pixels in.
void DrawRowText(QPainter& painter, const QRect& row, const QString& text)
{
    painter.drawText(row.adjusted(kListTextLeft, 0, 0, 0),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

// The list's rows as its owner draws them: filled, then the row's text.
class ListRows : public QAbstractItemDelegate {
public:
    using QAbstractItemDelegate::QAbstractItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect,
                          option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(
            option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        DrawRowText(*painter, option.rect, index.data().toString());
    }

    // The height is fixed whatever the font; the width follows the text: a text 40 pixels wide
    // asks for 42 by 14.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {kListTextLeft + option.fontMetrics.horizontalAdvance(index.data().toString()),
                kListRowHeight};
    }
};

// A dotted inverted frame just inside `box`, the classic focus mark: visible on any colour, and
// shown whether the focus came by keyboard or by mouse.
void DrawFocusMark(QWidget* control, const QRect& box)
{
    QPainter painter(control);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    // drawRect's outline reaches one pixel beyond the rectangle's width and height, hence 3 at the
    // right and bottom against 2 at the left and top. In a box of 20 by 20 the frame covers pixels
    // 2 to 17, leaving two free on every side.
    painter.drawRect(box.adjusted(2, 2, -3, -3));
}

void RunUserHandler(const Handler& handler)
{
    if (handler) GuardedUserAction(handler);
}

}  // namespace

ScrollBar::ScrollBar(QWidget* parent, int min, int max, int position, int pageStep)
    : QScrollBar(Qt::Horizontal, parent)
{
    // The range comes before the value, which Qt clamps to it: under the default range of 0 to 99
    // a position of 150 would become 99.
    setRange(min, max);
    setSingleStep(1);
    setPageStep(pageStep);
    setValue(position);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QScrollBar::valueChanged, this, [this] {
        if (!settingFromCode_) UserChange();
    });
}

// Catches here instead of using RunUserHandler, because the press must be ended before the failure
// is reported.
void ScrollBar::UserChange()
{
    if (!OnChange) return;
    try {
        OnChange();
    } catch (const std::exception& error) {
        // A box that opens while the button is down takes its release, and the bar would go on
        // repeating behind the box: one step, one box.
        EndMouseAction();
        ReportUserFailure(error);
    }
}

void ScrollBar::EndMouseAction()
{
    // The release names no button as still held and goes straight to the base class, so it takes
    // effect before this returns, without waiting for the event loop.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), mapToGlobal(QPointF()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QScrollBar::mouseReleaseEvent(&release);
}

void ScrollBar::keyPressEvent(QKeyEvent* event)
{
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Home: action = SliderToMinimum; break;
    case Qt::Key_End: action = SliderToMaximum; break;
    case Qt::Key_Left:
    case Qt::Key_Up: action = SliderSingleStepSub; break;
    case Qt::Key_Right:
    case Qt::Key_Down: action = SliderSingleStepAdd; break;
    case Qt::Key_PageUp: action = SliderPageStepSub; break;
    case Qt::Key_PageDown: action = SliderPageStepAdd; break;
    default: QScrollBar::keyPressEvent(event); return;
    }
    // Moves the bar as a mouse step would: Qt keeps the value in range and emits valueChanged, so
    // the handler runs through UserChange, and only if the value changed.
    triggerAction(action);
    event->accept();
}

void ScrollBar::paintEvent(QPaintEvent* event)
{
    QScrollBar::paintEvent(event);
    if (!hasFocus()) return;
    // The style draws no focus on a scroll bar: mark the thumb.
    QStyleOptionSlider bar;
    initStyleOption(&bar);
    DrawFocusMark(this, style()->subControlRect(QStyle::CC_ScrollBar, &bar,
                                                QStyle::SC_ScrollBarSlider, this));
}

void ScrollBar::SetPosition(int position)
{
    // Clamped before the comparison, so asking for 120 on a bar that already stands at its maximum
    // of 100 counts as no change and runs no handler.
    position = std::clamp(position, minimum(), maximum());
    if (position == value()) return;
    // setValue emits valueChanged before it returns. The flag keeps that signal from running the
    // handler, which would swallow its exception in UserChange; the call below runs it outside the
    // signal, so the exception reaches the caller. The flag is cleared first, so that a user's
    // change made while the handler runs is still taken as one.
    settingFromCode_ = true;
    setValue(position);
    settingFromCode_ = false;
    if (OnChange) OnChange();
}

CheckBox::CheckBox(const QString& caption, QWidget* parent, bool checked)
    : QCheckBox(caption, parent)
{
    setChecked(checked);
    // Qt emits clicked for a user's click but not for setChecked, so SetChecked calls the handler
    // itself.
    connect(this, &QCheckBox::clicked, this, [this] { RunUserHandler(OnClick); });
}

void CheckBox::SetChecked(bool checked)
{
    if (checked == isChecked()) return;
    setChecked(checked);
    if (OnClick) OnClick();
}

EditBox::EditBox(QWidget* parent, const QString& text) : QLineEdit(text, parent)
{
    setCursorPosition(0);
    // textEdited stays silent on setText, so a text set from code runs the handler once, from
    // SetText.
    connect(this, &QLineEdit::textEdited, this, [this] { RunUserHandler(OnChange); });
}

void EditBox::SetText(const QString& text)
{
    if (text == this->text()) return;
    setText(text);
    // Qt leaves the cursor after the text, which scrolls a narrow box to the text's end.
    setCursorPosition(0);
    RunGuarded(OnChange);
}

// QFontInfo gives the pixel size of the font really used, even where the font was set in points. A
// size of 13 gives a height of 21.
int EditBox::AutoHeight() const { return QFontInfo(font()).pixelSize() + kEditBorderAndMargins; }

// QLineEdit would accept the override for its own undo and redo, and the key would then come as an
// ordinary press instead of setting off the shortcut.
bool EditBox::event(QEvent* event)
{
    // Not taken here, so the shortcut runs.
    if (event->type() == QEvent::ShortcutOverride && IsUndoOrRedo(static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void EditBox::keyPressEvent(QKeyEvent* event)
{
    // If no shortcut took the key, it still arrives here; ignoring it passes it to the parent and
    // keeps QLineEdit from undoing its text.
    if (IsUndoOrRedo(event)) {
        event->ignore();
        return;
    }
    if (OnKeyPress) {
        const bool enter = IsEnter(event);
        const QString typed = event->text();
        // Only characters below 0x80 fit the handler's char, so a letter such as é goes to the box
        // without asking it. Enter is passed as a carriage return whatever text the event carries.
        if (enter || (!typed.isEmpty() && typed.at(0).unicode() < 0x80)) {
            char key = enter ? '\r' : static_cast<char>(typed.at(0).unicode());
            GuardedUserAction([&] { OnKeyPress(key); });
            // Only 0 matters: the box gets the original event, so any other key the handler stores
            // changes nothing.
            if (key == 0) return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

ListBox::ListBox(QWidget* parent, const QStringList& items) : QComboBox(parent)
{
    setItemDelegate(new ListRows(this));
    addItems(items);
    // Adding items to an empty combo box selects the first one; this returns to no selection.
    setCurrentIndex(-1);
    setMaxVisibleItems(3);
    // activated comes also when the user picks the item already selected, so OnChange may run
    // without a change.
    connect(this, &QComboBox::activated, this, [this] { RunUserHandler(OnChange); });
}

// The style draws the frame and arrow, with the text left out of its option; the text is then
// drawn on top as a row.
void ListBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Centres the row in the field: for a field from 0 to 19 the centre is 9 and the row starts at
    // 9 - 7 + 1 = 3, covering 3 to 16 with three pixels free above and below.
    const QRect row(field.left(), field.center().y() - kListRowHeight / 2 + 1, field.width(),
                    kListRowHeight);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    DrawRowText(painter, row, currentText());
}

void ListBox::SetItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

ColorPanel::ColorPanel(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setContentsMargins(2, 2, 2, 2);
    // Makes Qt fill the panel with the palette's Window colour, which is how SetFace shows its
    // colour.
    setAutoFillBackground(true);
    // Until SetFace is first called the panel shows the button face, as every control does.
    setFocusPolicy(Qt::TabFocus);
}

void ColorPanel::SetFace(Color color)
{
    face_ = color;
    QPalette colors = palette();
    colors.setColor(QPalette::Window, ToQColor(color));
    setPalette(colors);
}

void ColorPanel::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the control that was pressed even when the pointer has left it, so
    // dragging off the panel cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        UserClick();
}

void ColorPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: UserClick(); break;
    default: QFrame::keyPressEvent(event);
    }
}

void ColorPanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!hasFocus()) return;
    DrawFocusMark(this, rect());
}

void ColorPanel::UserClick()
{
    // The click may be served inside a refresh: the dialog opens once the worker is free, and only
    // if the panel can still be clicked then (a gradation turned off meanwhile hides Panel2).
    OpenWhenFree(
        this, [this] { return Clickable(this); }, [this] { RunUserHandler(OnClick); });
}

Button::Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    // In a dialog, an auto-default button could be pressed by Return while another control has the
    // focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { RunUserHandler(OnClick); });
}

void Button::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries the keypad modifier, which is allowed; with Ctrl, Shift or Alt
    // the key goes to the base class.
    if (IsEnter(event) && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

QLabel* MakeLabel(const QString& caption, QWidget* parent, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    // No layout sizes the label, so it is fitted to its caption here; a caption set later needs
    // another call.
    label->adjustSize();
    return label;
}

// On cancel the colour is invalid and *chosen stays untouched. Otherwise red goes into the lowest
// byte, then green, then blue: 255, 128, 0 becomes 0x0080FF.
bool ChooseColor(QWidget* parent, Color initial, Color* chosen)
{
    const QColor color = QColorDialog::getColor(ToQColor(initial), parent);
    if (!color.isValid()) return false;
    *chosen = static_cast<Color>(color.red() | (color.green() << 8) | (color.blue() << 16));
    return true;
}

void WaitUntilExposed(std::initializer_list<QWidget*> windows)
{
    // A window has no handle before its native window exists, which counts as not exposed.
    const auto exposed = [windows] {
        return std::all_of(windows.begin(), windows.end(), [](QWidget* window) {
            return window->windowHandle() && window->windowHandle()->isExposed();
        });
    };
    if (exposed()) return;
    const QDeadlineTimer deadline(kLongestExposureWait);
    QEventLoop loop;
    QTimer check;
    // Checked every 5 ms from inside the loop, since exposure arrives as an event that the loop
    // must process.
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (exposed() || deadline.hasExpired()) loop.quit();
    });
    check.start(5);
    loop.exec();
}

}  // namespace platform
