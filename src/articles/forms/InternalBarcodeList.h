#pragma once

// The internal barcodes (TfrmBarcodeInt), "BARCODES INTERNI": one per article, numbered by the
// system. "&Nuovo" asks the article and gives it the next number; "&Elimina" takes a barcode
// away unless labels waiting in the label queue would print it.

#include "app/framework/forms/list/RecordListForm.h"

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace quarvo {

class LookupField;

// The small card of "&Nuovo": the article to number ("Articolo", F2 list).
class InternalBarcodeCard : public QDialog {
    Q_OBJECT
public:
    explicit InternalBarcodeCard(QWidget* parent = nullptr);

    // True on "&Conferma" once the article has its number (then barcode()).
    bool NewBarcode();
    const QString& article() const { return article_; }
    const QString& barcode() const { return barcode_; }

    void confirm();

private:
    QString article_;
    QString barcode_;
    LookupField* articleField;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
};

class InternalBarcodeList : public RecordListForm {
    Q_OBJECT
public:
    explicit InternalBarcodeList(QWidget* parent = nullptr);
};

// "Interni": the list shown modally ("errore create.." when it cannot be made).
void ShowInternalBarcodes(QWidget* parent = nullptr);

} // namespace quarvo
