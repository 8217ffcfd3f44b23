#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using ModalAction = std::function<void(QWidget *modal)>;

// Acts on the next real modal windows, one action each, in the order they are shown and become
// active (inside their own event loops), the way a person would.
inline void WhenModalsShown(QList<ModalAction> actions)
{
    struct State {
        QList<ModalAction> actions;
        QPointer<QWidget> last;
    };
    auto state = std::make_shared<State>(State{std::move(actions), {}});
    auto *poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, state] {
        QWidget *modal = QApplication::activeModalWidget();
        // Not before the window is active: until then no key a person types reaches it, and the
        // file dialog takes changes of its name box as made by its list, not typed (it selects
        // each folder passed on the way and writes selected names back into the box).
        if (!modal || !modal->isVisible() || !modal->isActiveWindow() || modal == state->last)
            return;
        state->last = modal;
        const ModalAction act = state->actions.takeFirst();
        if (state->actions.isEmpty()) {
            poll->stop();
            poll->deleteLater();
        }
        act(modal);
    });
    poll->start(10);
}

inline void WhenModalShown(ModalAction act)
{
    WhenModalsShown({std::move(act)});
}
