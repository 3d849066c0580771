// Failures while a script is obeyed: those of the line-width and revolutions boxes are reported
// and the script goes on; every other one is reported by the worker and ends the script.
// And "SLEEP", which holds the window thread.

#include <QTimer>
#include <climits>

#include "engine/Geometry.h"
#include "numbers/FloatError.h"
#include "support/ScriptFixture.h"

namespace {

QString Shown(FloatError::Kind kind) { return platform::ErrorBoxText(FloatError(kind).what()); }

struct FailureCase {
    const char* name;
    std::string_view bytes;
    // A file to run instead of the bytes.
    const char* path;
    QString error;
    bool goesOn;
};

// PENPOS=77 after the failing line shows whether the script went on.
const FailureCase kFailureCases[] = {
    {"RevolutionsOverflowInTheirBox", "LIMIT=1e308\r\nPENPOS=77", nullptr,
     Shown(FloatError::Kind::Overflow), true},
    {"ValueBeyondTheDoubleRange", "MSG=1e400\r\nPENPOS=77", nullptr,
     Shown(FloatError::Kind::Overflow), false},
    {"GradationWithoutRevolutions", "GRAD=1\r\nLIMIT=0\r\nN1=100\r\nPENPOS=77", nullptr,
     Shown(FloatError::Kind::InvalidOperation), false},
    // Opens like any file; reading it fails with an input/output error.
    {"FileCannotBeRead", "", "/proc/self/mem",
     QStringLiteral("スクリプトファイル「/proc/self/mem」を読み込めません（"), false},
};

class Failure : public ScriptFixture, public ::testing::WithParamInterface<FailureCase> {};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Failure, IsReportedOnceAndTheProgramGoesOn)
{
    const FailureCase& c = GetParam();
    const double revolutions = DrawState.DrawLimit;
    scriptPath = c.path ? QString(c.path) : WriteScript(c.bytes);
    StartScript(scriptPath);
    ASSERT_TRUE(WaitSuspended());

    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith(c.error)) << errors[0].text.toStdString();
    EXPECT_EQ(errors[0].title, platform::ApplicationTitle());
    EXPECT_EQ(SetForm1->PenPos->Position(), c.goesOn ? 77 : 50);
    EXPECT_EQ(DrawingBitmap->Image(), Plain(0xFFFFFFFF));
    EXPECT_FALSE(DrawState.ScriptActive);
    EXPECT_FALSE(FileIsOpen(scriptPath));
    if (c.goesOn) {
        EXPECT_EQ(DrawState.DrawLimit, revolutions);
    }

    // The worker is waiting for Start, not for ever: Start runs it and it suspends again.
    SetForm1->StartBtn->click();
    EXPECT_FALSE(Thread1->Suspended());
    EXPECT_TRUE(WaitSuspended());
}

INSTANTIATE_TEST_SUITE_P(Script, Failure, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct SleepCase {
    const char* name;
    std::string_view bytes;
    qint64 atLeastMs, belowMs;
};

class Sleep : public ScriptFixture, public ::testing::WithParamInterface<SleepCase> {};

void PrintTo(const SleepCase& c, std::ostream* out) { *out << c.name; }

TEST_P(Sleep, HoldsTheWindowThreadForItsTime)
{
    // Ticks of the event loop; none may come while the pass sleeps.
    std::vector<qint64> ticks;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ticks.push_back(clock.elapsed()); });
    ticker.start(5);
    ASSERT_TRUE(RunScriptFile(GetParam().bytes));
    ASSERT_EQ(passes.size(), 1u);
    const Pass& pass = passes[0];
    EXPECT_GE(pass.endMs - pass.startMs, GetParam().atLeastMs);
    EXPECT_LT(pass.endMs - pass.startMs, GetParam().belowMs);
    EXPECT_TRUE(
        std::ranges::none_of(ticks, [&](qint64 t) { return t > pass.startMs && t < pass.endMs; }));
    EXPECT_EQ(SetForm1->PenPos->Position(), 77);
}

INSTANTIATE_TEST_SUITE_P(
    Script, Sleep,
    ::testing::Values(SleepCase{"Positive", "SLEEP=400\r\nPENPOS=77", 400, LLONG_MAX},
                      // A negative wait is no wait.
                      SleepCase{"Negative", "SLEEP=-3000\r\nPENPOS=77", 0, 3000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
