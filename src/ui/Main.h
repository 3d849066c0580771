#pragma once

// The main window: the picture is drawn straight onto its client area, centred; its menu saves
// the figure, opens scripts, ends the program, brings back the control window and shows the About
// box.

#include <QMainWindow>

class QAction;
class QMenu;

// The client area below the menu; its paint handler presents the picture.
class TClientArea : public QWidget {
public:
    explicit TClientArea(QWidget* parent);
    // Draws the picture at (x, y): the whole of it at once inside a paint event, else its changed
    // part (in the picture's coordinates) by a synchronous repaint.
    void Present(int x, int y, const QImage& picture, const QRect& changed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class QPainter* painter_ = nullptr;
};

class TMainForm : public QMainWindow {
public:
    TMainForm();

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* SaveImage1;
    QAction* Export1;
    QAction* SaveSettings1;
    QAction* SaveHistory1;
    QAction* OpenScript1;
    QAction* Exit1;
    QMenu* EditMenu;
    QAction* Undo1;
    QAction* Redo1;
    QMenu* Show1;
    QAction* N2;
    QMenu* N3;
    QAction* N5;
    TClientArea* Client;

    void FormCreate();
    void FormPaint();
    void Exit1Click();
    void FormResize();
    void N2Click();
    void N5Click();
    void SaveImage1Click();
    void Export1Click();
    void SaveSettings1Click();
    void SaveHistory1Click();
    void OpenScript1Click();
    void Undo1Click();
    void Redo1Click();

protected:
    // Closing the main window ends the program, even while the control window is open and from
    // inside any nested wait.
    void closeEvent(QCloseEvent* event) override;
    // A script file, or a PNG saved here, dropped on the window starts the program anew with it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

extern TMainForm* MainForm;

// Start-up steps 2 to 6: the three windows, the control window shown and filled by SetParameters,
// which resets the drawing and shows the start position. Off the screen (batch mode) the windows
// are shown and laid out as on it, but never put on the screen.
enum class WindowsOn { Screen, NoScreen };
void CreateWindows(WindowsOn on = WindowsOn::Screen);

// Shows the main window and waits until both windows are on the screen, so that what a script's
// first pass draws is seen at once.
void ShowMainWindow();

// The end of the program, when the main window closes or the message loop has returned: an open
// print document is ended, so its page prints, and the process ends with `status` without running
// destructors the still-running worker may touch.
[[noreturn]] void EndProgram(int status = 0);
