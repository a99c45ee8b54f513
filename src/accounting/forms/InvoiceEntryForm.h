#pragma once

// "Scadenzario - Carico fattura": the head data of an invoice that no document editor made
// (party, number, date, totals, payment terms and bank), turned into the schedule record the
// schedule takes. For a supplier's invoice, "Controllo DDT" closes the delivery notes it pays.

#include "accounting/InvoiceEntry.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

// Invoice entry form (TFDAFAT).
class InvoiceEntryForm : public QDialog {
    Q_OBJECT
public:
    explicit InvoiceEntryForm(QWidget* parent = nullptr);
    ~InvoiceEntryForm() override;

    // From the loading-document editor: its supplier, number and type ("D", the given type).
    std::optional<TRecXScad> EnterSupplierInvoice(const QString& supplier, const QString& name,
                                                  const Decimal& total, const Decimal& taxable,
                                                  const QDate& date, const QString& number,
                                                  const QString& documentType);
    // From the schedule ("M", no type): any supplier or customer, or the view's own.
    std::optional<TRecXScad> EnterFatturaFornitore();
    std::optional<TRecXScad> EnterFatturaCliente();
    std::optional<TRecXScad> EnterFatturaFornitoreDi(const QString& supplier);
    std::optional<TRecXScad> EnterFatturaClienteDi(const QString& customer);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Origin {
        bool supplier = true;
        bool partyFixed = false;
        QString tipoInserimento = QStringLiteral("M");
        QString tipoDoc;
        QString numDistinta = QStringLiteral(" ");
    };
    void reset(const Origin& origin);
    std::optional<TRecXScad> run();
    void confirm();
    void ddtCheck();
    void pickParty();
    void partyLeft();
    void readParty(const QString& code);
    void pickPayment();
    void paymentChanged();
    void applyPayment(const std::optional<InvoicePaymentFlags>& flags);
    void pickBank();
    void pickBranch();
    void showBank(const InvoiceBank& b);
    void recomputeTotal();
    InvoiceInput input() const;
    bool runCheck(bool onConfirm, bool silent);

    Origin origin_;
    QString nationality_;
    QString lastPayment_;
    std::optional<TRecXScad> result_;

    QLabel* partyLabel_;
    QLineEdit* party_;
    QLabel* partyName_;
    QLineEdit* date_;
    QLineEdit* number_;
    QLineEdit* protocol_;
    QLineEdit* payment_;
    QLabel* paymentText_;
    QLineEdit* bank_;
    QLabel* bankName_;
    QLineEdit* abiCab_;
    QLineEdit* swift_;
    QLineEdit* cin_;
    QLineEdit* iban_;
    QLineEdit* account_;
    QLineEdit* bban_;
    QLineEdit* total_;
    QLabel* taxableLabel_;
    QLineEdit* taxable_;
    QLabel* taxLabel_;
    QLineEdit* tax_;
    QPushButton* confirmButton_;
    QPushButton* cancelButton_;
    QPushButton* ddtButton_;
};

} // namespace quarvo
