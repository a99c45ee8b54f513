#pragma once

#include "app/records/FirmRecords.h"
#include "output/PrintConfirmation.h"

#include <QDialog>
#include <QString>

class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace quarvo {

class DataModule;

// What the operator answered after a print.
struct PrintConfirmResult {
    bool confirmed = false;             // the print came out right: archive the document
    SendMode sendMode = SendMode::None; // how to mail it after the commit
    QString email;                      // the address finally given (the looked-up one on "No")
};

// Print confirmation with the mail choice (TfrmYesNoSend): "Stampa effettuata correttamente ?"
// and, for types printed through the sibling program, "Invia", "Metti in coda", "Non inviare".
class PrintConfirmDialog : public QDialog {
    Q_OBJECT
public:
    PrintConfirmDialog(const records::TFTIPDOCRecord& type, bool mailAllowed, const QString& email,
                       QWidget* parent = nullptr);

    PrintConfirmResult answer() const;

private:
    records::TFTIPDOCRecord type_;
    bool mailAllowed_;
    QString lookedUp_;
    QGroupBox* mailPanel = nullptr;
    QRadioButton* sendRadio = nullptr;
    QRadioButton* queueRadio = nullptr;
    QRadioButton* dontSendRadio = nullptr;
    QLineEdit* emailEdit = nullptr;
};

// Asks the operator after a print (ConfirmPrintAndMail). `mailAllowed` is true for a document
// being created. The party's document address is looked up first.
PrintConfirmResult ConfirmPrintAndMail(DataModule& dm, const records::TFTIPDOCRecord& type, bool mailAllowed,
                                       const QString& party, QWidget* parent = nullptr);

} // namespace quarvo
