#pragma once

// A film of a picture's making, made by the program itself in a process of its own: batch mode
// with --save, the picture's history as its script. The process starts from the program's
// start-up settings, so nothing of this program's picture, settings or windows changes while the
// film is made, and it can be given up on at any moment (its whole process group is ended). It
// writes the film into a folder of its own, from which it is taken once complete; the folder goes
// with the FilmProcess, or with the program when it ends first.
//
// The process is started with posix_spawn, never by a fork of this one: this program's threads
// are running, and a fork of a threaded process may run nothing but the exec.

#include <sys/types.h>

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class FilmProcess {
public:
    explicit FilmProcess(std::string history);
    ~FilmProcess();
    FilmProcess(const FilmProcess&) = delete;
    FilmProcess& operator=(const FilmProcess&) = delete;

    // Starts the process; `progress` gets 0 to 100 as it goes and `finished` is called once it
    // has ended (or could not start), both from the event loop.
    void Start(std::function<void(int percent)> progress, std::function<void()> finished);
    // Starts it and waits for its end without handling events (a script's SAVE).
    void Wait();
    // Ends it, if it still runs; `finished` is not called.
    void Cancel();

    // After the end: the film's bytes, or nothing with the reason in Failure().
    const std::optional<std::string>& Film() const { return film_; }
    const QString& Failure() const { return failure_; }
    // What the process said of a film it made: sampled, for instance.
    const QStringList& Notices() const { return notices_; }

private:
    // One of the process's outputs, read as it comes until its end.
    struct Output {
        int fd = -1;
        QByteArray bytes;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    bool Launch(bool withProgress);
    // Reads what is there; false at the end of the output.
    bool Read(Output& output);
    void Watch(Output& output);
    void ReadProgress();
    void Ended();
    void CloseOutputs();

    std::string history_;
    QTemporaryDir folder_;
    pid_t pid_ = -1;
    Output progressOut_;
    Output reports_;
    std::function<void(int)> progress_;
    std::function<void()> finished_;
    std::optional<std::string> film_;
    QString failure_;
    QStringList notices_;
};

// The film of the history, made in a process of its own and waited for. Throws FigureFileError
// for the file of that name, with the process's reason.
std::string FilmMadeApart(std::string history, const QString& shownName);
