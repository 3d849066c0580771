#pragma once

// The main window: the picture is drawn straight onto its client area, centred; its menu saves
// the figure, opens scripts, ends the program, brings back the control window and shows the About
// box.

#include <QMainWindow>
#include <memory>

class QAction;
class QMenu;
namespace platform {
class Damage;
class X11Presenter;
}  // namespace platform

// The client area below the menu; its paint handler presents the picture.
class TClientArea : public QWidget {
public:
    explicit TClientArea(QWidget* parent);
    ~TClientArea() override;
    // Draws the picture at (x, y): the whole of it at once inside a paint event, else its changed
    // parts (in the picture's coordinates): on X11 straight onto the window as one update
    // (X11Presenter), without waiting for the server; by a synchronous repaint for the whole
    // picture, on other platforms and where the window cannot take the picture as it is.
    void Present(int x, int y, const QImage& picture, const platform::Damage& changed);
    // Changed parts go straight onto the window where it can take them, unless this is off;
    // GEARPEN_QT_PRESENT set at start-up turns it off.
    void SetDirectPresent(bool allowed);
    bool PresentsDirectly();
    // Straight onto the window from memory shared with the X server.
    bool PresentsFromSharedMemory();
    // Inside a paint event: a present now shows again what was presented before.
    bool Painting() const { return painter_ != nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Exposes of the main window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::X11Presenter* Presenter();

    class QPainter* painter_ = nullptr;
    bool directAllowed_;
    std::unique_ptr<platform::X11Presenter> presenter_;
    WId presenterChosenFor_ = 0;
    // Parts went straight to the window since Qt last painted the whole picture: Qt's own copy of
    // the window is behind it, and must not be shown as it is.
    bool toolkitBehind_ = false;
};

// The main window: the picture and the menu. Menus and items keep the names the program has always
// given them, which the handlers' names follow (N5Click):
//   MainMenu1   the menu bar
//   N1          ファイル: SaveImage1 画像を保存…, Export1 ベクター形式で書き出す…,
//               SaveFilm1 描画の様子を保存…, SaveSettings1 設定をスクリプトとして保存…,
//               SaveHistory1 この絵をスクリプトとして保存…,
//               OpenScript1 スクリプトを開く…, Exit1 終了
//   EditMenu    編集: Undo1 元に戻す, Redo1 やり直し
//   Show1       表示: N2 コントロール (shows the control window again),
//               Replay1 描画を再生 (the picture's making animated again)
//   N3          ヘルプ: N5 バージョン情報 (the About box)
//   Client      the client area the picture is shown in
class TMainForm : public QMainWindow {
public:
    TMainForm();

    QMenuBar* MainMenu1;
    QMenu* N1;
    QAction* SaveImage1;
    QAction* Export1;
    QAction* SaveFilm1;
    QAction* SaveSettings1;
    QAction* SaveHistory1;
    QAction* OpenScript1;
    QAction* Exit1;
    QMenu* EditMenu;
    QAction* Undo1;
    QAction* Redo1;
    QMenu* Show1;
    QAction* N2;
    QAction* Replay1;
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
    void SaveFilm1Click();
    void SaveSettings1Click();
    void SaveHistory1Click();
    void OpenScript1Click();
    void Undo1Click();
    void Redo1Click();
    void Replay1Click();

protected:
    // Closing the main window ends the program, even while the control window is open and from
    // inside any nested wait.
    void closeEvent(QCloseEvent* event) override;
    // A script file, or a PNG saved here, dropped on the window starts the program anew with it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

extern TMainForm* MainForm;

// The services both front ends install once the application object exists, before the windows:
// the toolkit's translations, print mode and the picture's history.
void InstallServices();

// The windows of start-up: the main window, the control window and the About box, the control
// window shown and filled by SetParameters, which resets the drawing and shows the start position.
void CreateWindows();

// Shows the main window and waits until both windows are on the screen, so that what a script's
// first pass draws is seen at once.
void ShowMainWindow();

// The end of the program, when the main window closes or the message loop has returned: an open
// print document is ended, so its page prints, and the process ends with `status` without running
// destructors the still-running worker may touch.
[[noreturn]] void EndProgram(int status = 0);
