#pragma once

// The control window: every setting of the drawing, the Start, Stop and Clear buttons and the
// print controls. Each handler writes its DrawState field at once and, where the figure's geometry
// changes, resets the drawing so the preview shows the new start position. Scripts set these
// controls from code, so a script line does exactly what the user's change does.
//
// The controls keep the names the program has always given them, which the handlers' names follow
// (Hasu1Change, Edit1KeyPress). What each one is:
//   ScrollBar1, SpeedT     描画速度, DrawSpeed (the bar and its number box)
//   DrawFlag1              歯車を表示する, ShowGears
//   Hasu1, Edit1           固定歯の歯数, FixedTeeth
//   Hasu2, Edit2           移動歯の歯数, MovingTeeth; Internal (内側を回る) makes it negative
//   PenPos, Edit3          ペンの位置, PenDistance
//   DrawRange, AutoLimit   描画回転数 and its 自動設定, DrawLimit
//   StartAngle1, Angle1    描画開始角１, GearStartAngle
//   StartAngle2, Angle2    描画開始角2, PenStartAngle
//   Panel1, Panel2         ペンの色: PenColor1 and a gradation's PenColor2
//   GradModeList           ｸﾞﾗﾃﾞｰｼｮﾝ (なし, 通常, 戻る), GradMode
//   Panel3                 背景色, BackColor
//   Edit4                  線幅, LineWidth
//   StartBtn, StopBtn, ClearBtn    ｽﾀｰﾄ, ｽﾄｯﾌﾟ, ｸﾘｱ
//   PrintCB, Button1, Button2      ﾌﾟﾘﾝﾄﾓｰﾄﾞ, ﾌﾟﾘﾝﾄ, ﾌﾟﾘﾝﾀﾌﾟﾛﾊﾟﾃｨ
//   Label1 .. Label12      the captions beside them

#include <QWidget>

#include "platform/widgets/Controls.h"

class TSetForm1 : public QWidget {
public:
    TSetForm1();

    platform::ScrollBar* ScrollBar1;
    QLabel* Label1;
    platform::CheckBox* DrawFlag1;
    platform::ScrollBar* Hasu1;
    QLabel* Label4;
    platform::ScrollBar* Hasu2;
    QLabel* Label5;
    platform::CheckBox* Internal;
    platform::EditBox* Edit1;
    platform::EditBox* Edit2;
    platform::ScrollBar* PenPos;
    QLabel* Label6;
    platform::EditBox* Edit3;
    QLabel* Label7;
    platform::EditBox* DrawRange;
    QLabel* Label8;
    platform::ScrollBar* StartAngle1;
    QLabel* Label9;
    platform::ScrollBar* StartAngle2;
    QLabel* Label10;
    QLabel* Label11;
    platform::Button* StartBtn;
    platform::Button* StopBtn;
    platform::EditBox* Angle1;
    platform::EditBox* Angle2;
    platform::EditBox* SpeedT;
    platform::ColorPanel* Panel1;
    platform::ColorPanel* Panel2;
    platform::ListBox* GradModeList;
    QLabel* Label2;
    platform::ColorPanel* Panel3;
    QLabel* Label3;
    platform::Button* ClearBtn;
    QLabel* Label12;
    platform::EditBox* Edit4;
    platform::Button* Button1;
    platform::CheckBox* PrintCB;
    platform::Button* Button2;
    platform::CheckBox* AutoLimit;

    void ScrollBar1Change();
    void DrawFlag1Click();
    void Hasu1Change();
    void Hasu2Change();
    void InternalClick();
    void PenPosChange();
    void StartAngle1Change();
    void StartAngle2Change();
    void SetParameters();
    void StartBtnClick();
    void StopBtnClick();
    void Panel1Click();
    void Panel2Click();
    void DrawRangeChange();
    void GradModeListChange();
    void Panel3Click();
    void ClearBtnClick();
    void SpeedTKeyPress(char& key);
    void Edit1KeyPress(char& key);
    void Edit2KeyPress(char& key);
    void Edit3KeyPress(char& key);
    void Angle1KeyPress(char& key);
    void Angle2KeyPress(char& key);
    void Edit4Change();
    void PrintCBClick();
    void Button1Click();
    void Button2Click();
    void AutoLimitClick();

private:
    void CreateControls();
    void ConnectHandlers();
    void SetTabOrder();
    // Screen readers name each scroll bar, box, list and colour panel after its label.
    void NameForScreenReaders();
    int MovingTeethOf(int position) const;
    // Writes a scroll-bar position into its box, as plain decimal.
    static void ShowPosition(platform::EditBox* box, int position);
    // Enter in a number box hands the box's value to its scroll bar.
    static void EnterToScrollBar(char& key, platform::EditBox* box, platform::ScrollBar* bar);
};

extern TSetForm1* SetForm1;
