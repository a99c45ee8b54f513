#pragma once

// Families list of the configurator (TFTBmotofam, "FAMIGLIE"): the upkeep entry of the main menu
// (BrowseFamiglie, one transaction from opening to closing: "Conferma" commits, "&Esci (ALT-F4)"
// rolls back everything done meanwhile) and the family pick of a coding (SelectFamiglia), both
// with the family card and "&Definisci" (the family's root answers).

#include "app/framework/forms/list/RecordListForm.h"
#include "articles/Configurator.h"

#include <optional>

namespace quarvo {

// Families list (TFTBmotofam).
class ConfiguratorFamilyList : public RecordListForm {
    Q_OBJECT
public:
    // `upkeep`: the select button reads "Conferma" and takes the list's transaction with it.
    explicit ConfiguratorFamilyList(bool upkeep, QWidget* parent = nullptr);

private:
    void define();
    void confirmUpkeep();
    void leave();
    bool upkeep_;
};

// The families' upkeep from the main menu ("Manutenzione motore"): refused while another
// transaction is open.
void BrowseFamiglie(QWidget* parent = nullptr);
// The families list as a pick; nullopt when nothing was picked.
std::optional<TMOTOFAMRecord> SelectFamiglia(QWidget* parent = nullptr);
// The filter and sort the families list keeps for the whole run.
BrowseState& FamilyBrowseState();

} // namespace quarvo
