/*
 * Sets up the beat that holds input before it handles events, so windows repaint meanwhile.
 */
#include "script/StraightThrough.h"

#include <QCoreApplication>

StraightThrough::StraightThrough()
    : alive_([this] {
          held_.Hold();
          UnseenDrawing::ShowProgress();
          QCoreApplication::processEvents(QEventLoop::AllEvents);
      })
{
}
