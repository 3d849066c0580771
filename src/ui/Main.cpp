#include "ui/Main.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "document/History.h"
#include "engine/Hooks.h"
#include "engine/Pictures.h"
#include "engine/RunParts.h"
#include "engine/Thread.h"
#include "platform/graphics/Damage.h"
#include "platform/graphics/X11Presenter.h"
#include "platform/widgets/CloseWhileModal.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DeferredDialog.h"
#include "platform/widgets/ErrorBox.h"
#include "platform/widgets/ToolkitTranslations.h"
#include "platform/widgets/WindowPlacement.h"
#include "print/PrintMode.h"
#include "ui/DesktopIdentity.h"
#include "ui/FileDialogs.h"
#include "ui/FileMenu.h"
#include "ui/FilmSaving.h"
#include "ui/MenuKeys.h"
#include "ui/Set1.h"
#include "ui/version.h"

TMainForm* MainForm = nullptr;

TClientArea::TClientArea(QWidget* parent)
    : QWidget(parent), directAllowed_(!qEnvironmentVariableIsSet("GEARPEN_QT_PRESENT"))
{
    // The paint handler fills the background itself, around the opaque picture only.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TClientArea::~TClientArea() = default;

void TClientArea::SetDirectPresent(bool allowed)
{
    directAllowed_ = allowed;
    // Chosen afresh when allowed again: its copies of the picture know nothing of what Qt
    // painted meanwhile.
    if (!allowed) {
        presenter_.reset();
        presenterChosenFor_ = 0;
    }
}

bool TClientArea::PresentsDirectly() { return isVisible() && Presenter(); }

bool TClientArea::PresentsFromSharedMemory()
{
    return PresentsDirectly() && presenter_->SharesMemory();
}

// Chosen again whenever the main window's native window is another.
platform::X11Presenter* TClientArea::Presenter()
{
    if (!directAllowed_) return nullptr;
    QWidget* top = window();
    if (top->winId() != presenterChosenFor_) {
        presenterChosenFor_ = top->winId();
        presenter_ = platform::X11Presenter::For(top, QSize(kPictureSize, kPictureSize));
        if (presenter_) top->windowHandle()->installEventFilter(this);
    }
    return presenter_.get();
}

void TClientArea::Present(int x, int y, const QImage& picture, const platform::Damage& changed)
{
    // What Qt shows instead, or nobody, the presenter's copies of the picture must learn of.
    const auto notPutDirectly = [this, &changed] {
        if (presenter_) presenter_->Missed(changed);
    };
    if (painter_) {
        painter_->drawImage(x, y, picture);
        notPutDirectly();
        return;
    }
    // The picture must be on screen when the routine returns, also where no events are processed.
    if (changed.IsEmpty()) return;
    if (!isVisible()) {
        notPutDirectly();
        return;
    }
    const bool whole = changed.Count() == 1 && *changed.begin() == picture.rect();
    platform::X11Presenter* presenter = whole ? nullptr : Presenter();
    if (presenter) {
        const QPoint origin = mapTo(window(), QPoint(0, 0));
        if (presenter->Put(picture, origin + QPoint(x, y), changed, QRect(origin, size()))) {
            toolkitBehind_ = true;
            return;
        }
    }
    notPutDirectly();
    // One box: under a clip of several rectangles Qt draws the picture on its slow path, spread
    // over a pool of threads, which costs more than the pixels between them.
    repaint(changed.Bounds().translated(x, y));
}

void TClientArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect picture(PresentOffset(size()), QSize(kPictureSize, kPictureSize));
    for (const QRect& part : event->region() - picture) painter.fillRect(part, palette().window());
    painter_ = &painter;
    platform::Guarded([] { MainForm->FormPaint(); });
    painter_ = nullptr;
    if (toolkitBehind_ && (QRegion(picture & rect()) - event->region()).isEmpty())
        toolkitBehind_ = false;
}

// Qt answers an expose with its own copy of the window unless something in it needs painting:
// where parts went straight to the window, that copy is behind, so the picture is painted anew.
bool TClientArea::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && toolkitBehind_) update();
    return QWidget::eventFilter(watched, event);
}

void TClientArea::resizeEvent(QResizeEvent*)
{
    platform::Guarded([] { MainForm->FormResize(); });
}

