#pragma once

// The bank-receipt (RiBa) file for the bank, in the CBI layout of 120-byte records, and its
// readable list ("...D.txt"): the instalments of the schedule (FSCAD) on account "BANCA" whose
// payment terms collect by bank receipt, one disposition per customer, due date and customer
// bank. The selection here is the one the totals, the file and the definitive run all use.
// No widgets here.

#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quarvo {

class DataModule;

// Which instalments a run covers. An empty customer or sub-account does not narrow it.
struct RibaSelection {
    QString sottoconto;
    QString cliente;
    QDate from;
    QDate to;
    QString valuta; // matched against FSCAD.VALUTA: the firm's currency
};

// "from FSCAD join FPAGA where ..." with the selection's conditions, bound.
db::SqlFragment RibaSelectionFrom(const RibaSelection& s);

// The firm's bank the receipts are presented to, and the data the file heads carry.
struct RibaPresentation {
    QString abi;
    QString cab;
    QString conto;    // the firm's account number at that bank
    QString sia;      // the firm's SIA code at that bank
    QString sinonimo; // the firm's short name
    QString supporto; // the support name: "RB" + creation date
    QString sinonimoBanca;
    QString creationDate; // ddmmyy
    QString divisa = QStringLiteral("E");
    QString esito = QStringLiteral("2");
    QString firmName;       // the firm's RagioneSociale
    QString firmFiscalCode; // the firm's fiscal code: the creditor's, in record "50"
    QDate today;
};

// A failed check of the bank data: the message and the field to go back to.
enum class RibaField { Abi, Sinonimo, Supporto, Sia, SinonimoBanca };
struct RibaCheckFailure {
    QString message;
    RibaField field;
};
// The checks of the bank data, in order; nullopt when they all pass (CheckDatiBanca).
[[nodiscard]] std::optional<RibaCheckFailure> CheckDatiBanca(const RibaPresentation& p);

// The firm's banks as the choice keeps them: "abicab|account|sia"; with more than one the first
// item is ">> Seleziona BANCA" (LoadNsBanche).
QStringList LoadNsBanche(DataModule& dm);
// The same banks as the operator reads them, item by item: the bank and its branch by name with
// ABI, CAB and account ("BANCA ROSSI - FILIALE 1 - ABI 05428 CAB 11101 C/C 000000123456").
struct NsBancaChoice {
    QString item;    // as LoadNsBanche
    QString caption; // what the choice shows
};
std::vector<NsBancaChoice> LoadNsBancheChoices(DataModule& dm);
// ABI, CAB, account and SIA code of a choice item, by their fixed places; all empty for an item
// that begins with ">".
struct NsBanca {
    QString abi, cab, conto, sia;
};
NsBanca ParseNsBanca(const QString& item);

// Why the firm's bank cannot present the receipts yet and where its coordinates are typed: the
// check's own message, then the bank (the sub-account's name) and the banks form by its menu
// path. `toChoose`: banks with coordinates exist and none is chosen in "Ns.Banca".
QString RibaBankMissingText(const QString& bankName, bool toChoose);
// The bank (FTBKI table 2) the banks form opens on to complete the firm's coordinates: the one
// named as the sub-account, else the first without a complete branch, else the first; empty
// when the table has none. Throws db::DbError.
QString RibaBankToComplete(DataModule& dm, const QString& subAccountName);

struct RibaTotals {
    qint64 count = 0; // schedule rows
    Decimal total;
};
// Count and sum of the selected schedule rows, the sum of each receipt rounded to the cent as the
// file writes it. A database error throws.
RibaTotals ComputeRibaTotals(DataModule& dm, const RibaSelection& s);

// Paths of the two files under the program folder: "fileriba/" + sub-account + "RB" + date.
QString RibaFileName(const QString& programFolder, const QString& sinonimoBanca, const QString& creationDate);
QString DistintaFileName(const QString& programFolder, const QString& sinonimoBanca,
                         const QString& creationDate);

// Plain printable ASCII of the same length: letters lose their accents (à -> a, È -> E), any other
// character outside printable ASCII becomes a blank, so no text shifts the record's columns.
QString RibaAscii(const QString& text);

// The outcome of a writer run.
struct RibaWriteResult {
    bool ok = false;
    QString error;    // the message shown for a failed run
    int receipts = 0; // dispositions written
    int records = 0;  // records in the file, head and trailer included
    Decimal total;    // sum of the amounts written (each rounded to the cent)
};

// Writes both files for the selection (WriteRibaCBI). `progress` is told the number of receipts
// first (as the maximum, with 0) and then each receipt written. Each receipt's amount is written
// rounded to the cent and the trailer sums those; a receipt whose amount does not fit its field or
// rounds to 0.00 stops the run with a message naming its customer and due date.
RibaWriteResult WriteRibaCBI(DataModule& dm, const RibaSelection& s, const RibaPresentation& p,
                             const QString& ribaPath, const QString& distintaPath,
                             const std::function<void(int done, int max)>& progress = {});

// The outcome of a definitive run.
struct RibaDefinitiveResult {
    bool ok = false;
    QString error; // the failing step's message, empty on success
    int moved = 0; // schedule rows moved into the bank first note
};

// The definitive run (PassaInPrimaNota): every selected schedule row goes into the bank first
// note FPNBA and leaves the schedule, all or none. Runs in the caller's transaction under a
// savepoint, or in a transaction of its own. A row that another workstation removed meanwhile
// (its delete finds nothing) fails the run: the bank would collect it twice otherwise.
// `progress` is told each row moved (and the total, with 0, before the first).
RibaDefinitiveResult PassaInPrimaNota(DataModule& dm, const RibaSelection& s,
                                      const std::function<void(int done, int max)>& progress = {});

} // namespace quarvo
