#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>

// Runs the real event loop until `done` holds or the time is up. Unlike QTest::qWaitFor it never
// sleeps between checks, so requests posted by the worker are served as the program serves them.
inline bool RunEventsUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    if (done()) return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs) loop.quit();
    });
    check.start(1);
    loop.exec();
    return done();
}

// Runs `step` every millisecond from whichever event loop is running, a modal box's too, until it
// returns true. Destroying the timer stops it.
inline std::unique_ptr<QTimer> RunWhileModal(std::function<bool()> step)
{
    auto timer = std::make_unique<QTimer>();
    QTimer* running = timer.get();
    QObject::connect(running, &QTimer::timeout, [running, step = std::move(step)] {
        if (step()) running->stop();
    });
    running->start(1);
    return timer;
}
