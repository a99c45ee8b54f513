#pragma once

// "Lista documenti emessi" (TFDOKO): the issued delivery notes, invoices and notes, or the
// orders, of one party or of all, by type, period, settled state and nationality; the current
// one opened in its editor, reprinted with its layout, its package labels printed, the listed
// ones totalled. Customer invoices show their e-invoice data. A record list read by its own
// filters, a page at a time; the count and totals of a list longer than its first page are read
// on a connection of their own that the window does not wait for.

#include "documents/IssuedDocuments.h"
#include "documents/forms/DocumentListForm.h"

#include <QHash>

#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace quarvo {

class BackgroundReader;
class DataModule;
class DateEdit;

class IssuedDocumentList : public DocumentListForm {
    Q_OBJECT
public:
    explicit IssuedDocumentList(DataModule& dm, QWidget* parent = nullptr);

    // Mode 6: every party, customer types.
    void prepareAll();
    // Mode 7: locked on one customer ("C") or supplier ("F").
    void prepareParty(const QString& kind, const QString& code);

    // "&Visualizza": false when nothing was listed (the message shown).
    bool ShowDocuments();
    void ComputeTotals();
    void EditCurrent();
    void ReprintCurrent();
    void PrintLabelsOfCurrent();

    QListWidget* documentTypes() const { return documents_; }
    QListWidget* orderTypes() const { return orders_; }
    // Checks the type of that code in whichever list holds it.
    bool checkType(const QString& code);

private:
    static RecordListConfig listConfig();
    void loadTypes();
    void typeChecked(QListWidget* list, int row);
    void clearView();
    // Attaches the reader's connection ahead of the first count.
    void connectCounter();
    // Reads the count and the totals of the list shown on the reader's connection, meanwhile.
    void countMeanwhile();
    // The same on the main connection, whose transaction is open, once the first page is shown.
    void countInTransaction();
    // Counts and totals the list shown; false when it cannot be read (the message shown).
    bool summarize();
    // The count read, and the totals when they were asked for meanwhile.
    void showSummary();
    void showTotals();
    void partyLeft();
    void pickParty();
    void showDetails(int row);
    QString kind() const;
    IssuedDocsFilter filter() const;
    // Moves to the listed document; false when it is not listed.
    bool locateDocument(const DocumentEditKey& key);
    // The details emptied, but for the office of the customer the list is locked on.
    void clearDetails();
    // The public administration's filter green while it is on.
    void paintOnlyPa();
    bool eventFilter(QObject* watched, QEvent* event) override;

    DataModule& dm_;
    int mode_ = 6;
    bool ordersShown_ = false;
    IssuedDocsFilter shown_;                   // the filter of the list shown
    int shownRun_ = 0;                         // which showing a later count belongs to
    std::optional<IssuedDocsSummary> summary_; // of the list shown, once read
    BackgroundReader* counter_;                // reads summary_ meanwhile
    bool totalsAsked_ = false;                 // "&Calcola" before summary_ was read
    QListWidget* documents_;
    QListWidget* orders_;
    QRadioButton* customer_;
    QRadioButton* supplier_;
    QGroupBox* kindBox_;
    DateEdit* from_;
    DateEdit* to_;
    QLabel* partyLabel_;
    QLineEdit* party_;
    QLineEdit* partyName_;
    QRadioButton* open_;
    QRadioButton* settled_;
    QRadioButton* both_;
    QRadioButton* italy_;
    QRadioButton* abroad_;
    QRadioButton* anyNation_;
    QCheckBox* onlyPa_;
    QLineEdit* taxable_;
    QLineEdit* tax_;
    QLineEdit* count_;
    QLabel* status_;
    QHash<QString, QLabel*> details_;
    QLabel* wait_;
    QString partyOffice_; // the office label of the customer the list is locked on
};

// The main menu's list of every party.
void BrowseDocumenti(QWidget* parent);
// The lists of one customer or supplier (the partner lists' popups).
void BrowseDocumentiCliente(const QString& code, QWidget* parent);
void BrowseDocumentiFornitore(const QString& code, QWidget* parent);

} // namespace quarvo
