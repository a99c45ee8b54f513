#pragma once

// What an operator reads on a window, checked as he reads it: the title names the window without
// a form code or a file's path, the headings of grids and lists are words (no column names, no
// "&", none twice in one grid), captions are words too, a list of codes says what each means
// (closed too), and each heading is whole where the screen allows. The values shown read in the
// program's one format: dates dd/mm/yyyy, no empty date written out, no number with the six
// decimals it is stored with, no Italian number on screen, no column of bare S/N flags. Widget
// tests only.

#include "app/framework/forms/CodeChoices.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace quarvo::test {

// Why `text` reads like a name out of the database rather than words; empty when it reads as
// words. Mixed-case names of the trade (RiBa, SdI, FatturaPA) are words.
inline QString NameLikeReason(const QString& text) {
    static const QRegularExpression joined(QStringLiteral("\\w_\\w"));
    static const QRegularExpression camel(QStringLiteral("(?<![\\w.])[A-Za-z]*[a-z][A-Z][A-Za-z]*(?!\\w)"));
    static const QStringList tradeWords{QStringLiteral("RiBa"), QStringLiteral("SdI"),
                                        QStringLiteral("FatturaPA")};
    if (joined.match(text).hasMatch()) return QStringLiteral("a column name");
    auto it = camel.globalMatch(text);
    while (it.hasNext()) {
        const QString word = it.next().captured(0);
        if (!tradeWords.contains(word)) return QStringLiteral("words run together (") + word + u')';
    }
    return {};
}

// As NameLikeReason, and a heading written in capitals as a column is ("CODICE", "NAZIONE",
// "DESCRIZIONE MEZZO"); short capitals (IVA, CAP, DDT, U.M.) are the trade's abbreviations.
inline QString ColumnLikeHeadingReason(const QString& heading) {
    const QString named = NameLikeReason(heading);
    if (!named.isEmpty()) return named;
    static const QRegularExpression longCapitals(QStringLiteral("\\p{Lu}{5,}"));
    if (heading == heading.toUpper() && longCapitals.match(heading).hasMatch())
        return QStringLiteral("capitals like a column name");
    return {};
}

namespace screentexts {

inline bool shown(const QWidget* w, const QWidget* window) {
    // Hidden by the form itself; a page not in front is still the window's.
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->isHidden() && !(p->parentWidget() && p->parentWidget()->inherits("QStackedWidget")))
            return false;
    return true;
}

inline QString where(const QWidget* window, const QWidget* w) {
    return window->objectName() + u'/' + w->objectName();
}

} // namespace screentexts

// The faults of what `window` shows, each "form/part: what is wrong".
inline QStringList ScreenTextFaults(const QWidget* window) {
    using screentexts::shown;
    using screentexts::where;
    QStringList out;
    static const QRegularExpression formCode(QStringLiteral("\\(\\s*[A-Z][A-Z0-9]{3,}\\s*\\)"));
    const QString title = window->windowTitle();
    if (formCode.match(title).hasMatch())
        out << where(window, window) + QStringLiteral(": form code in the title \"") + title + u'"';
    if (title.contains(u'&'))
        out << where(window, window) + QStringLiteral(": \"&\" in the title \"") + title + u'"';
    static const QRegularExpression path(QStringLiteral("(^|\\s)/\\w+/"));
    if (path.match(title).hasMatch())
        out << where(window, window) + QStringLiteral(": a file's path in the title \"") + title + u'"';

    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (qobject_cast<const QHeaderView*>(view) || !shown(view, window)) continue;
        const QAbstractItemModel* m = view->model();
        if (!m) continue;
        for (QHeaderView* h : view->findChildren<QHeaderView*>()) {
            if (h->orientation() != Qt::Horizontal || h->isHidden()) continue;
            QStringList seen;
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c)) continue;
                const QString text = m->headerData(c, Qt::Horizontal).toString();
                const QString at =
                    where(window, view) + QStringLiteral(" heading \"") + text + QStringLiteral("\": ");
                if (text.contains(u'&')) out << at + QStringLiteral("shows \"&\"");
                const QString reason = ColumnLikeHeadingReason(text);
                if (!reason.isEmpty()) out << at + reason;
                if (!text.trimmed().isEmpty() && seen.contains(text.trimmed()))
                    out << at + QStringLiteral("two columns under one heading");
                seen << text.trimmed();
            }
        }
    }

    const auto caption = [&](const QWidget* w, const QString& text) {
        if (text.isEmpty() || !shown(w, window)) return;
        const QString plain = Qt::mightBeRichText(text) ? QString() : text;
        const QString reason = NameLikeReason(plain);
        if (!reason.isEmpty())
            out << where(window, w) + QStringLiteral(" \"") + text + QStringLiteral("\": ") + reason;
        if (plain.contains(QStringLiteral("Windows")))
            out << where(window, w) + QStringLiteral(" \"") + text +
                       QStringLiteral("\": names another system");
    };
    for (const QLabel* l : window->findChildren<QLabel*>()) {
        caption(l, l->text());
        // Without a buddy a label shows its "&" as it is.
        if (!l->buddy() && l->textFormat() != Qt::RichText && !Qt::mightBeRichText(l->text()) &&
            l->text().remove(QStringLiteral("&&")).contains(u'&') && shown(l, window))
            out << where(window, l) + QStringLiteral(" \"") + l->text() + QStringLiteral("\": shows \"&\"");
    }
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        caption(b, b->text());
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        caption(g, g->title());
    // A list of bare codes offers each with its meaning; Si'/No lists speak for themselves.
    for (const QComboBox* c : window->findChildren<QComboBox*>()) {
        if (!shown(c, window) || c->isEditable() || c->count() == 0) continue;
        bool codes = true, yesNo = true;
        for (int i = 0; i < c->count(); ++i) {
            const QString item = c->itemText(i).trimmed();
            codes = codes && item.size() <= 2;
            yesNo = yesNo && (item.isEmpty() || item == QLatin1String("S") || item == QLatin1String("N"));
        }
        if (!codes || yesNo) continue;
        const auto* delegate = qobject_cast<const QStyledItemDelegate*>(c->itemDelegate());
        for (int i = 0; delegate && i < c->count(); ++i)
            if (delegate->displayText(c->itemText(i), QLocale()) == c->itemText(i)) {
                out << where(window, c) + QStringLiteral(": code \"") + c->itemText(i) +
                           QStringLiteral("\" offered without its meaning");
                break;
            }
    }
    return out;
}

