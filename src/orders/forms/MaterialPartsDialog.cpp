#include "orders/forms/MaterialPartsDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "articles/ArticleServices.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

MaterialPartsDialog::MaterialPartsDialog(DataModule& dm, const QStringList& entries, QWidget* parent)
    : QDialog(parent), entries_(entries) {
    setObjectName(QStringLiteral("FCLPARTI"));
    setWindowTitle(QString());
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("SELEZIONE  PARTI  PER  DESCRIZIONE  MATERIALE  "), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    v->addWidget(title);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("partsList"));
    for (const QString& entry : entries_) {
        const QString code = entry.section(QLatin1Char('='), 0, 0);
        QString description;
        try {
            description = GetDescArt(dm, code).value_or(QString()).trimmed();
        } catch (const db::DbError&) {
        }
        auto* item = new QListWidgetItem(entry + QLatin1Char(' ') + description, list_);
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

QStringList MaterialPartsDialog::checkedEntries() const {
    QStringList out;
    for (int i = 0; i < list_->count() && i < entries_.size(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) out << entries_.at(i);
    return out;
}

bool MaterialPartsDialog::SelectParts(DataModule& dm, QStringList& entries, QWidget* parent) {
    MaterialPartsDialog d(dm, entries, parent);
    if (d.exec() != QDialog::Accepted) return false;
    entries = d.checkedEntries();
    return true;
}

} // namespace quarvo
