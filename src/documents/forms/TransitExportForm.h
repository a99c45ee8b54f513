#pragma once

// "Merce per esportazione" (TFMERTRANS): the client loads "ELC" of a period (of one client or
// all) on their way to the subcontractor, each with its shipping note and pro-forma once issued.
// "&Nuovo Carico " enters client loads; "&Genera Documenti per Carico" issues the shipping note
// (with or without the pro-forma) or the pro-forma of a shipped load; "&Apri DDT" and
// "Apri &FATTURA" open them; "Genera &Fattura PRO-FORMA da DDT a Fornitore" values any outgoing
// supplier document; "&Passa alle IMPORTAZIONI" opens the import form.

#include "documents/TransitGoodsExport.h"
#include "documents/forms/DocumentListForm.h"
#include "documents/forms/TransitFilters.h"

class QAction;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quarvo {

class DataModule;

class TransitExportForm : public DocumentListForm {
public:
    explicit TransitExportForm(DataModule& dm, QWidget* parent = nullptr);

    // The state at show: "Tutti", today's dates, the list empty.
    void prepare();

    void RefreshTransitList();   // "&Visualizza"
    void NewClientLoads();       // "&Nuovo Carico "
    void GenerateShippingDdt();  // "Genera DDT di Spediz."
    void GenerateProForma();     // "Genera Fattura PRO-FORMA"
    void ProFormaFromDocument(); // "Genera &Fattura PRO-FORMA da DDT a Fornitore"
    void OpenDdt();
    void OpenProForma();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static RecordListConfig listConfig();
    std::optional<TransitRowKey> currentRow() const;
    void emptyList();
    void setClientFilter(bool on);
    // TFMERTRANS.UpdateTransitCommands: the detail panel and the commands by the row's state.
    void updateCommands();
    TransitExportPrompts prompts();

    DataModule& dm_;
    TransitFilters filters_;
    QAction* makeDdt_;
    QAction* makeProForma_;
    QPushButton* openDdt_;
    QPushButton* openProForma_;
    QWidget* detail_;
    QWidget* proFormaPanel_;
    QLineEdit* supplier_;
    QLineEdit* supplierName_;
    QLineEdit* ddtDate_;
    QLineEdit* ddtNumber_;
    QLineEdit* proFormaDate_;
    QLineEdit* proFormaNumber_;
};

// The main menu's form (TFMERTRANS.ShowExportGoods).
void ShowExportGoods(QWidget* parent);

} // namespace quarvo