namespace screentexts {

// Why a value shown reads wrong; empty when it reads in the program's format.
inline QString ValueReason(const QString& shown) {
    const QString text = shown.trimmed();
    if (text.isEmpty()) return {};
    static const QRegularExpression iso(QStringLiteral("\\b\\d{4}-\\d{2}-\\d{2}\\b"));
    if (iso.match(text).hasMatch()) return QStringLiteral("a date in ISO form");
    if (text.contains(QStringLiteral("01/01/1900")) || text.contains(QStringLiteral("30/12/1899")))
        return QStringLiteral("an empty date written out");
    // Numbers alone in their cell or box.
    static const QRegularExpression stored(QStringLiteral("^-?[\\d,]*\\.\\d{6,}$"));
    if (stored.match(text).hasMatch()) return QStringLiteral("a number with the decimals it is stored with");
    static const QRegularExpression italian(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*,\\d{1,2}$"));
    if (italian.match(text).hasMatch()) return QStringLiteral("an Italian number on screen");
    return {};
}

} // namespace screentexts

// The faults of the values `window` shows in its grids, boxes and labels, each "form/part: what
// is wrong" (at most the first 200 rows of a grid are read).
inline QStringList ShownValueFaults(const QWidget* window) {
    using screentexts::shown;
    using screentexts::where;
    QStringList out;
    const auto check = [&](const QWidget* w, const QString& what, const QString& text) {
        const QString reason = screentexts::ValueReason(text);
        if (!reason.isEmpty())
            out << where(window, w) + u' ' + what + QStringLiteral(" \"") + text + QStringLiteral("\": ") +
                       reason;
    };
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (qobject_cast<const QHeaderView*>(view) || !shown(view, window) || !view->model()) continue;
        const QAbstractItemModel* m = view->model();
        const auto* table = qobject_cast<const QTableView*>(view);
        for (int c = 0; c < m->columnCount(); ++c) {
            if (table && table->isColumnHidden(c)) continue;
            const QString heading = m->headerData(c, Qt::Horizontal).toString();
            bool flags = false, other = false;
            for (int r = 0; r < std::min(m->rowCount(), 200); ++r) {
                const QString text = m->index(r, c).data().toString().trimmed();
                check(view, QStringLiteral("cell of \"") + heading + u'"', text);
                if (text == QLatin1String("S") || text == QLatin1String("N"))
                    flags = true;
                else if (!text.isEmpty())
                    other = true;
            }
            if (flags && !other)
                out << where(window, view) + QStringLiteral(" column \"") + heading +
                           QStringLiteral("\": bare S/N flags");
        }
    }
    for (const QLineEdit* e : window->findChildren<QLineEdit*>())
        if (shown(e, window) && e->echoMode() == QLineEdit::Normal)
            check(e, QStringLiteral("box"), e->text());
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (shown(l, window)) check(l, QStringLiteral("label"), l->text());
    return out;
}

// The headings of `window`'s grids and lists cut short: each shown section of a horizontal
// heading at least as wide as its text, where the text is narrower than `widest`.
inline QStringList CutHeadings(const QWidget* window, int widest = 600) {
    QStringList out;
    for (const QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (qobject_cast<const QHeaderView*>(view) || !screentexts::shown(view, window) || !view->model())
            continue;
        for (QHeaderView* h : view->findChildren<QHeaderView*>()) {
            if (h->orientation() != Qt::Horizontal || h->isHidden()) continue;
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            const QFontMetrics fm(h->font());
            for (int c = 0; c < h->count(); ++c) {
                if (h->isSectionHidden(c)) continue;
                const QString text = view->model()->headerData(c, Qt::Horizontal).toString();
                const int needed = fm.horizontalAdvance(text) + 2 * margin;
                if (needed > widest) continue;
                if (h->sectionSize(c) < needed)
                    out << screentexts::where(window, view) + QStringLiteral(" heading \"") + text +
                               QStringLiteral("\": ") + QString::number(h->sectionSize(c)) +
                               QStringLiteral(" of ") + QString::number(needed) + QStringLiteral(" pixels");
            }
        }
    }
    return out;
}

} // namespace quarvo::test
