/*
 * Takes the thread the application object belongs to as the window thread; the debug check prints
 * the caller's place through qFatal, which ends the program.
 */
#include "platform/threads/WindowThread.h"

#include <QCoreApplication>
#include <QThread>

namespace platform {

bool OnWindowThread()
{
    const QCoreApplication* application = QCoreApplication::instance();
    return !application || QThread::currentThread() == application->thread();
}

#ifndef QT_NO_DEBUG
void AssertWindowThread(const char* file, int line, const char* function)
{
    if (!OnWindowThread()) qFatal("%s:%d: %s runs on the window thread only", file, line, function);
}
#endif

}  // namespace platform
