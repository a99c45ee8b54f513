#include "app/framework/forms/HeldKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <deque>

// Qt's own first step for a key typed (exported by Qt GUI, declared by Qt Test): the focus widget
// may claim the key, else a shortcut may take it. True when a shortcut took it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace quarvo {

namespace {

using KeyQueue = std::deque<std::unique_ptr<QKeyEvent>>;

// Where a key typed now goes: the focus widget; while the focus is on its way to another window
// (the one that was waiting has just closed), the widget that will have it there.
QWidget* keyTarget(QWidget* behind) {
    if (QWidget* f = QApplication::focusWidget(); f && f->isVisible()) return f;
    QWidget* window = QApplication::activeModalWidget();
    if (!window || !window->isVisible()) window = behind;
    if (!window || !window->isVisible()) return nullptr;
    QWidget* f = window->focusWidget();
    return f && f->isVisible() ? f : window;
}

// A key as the platform delivers it: first offered as a shortcut, then to the focus widget.
void type(QWidget* target, const QKeyEvent& key) {
    if (key.type() == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(target, key.timestamp(), key.key(), key.modifiers(), key.text(),
                                     key.isAutoRepeat(), static_cast<ushort>(key.count())))
        return;
    std::unique_ptr<QEvent> copy(key.clone());
    QApplication::sendEvent(target, copy.get());
}

// One key at a time, each after what the one before it set off (a field left, a window opened).
void deliverNext(const std::shared_ptr<KeyQueue>& keys, const QPointer<QWidget>& behind) {
    if (keys->empty()) return;
    const std::unique_ptr<QKeyEvent> key = std::move(keys->front());
    keys->pop_front();
    if (!keys->empty())
        QMetaObject::invokeMethod(
            qApp, [keys, behind] { deliverNext(keys, behind); }, Qt::QueuedConnection);
    if (QWidget* target = keyTarget(behind)) type(target, *key);
}

} // namespace

HeldKeys::HeldKeys(QWidget* window) : QObject(window), window_(window) {}

HeldKeys::~HeldKeys() {
    stopHolding();
}

void HeldKeys::hold(std::function<void()> abandon) {
    if (holding_) return;
    holding_ = true;
    abandon_ = std::move(abandon);
    QWidget* parent = window_->parentWidget();
    behind_ = parent ? parent->window() : nullptr;
    qApp->installEventFilter(this);
}

void HeldKeys::release() {
    if (!holding_) return;
    stopHolding();
    if (keys_.empty()) return;
    auto keys = std::make_shared<KeyQueue>(std::make_move_iterator(keys_.begin()),
                                           std::make_move_iterator(keys_.end()));
    keys_.clear();
    QMetaObject::invokeMethod(
        qApp, [keys, behind = behind_] { deliverNext(keys, behind); }, Qt::QueuedConnection);
}

void HeldKeys::drop() {
    stopHolding();
    keys_.clear();
}

void HeldKeys::stopHolding() {
    if (!holding_) return;
    holding_ = false;
    abandon_ = nullptr;
    qApp->removeEventFilter(this);
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (abandon_ && key->matches(QKeySequence::Cancel)) {
        // Claimed as a shortcut would be, then acted on as it is pressed; never held.
        event->accept();
        if (type == QEvent::KeyPress) {
            const std::function<void()> abandon = abandon_;
            abandon();
        }
        return true;
    }
    // Claimed, so that no shortcut acts on it: it comes back as a key press, held.
    if (type == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    keys_.emplace_back(static_cast<QKeyEvent*>(key->clone()));
    return true;
}

} // namespace quarvo
