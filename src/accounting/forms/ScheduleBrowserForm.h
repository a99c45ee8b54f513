#pragma once

// "Scadenzario" (TFFSCAD): the rows of the payment schedule by party kind, amount kind and date,
// with their sums; deleting a row, passing it to the bank or cash first note, changing its
// sub-account, the totals per year (TFTOTPN), the printed schedule and the grid's export.

#include "accounting/ScheduleBrowsing.h"
#include "accounting/forms/PartyRowFoot.h"
#include "accounting/forms/ScheduleItemForm.h"
#include "app/framework/forms/list/RecordListForm.h"

class QComboBox;
class QDateEdit;
class QRadioButton;

namespace quarvo {

class ScheduleBrowserForm : public RecordListForm {
    Q_OBJECT
public:
    explicit ScheduleBrowserForm(const ScheduleView& view, QWidget* parent = nullptr);

    // The entries: the whole schedule, one customer's, one supplier's.
    static void ShowScadenzario(QWidget* parent = nullptr);
    static void ShowScadenzarioCliente(const QString& code, const QString& name, QWidget* parent = nullptr);
    static void ShowScadenzarioFornitore(const QString& code, const QString& name, QWidget* parent = nullptr);

    const ScheduleView& view() const { return view_; }
    const QString& partyName() const { return partyName_; }
    // The party the item editor fixes, by the view.
    ScheduleItemForm::PartyView partyView() const;

    void reload(); // "&Ricarica"
    void passToFirstNote(bool bank);
    void changeSubAccount();
    void totals(bool general);
    void print();
    void collect();                    // "Incasso totale/parziale"
    void enterInvoices(bool supplier); // "Carico fattura fornitore" / "Carico fattura Cliente"

private:
    // The schedule of one customer (`customer`) or supplier, titled with its name.
    static void showPartySchedule(bool customer, const QString& code, const QString& name, QWidget* parent);

    void filtersChanged();
    void datesChanged();
    void showRow();
    void showSums();

    ScheduleView view_;
    QString partyName_;
    QComboBox* amounts_;
    QComboBox* parties_;
    QRadioButton* onDocument_;
    QRadioButton* onDueDate_;
    QDateEdit* from_;
    QDateEdit* to_;
    QPushButton* reload_;
    PartyRowFoot foot_;
};

} // namespace quarvo
