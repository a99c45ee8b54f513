#pragma once

// "Prima nota BANCA" / "Prima nota CASSA" (TFFPNOT): the movements of one first note, all or
// those of one customer, supplier or sub-account; new, change and delete through the movement
// form, the totals per year (TFTOTPN) and the printed note (TQrPNOT).

#include "accounting/FirstNoteBrowsing.h"
#include "accounting/forms/PartyRowFoot.h"
#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

class FirstNoteBrowser : public RecordListForm {
    Q_OBJECT
public:
    FirstNoteBrowser(const FirstNoteFilter& filter, QWidget* parent = nullptr);

    // The entries: the whole note, one sub-account's, one party's ("C" customer, else supplier).
    static void ShowPrimaNota(bool bank, QWidget* parent = nullptr);
    static void ShowPrimaNotaSottoconto(bool bank, const QString& sottoconto, QWidget* parent = nullptr);
    static void ShowPrimaNotaCliFor(bool bank, const QString& kind, const QString& code,
                                    QWidget* parent = nullptr);

    const FirstNoteFilter& filter() const { return filter_; }
    void totals(bool general);
    void print();
    void printText(); // the note on the text printer

private:
    void showParty();

    FirstNoteFilter filter_;
    PartyRowFoot foot_;
};

} // namespace quarvo
