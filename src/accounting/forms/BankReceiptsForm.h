#pragma once

// "Ricevute Bancarie ": the instalments the firm collects by bank receipt, with their totals per
// bank sub-account. The operator marks rows and passes them to the bank first note or moves
// them to another bank, prints the receipts falling due and prepares a sub-account's bank file.

#include "accounting/BankReceipts.h"

#include <QDialog>

#include <vector>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quarvo {

namespace db {
class Row;
}

// Bank receipts form (TFFSCARIB).
class BankReceiptsForm : public QDialog {
    Q_OBJECT
public:
    explicit BankReceiptsForm(QWidget* parent = nullptr);
    ~BankReceiptsForm() override;

    // From the main menu: the whole range, by document date.
    void ShowRicevuteBancarie();

    void reload();          // "&Ricarica"
    void toggleMark();      // double click or Space on the current row
    void passToFirstNote(); // "&Passa in Prima Nota"
    void changeBank();      // "&Cambia la banca"
    void bankFile();        // "Disco &RIBA"
    void printDue();        // "&Stampa Ricevute in Scadenza"
    void printBankForms();  // "Stampa su &Modulo banca": the sub-account's receipts on the bank's forms

    const ReceiptMarks& marks() const { return marks_; }
    int rowCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openLists();
    void closeLists();
    void filterChanged();
    void showRow();
    void showMarks();
    QString currentSubAccount() const;
    QLineEdit* field(const char* name);

    ReceiptsFilter filter_;
    ReceiptMarks marks_;
    std::vector<db::Row> rows_;

    QDateEdit* from_;
    QDateEdit* to_;
    QRadioButton* onDocument_;
    QRadioButton* onDueDate_;
    QPushButton* reload_;
    QTableWidget* grid_;
    QTableWidget* totals_;
    QLabel* totalsBand_;
    QLabel* totalsFooter_;
    QPushButton* diskButton_;
    QPushButton* printButton_;
    QPushButton* formButton_;
    QPushButton* passButton_;
    QPushButton* changeButton_;
    QPushButton* closeButton_;
    QLineEdit* customer_;
    QLineEdit* vat_;
    QLineEdit* address_;
    QLineEdit* cap_;
    QLineEdit* town_;
    QLineEdit* province_;
    QLineEdit* abiCab_;
    QLineEdit* description1_;
    QLineEdit* description2_;
    QLineEdit* payment_;
    QLineEdit* currency_;
};

} // namespace quarvo
