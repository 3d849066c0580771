#include "Interpreter.h"

#include "Commands.h"
#include "DrawState.h"
#include "Geometry.h"
#include "NumberReading.h"
#include "NumberRules.h"
#include "ScriptFile.h"
#include "ScriptLine.h"
#include "Thread.h"

namespace {

constexpr std::string_view kStartKey = "START";

void EndScript(ScriptFile& file)
{
    DrawState.ScriptActive = false;
    file.Close();
    Thread1->StopRequest = true;
}

// Obeys lines until the pass is over.
void ObeyLines(ScriptFile& file)
{
    while (!file.AtEnd()) {
        const ScriptLine line = ClassifyLine(file.ReadLine());
        switch (line.form) {
        case LineForm::Empty:
        case LineForm::Comment:
            continue;
        case LineForm::End:
            EndScript(file);
            return;
        case LineForm::Command:
            break;
        }
        if (line.key == kStartKey) return;
        RunPlainCommand(line.key);
        if (!line.hasValue) continue;
        // Both readings are made for every line with a value, whatever its key.
        const CommandValue value{line.value, ReadInteger(line.value),
                                 num::Store(ReadReal(line.value))};
        RunValueCommand(line.key, value);
    }
    EndScript(file);
}

}  // namespace

void RunScript(ScriptFile& file)
{
    ObeyLines(file);
    DrawState.TurnAngle = 0.0;
    DrawState.StepSize = ComputeStepSize();
}
