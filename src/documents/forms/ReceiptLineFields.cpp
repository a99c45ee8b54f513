/*
 * Builds and wires the widgets a receipt-line editor is made of, and runs its counter-account and
 * the last check on its line. Nothing is kept here between calls: the values live in the boxes,
 * and the caller passes in the data module, the boxes and the callbacks. The counter-account
 * functions write the account box first and then derive the description from its text, so the two
 * stay in step. A refused line sends its message and the focus back to the box at fault.
 */
#include "documents/forms/ReceiptLineFields.h"

#include "app/data/Lookups.h"
#include "app/util/Messages.h"
#include "documents/LoadingDocument.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

namespace quarvo::receiptfields {

// The callbacks are copied into the connections, which last as long as `owner`; whatever they
// capture must live as long too.
CounterAccountPanel addCounterAccountPanel(QWidget* owner, const std::function<void()>& pick,
                                           const std::function<void()>& left) {
    CounterAccountPanel c;
    c.panel = new QGroupBox(QStringLiteral("Codice Contropartita"), owner);
    c.panel->setObjectName(QStringLiteral("PanContropartita"));
    auto* row = new QHBoxLayout(c.panel);
    c.account = box(c.panel, "cxContropartita", false);
    c.description = box(c.panel, "cxDescriContropartita", true);
    auto* button = new QPushButton(QStringLiteral("..."), c.panel);
    button->setObjectName(QStringLiteral("btnContropartita"));
    // A click on the button leaves the focus in the account box, so it does not fire
    // editingFinished before the pick.
    button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(c.account);
    row->addWidget(button);
    row->addWidget(c.description, 1);
    QObject::connect(button, &QPushButton::clicked, owner, [pick] { pick(); });
    QObject::connect(c.account, &QLineEdit::editingFinished, owner, [left] { left(); });
    // WidgetShortcut: F2 opens the pick only while the account box itself has the focus.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), c.account, nullptr, nullptr, Qt::WidgetShortcut);
    QObject::connect(f2, &QShortcut::activated, owner, [pick] { pick(); });
    return c;
}

DialogButtons addDialogButtons(QDialog* dialog, QHBoxLayout* row, const QString& confirmCaption,
                               const std::function<void()>& insert) {
    DialogButtons b;
    b.confirm = new QPushButton(confirmCaption, dialog);
    b.confirm->setObjectName(QStringLiteral("BBConferma"));
    b.cancel = new QPushButton(QStringLiteral("&Annulla (ALT-F4)"), dialog);
    b.cancel->setObjectName(QStringLiteral("BBAnnulla"));
    row->addWidget(b.confirm);
    row->addWidget(b.cancel);
    // accept() is virtual, so a dialog's own override runs and may keep the dialog open.
    QObject::connect(b.confirm, &QPushButton::clicked, dialog, [dialog] { dialog->accept(); });
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, [dialog] { dialog->reject(); });
    auto* ins = new QShortcut(QKeySequence(Qt::Key_Insert), dialog);
    QObject::connect(ins, &QShortcut::activated, dialog, [insert] { insert(); });
    return b;
}

void markLineNumbers(QLineEdit* quantity, const QString& quantityCaption, QLineEdit* list,
                     QLineEdit* const (&discounts)[3], const QString& discountCaption) {
    SetNumberField(quantity, quantityCaption, NumberFormat::numeric(18, 4));
    SetNumberField(list, QStringLiteral("Listino netto"), NumberFormat::numeric(18, 6));
    // The caption needs a %1: i = 0 puts 1 there, i = 2 puts 3.
    for (int i = 0; i < 3; ++i)
        SetNumberField(discounts[i], discountCaption.arg(i + 1), NumberFormat::numeric(18, 4));
}

void proposeCounterAccount(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& supplier,
                           const records::TFART2Record& article, QLineEdit* account, QLineEdit* description) {
    // Undoes an earlier article's fixed account, or the box would stay locked for an article
    // without one.
    account->setText(QStringLiteral("0"));
    account->setReadOnly(false);
    qint64 number = 0;
    const bool national = IsNationalCliFor(dm, type, supplier);
    if (GetArticleCounterAccount(dm, national, type, article, number) && number != 0) {
        account->setText(QString::number(number));
        account->setReadOnly(true);
    }
    // setText does not emit editingFinished, so the description is refreshed by hand.
    refreshCounterAccountText(dm, account, description);
}

void refreshCounterAccountText(DataModule& dm, const QLineEdit* account, QLineEdit* description) {
    QString text;
    bool ok = false;
    const qint64 number = account->text().trimmed().toLongLong(&ok);
    // Text that is no number, or one too large for 64 bits, leaves ok false and the description
    // empty.
    if (ok && number != 0)
        FindChartAccountDescription(dm, number, QStringLiteral("00"), QStringLiteral("@@"),
                                    QStringLiteral("CH"), QString(), text);
    description->setText(text.trimmed());
}

bool refuseLine(const ReceiptLine& line, QLineEdit* quantity, QLineEdit* description, QLineEdit* list,
                QLineEdit* const (&discounts)[3]) {
    const auto refused = RefuseReceiptLine(line);
    if (!refused) return false;
    Messages::error(refused->message);
    QLineEdit* box = quantity;
    switch (refused->field) {
    case ReceiptLineField::Quantity:
        break;
    case ReceiptLineField::Description:
        box = description;
        break;
    case ReceiptLineField::ListPrice:
        box = list;
        break;
    case ReceiptLineField::Discount1:
    case ReceiptLineField::Discount2:
    case ReceiptLineField::Discount3:
        // Needs the three Discount enumerators to be consecutive: Discount3 minus Discount1 is 2,
        // hence discounts[2].
        box = discounts[static_cast<int>(refused->field) - static_cast<int>(ReceiptLineField::Discount1)];
        break;
    }
    box->setFocus();
    box->selectAll();
    return true;
}

} // namespace quarvo::receiptfields
