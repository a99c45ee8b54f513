#pragma once

// The card of one warehouse causal (TFMtecau): one box per TECAU column, to insert a causal or to
// view one and, after "&Modifica (F9)", change it.

#include "app/framework/forms/browse/CodeTableCard.h"

class QLineEdit;

namespace quarvo {

// Warehouse causal card (TFMtecau).
class CausalCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit CausalCard(QWidget* parent = nullptr);

    // The causal `code` in view mode; true when it was changed and saved. A causal that cannot be
    // read shows "Errore di riposizionamento 01" and the card is not shown.
    bool ShowCausale(const QString& code);
    // A new causal; true when it was saved (its code is then savedCode()).
    bool InsertCausale();
    QString savedCode() const;

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;

private:
    std::optional<db::Row> readCausal(const QString& code);

    QLineEdit* codeEdit;
};

} // namespace quarvo
