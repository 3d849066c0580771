// The film of a run the user changed while it drew is what the window showed then, frame by frame:
// the speed and the gears shown take effect in the picture's history where they took effect in
// the window, so the replay refreshes where the window refreshed and draws the gears as it did;
// and a picture's film begins at its clear as the window's counting of segments did.

#include <QImage>
#include <vector>

#include "document/FilmPlan.h"
#include "document/HistoryScript.h"
#include "script/FilmReplay.h"
#include "support/FilmFrames.h"
#include "support/ScriptFixture.h"
#include "support/StepHarness.h"

namespace {

// Every picture the window presented, a paint's showing it again aside.
class Presented {
public:
    Presented() : present_(hooks::PresentOnClient.Installed())
    {
        hooks::PresentOnClient = [this](int x, int y, const QImage& picture,
                                        const platform::Damage& changed) {
            present_(x, y, picture, changed);
            if (!MainForm->Client->Painting()) digests.push_back(Digest(picture));
        };
    }
    ~Presented() { hooks::PresentOnClient = present_; }
    Presented(const Presented&) = delete;
    Presented& operator=(const Presented&) = delete;

    std::vector<std::size_t> digests;

private:
    std::function<void(int, int, const QImage&, const platform::Damage&)> present_;
};

void Faster() { SetForm1->ScrollBar1->SetPosition(30); }
void Slower() { SetForm1->ScrollBar1->SetPosition(2); }
void GearsHidden() { SetForm1->DrawFlag1->SetChecked(false); }
void GearsShown() { SetForm1->DrawFlag1->SetChecked(true); }

struct Change {
    const char* name;
    StepPoint point;
    int occurrence;
    void (*action)();
};

void PrintTo(const Change& change, std::ostream* out) { *out << change.name; }

// Between steps the change meets the next segment; in a refresh the speed counts from the next
// segment on, while the gears shown are drawn by that very refresh.
const Change kChanges[] = {
    {"FasterBetweenSteps", StepPoint::BetweenSteps, 40, Faster},
    {"SlowerBetweenSteps", StepPoint::BetweenSteps, 40, Slower},
    {"FasterInARefresh", StepPoint::Refresh, 3, Faster},
    {"SlowerInARefresh", StepPoint::Refresh, 3, Slower},
    {"GearsHiddenBetweenSteps", StepPoint::BetweenSteps, 40, GearsHidden},
};

class FilmOfARun : public ScriptFixture, public ::testing::WithParamInterface<Change> {};

TEST_P(FilmOfARun, ShowsWhatTheWindowShowedWhileTheRunWasChanged)
{
    const Change& change = GetParam();
    SetForm1->Hasu1->SetPosition(120);
    SetForm1->ScrollBar1->SetPosition(10);
    GearsShown();
    SetForm1->ClearBtn->click();
    ASSERT_TRUE(WaitSuspended());
    std::vector<std::size_t> shown{Digest(DisplayBitmap->Image())};
    {
        Presented window;
        StepHarness harness;
        harness.At(change.point, change.occurrence, change.action);
        SetForm1->StartBtn->click();
        ASSERT_TRUE(RunEventsUntil([&] { return harness.AllRan() && Thread1->Suspended(); }));
        shown.insert(shown.end(), window.digests.begin(), window.digests.end());
    }
    ASSERT_TRUE(errors.empty()) << errors[0].text.toStdString();
    ASSERT_LT(shown.size(), static_cast<std::size_t>(kMostFilmFrames));

    const Film film = FilmOfHistory(CurrentHistoryScript(), startupSettings, 0, nullptr);
    const FilmFrames frames = DecodeFilm(QByteArray::fromStdString(film.bytes));
    ASSERT_TRUE(frames.decoded);
    EXPECT_EQ(frames.digests, shown);
}

INSTANTIATE_TEST_SUITE_P(Changes, FilmOfARun, ::testing::ValuesIn(kChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// A run stopped between two refreshes leaves segments counted towards the next one; the picture
// cleared after it begins its film, and its first run, from none.
TEST_F(FilmOfARun, BeginsAtTheClearAsTheWindowDid)
{
    SetForm1->Hasu1->SetPosition(120);
    SetForm1->ScrollBar1->SetPosition(10);
    {
        StepHarness harness;
        harness.At(StepPoint::BetweenSteps, 25, [] { SetForm1->StopBtn->click(); });
        SetForm1->StartBtn->click();
        ASSERT_TRUE(RunEventsUntil([&] { return harness.AllRan() && Thread1->Suspended(); }));
    }
    ASSERT_NE(DrawState.SegmentCount, 0);
    SetForm1->ClearBtn->click();
    ASSERT_TRUE(WaitSuspended());
    std::vector<std::size_t> shown{Digest(DisplayBitmap->Image())};
    {
        Presented window;
        ASSERT_TRUE(RunFigure());
        shown.insert(shown.end(), window.digests.begin(), window.digests.end());
    }
    const Film film = FilmOfHistory(CurrentHistoryScript(), startupSettings, 0, nullptr);
    const FilmFrames frames = DecodeFilm(QByteArray::fromStdString(film.bytes));
    ASSERT_TRUE(frames.decoded);
    EXPECT_EQ(frames.digests, shown);
}

}  // namespace
