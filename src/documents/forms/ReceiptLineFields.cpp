#include "documents/forms/ReceiptLineFields.h"

#include "app/data/Lookups.h"

namespace quarvo::receiptfields {

void markLineNumbers(QLineEdit* quantity, const QString& quantityCaption, QLineEdit* list,
                     QLineEdit* const (&discounts)[3], const QString& discountCaption) {
    SetNumberField(quantity, quantityCaption, NumberFormat::numeric(18, 4));
    SetNumberField(list, QStringLiteral("Listino netto"), NumberFormat::numeric(18, 6));
    for (int i = 0; i < 3; ++i)
        SetNumberField(discounts[i], discountCaption.arg(i + 1), NumberFormat::numeric(18, 4));
}

void proposeCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& supplier,
                           const records::TFART2Record& article, QLineEdit* account, QLineEdit* description) {
    account->setText(QStringLiteral("0"));
    account->setReadOnly(false);
    qint64 number = 0;
    const bool national = IsNationalCliFor(dm, type, supplier);
    if (GetArticleCounterAccount(dm, national, type, article, number) && number != 0) {
        account->setText(QString::number(number));
        account->setReadOnly(true);
    }
    refreshCounterAccountText(dm, account, description);
}

void refreshCounterAccountText(DataModule& dm, const QLineEdit* account, QLineEdit* description) {
    QString text;
    bool ok = false;
    const qint64 number = account->text().trimmed().toLongLong(&ok);
    if (ok && number != 0)
        FindChartAccountDescription(dm, number, QStringLiteral("00"), QStringLiteral("@@"),
                                    QStringLiteral("CH"), QString(), text);
    description->setText(text.trimmed());
}

} // namespace quarvo::receiptfields
