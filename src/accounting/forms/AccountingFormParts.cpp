/*
 * Builds two small pieces for the accounting forms, a date box with a fixed range and a pair of
 * radio buttons that exclude each other, both owned by the widget passed in.
 */
#include "accounting/forms/AccountingFormParts.h"

#include "app/framework/forms/DateEdit.h"
#include "app/util/DateHelpers.h"

#include <QBoxLayout>
#include <QRadioButton>

namespace quarvo {

QDateEdit* NewAccountingDateEdit(QWidget* parent, const QString& objectName, std::optional<QDate> date) {
    // Without a date the box keeps the start value DateEdit gives itself.
    auto* e = date ? new DateEdit(*date, parent) : new DateEdit(parent);
    e->setObjectName(objectName);
    e->setDateRange(BlankDate(), QDate(4999, 12, 31));
    return e;
}

std::pair<QRadioButton*, QRadioButton*> AddDocumentOrDueDateChoice(QWidget* box, QBoxLayout* layout) {
    auto* document = new QRadioButton(QStringLiteral("Data &Documento"), box);
    document->setObjectName(QStringLiteral("RBDataDoc"));
    auto* dueDate = new QRadioButton(QStringLiteral("Data S&Cadenza"), box);
    dueDate->setObjectName(QStringLiteral("RBDataScad"));
    // Checked before the caller can connect a handler, so this first choice triggers nothing.
    document->setChecked(true);
    layout->addWidget(document);
    layout->addWidget(dueDate);
    return {document, dueDate};
}

} // namespace quarvo
