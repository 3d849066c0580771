#pragma once

// The few calls from the engine up to the layers above it (and a few from the windows up to the
// script layer). The upper layers install them at start-up, so the engine builds and is tested
// without any window.
//
//   hook              installed by                             called by
//   AutoLimitChecked  ui/Set1.cpp, TSetForm1's constructor     engine/Geometry.cpp,
//                                                              engine/FigureSettings.cpp
//   SetDrawRangeText  ui/Set1.cpp, TSetForm1's constructor     engine/Geometry.cpp
//   ClientSize        ui/Main.cpp, TMainForm's constructor     engine/Pictures.cpp (PresentDisplay)
//   PresentOnClient   ui/Main.cpp, TMainForm's constructor;    engine/Pictures.cpp (PresentDisplay)
//                     batch/BatchScript.cpp installs nothing
//   PrintSegment      print/PrintMode.cpp, InstallPrintMode    engine/Pictures.cpp
//   PartRecorded      document/History.cpp, InstallHistory     engine/RunParts.cpp
//   Cleared           document/History.cpp, InstallHistory     engine/Pictures.cpp
//   OpenScript        script/Script.cpp, InstallScript         engine/Thread.cpp
//   CloseScript       script/Script.cpp, InstallScript         engine/Thread.cpp
//   RunScript         script/Script.cpp, InstallScript         engine/Thread.cpp
//   UndoStep          script/EditSteps.cpp, InstallEditSteps   ui/Main.cpp (編集 menu)
//   RedoStep          script/EditSteps.cpp, InstallEditSteps   ui/Main.cpp (編集 menu)
//   ReplayMaking      script/EditSteps.cpp, InstallEditSteps   ui/Main.cpp (表示 menu)
//
// InstallPrintMode and InstallHistory are called by ui's InstallServices, InstallEditSteps by
// InstallScript; main.cpp (and batch mode) call InstallServices, main.cpp InstallScript. Tests
// install what their fixtures need.
//
// A hook used before anything installed it ends the program with its name: an uninstalled hook
// is a fault of the start-up, never a reason to do nothing. A hook installed as nullptr is there
// and empty (batch mode has no window to present on): it tests false, and its caller checks.

#include <QtGlobal>
#include <functional>
#include <string>
#include <utility>

#include "platform/graphics/Color.h"

class QImage;
class QSize;
namespace platform {
class Damage;
}
struct RunPart;

template <typename Signature>
class Hook;

template <typename R, typename... Args>
class Hook<R(Args...)> {
public:
    explicit Hook(const char* name) : name_(name) {}
    Hook(const Hook&) = delete;

    Hook& operator=(std::function<R(Args...)> call)
    {
        call_ = std::move(call);
        installed_ = true;
        return *this;
    }
    Hook& operator=(std::nullptr_t)
    {
        call_ = nullptr;
        installed_ = true;
        return *this;
    }

    explicit operator bool() const
    {
        Check();
        return bool(call_);
    }
    R operator()(Args... args) const
    {
        Check();
        if (!call_) qFatal("hook %s called while installed empty", name_);
        return call_(std::forward<Args>(args)...);
    }

    // For a test that puts a hook back as it found it.
    std::function<R(Args...)> Installed() const
    {
        Check();
        return call_;
    }
    // The same for a test that may find it not installed yet.
    struct Saved {
        std::function<R(Args...)> call;
        bool installed;
    };
    Saved Save() const { return {call_, installed_}; }
    void Restore(const Saved& saved)
    {
        call_ = saved.call;
        installed_ = saved.installed;
    }

private:
    void Check() const
    {
        if (!installed_) qFatal("hook %s used before anything installed it", name_);
    }

    const char* name_;
    std::function<R(Args...)> call_;
    bool installed_ = false;
};

namespace hooks {

// The control window's revolutions controls, read and written by UpdateAutoLimit.
inline Hook<bool()> AutoLimitChecked{"AutoLimitChecked"};
inline Hook<void(const std::string&)> SetDrawRangeText{"SetDrawRangeText"};

// The main window's client area, for PresentDisplay: the picture goes to (x, y), and `changed`
// (in the picture's coordinates) is the part that differs from what was presented last.
inline Hook<QSize()> ClientSize{"ClientSize"};
inline Hook<void(int x, int y, const QImage& picture, const platform::Damage& changed)>
    PresentOnClient{"PresentOnClient"};

// The printer half of DrawSegment.
inline Hook<void()> PrintSegment{"PrintSegment"};

// The making of the picture, for its history: a part of a run that drew, and a clear, called
// before the clear wipes the picture and its record (DrawnFigure) with its pen width `penWidth`.
inline Hook<void(const RunPart&)> PartRecorded{"PartRecorded"};
inline Hook<void(Color background, int penWidth)> Cleared{"Cleared"};

// The script file and its interpreter, which the worker opens, hands off and closes.
inline Hook<bool(const std::string& path)> OpenScript{"OpenScript"};
inline Hook<void()> CloseScript{"CloseScript"};
inline Hook<void()> RunScript{"RunScript"};

// The 編集 menu's steps back and forth through the picture's history, which the script
// interpreter draws again.
inline Hook<void()> UndoStep{"UndoStep"};
inline Hook<void()> RedoStep{"RedoStep"};

// The 表示 menu's replay of the picture's making, animated as a script is.
inline Hook<void()> ReplayMaking{"ReplayMaking"};

}  // namespace hooks
