/*
 * Lets the user pick which components of a bill of materials to keep. The constructor fills a
 * checkable list from its own copy of the entries, in the same order, and checkedEntries reads the
 * check marks back by position. SelectParts runs the dialog modally and replaces the caller's list
 * only on OK.
 */
#include "orders/forms/MaterialPartsDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "articles/ArticleServices.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

MaterialPartsDialog::MaterialPartsDialog(DataModule& dm, const BomComponents& entries, QWidget* parent)
    : QDialog(parent), entries_(entries) {
    setObjectName(QStringLiteral("FCLPARTI"));
    setWindowTitle(QString());
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("SELEZIONE  PARTI  PER  DESCRIZIONE  MATERIALE  "), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    v->addWidget(title);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("partsList"));
    for (const BomComponent& entry : entries_) {
        QString description;
        // Each description is read in its own try, so one failed read costs only that component's
        // text and the list still gets an item for it.
        try {
            description = GetDescArt(dm, entry.code).value_or(QString()).trimmed();
        } catch (const db::DbError& e) {
            // The description only names the component: its place says why it is missing.
            description = QStringLiteral("(descrizione non leggibile: ") + e.message() + QLatin1Char(')');
        }
        auto* item = new QListWidgetItem(BomComponentText(entry) + QLatin1Char(' ') + description, list_);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    v->addWidget(list_, 1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    v->addWidget(ok);
    resize(520, 380);
}

// Item i stands for entry i, so the list must not be sorted or filtered. With three entries and
// the second unchecked, entries 0 and 2 come back in that order.
BomComponents MaterialPartsDialog::checkedEntries() const {
    BomComponents out;
    for (int i = 0; i < list_->count() && i < static_cast<int>(entries_.size()); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) out.push_back(entries_.at(static_cast<size_t>(i)));
    return out;
}

// OK with nothing checked returns true and leaves entries empty.
bool MaterialPartsDialog::SelectParts(DataModule& dm, BomComponents& entries, QWidget* parent) {
    MaterialPartsDialog d(dm, entries, parent);
    if (d.exec() != QDialog::Accepted) return false;
    entries = d.checkedEntries();
    return true;
}

} // namespace quarvo
