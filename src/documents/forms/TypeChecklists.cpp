/*
 * Fills two check lists with document types and helps their owner keep ticks in only one of them
 * at a time. The type code sits in each item's user data, which is where searching and reading
 * back find it, so captions can change freely.
 */
#include "documents/forms/TypeChecklists.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

namespace quarvo {

namespace {

void fill(QListWidget* list, const std::vector<IssuedDocType>& rows) {
    list->clear();
    for (const IssuedDocType& t : rows) {
        auto* item = new QListWidgetItem(t.caption(), list);
        item->setData(Qt::UserRole, t.code);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Each type's name whole, with room for a scroll bar beside it.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                          list->verticalScrollBar()->sizeHint().width());
}

} // namespace

void FillTypeChecklists(QListWidget* documents, QListWidget* orders, const IssuedDocTypes& types) {
    // Filling raises item-changed signals; blocked, they cannot start a handler on a half-filled
    // list.
    const QSignalBlocker a(documents), b(orders);
    fill(documents, types.documents);
    fill(orders, types.orders);
}

// The code must match exactly. One present in both lists is ticked only among the documents, which
// are searched first. The tick does raise the list's change signal.
bool CheckTypeIn(QListWidget* documents, QListWidget* orders, const QString& code) {
    for (QListWidget* list : {documents, orders})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(Qt::UserRole).toString() == code) {
                list->item(i)->setCheckState(Qt::Checked);
                return true;
            }
    return false;
}

int KeepChecksInOneList(QListWidget* list, int row, QListWidget* other) {
    // A row out of range gives a null item. Unticking a row leaves the other list alone, so both
    // may end up without ticks.
    if (!list->item(row) || list->item(row)->checkState() != Qt::Checked) return 0;
    const QSignalBlocker block(other);
    int unchecked = 0;
    for (int i = 0; i < other->count(); ++i)
        if (other->item(i)->checkState() != Qt::Unchecked) {
            other->item(i)->setCheckState(Qt::Unchecked);
            ++unchecked;
        }
    return unchecked;
}

QStringList CheckedTypes(const QListWidget* list) {
    QStringList codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) codes << list->item(i)->data(Qt::UserRole).toString();
    return codes;
}

} // namespace quarvo
