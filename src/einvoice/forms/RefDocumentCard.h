#pragma once

// Card of one customer reference document (TFMFANAC_DATXDOC, "Inserimento/Modifica documenti di
// riferimento per fatture"): insertion, or view then modification of the texts (the key stays).
// The caller owns the transaction.

#include "app/framework/forms/browse/CodeTableCard.h"
#include "partners/RefDocuments.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace quarvo {

class RefDocumentCard : public CodeTableCard {
    Q_OBJECT
public:
    RefDocumentCard(const QString& customer, const QString& name, QWidget* parent = nullptr);

    // NewRefDocument: a new reference for the destination given; its key when saved.
    std::optional<RefDocumentKey> NewRefDocument(const QString& destination);
    // EditRefDocument: the reference shown, modifiable after "&Modifica (F9)"; true when saved.
    // A row that cannot be read shows "Errore di riposizionamento 01" and gives false.
    bool EditRefDocument(const RefDocumentKey& key);

    // ShowRefTypeDescription, ShowDestinationAddress: the words beside the type and destination.
    void ShowRefTypeDescription();
    void ShowDestinationAddress();

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    QString saveErrorPrefix() const override { return QStringLiteral("Errore in inserimento :"); }
    void modeApplied() override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    records::TFANAC_DATXDOCRecord recordOf(const db::Row& row) const;
    db::Row rowOf(const records::TFANAC_DATXDOCRecord& r) const;
    void pickType();
    void pickDestination();

    QString customer_;
    RefDocumentKey key_;
    QLineEdit* typeEdit_ = nullptr;
    QLineEdit* destinationEdit_ = nullptr;
    QLineEdit* validFromEdit_ = nullptr;
    QLineEdit* numberEdit_ = nullptr;
    QLineEdit* dateEdit_ = nullptr;
    QLabel* typeText_ = nullptr;
    QLabel* destinationText_ = nullptr;
};

} // namespace quarvo
