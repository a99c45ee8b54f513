#pragma once

// Drives modal windows as an operator does: each step waits for the modal window it expects to
// be up and active, however long that takes, and then runs on it. Steps take the windows in the
// order they were given; a step given while another runs (a window opened from a window) waits
// for the next window. A modal window that comes up while steps wait or run and that no step
// expects is named as a failure and closed, so that a test cannot hang on it; steps still
// waiting when their test ends fail it.

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace quarvo::test {

class ModalDriver {
public:
    using Match = std::function<bool(QWidget*)>;
    using Step = std::function<void(QWidget*)>;

    static ModalDriver& instance() {
        static ModalDriver driver;
        return driver;
    }

    // A step for the next modal window that `match` takes; `what` names it in failures. Steps
    // of one `group` can be dropped together.
    void expect(std::string what, Match match, Step step, std::uint64_t group = 0, bool popup = false) {
        if (pending_.empty() && driven_.empty()) {
            // Modal windows already up (a form the test shows itself) are not unexpected.
            known_.clear();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal()) known_.push_back(w);
        }
        pending_.push_back({std::move(what), std::move(match), std::move(step), group, popup});
        arm();
    }

    std::uint64_t newGroup() { return ++lastGroup_; }

    // Drops the steps of a group that are still waiting.
    void drop(std::uint64_t group) {
        pending_.remove_if([group](const Expectation& e) { return e.group == group; });
    }

    // Drops every waiting step; returns what they waited for.
    std::vector<std::string> dropAll() {
        std::vector<std::string> out;
        for (const Expectation& e : pending_)
            out.push_back(e.what);
        pending_.clear();
        return out;
    }

    static std::string describe(const QWidget* w) {
        return std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() + " \"" +
               w->windowTitle().toStdString() + "\"";
    }

private:
    struct Expectation {
        std::string what;
        Match match;
        Step step;
        std::uint64_t group;
        bool popup; // a popup menu, which runs a loop of its own but is no modal window
    };

    // One poll waits at a time; it is queued again before a step runs, so that the windows a
    // step opens are seen from within their own modal loops.
    void arm() {
        if (armed_) return;
        armed_ = true;
        QTimer::singleShot(2, [this] {
            armed_ = false;
            poll();
        });
    }

    void poll() {
        std::erase_if(driven_, [](const QPointer<QWidget>& w) { return w.isNull(); });
        if (pending_.empty() && driven_.empty()) return;
        arm();
        if (QWidget* popup = QApplication::activePopupWidget(); popup && !isDriven(popup)) {
            for (auto it = pending_.begin(); it != pending_.end(); ++it) {
                if (!it->popup || !it->match(popup)) continue;
                Expectation e = std::move(*it);
                pending_.erase(it);
                run(e, popup);
                return;
            }
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || isDriven(modal)) return;
        for (auto it = pending_.begin(); it != pending_.end(); ++it) {
            if (it->popup || !it->match(modal)) continue;
            if (!modal->isActiveWindow()) return; // up, not yet active
            Expectation e = std::move(*it);
            pending_.erase(it);
            run(e, modal);
            return;
        }
        for (const QPointer<QWidget>& w : known_)
            if (w == modal) return;
        ADD_FAILURE() << "unexpected window " << describe(modal);
        close(modal);
    }

    bool isDriven(const QWidget* window) const {
        for (const QPointer<QWidget>& w : driven_)
            if (w == window) return true;
        return false;
    }

    void run(const Expectation& e, QWidget* modal) {
        QPointer<QWidget> window(modal);
        driven_.push_back(window);
        e.step(modal);
        if (window && window->isVisible()) {
            ADD_FAILURE() << "window left open: " << describe(window);
            close(window);
        }
        std::erase_if(driven_, [&window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
    }

    static void close(QWidget* w) {
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
        else
            w->close();
    }

    std::list<Expectation> pending_;
    std::vector<QPointer<QWidget>> driven_;
    std::vector<QPointer<QWidget>> known_;
    std::uint64_t lastGroup_ = 0;
    bool armed_ = false;
};

// Runs `drive` on the next modal window of class Form once it is up and active.
template <class Form, class Fn> void whenModal(Fn drive) {
    ModalDriver::instance().expect(
        std::string("modal ") + Form::staticMetaObject.className(),
        [](QWidget* w) { return qobject_cast<Form*>(w) != nullptr; },
        [drive](QWidget* w) { drive(qobject_cast<Form*>(w)); });
}

// Runs `drive` on the next popup of class Form (a context menu) once it is up.
template <class Form, class Fn> void whenPopup(Fn drive) {
    ModalDriver::instance().expect(
        std::string("popup ") + Form::staticMetaObject.className(),
        [](QWidget* w) { return qobject_cast<Form*>(w) != nullptr; },
        [drive](QWidget* w) { drive(qobject_cast<Form*>(w)); }, 0, true);
}

// The same for the next modal window of class Form named `name`.
template <class Form = QDialog, class Fn> void whenModalNamed(const QString& name, Fn drive) {
    ModalDriver::instance().expect(
        "modal " + name.toStdString(),
        [name](QWidget* w) { return qobject_cast<Form*>(w) && w->objectName() == name; },
        [drive](QWidget* w) { drive(qobject_cast<Form*>(w)); });
}

// Steps for modal windows of class Form (named `name`, when given) that come one after the
// other, a step each, while it lives; steps not reached when it goes are dropped (answered()
// tells how many ran).
template <class Form> class ModalSteps {
public:
    explicit ModalSteps(std::vector<std::function<void(Form*)>> steps, const QString& name = QString())
        : group_(ModalDriver::instance().newGroup()), answered_(std::make_shared<size_t>(0)) {
        for (auto& step : steps)
            ModalDriver::instance().expect(
                std::string("modal ") + Form::staticMetaObject.className() + " " + name.toStdString(),
                [name](QWidget* w) {
                    return qobject_cast<Form*>(w) && (name.isEmpty() || w->objectName() == name);
                },
                [step = std::move(step), answered = answered_](QWidget* w) {
                    ++*answered;
                    step(qobject_cast<Form*>(w));
                },
                group_);
    }
    ~ModalSteps() { ModalDriver::instance().drop(group_); }
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;
    size_t answered() const { return *answered_; }

private:
    std::uint64_t group_;
    std::shared_ptr<size_t> answered_;
};

// Fails a test that ends with steps still waiting for their window, and drops them.
class ModalStepsCheck : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (const std::string& what : ModalDriver::instance().dropAll())
            ADD_FAILURE() << "never came up: " << what;
    }
};

} // namespace quarvo::test
