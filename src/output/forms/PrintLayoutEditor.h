#pragma once

// The text-print layouts (FCFST), "Settaggio stampa campi ID": every column typed in the grid,
// and a search by field number. The layout's consistency is the supervisor's, who alone opens
// it; only a page length the printer cannot take is refused.

#include "app/framework/forms/gridedit/GridEditForm.h"

class QLineEdit;

namespace quarvo {

// Print layout editor (TFTabPrn).
class PrintLayoutEditor : public GridEditForm {
    Q_OBJECT
public:
    explicit PrintLayoutEditor(QWidget* parent = nullptr);

    // "&Trova": the first row of the field number typed in the search box; "0" or a text that
    // is not a number leaves the cursor where it is.
    bool findField();

protected:
    void onShown() override;
    bool validateRow(DataSet& main) override;

private:
    QLineEdit* searchEdit_;
};

// The layouts from the main menu (the main window asks the supervisor password first).
void ShowConfigurazioneStampe(QWidget* parent = nullptr);

} // namespace quarvo