TMainForm::TMainForm()
{
    setWindowTitle(QStringLiteral("ポルメリカ"));
    setFont(platform::WindowFont());
    MainMenu1 = menuBar();
    N1 = MainMenu1->addMenu(QStringLiteral("ファイル"));
    SaveImage1 = N1->addAction(QStringLiteral("画像を保存…"));
    SaveImage1->setShortcut(QKeySequence::Save);
    // From the control window too, where the user spends most of the time.
    SaveImage1->setShortcutContext(Qt::ApplicationShortcut);
    Export1 = N1->addAction(QStringLiteral("ベクター形式で書き出す…"));
    SaveFilm1 = N1->addAction(QStringLiteral("描画の様子を保存…"));
    SaveSettings1 = N1->addAction(QStringLiteral("設定をスクリプトとして保存…"));
    SaveHistory1 = N1->addAction(QStringLiteral("この絵をスクリプトとして保存…"));
    OpenScript1 = N1->addAction(QStringLiteral("スクリプトを開く…"));
    N1->addSeparator();
    Exit1 = N1->addAction(QStringLiteral("終了"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    Exit1->setShortcutContext(Qt::ApplicationShortcut);
    EditMenu = MainMenu1->addMenu(QStringLiteral("編集"));
    Undo1 = EditMenu->addAction(QStringLiteral("元に戻す"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = EditMenu->addAction(QStringLiteral("やり直し"));
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // From the control window too.
    for (QAction* item : {Undo1, Redo1}) item->setShortcutContext(Qt::ApplicationShortcut);
    // Greyed in the open menu when there is nothing to do; the keys always reach the handlers,
    // which then do nothing.
    connect(EditMenu, &QMenu::aboutToShow, this, [this] {
        Undo1->setEnabled(PictureHistory().CanUndo() || runparts::Current().has_value());
        Redo1->setEnabled(PictureHistory().CanRedo());
    });
    connect(EditMenu, &QMenu::aboutToHide, this, [this] {
        Undo1->setEnabled(true);
        Redo1->setEnabled(true);
    });
    Show1 = MainMenu1->addMenu(QStringLiteral("表示"));
    N2 = Show1->addAction(QStringLiteral("コントロール"));
    Replay1 = Show1->addAction(QStringLiteral("描画を再生"));
    N3 = MainMenu1->addMenu(QStringLiteral("ヘルプ"));
    N5 = N3->addAction(QStringLiteral("バージョン情報"));
    InstallMenuKeys(MainMenu1,
                    {{N1, Qt::Key_F}, {EditMenu, Qt::Key_E}, {Show1, Qt::Key_V}, {N3, Qt::Key_H}});
    Client = new TClientArea(this);
    setCentralWidget(Client);
    platform::PlaceWindow(this, 342, 108, 428, 466);

    const auto onClick = [this](QAction* item, void (TMainForm::*handler)()) {
        connect(item, &QAction::triggered, this,
                [this, handler] { platform::Guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(SaveImage1, &TMainForm::SaveImage1Click);
    onClick(Export1, &TMainForm::Export1Click);
    onClick(SaveFilm1, &TMainForm::SaveFilm1Click);
    onClick(SaveSettings1, &TMainForm::SaveSettings1Click);
    onClick(SaveHistory1, &TMainForm::SaveHistory1Click);
    onClick(OpenScript1, &TMainForm::OpenScript1Click);
    onClick(Undo1, &TMainForm::Undo1Click);
    onClick(Redo1, &TMainForm::Redo1Click);
    onClick(Exit1, &TMainForm::Exit1Click);
    onClick(N2, &TMainForm::N2Click);
    onClick(Replay1, &TMainForm::Replay1Click);
    onClick(N5, &TMainForm::N5Click);
    setAcceptDrops(true);
    platform::CloseEvenUnderModalBox(this);

    hooks::ClientSize = [this] { return Client->size(); };
    hooks::PresentOnClient = [this](int x, int y, const QImage& picture,
                                    const platform::Damage& changed) {
        Client->Present(x, y, picture, changed);
    };
    FormCreate();
}

void TMainForm::FormCreate()
{
    CreatePictures();
    CreateWorker();
}

void TMainForm::closeEvent(QCloseEvent*)
{
    // Ended here, not by leaving the message loop: the close may come inside a wait that never
    // returns to it (Clear's wait for a worker that does not answer).
    EndProgram();
}

void TMainForm::FormPaint() { PresentDisplay(); }

void TMainForm::Exit1Click() { close(); }

void TMainForm::FormResize() { Client->update(); }

void TMainForm::N2Click()
{
    SetForm1->show();
    SetForm1->raise();
    SetForm1->activateWindow();
}

void TMainForm::N5Click()
{
    // Opened inside a refresh, the box's loop would hold the worker: open it once it is free.
    platform::OpenWhenFree(OKBottomDlg, nullptr, [] { OKBottomDlg->exec(); });
}

void TMainForm::SaveImage1Click() { SavePictureAs(this); }

void TMainForm::Export1Click() { ExportVectorsAs(this); }

void TMainForm::SaveFilm1Click() { SaveFilmAs(this); }

void TMainForm::SaveSettings1Click() { SaveSettingsAs(this); }

void TMainForm::SaveHistory1Click() { SaveHistoryAs(this); }

void TMainForm::OpenScript1Click() { OpenScriptFrom(this); }

void TMainForm::Undo1Click() { hooks::UndoStep(); }

void TMainForm::Redo1Click() { hooks::RedoStep(); }

void TMainForm::Replay1Click() { hooks::ReplayMaking(); }

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(*event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const QString path = DroppedFile(*event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    platform::Guarded([&path] { OpenInNewProgram(path); });
}

void InstallServices()
{
    platform::LoadToolkitTranslations();
    print::InstallPrintMode();
    InstallHistory();
}

void CreateWindows()
{
    ShowDesktopIdentity();
    KeepToolkitSettingsInOwnFolder();
    MainForm = new TMainForm;
    SetForm1 = new TSetForm1;
    OKBottomDlg = new TOKBottomDlg;
    SetForm1->show();
    SetForm1->SetParameters();
}

void ShowMainWindow()
{
    MainForm->show();
    platform::WaitUntilExposed({MainForm, SetForm1});
}

void EndProgram(int status)
{
    print::ReleasePrinter();
    std::fflush(nullptr);
    std::quick_exit(status);
}
