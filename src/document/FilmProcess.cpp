#include "document/FilmProcess.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "document/FigureFiles.h"
#include "document/OwnProgram.h"

namespace {

const QString kFilmName = QStringLiteral("film.webp");

// The films being made, ended with the program: quick_exit runs no destructor.
struct Running {
    qint64 group;
    QString folder;
};
std::vector<Running>& RunningFilms()
{
    static std::vector<Running> running;
    return running;
}

void EndRunningFilms()
{
    for (const Running& film : RunningFilms()) {
        ::kill(-static_cast<pid_t>(film.group), SIGKILL);
        QDir(film.folder).removeRecursively();
    }
}

void Forget(qint64 group)
{
    std::erase_if(RunningFilms(), [group](const Running& film) { return film.group == group; });
}

// A report of batch mode without its place ("name: " or "name:line: ").
QString WithoutPlace(const QString& line)
{
    static const QRegularExpression place(QStringLiteral("^[^:]*(:\\d+)?: "));
    return QString(line).remove(place);
}

}  // namespace

FilmProcess::FilmProcess(std::string history) : history_(std::move(history)) {}

FilmProcess::~FilmProcess()
{
    Cancel();
    // Destroyed from its own finished signal, perhaps.
    if (process_) process_.release()->deleteLater();
}

void FilmProcess::Launch(bool withProgress)
{
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("作業用のフォルダーを作れません: ") + folder_.errorString();
        return;
    }
    process_ = std::make_unique<QProcess>();
    QStringList arguments{"--batch", "--save", folder_.filePath(kFilmName)};
    if (withProgress) arguments << "--progress";
    process_->setArguments(arguments << "-");
    process_->setProgram(ProgramFile());
    // Batch mode chooses its own platform, which needs no display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QT_QPA_PLATFORM");
    process_->setProcessEnvironment(environment);
    // A group of its own, so that giving up ends batch mode's process for the script too; and it
    // ends with this program, should this program end some other way than quick_exit.
    process_->setChildProcessModifier([] {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    static const bool registered = std::at_quick_exit(EndRunningFilms) == 0;
    (void)registered;
    process_->start();
    if (!process_->waitForStarted()) {
        failure_ = QStringLiteral("\"%1\" を起動できません").arg(ProgramFile());
        process_.reset();
        return;
    }
    RunningFilms().push_back({process_->processId(), folder_.path()});
    process_->write(history_.data(), static_cast<qint64>(history_.size()));
    process_->closeWriteChannel();
}

void FilmProcess::Start(std::function<void(int)> progress, std::function<void()> finished)
{
    progress_ = std::move(progress);
    finished_ = std::move(finished);
    Launch(/*withProgress=*/true);
    if (!process_) {
        if (finished_) finished_();
        return;
    }
    QObject::connect(process_.get(), &QProcess::readyReadStandardOutput, process_.get(),
                     [this] { ReadProgress(); });
    QObject::connect(process_.get(), &QProcess::finished, process_.get(), [this] {
        Ended();
        if (finished_) finished_();
    });
}

void FilmProcess::Wait()
{
    Launch(/*withProgress=*/false);
    if (!process_) return;
    process_->waitForFinished(-1);
    Ended();
}

void FilmProcess::Cancel()
{
    if (!process_ || process_->state() == QProcess::NotRunning) return;
    const qint64 group = process_->processId();
    process_->disconnect();
    ::kill(-static_cast<pid_t>(group), SIGKILL);
    process_->waitForFinished(-1);
    Forget(group);
}

void FilmProcess::ReadProgress()
{
    while (process_->canReadLine()) {
        const QByteArray line = process_->readLine().trimmed();
        bool number = false;
        const int percent = line.startsWith("progress ") ? line.mid(9).toInt(&number) : 0;
        if (number && progress_) progress_(std::clamp(percent, 0, 100));
    }
}

void FilmProcess::Ended()
{
    Forget(process_->processId());
    const QStringList said =
        QString::fromUtf8(process_->readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QStringList lines;
    for (const QString& line : said) lines << WithoutPlace(line);
    if (process_->exitStatus() != QProcess::NormalExit || process_->exitCode() != 0) {
        failure_ =
            lines.isEmpty() ? QStringLiteral("描画の様子を作れませんでした") : lines.join('\n');
        return;
    }
    QFile file(folder_.filePath(kFilmName));
    if (!file.open(QIODevice::ReadOnly)) {
        failure_ = file.errorString();
        return;
    }
    film_ = file.readAll().toStdString();
    notices_ = lines;
}

std::string FilmMadeApart(std::string history, const QString& shownName)
{
    FilmProcess process(std::move(history));
    process.Wait();
    if (!process.Film()) throw FigureFileError::CannotSave(shownName, process.Failure());
    return *process.Film();
}
