#include "ui/FilmSaving.h"

#include <QProgressDialog>
#include <QTimer>
#include <memory>

#include "document/FigureFiles.h"
#include "document/FilmPlan.h"
#include "document/FilmProcess.h"
#include "document/History.h"
#include "document/HistoryScript.h"
#include "document/SaveTarget.h"
#include "platform/threads/WindowThread.h"
#include "platform/widgets/ErrorBox.h"
#include "ui/FileDialogs.h"

namespace {

const FileDialogKind kFilm{QStringLiteral("描画の様子を保存"), QFileDialog::AcceptSave,
                           QStringLiteral("WebP アニメーション (*.webp)"),
                           QStandardPaths::PicturesLocation, QStringLiteral("films")};

// One film on its way: the process that makes it and the window that shows it.
class FilmSaving {
public:
    FilmSaving(QWidget* parent, const QString& path)
        : path_(path),
          process_(CurrentHistoryScript()),
          historyCut_(!PictureHistory().Complete()),
          window_(QStringLiteral("「%1」に描画の様子を保存しています…").arg(path),
                  QStringLiteral("中止"), 0, 100, parent)
    {
        window_.setWindowTitle(kFilm.caption);
        // The main window stays in use while the film is made.
        window_.setWindowModality(Qt::NonModal);
        window_.setAutoClose(false);
        window_.setAutoReset(false);
        // A film that takes less never shows its window.
        window_.setMinimumDuration(500);
        window_.setValue(0);
        QObject::connect(&window_, &QProgressDialog::canceled, &window_, [] { Forget(); });
    }

    // Once it is the current film: a process that cannot start ends it at once.
    void Start()
    {
        process_.Start([this](int percent) { window_.setValue(percent); }, [this] { Ended(); });
    }

    QProgressDialog& Window() { return window_; }
    // Written, and still saying something.
    bool Done() const { return done_; }

    // The film that is made, or was made and still says something, is let go of once the event
    // that ends it is over: the window or the process may be the one that sent it.
    static void Forget();

private:
    void Ended()
    {
        if (!process_.Film()) {
            platform::ReportUserFailure(FigureFileError::CannotSave(path_, process_.Failure()));
            Forget();
            return;
        }
        try {
            SaveFilm(SaveTarget::ChosenPath(path_), *process_.Film());
        } catch (const std::exception& error) {
            platform::ReportUserFailure(error);
            Forget();
            return;
        }
        QStringList notices = process_.Notices();
        if (historyCut_) notices.prepend(QString::fromStdString(CutHistoryNotice()));
        notices.removeDuplicates();
        if (notices.isEmpty()) {
            Forget();
            return;
        }
        window_.setLabelText(QStringLiteral("「%1」に保存しました。\n").arg(path_) +
                             notices.join('\n'));
        window_.setCancelButtonText(QStringLiteral("閉じる"));
        window_.setValue(window_.maximum());
        window_.show();
        done_ = true;
    }

    QString path_;
    FilmProcess process_;
    bool historyCut_;
    QProgressDialog window_;
    bool done_ = false;
};

std::unique_ptr<FilmSaving>& Current()
{
    platform::AssertWindowThread();
    static std::unique_ptr<FilmSaving> current;
    return current;
}

void FilmSaving::Forget()
{
    if (!Current()) return;
    Current()->window_.hide();
    // Deleted when the call runs: Qt destroys a queued call's functor under its lock of the
    // posted events, which a widget's destructor takes too.
    QTimer::singleShot(0, [gone = Current().release()] { delete gone; });
}

}  // namespace

void SaveFilmAs(QWidget* parent)
{
    if (FilmSaving* film = Current().get(); film && !film->Done()) {
        film->Window().show();
        film->Window().raise();
        film->Window().activateWindow();
        return;
    }
    AskForFile(parent, kFilm, [parent](const QString& path) {
        if (Current() && !Current()->Done()) return;
        FilmSaving::Forget();
        Current() = std::make_unique<FilmSaving>(parent, path);
        Current()->Start();
    });
}

QProgressDialog* FilmWindow()
{
    FilmSaving* film = Current().get();
    return film ? &film->Window() : nullptr;
}
