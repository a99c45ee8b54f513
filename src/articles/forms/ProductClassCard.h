#pragma once

// The card of one product class (TFMClassiProd), "Classe prodotto": shown from the class
// browse to insert a class, or to view one and, after "&Modifica (F9)", change it.

#include "app/framework/forms/browse/CodeTableCard.h"

class QLineEdit;

namespace quarvo {

// Product class card (TFMClassiProd).
class ProductClassCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit ProductClassCard(QWidget* parent = nullptr);

    // The class `code` in view mode; true when it was changed and saved. A class that cannot be
    // read shows "Errore di riposizionamento 01" and the card is not shown.
    bool ShowClasse(const QString& code);
    // A new class; true when it was saved (its code is then savedCode()).
    bool InsertClasse();
    QString savedCode() const;

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;

private:
    std::optional<db::Row> readClass(const QString& code);

    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
};

} // namespace quarvo
