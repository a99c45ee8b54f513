#pragma once

// Where the requests of an article go, by article type and procurement (FS_TYPES4REQUEST),
// "Destinazione richiesta per tipo articolo/approvvigionamento": typed in the grid, the
// destination chosen among the line types, "00" (not defined) and "SK" (skipped).

#include "app/framework/forms/gridedit/GridEditForm.h"

namespace quarvo {

// Request destinations editor (TfrmFsTipartRichieste).
class RequestDestinationsEditor : public GridEditForm {
    Q_OBJECT
public:
    explicit RequestDestinationsEditor(QWidget* parent = nullptr);

protected:
    void addMainConditions(db::SqlFragment& mainSql) override;
    bool validateRow(DataSet& main) override;
};

// The editor from the main menu (Produzione > "Articoli-Richieste").
void BrowseRequestDestinations(QWidget* parent = nullptr);

} // namespace quarvo
