#pragma once

// The quote list (TFFPREVXCLI, "LISTA PROPOSTE D'ORDINE "): the open ("Non confermati") or
// confirmed ("Confermati") quotes of all customers or of one, by customer. "&Modifica" opens the
// current quote in its editor, "&Ristampa" prints it again by its type's print mode, "&Annulla
// Preventivo" (open quotes) moves it into the archive after two questions, "Ri&Pristina
// Preventivo" (confirmed quotes) reopens it, keeping or deleting the customer order made from
// it. Beside the grid: the current customer's name and the quote's notes. On open quotes,
// "&Genera Ordine " with one customer-order type checked beside the list turns the current quote
// into a customer order (the lines chosen in the selection, the date asked) and closes the list;
// the order then opens in its editor. On confirmed quotes, "&Genera Ordine " with one supplier-
// order type checked below the list proposes the purchase of the articles of the customer order
// made from the quote and generates supplier orders from the proposals, each linked back to the
// customer order and opened in its editor.

#include "app/framework/forms/list/RecordListForm.h"
#include "sales/QuoteConversion.h"
#include "sales/QuoteList.h"

#include <functional>
#include <vector>

class QLabel;
class QListWidget;

namespace quarvo {

class DataModule;

class QuoteListForm : public RecordListForm {
    Q_OBJECT
public:
    // `customer` empty: every customer.
    QuoteListForm(DataModule& dm, bool confirmed, const QString& customer, const QString& customerName,
                  QWidget* parent = nullptr);

    // TFFPREVXCLI.BrowsePreventivi: the list shown modally.
    static void BrowsePreventivi(const QString& customer, const QString& customerName, bool confirmed,
                                 QWidget* parent = nullptr);

    void ModifyCurrent();  // "&Modifica"
    void ReprintCurrent(); // "&Ristampa"
    void CancelCurrent();  // "&Annulla Preventivo"
    void ReopenCurrent();  // "Ri&Pristina Preventivo"
    void GenerateOrder();  // "&Genera Ordine "
    // The supplier orders of the confirmed quote's customer order, of type `orderType`.
    void GenerateSupplierOrders(const QString& orderType);

    // What the confirmed quotes offer for supplier orders, given by the purchasing side when the
    // program is assembled: the supplier-order types below the list (throws db::DbError) and
    // the run on the current quote for the checked type. Unset, the list offers no type.
    struct SupplierOrders {
        std::function<std::vector<QuoteOrderType>(DataModule&)> types;
        std::function<void(DataModule&, const QuoteKey&, const QString& orderType, QWidget* parent)> generate;
    };
    static void setSupplierOrders(SupplierOrders orders);

    // The customer order written by "&Genera Ordine ", when one was.
    const std::optional<DocumentEditKey>& orderGenerated() const { return generated_; }

private:
    static RecordListConfig listConfig(bool confirmed, const QString& customer, const QString& customerName);
    std::optional<QuoteKey> currentQuote() const;
    void showCurrent();
    // Back on the quote after the list is read again; "Errore riposizionamento 001 " when gone.
    void relocateOn(const QuoteKey& quote);

    DataModule& dm_;
    bool confirmed_;
    QString customer_;
    QString customerName_;
    QLabel* nameLabel_;
    QLabel* notesLabel_;
    QListWidget* orderTypes_ = nullptr;
    std::optional<DocumentEditKey> generated_;
};

} // namespace quarvo
