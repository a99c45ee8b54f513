#pragma once

// The document-type card (TFMFTIPDOC), "Tipo documento": every column of one FTIPDOC row with
// the meaning of its coded ones beside them (note kind, goods-movement title, the supplier the
// goods leave from, agents' handling, payer, VAT document type). It inserts a type, changes one
// or deletes one. Saving a type whose numbering series (NUME) is not there yet creates the
// series with it.

#include "app/framework/forms/browse/CodeTableCard.h"

class QComboBox;
class QLabel;

namespace quarvo {

class LookupField;

// Document-type card (TFMFTIPDOC).
class DocumentTypeCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit DocumentTypeCard(QWidget* parent = nullptr);

    // The type `code`, ready to be changed; true when it was saved. A type that cannot be read
    // shows "Errore di riposizionamento 01" and the card is not shown.
    bool ShowTipoDoc(const QString& code);
    // A new type; true when it was saved (savedCode()).
    bool InsertTipoDoc();
    // The type `code` shown for deletion; true when it was deleted.
    bool DeleteTipoDoc(const QString& code);
    QString savedCode() const;

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    void modeApplied() override;
    void confirmDelete() override;

private:
    // A box captioned in words (TipoDocCaption).
    QComboBox* addChoice(const char* column, int maxLength, QLabel* beside = nullptr);
    void addText(const char* column, int maxLength);
    void refreshDecodedTexts();
    void checkPayer();
    void allowFreeReport();

    LookupField* supplierField;
    LookupField* vatDocTypeField;
    QLabel* notaText;
    QLabel* inContoText;
    QLabel* gestAgeText;
    QLabel* payerText;
    QLabel* statusLabel;
};

} // namespace quarvo
