#pragma once

// The lists of the business partners: the customers of FANAC (TFFANAC) and the suppliers,
// agents and carriers of FANAF, told apart by their personal type in FCTAN (TFFANAF). One form
// serves them all: it browses, searches and sorts the list, picks a partner for another form,
// and opens the partner's card to add or change one, each change in a transaction of its own
// unless the caller already holds one (then the change lives and dies with the caller's).
// A configuration of the record list: read a screenful at a time, ordered by name on the server,
// a row found again by a keyed read.

#include "app/framework/forms/list/RecordListForm.h"

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace quarvo {

// A picked partner: its code and its name.
struct PartnerChoice {
    QString code;
    QString name;
};

// The registry a list shows.
enum class PartnerListKind { Customers, Suppliers, Agents, Carriers };

// Pick only, pick with new and modify, look only, browse with new and modify.
enum class PartnerListMode { Pick = 3, PickAndEdit = 5, Look = 6, Browse = 7 };

// Customer list (TFFANAC) and supplier, carrier and agent list (TFFANAF).
class PartnerList : public RecordListForm {
    Q_OBJECT
public:
    // `editing` false: a read-only pick, with no new partner, card, exemptions or popup menu.
    PartnerList(PartnerListKind kind, PartnerListMode mode, bool editing = true, QWidget* parent = nullptr);

    // The supplier-article links of a supplier ("&Articoli forniti") belong to the articles: the
    // program sets the opener where its subsystems are put together; without it the entry is off.
    using SupplierView = std::function<void(const QString& supplier, QWidget* parent)>;
    static void setSuppliedArticlesBrowser(SupplierView browse);
    // The customers' "&Articoli aquistati": the purchased-articles register of the current one.
    using CustomerView = std::function<void(const QString& customer, const QString& name, QWidget* parent)>;
    static void setPurchasedArticlesBrowser(CustomerView browse);
    // "D&Ocumenti di riferimento per fatture" (with SwDocRifFatture): the customer's reference
    // documents, kept by the e-invoice forms.
    static void setInvoiceReferencesBrowser(CustomerView browse);
    // "Documenti eme&Ssi": the issued documents of the current customer (or supplier).
    // The customer's quotes, confirmed or open ("Pre&ventivi").
    using QuotesView =
        std::function<void(const QString& customer, const QString& name, bool confirmed, QWidget* parent)>;
    static void setQuotesBrowser(QuotesView browse);
    // The supplier's purchase proposals, confirmed or not ("Proposte d' Acquisto", with
    // SwProposteAcquisto), kept by the purchasing forms; without it the entries are off.
    using ProposalsView = std::function<void(const QString& supplier, bool confirmed, QWidget* parent)>;
    static void setPurchaseProposalsBrowser(ProposalsView browse);
    using PartyDocumentsView = std::function<void(bool customer, const QString& code, QWidget* parent)>;
    static void setIssuedDocumentsBrowser(PartyDocumentsView browse);
    // "&Partite aperte": the payment schedule of the current party, kept by the accounting forms.
    using PartyItemsView =
        std::function<void(bool customer, const QString& code, const QString& name, QWidget* parent)>;
    static void setOpenItemsBrowser(PartyItemsView browse);
    // "Part&ite chiuse" > "&Banca" / "&Cassa": the party's rows of the bank or cash first note.
    using ClosedItemsView =
        std::function<void(bool bank, bool customer, const QString& code, QWidget* parent)>;
    static void setClosedItemsBrowser(ClosedItemsView browse);

    PartnerListKind kind() const { return kind_; }
    PartnerListMode mode() const { return mode_; }
    // The personal type in FCTAN: "10" suppliers, "11" agents, "12" carriers; empty for customers.
    QString personalType() const;
    // The picked partner once the list closed with OK.
    const std::optional<PartnerChoice>& choice() const { return choice_; }

    void done(int result) override;
    // Ins and "Nuovo", "Modifica": only where the mode edits.
    void insertRow() override;
    void modifyRow() override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    static RecordListConfig listConfig(PartnerListKind kind, PartnerListMode mode);
    bool customers() const { return kind_ == PartnerListKind::Customers; }
    bool editAllowed() const {
        return mode_ == PartnerListMode::PickAndEdit || mode_ == PartnerListMode::Browse;
    }
    void buildPopup();
    void setButtonsByMode();
    QString currentCode() const;
    QString currentName() const;
    bool empty() const;
    // The customer's billing-months row, made when missing.
    void ensureBillingMonths(const QString& code);
    void editExemptions();
    void enterOrDoubleClick();

    PartnerListKind kind_;
    PartnerListMode mode_;
    bool editing_;
    std::optional<PartnerChoice> choice_;

    QPushButton* exemptionsButton = nullptr;
    QMenu* partnersMenu;
    QAction* newAction;
    QAction* modifyAction;
    QAction* closeAction;
};

void BrowseClienti(QWidget* parent = nullptr);
std::optional<PartnerChoice> SelectCliente(QWidget* parent = nullptr);
std::optional<PartnerChoice> SelectClienteReadOnly(QWidget* parent = nullptr);
void BrowseFornitori(QWidget* parent = nullptr);
void BrowseVettori(QWidget* parent = nullptr);
void BrowseAgenti(QWidget* parent = nullptr);
std::optional<PartnerChoice> SelectFornitore(QWidget* parent = nullptr);

} // namespace quarvo
