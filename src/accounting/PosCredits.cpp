/*
 * Checks a card payment credited to the bank and writes it as one incoming movement of the bank
 * first note. CheckPosCredit stops at the first fault and names the field to correct.
 * InsertPosCredit runs the same checks before it writes, so they hold even for a caller that did
 * not run them. Both read the typed amount through ReadPosCreditAmount, which applies the euro
 * format.
 */
#include "accounting/PosCredits.h"

#include "accounting/AccountingNumbers.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"

namespace quarvo {

NumberFormat PosCreditAmountFormat(DataModule& dm) {
    return CurrencyAmountFormat(dm, CurrencyService::EuroCode);
}

TypedNumber ReadPosCreditAmount(DataModule& dm, const QString& typed) {
    return ReadTypedNumber(PosCreditAmountCaption, typed, PosCreditAmountFormat(dm));
}

std::optional<PosCreditFailure> CheckPosCredit(DataModule& dm, const PosCreditInput& in) {
    // The blank test comes first, so the lookup runs only on a code that has text.
    if (in.subAccount.trimmed().isEmpty() || !GetDSottoconto(dm, ContoBanca(), in.subAccount.trimmed()))
        return PosCreditFailure{QStringLiteral("Conto-sottoconto errato"), PosCreditField::SubAccount};
    const TypedNumber amount = ReadPosCreditAmount(dm, in.amount);
    if (!amount.ok()) return PosCreditFailure{amount.error, PosCreditField::Amount};
    if (amount.value.isZero())
        return PosCreditFailure{QStringLiteral("Importo Documento a 0.00"), PosCreditField::Amount};
    return std::nullopt;
}

QString InsertPosCredit(DataModule& dm, const PosCreditInput& in) {
    if (const auto failure = CheckPosCredit(dm, in)) return failure->message;
    const QVariant amount = QVariant::fromValue(ReadPosCreditAmount(dm, in.amount).value);
    // Without a value date the credit takes the movement date. The same amount fills
    // IMPORTO_ATTIVO and T_DOCUMENTO, so it is bound twice below.
    const QVariant valuta = in.dataValuta.isValid() ? in.dataValuta : in.dataMovimento;
    // The database's reason follows the context after ":" (ExecSql).
    return dm.ExecSql(
        QStringLiteral("Errore in inserimento POS "),
        QStringLiteral("insert into FPNBA (CONTO, C_SOTTOCONTO, DATA_MOVIMENTO, DATA_DOCUMENTO, DATA_VALUTA, "
                       "C_CLIENTE, C_FORNITORE, N_PROTOCOLLO, T_INSERIMENTO, C_PAGAMENTO, DESCRIZIONE1, "
                       "DESCRIZIONE2, IMPORTO_ATTIVO, IMPORTO_PASSIVO, T_DOCUMENTO, VALUTA, N_DOCUMENTO) "
                       "values ('BANCA', ?, ?, ?, ?, '', '', '', '', '', 'ACCREDITO POS', '', ?, 0, ?, 'EU', "
                       "'AC-POS')"),
        {in.subAccount.trimmed(), in.dataMovimento, in.dataMovimento, valuta, amount, amount});
}

} // namespace quarvo
