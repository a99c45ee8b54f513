#pragma once

// The generation form of a monthly depot supply plan (TFPMENSILE): customer, date, reference,
// depot and article range of a new plan; "&Registra " saves the head and one zero row per
// article of the range, "Registra e &Visualizza" also asks the caller to open the plan editor.

#include "app/framework/forms/lookup/LookupForm.h"
#include "app/records/FirmRecords.h"
#include "app/records/ProductionRecords.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarvo {

class DateEdit;
class LookupField;

// The picks the plan forms offer; the program's assembly sets them (the customer, depot and
// article lists belong to other subsystems).
struct DepotPlanPickers {
    std::function<std::optional<LookupChoice>(QWidget*)> customer;
    std::function<std::optional<LookupChoice>(QWidget*)> depot;
    std::function<std::optional<LookupChoice>(QWidget*)> article;
};
void SetDepotPlanPickers(DepotPlanPickers pickers);
const DepotPlanPickers& GetDepotPlanPickers();

// What CreaPianifica hands back: the saved head, and whether the editor is to open on it.
struct CreatedDepotPlan {
    records::TFTESTPMRecord head;
    bool openEditor = false;
};

class DepotPlanGenerationForm : public QDialog {
    Q_OBJECT
public:
    DepotPlanGenerationForm(const records::TFTIPDOCRecord& type, QWidget* parent = nullptr);
    ~DepotPlanGenerationForm() override;

    // CreaPianifica: shows the form; the plan saved, or the depot's open plan the operator chose
    // to open instead of a second one (openEditor true), or nullopt when the operator gave up.
    static std::optional<CreatedDepotPlan> CreaPianifica(const records::TFTIPDOCRecord& type,
                                                         QWidget* parent = nullptr);

    const std::optional<CreatedDepotPlan>& created() const { return created_; }
    // The head as the fields hold it now.
    records::TFTESTPMRecord head() const;

private:
    void save(bool openEditor);
    void moveWeek(int days);
    void showWeek();

    records::TFTIPDOCRecord type_;
    records::TFTESTPMRecord head_;
    std::optional<CreatedDepotPlan> created_;

    LookupField* customerField;
    DateEdit* dateEdit;
    QLineEdit* numberEdit;
    QLineEdit* referenceEdit;
    LookupField* depotField;
    LookupField* fromField;
    LookupField* toField;
    QLineEdit* weekEdit;
    QPushButton* saveButton;
    QPushButton* saveAndShowButton;
    QPushButton* cancelButton;
};

} // namespace quarvo
