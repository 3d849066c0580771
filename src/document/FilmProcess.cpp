/*
 * Runs the program's batch mode as a child process and collects the film it writes. Launch puts
 * the history into the temporary folder and spawns the child with two pipes: standard output
 * brings the progress lines, standard error the messages. Start then reads both through notifiers
 * in the event loop, while Wait polls them in a loop of its own. Once both have ended, Ended
 * collects the exit status and fills in either the film and its notices or the reason for the
 * failure. A list shared by all FilmProcess objects names the running groups, so that a quick exit
 * can end them.
 */
#include "document/FilmProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "document/FigureFiles.h"
#include "document/OwnProgram.h"

extern char** environ;

namespace {

const QString kFilmName = QStringLiteral("film.webp");
const QString kHistoryName = QStringLiteral("history.txt");

// The films being made, ended with the program: quick_exit runs no destructor.
struct Running {
    pid_t group;
    QString folder;
};
std::vector<Running>& RunningFilms()
{
    static std::vector<Running> running;
    return running;
}

void EndRunningFilms()
{
    // A negative number in kill means a whole process group. Each child leads its own group, so
    // its pid is the group's number too.
    for (const Running& film : RunningFilms()) {
        ::kill(-film.group, SIGKILL);
        QDir(film.folder).removeRecursively();
    }
}

void Forget(pid_t group)
{
    std::erase_if(RunningFilms(), [group](const Running& film) { return film.group == group; });
}

// A report of batch mode without its place ("name: " or "name:line: ").
QString WithoutPlace(const QString& line)
{
    // "history.txt:12: text" becomes "text", and so does "history.txt: text". A line without a
    // colon and a space stays as it is.
    static const QRegularExpression place(QStringLiteral("^[^:]*(:\\d+)?: "));
    return QString(line).remove(place);
}

// The pointers lead into the given strings, which must outlive the result unchanged. The null at
// the end is what argv requires.
std::vector<char*> Pointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& string : strings) pointers.push_back(string.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

FilmProcess::FilmProcess(std::string history) : history_(std::move(history)) {}

FilmProcess::~FilmProcess()
{
    Cancel();
    CloseOutputs();
}

bool FilmProcess::Launch(bool withProgress)
{
    if (!folder_.isValid()) {
        failure_ = QStringLiteral("作業用のフォルダーを作れません: ") + folder_.errorString();
        return false;
    }
    QFile script(folder_.filePath(kHistoryName));
    const auto size = static_cast<qint64>(history_.size());
    // The flush brings out a write error still waiting in the buffer, before the child is started
    // on a cut script.
    if (!script.open(QIODevice::WriteOnly) || script.write(history_.data(), size) != size ||
        !script.flush()) {
        failure_ = script.errorString();
        return false;
    }
    script.close();
    // The -1 marks a descriptor never opened: when the second pipe fails, the first is closed
    // again, and when the first fails there is nothing to close.
    std::array<int, 2> progress{-1, -1};
    std::array<int, 2> reports{-1, -1};
    // Close-on-exec keeps these four descriptors out of the child, and out of any other program
    // started meanwhile. The child has only the copies made by dup2 below, which do not inherit
    // the flag.
    if (::pipe2(progress.data(), O_CLOEXEC) != 0 || ::pipe2(reports.data(), O_CLOEXEC) != 0) {
        failure_ = QString::fromLocal8Bit(std::strerror(errno));
        for (const int fd : progress)
            if (fd >= 0) ::close(fd);
        return false;
    }
    std::vector<std::string> arguments{Native(ProgramFile()), "--batch", "--save",
                                       Native(folder_.filePath(kFilmName))};
    if (withProgress) arguments.emplace_back("--progress");
    arguments.push_back(Native(folder_.filePath(kHistoryName)));
    std::vector<char*> argv = Pointers(arguments);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, progress[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, reports[1], STDERR_FILENO);
    // A group of its own, so that giving up ends batch mode's process for the script too; and the
    // signals as a program started anew has them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Blocked and ignored signals pass through an exec, so both are reset: nothing is blocked, and
    // SIGPIPE has its default action again.
    sigset_t none;
    sigemptyset(&none);
    sigset_t broken;
    sigemptyset(&broken);
    sigaddset(&broken, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &broken);
    // Group 0 stands for a new group numbered like the child's pid; Cancel relies on it when it
    // signals -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // posix_spawn returns the error number itself, so the message below is made from it and not
    // from errno.
    const int failed = ::posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(progress[1]);
    ::close(reports[1]);
    // This process has just closed its copies of the write ends. Were they still open, read would
    // never report the end of an output.
    progressOut_.fd = progress[0];
    reports_.fd = reports[0];
    if (failed != 0) {
        // Anything but -1 would make Cancel signal and wait for a process that does not exist.
        pid_ = -1;
        CloseOutputs();
        failure_ = QStringLiteral("\"%1\" を起動できません（%2）")
                       .arg(ProgramFile(), QString::fromLocal8Bit(std::strerror(failed)));
        return false;
    }
    // Read goes on until nothing is left, so on a blocking pipe it would hold up the event loop
    // until the child wrote again.
    for (const int fd : {progressOut_.fd, reports_.fd}) ::fcntl(fd, F_SETFL, O_NONBLOCK);
    // A static, so that the handler is registered once, however many films are made.
    static const bool registered = std::at_quick_exit(EndRunningFilms) == 0;
    (void)registered;
    RunningFilms().push_back({pid_, folder_.path()});
    return true;
}

bool FilmProcess::Read(Output& output)
{
    char chunk[1 << 16];
    for (;;) {
        const ssize_t got = ::read(output.fd, chunk, sizeof chunk);
        if (got > 0) {
            output.bytes.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        // An empty pipe (EAGAIN) means more may come. The end of the output and any other error
        // both count as its end.
        return got < 0 && errno == EAGAIN;
    }
}

void FilmProcess::Watch(Output& output)
{
    output.notifier = std::make_unique<QSocketNotifier>(output.fd, QSocketNotifier::Read);
    QObject::connect(output.notifier.get(), &QSocketNotifier::activated, output.notifier.get(),
                     [this, &output] {
                         const bool more = Read(output);
                         // Before the end is looked at, so that progress lines arriving together
                         // with the end are still passed on.
                         if (&output == &progressOut_) ReadProgress();
                         if (more) return;
                         output.notifier->setEnabled(false);
                         ::close(std::exchange(output.fd, -1));
                         // Whichever output ends last goes on to Ended; the first one only closes
                         // its own descriptor.
                         if (progressOut_.fd >= 0 || reports_.fd >= 0) return;
                         Ended();
                         if (finished_) finished_();
                     });
}

void FilmProcess::Start(std::function<void(int)> progress, std::function<void()> finished)
{
    progress_ = std::move(progress);
    finished_ = std::move(finished);
    // When the launch fails, finished_ is called before Start returns, with Failure() already set.
    if (!Launch(/*withProgress=*/true)) {
        if (finished_) finished_();
        return;
    }
    Watch(progressOut_);
    Watch(reports_);
}

void FilmProcess::Wait()
{
    if (!Launch(/*withProgress=*/false)) return;
    // Both outputs are read in turn, since a child blocked on one full pipe would never end the
    // other. An output that has ended has the descriptor -1, which poll passes over.
    while (progressOut_.fd >= 0 || reports_.fd >= 0) {
        std::array<pollfd, 2> outputs{pollfd{progressOut_.fd, POLLIN, 0},
                                      pollfd{reports_.fd, POLLIN, 0}};
        if (::poll(outputs.data(), outputs.size(), -1) < 0 && errno != EINTR) break;
        for (Output* output : {&progressOut_, &reports_})
            if (output->fd >= 0 && !Read(*output)) ::close(std::exchange(output->fd, -1));
    }
    Ended();
}

// The group is killed before its leader is waited for: until then the pid cannot be given to
// another process. The wait also keeps a zombie from staying behind.
void FilmProcess::Cancel()
{
    if (pid_ < 0) return;
    ::kill(-pid_, SIGKILL);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    Forget(pid_);
    pid_ = -1;
    CloseOutputs();
}

void FilmProcess::CloseOutputs()
{
    for (Output* output : {&progressOut_, &reports_}) {
        // Let go of from its own signal, perhaps.
        if (output->notifier) {
            // The notifier is deleted only later, from the event loop, so it must stop watching
            // before its descriptor is closed below.
            output->notifier->setEnabled(false);
            output->notifier.release()->deleteLater();
        }
        if (output->fd >= 0) ::close(std::exchange(output->fd, -1));
    }
}

// Takes whole lines only: "progress 4" stays in the buffer until "2" and the newline arrive, and
// then reports 42. A value of 142 is reported as 100, and a line of another form is dropped.
void FilmProcess::ReadProgress()
{
    QByteArray& bytes = progressOut_.bytes;
    for (qsizetype end; (end = bytes.indexOf('\n')) >= 0; bytes.remove(0, end + 1)) {
        const QByteArray line = bytes.left(end);
        bool number = false;
        const int percent = line.startsWith("progress ") ? line.mid(9).toInt(&number) : 0;
        if (number && progress_) progress_(std::clamp(percent, 0, 100));
    }
}

void FilmProcess::Ended()
{
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Forget(pid_);
    pid_ = -1;
    QStringList lines;
    for (const QString& line : QString::fromUtf8(reports_.bytes).split('\n', Qt::SkipEmptyParts))
        lines << WithoutPlace(line);
    // A child ended by a signal fails like one with a nonzero exit status. Its own messages are
    // the reason, where it left any.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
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
    // The same lines that would explain a failure are remarks on the film when the child
    // succeeded.
    notices_ = lines;
}

std::string FilmMadeApart(std::string history, const QString& shownName)
{
    FilmProcess process(std::move(history));
    process.Wait();
    if (!process.Film()) throw FigureFileError::CannotSave(shownName, process.Failure());
    return *process.Film();
}
