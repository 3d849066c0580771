/*
 * Builds the control window and carries its settings into the shared DrawState. A bar's change
 * handler stores the position, shows it in the number box beside it and, where the figure itself
 * changes, resets the drawing; a number typed in such a box goes to the bar on Enter, not to
 * DrawState directly. The start values sit in the controls as they are created, before any handler
 * is connected, so SetParameters must run once afterwards to bring DrawState, the boxes and the
 * colour panels into line. Starting, stopping and clearing go to the worker, which therefore has
 * to exist before the buttons are used.
 */
#include "ui/Set1.h"

#include "engine/DrawState.h"
#include "engine/Geometry.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/Thread.h"
#include "numbers/NumberReading.h"
#include "numbers/NumberRules.h"
#include "platform/widgets/DeferredDialog.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/WindowPlacement.h"
#include "print/PrintMode.h"

// Null until CreateWindows makes the window, so code that may run earlier has to check it.
TSetForm1* SetForm1 = nullptr;

using namespace platform;

namespace {

// Hands back the control under its own type, so one expression can create it, place it and assign
// it to its field.
template <typename Control>
Control* Place(Control* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

EditBox* NumberBox(QWidget* parent, int left, int top)
{
    return Place(new EditBox(parent), left, top, 33, 15);
}

// All bars share their left edge and width: they end at 16 + 193 = 209, which leaves room for the
// number boxes at 216.
ScrollBar* Bar(QWidget* parent, int top, int min, int max, int position, int pageStep)
{
    return Place(new ScrollBar(parent, min, max, position, pageStep), 16, top, 193, 12);
}

// A box's text read by the number rules; reals are stored as doubles.
double RealIn(const EditBox* box)
{
    // Kept in a local because the string_view below only points into these bytes; a view of a
    // temporary would dangle.
    const QByteArray text = box->Bytes();
    return num::Store(ReadReal(std::string_view(text.constData(), text.size())));
}

std::int32_t IntegerIn(const EditBox* box)
{
    const QByteArray text = box->Bytes();
    return ReadInteger(std::string_view(text.constData(), text.size()));
}

// The colour dialog for one panel: on confirmation the field and then the panel's face take the
// chosen colour. Returns whether the user confirmed.
template <typename Field>
bool ChoosePanelColor(QWidget* parent, Field& field, ColorPanel* panel)
{
    Color chosen = field;
    // A cancelled dialog leaves before either write, so the stored colour and the panel's face
    // still agree.
    if (!ChooseColor(parent, field, &chosen)) return false;
    field = chosen;
    panel->SetFace(chosen);
    return true;
}

}  // namespace

// The order matters: the three steps after CreateControls use the control pointers it fills in.
// The hooks set last capture this window, so it has to live as long as they may be called.
TSetForm1::TSetForm1()
{
    setWindowTitle(QStringLiteral("コントロール"));
    setFont(WindowFont());
    setWindowFlag(Qt::Window);
    PlaceWindow(this, 71, 107, 270, 419);
    CreateControls();
    ConnectHandlers();
    SetTabOrder();
    NameForScreenReaders();

    hooks::AutoLimitChecked = [this] { return AutoLimit->Checked(); };
    hooks::SetDrawRangeText = [this](const std::string& text) {
        DrawRange->SetText(QString::fromStdString(text));
    };
}

// Positions are fixed, relative to the window. The positions and ticks given here are the
// program's start settings, and controls that depend on another one start in the state that its
// handler would give them.
void TSetForm1::CreateControls()
{
    ScrollBar1 = Bar(this, 62, 0, 30, 5, 5);
    Label1 = MakeLabel(QStringLiteral("描画速度"), this, 16, 46);
    DrawFlag1 =
        Place(new CheckBox(QStringLiteral("歯車を表示する。"), this, true), 16, 80, 113, 17);
    // The tooth bars begin at 1, so a count of zero cannot come from them.
    Hasu1 = Bar(this, 120, 1, 300, 181, 10);
    Label4 = MakeLabel(QStringLiteral("固定歯の歯数"), this, 16, 104);
    Hasu2 = Bar(this, 160, 1, 300, 60, 10);
    Label5 = MakeLabel(QStringLiteral("移動歯の歯数"), this, 16, 144);
    // Ticked at the start, so the moving gear's 60 teeth are first stored as -60.
    Internal = Place(new CheckBox(QStringLiteral("内側を回る"), this, true), 112, 142, 97, 17);
    Edit1 = NumberBox(this, 216, 120);
    Edit2 = NumberBox(this, 216, 160);
    PenPos = Bar(this, 200, 1, 300, 50, 10);
    Label6 = MakeLabel(QStringLiteral("ペンの位置（中心からの距離）"), this, 16, 184);
    Edit3 = NumberBox(this, 216, 200);
    Label7 = MakeLabel(QStringLiteral("描画回転数"), this, 16, 224);
    DrawRange = NumberBox(this, 176, 224);
    // Matches 自動設定, which starts ticked: the number of turns can be typed only while that is off.
    DrawRange->setEnabled(false);
    Label8 = MakeLabel(QStringLiteral("回"), this, 216, 228);
    StartAngle1 = Bar(this, 264, -180, 180, 0, 10);
    Label9 = MakeLabel(QStringLiteral("描画開始角１（移動歯の位置）"), this, 16, 248);
    StartAngle2 = Bar(this, 304, -180, 180, 0, 10);
    Label10 = MakeLabel(QStringLiteral("描画開始角2（ペンの位置）"), this, 16, 288);
    Label11 = MakeLabel(QStringLiteral("ペンの色"), this, 152, 328);
    StartBtn = Place(new Button(QStringLiteral("ｽﾀｰﾄ"), this), 56, 2, 41, 17);
    StopBtn = Place(new Button(QStringLiteral("ｽﾄｯﾌﾟ"), this), 104, 2, 41, 17);
    Angle1 = NumberBox(this, 216, 264);
    Angle2 = NumberBox(this, 216, 304);
    SpeedT = NumberBox(this, 216, 60);
    Panel1 = Place(new ColorPanel(this), 208, 328, 17, 17);
    Panel2 = Place(new ColorPanel(this), 232, 328, 17, 17);
    // The second pen colour stays hidden until a gradient is chosen in GradModeList.
    Panel2->hide();
    GradModeList = Place(
        new ListBox(this, {QStringLiteral("なし"), QStringLiteral("通常"), QStringLiteral("戻る")}),
        80, 328, 65, 20);
    Label2 = MakeLabel(QStringLiteral("ｸﾞﾗﾃﾞｰｼｮﾝ："), this, 16, 328);
    Panel3 = Place(new ColorPanel(this), 80, 352, 17, 17);
    Label3 = MakeLabel(QStringLiteral("背景色："), this, 32, 352);
    ClearBtn = Place(new Button(QStringLiteral("ｸﾘｱ"), this), 152, 2, 41, 17);
    Label12 = MakeLabel(QStringLiteral("線幅："), this, 176, 352);
    Edit4 = new EditBox(this, QStringLiteral("1"));
    Place(Edit4, 216, 352, 33, Edit4->AutoHeight());
    Button1 = Place(new Button(QStringLiteral("ﾌﾟﾘﾝﾄ"), this), 104, 26, 41, 17);
    // Print mode starts off, so printing is disabled and the printer's properties are available,
    // as PrintCBClick keeps them.
    Button1->setEnabled(false);
    PrintCB = Place(new CheckBox(QStringLiteral("ﾌﾟﾘﾝﾄﾓｰﾄﾞ"), this, false), 16, 26, 81, 17);
    Button2 = Place(new Button(QStringLiteral("ﾌﾟﾘﾝﾀﾌﾟﾛﾊﾟﾃｨ"), this), 160, 26, 89, 17);
    AutoLimit = Place(new CheckBox(QStringLiteral("自動設定"), this, true), 88, 224, 73, 17);
}

void TSetForm1::ConnectHandlers()
{
    ScrollBar1->OnChange = [this] { ScrollBar1Change(); };
    DrawFlag1->OnClick = [this] { DrawFlag1Click(); };
    Hasu1->OnChange = [this] { Hasu1Change(); };
    Hasu2->OnChange = [this] { Hasu2Change(); };
    Internal->OnClick = [this] { InternalClick(); };
    PenPos->OnChange = [this] { PenPosChange(); };
    StartAngle1->OnChange = [this] { StartAngle1Change(); };
    StartAngle2->OnChange = [this] { StartAngle2Change(); };
    StartBtn->OnClick = [this] { StartBtnClick(); };
    StopBtn->OnClick = [this] { StopBtnClick(); };
    Panel1->OnClick = [this] { Panel1Click(); };
    Panel2->OnClick = [this] { Panel2Click(); };
    DrawRange->OnChange = [this] { DrawRangeChange(); };
    GradModeList->OnChange = [this] { GradModeListChange(); };
    Panel3->OnClick = [this] { Panel3Click(); };
    ClearBtn->OnClick = [this] { ClearBtnClick(); };
    // The key comes by reference, so that a handler can take it out of the box's hands. The six
    // boxes paired with a bar act on Enter only; DrawRange and Edit4 act on every change of their
    // text.
    SpeedT->OnKeyPress = [this](char& key) { SpeedTKeyPress(key); };
    Edit1->OnKeyPress = [this](char& key) { Edit1KeyPress(key); };
    Edit2->OnKeyPress = [this](char& key) { Edit2KeyPress(key); };
    Edit3->OnKeyPress = [this](char& key) { Edit3KeyPress(key); };
    Angle1->OnKeyPress = [this](char& key) { Angle1KeyPress(key); };
    Angle2->OnKeyPress = [this](char& key) { Angle2KeyPress(key); };
    Edit4->OnChange = [this] { Edit4Change(); };
    PrintCB->OnClick = [this] { PrintCBClick(); };
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    AutoLimit->OnClick = [this] { AutoLimitClick(); };
}

void TSetForm1::SetTabOrder()
{
    // The Tab key follows this list, not the layout: Angle1, Angle2 and SpeedT come after the stop
    // button, away from their bars. A new control must be added here to get a defined place.
    QWidget* const order[] = {
        ScrollBar1, DrawFlag1, Hasu1,     Hasu2,       Internal,    Edit1,        Edit2,
        PenPos,     Edit3,     DrawRange, StartAngle1, StartAngle2, StartBtn,     StopBtn,
        Angle1,     Angle2,    SpeedT,    Panel1,      Panel2,      GradModeList, Panel3,
        ClearBtn,   Edit4,     Button1,   PrintCB,     Button2,     AutoLimit};
    // Links each control to the one before it, so 27 entries take 26 calls.
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TSetForm1::NameForScreenReaders()
{
    // A bar and its number box stand for the same value, so both take the name of the one label.
    const std::pair<QWidget*, QLabel*> labelled[] = {
        {ScrollBar1, Label1}, {SpeedT, Label1},      {Hasu1, Label4},  {Edit1, Label4},
        {Hasu2, Label5},      {Edit2, Label5},       {PenPos, Label6}, {Edit3, Label6},
        {DrawRange, Label7},  {StartAngle1, Label9}, {Angle1, Label9}, {StartAngle2, Label10},
        {Angle2, Label10},    {Panel1, Label11},     {Panel3, Label3}, {Edit4, Label12},
    };
    // Captions end in a colon where the control follows on the same line; a name does not.
    for (const auto& [control, label] : labelled)
        control->setAccessibleName(label->text().remove(QChar(u'：')));
    // This panel has no label of its own on the window, so its name is written out.
    Panel2->setAccessibleName(QStringLiteral("ペンの色（グラデーションの終わり）"));
    // A list is named by its selected item; its label reaches screen readers as the list's label.
    Label2->setBuddy(GradModeList);
}

// The sign carries the side the gear rolls on: position 60 gives -60 while 内側を回る is ticked and 60
// otherwise. Bar and box show the count without a sign, so code that stores MovingTeeth has to go
// through here.
int TSetForm1::MovingTeethOf(int position) const
{
    return Internal->Checked() ? -position : position;
}

// The boxes written here have only a key handler, so showing a position does not feed back into
// the bar.
void TSetForm1::ShowPosition(EditBox* box, int position)
{
    box->SetText(QString::number(position));
}

// The speed does not alter the figure, so nothing is reset and a drawing under way goes on.
void TSetForm1::ScrollBar1Change()
{
    DrawState.DrawSpeed = ScrollBar1->Position();
    ShowPosition(SpeedT, ScrollBar1->Position());
}

void TSetForm1::DrawFlag1Click()
{
    DrawState.ShowGears = DrawFlag1->Checked();
    // Showing or hiding the gears only needs the display put together again; the drawing itself is
    // kept.
    ComposeDisplay();
}

void TSetForm1::Hasu1Change()
{
    DrawState.FixedTeeth = Hasu1->Position();
    ShowPosition(Edit1, Hasu1->Position());
    // Called after the new tooth count is stored and before the reset, so the drawing does not
    // start over with the limit of the old gears.
    UpdateAutoLimit();
    ResetDrawing();
}

void TSetForm1::Hasu2Change()
{
    DrawState.MovingTeeth = MovingTeethOf(Hasu2->Position());
    ShowPosition(Edit2, Hasu2->Position());
    UpdateAutoLimit();
    ResetDrawing();
}

// Only the sign of MovingTeeth changes, so Edit2 needs no update; the limit and the drawing are
// renewed as for a new tooth count.
void TSetForm1::InternalClick()
{
    DrawState.MovingTeeth = MovingTeethOf(Hasu2->Position());
    UpdateAutoLimit();
    ResetDrawing();
}

void TSetForm1::PenPosChange()
{
    ShowPosition(Edit3, PenPos->Position());
    DrawState.PenDistance = PenPos->Position();
    ResetDrawing();
}

void TSetForm1::StartAngle1Change()
{
    // Bar and box work in whole degrees, DrawState in radians: 90 is stored as about 1.5708.
    DrawState.GearStartAngle = DegreesToRadians(StartAngle1->Position());
    ShowPosition(Angle1, StartAngle1->Position());
    ResetDrawing();
}

void TSetForm1::StartAngle2Change()
{
    DrawState.PenStartAngle = DegreesToRadians(StartAngle2->Position());
    ShowPosition(Angle2, StartAngle2->Position());
    ResetDrawing();
}

// Does for all start values what the handlers do one by one, but with a single reset at the end,
// once everything is stored. The colours go the other way: DrawState holds the defaults and the
// panels take them over.
void TSetForm1::SetParameters()
{
    DrawState.DrawSpeed = ScrollBar1->Position();
    DrawState.ShowGears = DrawFlag1->Checked();
    DrawState.FixedTeeth = Hasu1->Position();
    ShowPosition(Edit1, Hasu1->Position());
    DrawState.MovingTeeth = MovingTeethOf(Hasu2->Position());
    ShowPosition(Edit2, Hasu2->Position());
    ShowPosition(Edit3, PenPos->Position());
    DrawState.PenDistance = PenPos->Position();
    DrawState.GearStartAngle = DegreesToRadians(StartAngle1->Position());
    ShowPosition(Angle1, StartAngle1->Position());
    DrawState.PenStartAngle = DegreesToRadians(StartAngle2->Position());
    ShowPosition(Angle2, StartAngle2->Position());
    ShowPosition(SpeedT, ScrollBar1->Position());
    Panel1->SetFace(DrawState.PenColor1);
    Panel2->SetFace(DrawState.PenColor2);
    Panel3->SetFace(DrawState.BackColor);
    // Both tooth counts have to be stored by now.
    UpdateAutoLimit();
    // A negative index means that nothing is selected; an existing choice is kept.
    if (GradModeList->ItemIndex() < 0) GradModeList->SetItemIndex(0);
    DrawState.LineWidth = RealIn(Edit4);
    ResetDrawing();
}

void TSetForm1::StartBtnClick() { Thread1->Resume(); }

// Only raises the flag and returns; the handler does not wait for the worker to stop.
void TSetForm1::StopBtnClick() { Thread1->StopRequest = true; }

// The pen colours are changed without a reset, so what is already drawn stays.
void TSetForm1::Panel1Click() { ChoosePanelColor(this, DrawState.PenColor1, Panel1); }

void TSetForm1::Panel2Click() { ChoosePanelColor(this, DrawState.PenColor2, Panel2); }

// The box counts turns and DrawState radians: 2 turns become about 12.566. This follows each
// change of the text, without waiting for Enter.
void TSetForm1::DrawRangeChange() { DrawState.DrawLimit = TurnsToRadians(RealIn(DrawRange)); }

void TSetForm1::GradModeListChange()
{
    Panel2->setVisible(GradModeList->ItemIndex() != 0);
    // The index itself is stored as the mode (0 なし, 1 通常, 2 戻る), so the order of the list's items
    // must not change on its own.
    DrawState.GradMode = GradModeList->ItemIndex();
}

void TSetForm1::Panel3Click()
{
    // Cancelling must not cost the user the picture, so the clearing below happens only for a
    // confirmed colour.
    if (!ChoosePanelColor(this, DrawState.BackColor, Panel3)) return;
    ClearDrawing();
    ResetDrawing();
}

void TSetForm1::ClearBtnClick()
{
    // Clearing waits for the worker to stop, so the step may run after this handler has returned;
    // it captures nothing that could be gone by then.
    AfterWorkerStops([] {
        ClearDrawing();
        ResetDrawing();
    });
}

// Other keys pass through untouched. On Enter the number goes to the bar, and the key is set to 0
// so that it counts as used up.
void TSetForm1::EnterToScrollBar(char& key, EditBox* box, ScrollBar* bar)
{
    if (key != '\r') return;
    bar->SetPosition(IntegerIn(box));
    key = 0;
}

void TSetForm1::SpeedTKeyPress(char& key) { EnterToScrollBar(key, SpeedT, ScrollBar1); }
void TSetForm1::Edit1KeyPress(char& key) { EnterToScrollBar(key, Edit1, Hasu1); }
void TSetForm1::Edit2KeyPress(char& key) { EnterToScrollBar(key, Edit2, Hasu2); }
void TSetForm1::Edit3KeyPress(char& key) { EnterToScrollBar(key, Edit3, PenPos); }
void TSetForm1::Angle1KeyPress(char& key) { EnterToScrollBar(key, Angle1, StartAngle1); }
void TSetForm1::Angle2KeyPress(char& key) { EnterToScrollBar(key, Angle2, StartAngle2); }

// Takes effect as the text is edited, and without a reset, so a new width does not discard the
// drawing.
void TSetForm1::Edit4Change() { DrawState.LineWidth = RealIn(Edit4); }

// Keeps exactly one of the two buttons enabled: printing needs print mode, and the printer may be
// changed only outside it. The buttons follow after the mode call, so if that throws they stay as
// they were.
void TSetForm1::PrintCBClick()
{
    if (PrintCB->Checked()) {
        print::PrintModeOn();
        Button1->setEnabled(true);
        Button2->setEnabled(false);
    } else {
        print::PrintModeOff();
        Button1->setEnabled(false);
        Button2->setEnabled(true);
    }
}

void TSetForm1::Button1Click() { print::PrintPage(); }

void TSetForm1::Button2Click()
{
    // The click may be served inside a refresh: the dialog opens once the worker is free, so a
    // figure being drawn goes on behind it. A print-mode click in the same refresh may have opened
    // a document meanwhile, and the printer must never change under an open document.
    const auto stillWanted = [this] {
        return platform::Clickable(Button2) && !print::CurrentPrinter().Printing();
    };
    platform::OpenWhenFree(Button2, stillWanted, [this] {
        platform::GuardedUserAction([this] { print::ShowPrinterSetup(this); });
    });
}

void TSetForm1::AutoLimitClick()
{
    if (AutoLimit->Checked()) {
        DrawRange->setEnabled(false);
        UpdateAutoLimit();
    } else {
        // The text and the limit are left as they are, so the last automatic value is the starting
        // point for typing.
        DrawRange->setEnabled(true);
    }
}
