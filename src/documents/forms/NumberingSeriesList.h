#pragma once

// The numbering series browse (TFTBFNUMDOC), "Numerazione documenti": the series that some
// document type uses, with the types of the current one beside them; a series is changed
// through its card, and a new one (a series a type names but that is missing) is added through
// it. Series are not deleted here.

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

class DataGrid;

// Numbering series browse (TFTBFNUMDOC).
class NumberingSeriesList : public RecordListForm {
    Q_OBJECT
public:
    explicit NumberingSeriesList(QWidget* parent = nullptr);

private:
    void showTypesOfCurrent();

    DataGrid* typesGrid = nullptr;
};

// The main menu's numbering browse.
void BrowseNumerazioni(QWidget* parent = nullptr);

} // namespace quarvo
