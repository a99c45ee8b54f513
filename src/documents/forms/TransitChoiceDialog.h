#pragma once

// What to generate from a returned load (TFimpo01): the import sheet, the client delivery
// notes, the client invoices, each a box of the group " Genera ", all unchecked at the start.

#include <QDialog>

#include <optional>

class QCheckBox;

namespace quarvo {

class TransitChoiceDialog : public QDialog {
public:
    struct Choice {
        bool sheet = false;
        bool ddt = false;
        bool invoice = false;
    };

    // `sheetOffered`: the sheet's box enabled (the documents' choice) or not (the invoice's).
    TransitChoiceDialog(bool sheetOffered, QWidget* parent = nullptr);
    Choice choice() const;

    // TFimpo01.AskInvoice: the invoice box alone matters; nothing on "&Annulla".
    static std::optional<bool> AskInvoice(QWidget* parent = nullptr);
    // TFimpo01.AskDocuments: the three boxes; nothing on "&Annulla".
    static std::optional<Choice> AskDocuments(QWidget* parent = nullptr);

private:
    QCheckBox* sheet_;
    QCheckBox* ddt_;
    QCheckBox* invoice_;
};

} // namespace quarvo
