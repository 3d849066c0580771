#pragma once

// Runs an action once inside a refresh of the running figure, as input that the refresh serves
// while the worker waits for it. The program's own present hook is back when this goes.

#include <QImage>
#include <functional>

#include "engine/Hooks.h"
#include "platform/graphics/Damage.h"
#include "platform/threads/HandOff.h"

class InsideARefresh {
public:
    explicit InsideARefresh(std::function<void()> action)
        : present_(hooks::PresentOnClient.Installed()), action_(std::move(action))
    {
        hooks::PresentOnClient = [this](int x, int y, const QImage& picture,
                                        const platform::Damage& damage) {
            present_(x, y, picture, damage);
            // A refresh handed off by the worker, which waits for it to return.
            if (ran_ || !platform::HandOff::Instance().Serving()) return;
            ran_ = true;
            action_();
        };
    }
    ~InsideARefresh() { hooks::PresentOnClient = present_; }
    InsideARefresh(const InsideARefresh&) = delete;
    InsideARefresh& operator=(const InsideARefresh&) = delete;

    bool Ran() const { return ran_; }

private:
    const decltype(hooks::PresentOnClient.Installed()) present_;
    const std::function<void()> action_;
    bool ran_ = false;
};
