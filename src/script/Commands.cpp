#include "script/Commands.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "document/FigureFiles.h"
#include "document/SaveTarget.h"
#include "engine/DrawState.h"
#include "engine/Pictures.h"
#include "engine/RunStepper.h"
#include "platform/text/ShiftJis.h"
#include "print/PrintMode.h"
#include "script/Message.h"
#include "scriptfile/LineWidthText.h"
#include "scriptfile/ScriptValues.h"
#include "ui/Set1.h"

namespace {

template <typename Value>
struct Command {
    std::string_view key;
    void (*run)(const Value& value);
    // It only changes the picture or the settings: nothing outside the program, no waiting.
    bool drawing = true;
    // It pauses the script: a script nobody watches skips it.
    bool waits = false;
};

// Plain commands take no value at all.
struct NoValue {};

void Sleep(std::int32_t milliseconds)
{
    // A negative wait is no wait.
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetGradation(std::int32_t mode)
{
    SetForm1->GradModeList->SetItemIndex(mode);
    DrawState.GradMode = mode;
    SetForm1->Panel2->setVisible(mode != 0);
}

bool IsAuto(std::string_view text)
{
    constexpr std::string_view kAuto = "AUTO";
    return std::ranges::equal(text, kAuto, [](char c, char a) {
        return (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == a;
    });
}

void SetLimit(std::string_view text)
{
    if (IsAuto(text)) {
        SetForm1->AutoLimit->SetChecked(true);
        return;
    }
    SetForm1->AutoLimit->SetChecked(false);
    SetForm1->DrawRange->SetText(DecodeShiftJis(text));
}

// A relative name is taken from the script file's folder, so a script saves beside itself
// wherever it is started from, and never outside that folder.
void Save(std::string_view name)
{
    SaveFigure(SaveTarget::InScriptFolder(DrawState.ScriptFileName, name));
}

Color ColorOf(const CommandValue& v) { return static_cast<Color>(v.integer); }

// SEGMENTS=n: a count of segments, digits after optional blanks; anything else is not understood.
void CutNextRun(std::string_view text)
{
    if (const std::optional<std::int64_t> count = ReadCount(text)) ::CutNextRun(*count);
}

// MSGAT=x,y: the place of the next message in the picture.
void PlaceNextMessage(std::string_view text)
{
    if (const auto at = ReadPlace(text)) SetNextMessagePlace(QPoint((*at)[0], (*at)[1]));
}

constexpr Command<NoValue> kPlainCommands[] = {
    {"CLEAR",
     [](const NoValue&) {
         ClearAndShow();
         ComposeDisplay();
     }},
    // Nothing while print mode is off; a page still being sent is waited for.
    {"PRINT", [](const NoValue&) { print::PrintPageAfterSending(); }, /*drawing=*/false},
};

constexpr Command<CommandValue> kValueCommands[] = {
    {"SLEEP", [](const CommandValue& v) { Sleep(v.integer); }, /*drawing=*/false,
     /*waits=*/true},
    {"N1", [](const CommandValue& v) { SetForm1->Hasu1->SetPosition(v.integer); }},
    {"N2", [](const CommandValue& v) { SetForm1->Hasu2->SetPosition(v.integer); }},
    {"PENPOS", [](const CommandValue& v) { SetForm1->PenPos->SetPosition(v.integer); }},
    {"PENW",
     [](const CommandValue& v) {
         SetForm1->Edit4->SetText(QString::fromStdString(FormatLineWidth(v.real)));
     }},
    {"GRAD", [](const CommandValue& v) { SetGradation(v.integer); }},
    {"SPEED", [](const CommandValue& v) { SetForm1->ScrollBar1->SetPosition(v.integer); }},
    {"COLOR1",
     [](const CommandValue& v) {
         SetForm1->Panel1->SetFace(ColorOf(v));
         DrawState.PenColor1 = ColorOf(v);
     }},
    {"COLOR2",
     [](const CommandValue& v) {
         SetForm1->Panel2->SetFace(ColorOf(v));
         DrawState.PenColor2 = ColorOf(v);
     }},
    {"BG",
     [](const CommandValue& v) {
         SetForm1->Panel3->SetFace(ColorOf(v));
         DrawState.BackColor = ColorOf(v);
     }},
    {"ANG1", [](const CommandValue& v) { SetForm1->StartAngle1->SetPosition(v.integer); }},
    {"ANG2", [](const CommandValue& v) { SetForm1->StartAngle2->SetPosition(v.integer); }},
    {"PRINTER", [](const CommandValue& v) { SetForm1->PrintCB->SetChecked(v.integer != 0); },
     /*drawing=*/false},
    {"MSG", [](const CommandValue& v) { WriteMessage(v.text); }},
    {"CIRCLE", [](const CommandValue& v) { SetForm1->DrawFlag1->SetChecked(v.integer != 0); }},
    {"INTERNAL", [](const CommandValue& v) { SetForm1->Internal->SetChecked(v.integer != 0); }},
    {"LIMIT", [](const CommandValue& v) { SetLimit(v.text); }},
    {"SAVE", [](const CommandValue& v) { Save(v.text); }, /*drawing=*/false},
    {"SEGMENTS", [](const CommandValue& v) { CutNextRun(v.text); }},
    {"MSGAT", [](const CommandValue& v) { PlaceNextMessage(v.text); }},
};

template <typename Value, std::size_t N>
Obeyed Run(const Command<Value> (&table)[N], std::string_view key, const Value& value,
           const CommandRules& rules)
{
    const auto command = std::ranges::find(table, key, &Command<Value>::key);
    if (command == std::end(table)) return Obeyed::UnknownKey;
    if (rules.drawingOnly && !command->drawing) return Obeyed::Forbidden;
    // Nobody watches a picture drawn straight through: a pause would only delay it.
    if (!rules.waits && command->waits) return Obeyed::Done;
    command->run(value);
    return Obeyed::Done;
}

}  // namespace

Obeyed RunPlainCommand(std::string_view key, const CommandRules& rules)
{
    return Run(kPlainCommands, key, NoValue{}, rules);
}

Obeyed RunValueCommand(std::string_view key, const CommandValue& value, const CommandRules& rules)
{
    return Run(kValueCommands, key, value, rules);
}

bool NeedsValue(std::string_view key)
{
    return std::ranges::find(kValueCommands, key, &Command<CommandValue>::key) !=
           std::end(kValueCommands);
}
