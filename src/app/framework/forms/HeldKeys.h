#pragma once

// Keys typed while a window waits to carry out what was asked before them (a pick waiting for
// its list): held, not acted on, and once the window has acted, delivered one at a time, each to
// the widget that has the focus when it comes (the window behind, once the waiting one has
// closed), as they would have gone had the first action been carried out at once. The window's
// cancel key (Esc) is not held: it gives up what the window waits for, at once.

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QKeyEvent;
class QWidget;

namespace quarvo {

class HeldKeys : public QObject {
public:
    // Holds the keys sent to `window` and its widgets while holding.
    explicit HeldKeys(QWidget* window);
    ~HeldKeys() override;
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    // Holds the keys typed from now on. Esc, if `abandon` is given, is neither held nor passed
    // on: it calls `abandon`, which gives up what the window waits for (and drops the keys held).
    void hold(std::function<void()> abandon = {});
    bool holding() const { return holding_; }
    // Stops holding: the keys held are delivered after the event under way.
    void release();
    // Stops holding: the keys held are forgotten.
    void drop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stopHolding();

    QWidget* window_;
    // The window behind `window`, for keys delivered while the focus is on its way there.
    QPointer<QWidget> behind_;
    bool holding_ = false;
    std::function<void()> abandon_;
    std::vector<std::unique_ptr<QKeyEvent>> keys_;
};

} // namespace quarvo
