#pragma once

// "Merce da Importazione" (TFMERIMPO): the supplier loads "EFT" of a period (of one supplier or
// all), and for the current load the client delivery notes made from it and their invoices.
// "Manutenz. Fattura " enters, changes or deletes the purchase invoice while no client note
// hangs on it; "Genera Documenti" prints the import sheet and passes the goods on to their
// owners with delivery notes and invoices; "Apri DDT" and "Apri Fattura" open those.

#include "documents/TransitGoodsImport.h"
#include "documents/forms/DocumentListForm.h"
#include "documents/forms/TransitFilters.h"

#include <functional>

class QAction;
class QPushButton;

namespace quarvo {

class DataGrid;
class DataModule;

class TransitImportForm : public DocumentListForm {
public:
    // The editors of the documents of goods in transit (set when the program is put together):
    // the delivery notes (documents from order rows), the invoice and the pro-forma (delivery-note
    // editor), in a transaction of their own or in the caller's. True when the document was saved.
    using Editor = std::function<bool(const DocumentEditKey& key, bool callersTransaction, QWidget* parent)>;
    struct Editors {
        Editor deliveryNote;
        Editor invoice;
        Editor proForma;
    };
    static void setEditors(Editors editors);
    static Editors& editors();
    // A document of a run opened in the run's transaction; Saved when the program has no editor for
    // it (kept as written).
    static EditOutcome EditInRun(const Editor& editor, const DocumentEditKey& key, QWidget* parent);

    explicit TransitImportForm(DataModule& dm, QWidget* parent = nullptr);

    // The state at show: "Tutti", today's dates, the list empty.
    void prepare();

    void RefreshLoadList();     // "&Visualizza"
    void UpdateDetailButtons(); // "Apri DDT" and "Apri Fattura" by the detail lists
    void NewPurchaseInvoice();  // "Nuova Fattura d'Acquisto"
    void ModifyPurchaseInvoice();
    void DeletePurchaseInvoice();
    void PrintSheetAndGenerate(); // "Genera Foglio di Importazione "
    void GenerateDdts();          // "Genera DDT a Clienti"
    void GenerateInvoices();      // "Genera Fatture per Clienti"
    void OpenDdt();               // "Apri DDT"
    void OpenInvoice();           // "Apri Fattura"

    DataGrid* ddtGrid() const { return ddts_; }
    DataGrid* invoiceGrid() const { return invoices_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static RecordListConfig listConfig();
    std::optional<LoadingKey> currentLoad() const;
    QString currentSupplierName() const;
    void emptyList();
    void setSupplierFilter(bool on);
    // The detail lists of the current load, and the commands its state allows.
    void showLoad();
    // The list read again and put back on the load.
    void backOnLoad(const LoadingKey& load);
    TransitImportPrompts prompts();
    void generateDdts(const LoadingKey& load, bool invoiceToo);

    DataModule& dm_;
    TransitFilters filters_;
    QPushButton* maintenance_;
    QPushButton* generate_;
    QAction* newInvoice_;
    QAction* modifyInvoice_;
    QAction* deleteInvoice_;
    QAction* sheet_;
    QAction* makeDdts_;
    QAction* makeInvoices_;
    QPushButton* openDdt_;
    QPushButton* openInvoice_;
    DataGrid* ddts_;
    DataGrid* invoices_;
};

// The main menu's form (TFMERIMPO.ShowImportGoods).
void ShowImportGoods(QWidget* parent);

} // namespace quarvo
