#pragma once

// The bank-receipt prints: the receipts falling due by sub-account and customer (TQrRicBanc)
// and the presentation list of a bank-receipt file (TQrRicDistinta). Each reads its rows into
// a row model first, so the layout only draws. No widgets here.

#include "accounting/RibaFile.h"
#include "app/db/Decimal.h"
#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>

#include <vector>

namespace quarvo {

class DataModule;

// One instalment of "Ricevute bancarie in scadenza".
struct DueReceiptRow {
    QString sottoconto, dSottoconto, conto;
    QString cliente, ragioneSociale, partitaIva, banca, agenzia, abiCab;
    QString indirizzo, cap, citta, provincia, bolli;
    QDate scadenza;
    QString nDocumento;
    QDate dataDocumento;
    Decimal tDocumento, importo;
};

// The instalments by bank receipt due between the dates, by sub-account, customer and due date.
// A database error throws.
std::vector<DueReceiptRow> ReadReceiptsDue(DataModule& dm, const QDate& from, const QDate& to);

// Receipts and document totals of one group ("Totali cliente", "Totali sottoconto", "Totali
// generali"). A document of several instalments counts its total once per instalment.
struct ReceiptTotals {
    Decimal receipts, documents;
};

class ReceiptsDueReport : public report::ReportLayout {
public:
    ReceiptsDueReport(std::vector<DueReceiptRow> rows, const QDate& from, const QDate& to,
                      const QDate& printDate, const QString& versionText);
    report::ReportDocument build() const override;
    static QString title(const QDate& from, const QDate& to);

private:
    std::vector<DueReceiptRow> rows_;
    QDate from_, to_, printDate_;
    QString versionText_;
};

// One disposition of the presentation list: as the bank-receipt file groups them.
struct DistintaRow {
    QString cliente, ragioneSociale, place, partitaIva, abiCab, valuta;
    QDate scadenza;
    Decimal sum;
    QString references; // "Fatt." and every document number, whole
};

// The dispositions of the selection, as the file writes them. A database error throws.
std::vector<DistintaRow> ReadDistinta(DataModule& dm, const RibaSelection& s);

class DistintaReport : public report::ReportLayout {
public:
    DistintaReport(std::vector<DistintaRow> rows, const QDate& today, const QString& versionText);
    report::ReportDocument build() const override;

private:
    std::vector<DistintaRow> rows_;
    QDate today_;
    QString versionText_;
};

} // namespace quarvo
