#pragma once

// The character-mode lists of the accounting: the first notes of a bank or cash account
// (TPrimeNotePr) and the payment schedule (TScadenzarioPr). Five lines per movement with the
// running totals and balance; every page repeats the balance carried to it. They share the page
// model of TextPrintObject; the caller opens the output through Init or before.
//
//     list.Init(start, stop, {}, openPort, askPrinter);
//     list.SetPeriod(from, to);                  // schedule: and SetSaldoPrecedente(opening)
//     for each row: list.PrintRow(row)           // stop on false or TextPrintError
//     list.EndList();

#include "app/db/Decimal.h"
#include "app/records/AccountingRecords.h"
#include "output/text/TextPrintObject.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

namespace quarvo::text {

// One movement as both lists print it (FPNBA, FPNCA and FSCAD share these columns).
struct AccountTextRow {
    QDate date; // DATA_MOVIMENTO of a first note, D_SCADENZA of a schedule item
    QString conto, sottoconto, cliente, fornitore, nDocumento, descrizione1, descrizione2, valuta;
    QDate dataDocumento;
    Decimal tDocumento, attivo, passivo;
};
AccountTextRow AccountRowOf(const records::TFPNBARecord& r);
AccountTextRow AccountRowOf(const records::TFPNCARecord& r);
AccountTextRow AccountRowOf(const records::TFSCADRecord& r);
// A schedule row (FSCAD columns) as the lists print it, read straight from the fetched row.
AccountTextRow ScheduleRowOf(const db::Row& r);
// The columns ScheduleRowOf reads.
const QStringList& ScheduleRowColumns();

class AccountTextList : public TextPrintObject {
public:
    using TextPrintObject::TextPrintObject;

    void SetPeriod(const QString& from, const QString& to);
    // False when the page could not be started (the output error is in TextPrintError).
    bool PrintRow(const AccountTextRow& row);
    // The stop string and the output closed when this list opened it.
    bool EndList();
    int FooterLines() const override { return 2; }

    // The parties' names read beforehand, by "C" or "F" and the code: a party not among them is
    // read by itself when a row first names it.
    void SetNames(QHash<QString, QString> names) { names_ = std::move(names); }

    const Decimal& totalDebit() const { return totalDebit_; }
    const Decimal& totalCredit() const { return totalCredit_; }
    const Decimal& balance() const { return balance_; }

protected:
    virtual QString headingTitle(const AccountTextRow& row) const = 0;
    virtual bool pagePerAccount() const = 0;
    bool startPage(const AccountTextRow& row);
    // Rows wait here and go out a page at a time: a write per row made a long list spend as
    // long in the output as in reading it.
    void flushRows();

    QString periodFrom_, periodTo_;
    QString lastAccount_, lastSubAccount_;
    Decimal totalDebit_, totalCredit_, balance_;
    QHash<QString, QString> names_;
    QString pendingRows_;
};

class FirstNoteTextList : public AccountTextList {
public:
    using AccountTextList::AccountTextList;

protected:
    QString headingTitle(const AccountTextRow& row) const override;
    bool pagePerAccount() const override { return true; }
};

class ScheduleTextList : public AccountTextList {
public:
    using AccountTextList::AccountTextList;
    // Totals to 0 and the balance carried from before the period.
    void SetSaldoPrecedente(const Decimal& value);

protected:
    QString headingTitle(const AccountTextRow& row) const override;
    bool pagePerAccount() const override { return false; }
};

} // namespace quarvo::text
