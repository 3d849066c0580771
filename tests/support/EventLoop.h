#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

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
