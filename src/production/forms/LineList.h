#pragma once

// The list of the assembly lines or of the work centres (TFFLINEE): maintenance of the work
// centres from the menu, with their machines, and the picks of a line or a centre for the
// production plan and the production orders.

#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/ProductionRecords.h"

#include <optional>

namespace quarvo {

// Lines list (TFFLINEE) over the rows of `type` ("LM" assembly lines, "CM" work centres).
class LineList : public RecordListForm {
    Q_OBJECT
public:
    LineList(const QString& type, BrowseMode mode, QWidget* parent = nullptr);

    // The row picked, read into the shared record.
    records::TFLINEERecord pickedLine() const;
};

// Maintenance of the work centres.
void ShowWorkCentres(QWidget* parent = nullptr);
// The assembly line or the work centre the operator picks, or nullopt when the list is left.
std::optional<records::TFLINEERecord> SelectAssemblyLine(QWidget* parent = nullptr);
std::optional<records::TFLINEERecord> SelectWorkCentre(QWidget* parent = nullptr);
// The same, the list standing on `start` (on the first row when it is empty).
std::optional<records::TFLINEERecord> SelectWorkCentreFrom(const QString& start, QWidget* parent = nullptr);

} // namespace quarvo
