/*
 * Searches a grid by the text typed, either on each change, after a pause in typing, or on Enter
 * and on leaving the box. Every trigger ends in DoSearch, which stops the pending timer and then
 * either moves the current row or narrows the rows through the grid's proxy. The setters keep the
 * automatic and the timed search from being on together, and likewise the three search modes; with
 * no mode on, the nearest key is sought. Nothing is searched until a grid is set and open.
 */
#include "app/framework/forms/TDBEditSearch.h"

#include "app/framework/forms/TQGrid.h"

#include <QKeyEvent>
#include <QTableView>
#include <QTimer>

namespace quarvo {

TDBEditSearch::TDBEditSearch(QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("DBEditSearch"));
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(interval_);
    connect(timer_, &QTimer::timeout, this, &TDBEditSearch::DoSearch);
    // textChanged also fires for changes made by code, so with autoSearch_ on, clear() runs a
    // search as well.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (autoSearch_) DoSearch();
    });
}

TDBEditSearch::~TDBEditSearch() { timer_->stop(); }

// Turning it on does not start the timer; the next key or focus does. The call from setAutoSearch
// passes false, a branch that leaves autoSearch_ alone.
void TDBEditSearch::setActiveTimer(bool on) {
    activeTimer_ = on;
    if (on) autoSearch_ = false;
    else timer_->stop();
}

void TDBEditSearch::setAutoSearch(bool on) {
    autoSearch_ = on;
    if (on) setActiveTimer(false);
}

void TDBEditSearch::setIntTimeSearch(int ms) {
    interval_ = ms;
    timer_->setInterval(ms);
}

// Turning a mode off does not bring back the one it replaced.
void TDBEditSearch::setUseLocate(bool on) {
    useLocate_ = on;
    if (on) useRange_ = useFilter_ = false;
}

void TDBEditSearch::setUseRange(bool on) {
    useRange_ = on;
    if (on) useLocate_ = useFilter_ = false;
}

void TDBEditSearch::setUseFilter(bool on) {
    useFilter_ = on;
    if (on) useLocate_ = useRange_ = false;
}

bool TDBEditSearch::timerActive() const { return timer_->isActive(); }

void TDBEditSearch::restartTimer() {
    timer_->stop();
    timer_->start(interval_);
}

void TDBEditSearch::SearchNow() {
    DoSearch();
    timer_->stop();
}

void TDBEditSearch::StopSearchTimer() {
    if (activeTimer_ && timer_->isActive()) timer_->stop();
}

bool TDBEditSearch::datasetOpen() const { return grid_ && grid_->isOpen(); }

int TDBEditSearch::fieldColumn() const { return grid_ ? grid_->model()->columnIndex(field_) : -1; }

void TDBEditSearch::DoSearch() {
    timer_->stop();
    // searching_ stops a search set off by the grid's own reactions from starting inside this one.
    if (!datasetOpen() || searching_) return;
    searching_ = true;
    grid_->view()->setUpdatesEnabled(false);
    const QString t = text().trimmed();
    const int col = fieldColumn();
    TQTableModel* m = grid_->model();
    TQFilterProxy* p = grid_->proxy();
    // String fields are compared by their raw value, others by the text the grid displays.
    auto shown = [&](int sourceRow) {
        const QVariant v = m->raw(sourceRow, col);
        return v.metaType().id() == QMetaType::QString ? v.toString() : m->text(sourceRow, col);
    };
    // Moves to the first row (as shown) whose field `match` accepts, fetching further rows as
    // needed; none: the row stays.
    auto goToFirst = [&](auto&& match) {
        // An unknown field gives column -1 and the loop never starts, so the current row stays.
        for (int r = 0; col >= 0; ++r) {
            if (r >= p->rowCount()) {
                if (m->allFetched()) break;
                m->fetchMore(QModelIndex());
                // A fetch may add no row that passes the proxy; the search then ends rather than
                // reading a row that is not there.
                if (r >= p->rowCount()) break;
            }
            const int s = grid_->sourceRowAt(r);
            if (match(shown(s))) {
                grid_->setCurrentRow(s);
                break;
            }
        }
    };
    if (t.isEmpty() && !useFilter_ && !useRange_) {
        filterExpr_.clear();
        p->clearSearchPrefix();
        grid_->first();
    } else if (useLocate_) {
        // Locate: the field begins with the text.
        goToFirst([&](const QString& value) { return value.startsWith(t, Qt::CaseSensitive); });
    } else if (useRange_) {
        if (!t.isEmpty()) {
            // All rows are fetched first, since the prefix can only pick among rows already
            // loaded.
            m->fetchAll();
            p->setSearchPrefix(col, t);
            grid_->first();
        } else if (m->rowCount() > 0) {
            p->clearSearchPrefix();
            grid_->first();
        } else {
            p->clearSearchPrefix();
            grid_->refresh();
        }
    } else if (useFilter_) {
        if (!t.isEmpty()) {
            // The text only records the condition, for example " CODE = 'AB*'" for field CODE and
            // text AB; the rows are narrowed by setSearchPrefix below.
            filterExpr_ = QStringLiteral(" ") + field_ + QStringLiteral(" = '") + t + QStringLiteral("*'");
            m->fetchAll();
            p->setSearchPrefix(col, t);
        } else {
            filterExpr_.clear();
            p->clearSearchPrefix();
        }
        grid_->first();
    } else {
        // Nearest key: the first row (as shown) whose field is not below the text.
        goToFirst([&](const QString& value) { return QString::compare(value, t, Qt::CaseSensitive) >= 0; });
    }
    grid_->view()->setUpdatesEnabled(true);
    searching_ = false;
    // Sent even when no row matched, with the trimmed text; a call turned away at the top sends
    // nothing.
    emit searched(t);
}

void TDBEditSearch::keyPressEvent(QKeyEvent* e) {
    // The timer restarts before the key is handled; Enter and Esc on an open grid stop it again.
    if (activeTimer_) restartTimer();
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        DoSearch();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (datasetOpen()) {
            // clear() may itself run a search through textChanged, so the timer and the prefix are
            // reset after it.
            clear();
            timer_->stop();
            filterExpr_.clear();
            grid_->proxy()->clearSearchPrefix();
            grid_->first();
        }
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TDBEditSearch::focusInEvent(QFocusEvent* e) {
    if (activeTimer_) restartTimer();
    if (clearOnEnter_) clear();
    QLineEdit::focusInEvent(e);
}

void TDBEditSearch::focusOutEvent(QFocusEvent* e) {
    // Leaving the box searches at once, without waiting for the timer.
    DoSearch();
    timer_->stop();
    QLineEdit::focusOutEvent(e);
}

} // namespace quarvo
