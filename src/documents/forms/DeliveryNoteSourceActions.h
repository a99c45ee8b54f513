#pragma once

// What the delivery-note editor's line-source buttons and its depot-plan panel run: restock
// ("Reintegro"), materials for a subcontractor ("Materiali in CL"), barcode terminal ("Da
// terminale"), finished job orders ("Commesse"), the plan proposal when a document opens or
// its party changes, the plan choice ("?") and the booking of the new lines at save. One per
// editor; every line ends in the editor's StoreLine.

#include "documents/DeliveryNoteSources.h"
#include "warehouse/DepotPlan.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace quarvo {

class DataModule;
class DeliveryNoteEditor;
class DeliveryNoteSession;
class JobOrderBuffer;

// The finished job orders of `party` (to its `destination`) not yet in `buffer`, several picked
// in a list captioned `caption` and the destination's address. None when none was picked, when
// there is none ("Nessuna commessa ") or the list cannot be read (its message shown).
std::optional<std::vector<db::Row>> PickFinishedJobOrders(DataModule& dm, const QString& party,
                                                          const QString& destination,
                                                          const JobOrderBuffer& buffer,
                                                          const QString& caption, QWidget* parent);

class DeliveryNoteSourceActions {
public:
    explicit DeliveryNoteSourceActions(DeliveryNoteEditor& editor);

    // Writes one descriptive line after the last one (the job orders' reference line): the
    // editor hands in the session's routine with its line counter.
    void setReferenceLineWriter(std::function<bool(const QString& text)> writer) {
        writeReference_ = std::move(writer);
    }
    // Creates the terminal reading dialog; unset, "Da terminale" reports that it cannot be made.
    void setTerminalReaderFactory(std::function<std::unique_ptr<TerminalReader>()> f) {
        terminal_ = std::move(f);
    }
    // The factory of every editor that was given none, set where the program is put together.
    static std::function<std::unique_ptr<TerminalReader>()>& defaultTerminalReaderFactory();
    // The list of the depot's open plans "?" picks from (the warehouse's plan list, set where the
    // program is put together); unset, a plain pick of the depot's open plans.
    using PlanPicker = std::function<std::optional<DepotPlanKey>(const QString& depot, QWidget* parent)>;
    static PlanPicker& planPicker();
    // Called after the plan changed, so that the editor refreshes EdCliPian / EdAnnoPian and
    // the state of PanPianifica / BBH_Pianifica.
    void setPlanChanged(std::function<void()> f) { planChanged_ = std::move(f); }

    void Restock();
    void MaterialsOnAccount();
    void ReadFromTerminal();
    void JobOrders();

    // SuggestMonthlyPlan: only with the plan enabled and none chosen yet.
    void SuggestMonthlyPlan();
    // BBH_PianificaClick.
    void ChoosePlan();
    // UpdateMonthlyPlan, for the save: books the lines added in this edit. Always true.
    bool UpdateMonthlyPlan();
    const std::optional<DepotPlanKey>& plan() const { return plan_; }
    // What EdCliPian and EdAnnoPian show; empty without a plan.
    QString planCustomerText() const;
    QString planWeekText() const;
    // PanPianifica enabled (some plan found) and BBH_Pianifica in use (several plans).
    bool planPanelEnabled() const;
    bool planChoiceEnabled() const;

private:
    DeliveryNoteSession& session();
    bool validateHead();
    void takePlan(const DepotPlanKey& key);

    DeliveryNoteEditor& editor_;
    std::function<bool(const QString&)> writeReference_;
    std::function<std::unique_ptr<TerminalReader>()> terminal_;
    std::function<void()> planChanged_;
    std::optional<DepotPlanKey> plan_;
};

} // namespace quarvo
