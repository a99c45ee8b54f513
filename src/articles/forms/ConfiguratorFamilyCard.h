#pragma once

// Family card of the configurator (TFMmotofam, "Famiglia articoli"): a new family, or one viewed
// and, after "&Modifica" (F9), changed. The code is drawn, never typed.

#include "app/framework/forms/browse/CodeTableCard.h"

#include <optional>

class QLineEdit;

namespace quarvo {

// Family card (TFMmotofam).
class ConfiguratorFamilyCard : public CodeTableCard {
    Q_OBJECT
public:
    explicit ConfiguratorFamilyCard(QWidget* parent = nullptr);
    // The new family's code, 0 when nothing was saved.
    int InsertFamiglia();
    // True when the family was changed and saved.
    bool EditFamiglia(int code);

protected:
    void validate(const db::Row& changed) override;
    QString save(const db::Row& row) override;
    std::optional<db::Row> rowForModify() override;
    void modeApplied() override;

private:
    std::optional<db::Row> readFamily(int code);
    QLineEdit* descriptionEdit;
    int savedCode_ = 0;
};

} // namespace quarvo
