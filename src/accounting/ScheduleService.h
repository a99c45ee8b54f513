#pragma once

// The payment schedule (FSCAD) as documents feed it: the instalments of one saved document by
// its payment terms, one FSCAD row each, or a direct remittance at 0 days booked at once in the
// bank or cash first note. No widgets here.

#include "app/db/Decimal.h"

#include <QDate>
#include <QString>

namespace quarvo {

class DataModule;

// The schedule data of one document, as a document editor hands it over.
struct TRecXScad {
    QString TipoCliFor; // "C" customer, "F" supplier (any case)
    QString CodCliFor;
    QDate DataDoc; // also where the due dates start
    QString NumDoc;
    QString NumProtocollo = QStringLiteral(" ");
    Decimal TotDoc;
    QString CodPagamento;
    QString TipoInserimento = QStringLiteral("D");
    Decimal ImportoRate; // the amount split into instalments
    Decimal Imponibile;
    Decimal Imposta;
    bool Attivo = true; // amounts to collect; false: to pay
    QString TipoDoc;
    QString BancaSwift;
    QString BancaAbiCab;
    QString BancaBBAN;
    QString NumDistinta = QStringLiteral(" ");
    int NumSorgente = 0;
};

// The schedule posting (TFFSCAD.AggiungiScadenze).
class ScheduleService {
public:
    explicit ScheduleService(DataModule& dm) : dm_(dm) {}

    // Writes every instalment of `doc`, all or none: in the caller's transaction under a
    // savepoint, or in a transaction of its own. False with the reason in ScadenzeErrorText().
    [[nodiscard]] bool addInstallments(const TRecXScad& doc);

private:
    DataModule& dm_;
};

// The party's name over the two description lines: 40 characters, then the rest (up to 40).
struct DescriptionLines {
    QString first;
    QString second;
};
DescriptionLines SplitPartyName(const QString& name);

} // namespace quarvo
