/*
 * Checks a party card and writes it to its tables as one unit. SavePartyCard runs the checks, then
 * for a modified customer the payment offer and the discount question, and only then hands over to
 * writeParty. There an AllOrNothingScope encloses the e-invoice address, the billing months, the
 * party, the classification and the contacts, so a failure in one undoes the others. The stored
 * copies inside PartyCardData decide between insert and update and which columns are written, and
 * they are refreshed only after the commit.
 */
#include "partners/PartnerSave.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "partners/BillingMonths.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentChange.h"
#include "partners/PaymentTerms.h"

#include <variant>

namespace quarvo {

// The line breaks are fixed inside the text, with paga- and mento split by hand to suit the width
// of the heading rule. A change of wording needs the breaks placed again.
const QString BankTransferPaymentWarning = QStringLiteral(
    "________________________ ATTENZIONE _______________________\r\nEsistono documenti non chiusi con la "
    "vecchia forma di paga-\r\nmento, non possono essere cambiati automaticamente !\r\nIl Passaggio da un "
    "Bonifico ad una altra forma di Pagamento\r\ne/o viceversa in un documento deve essere fatta entrando "
    "in\r\nmodifica sui documenti stessi.");

namespace customers {

bool AggiornaFANAC_FE(DataModule& dm, const QString& code, const QString& recipientCode,
                      const QString& certifiedMail) {
    // Serves twice: as the prefix of a failed read's message and as the first argument of both
    // ExecSql calls.
    const QString context = QStringLiteral("AggiornaFANAC_FE");
    std::optional<EInvoiceAddress> stored;
    try {
        // Whether this read finds a row chooses between update and insert below. A database error
        // ends the function before that choice, so a failed read is never taken for a missing row.
        stored = GetFanacFe(dm, code.trimmed());
    } catch (const db::DbError& e) {
        Messages::error(context + QStringLiteral(":") + e.message());
        return false;
    }
    QString error;
    if (stored) {
        if (stored->recipientCode == recipientCode && stored->certifiedMail == certifiedMail) return true;
        error = dm.ExecSql(
            context, QStringLiteral("update FANAC_FE set CODDESTI = ?, EMAILPEC = ? where C_CLIFOR = ?"),
            {recipientCode.trimmed(), certifiedMail.trimmed(), code.trimmed()});
    } else {
        error = dm.ExecSql(
            context, QStringLiteral("insert into FANAC_FE (C_CLIFOR, CODDESTI, EMAILPEC) values (?, ?, ?)"),
            {code.trimmed(), recipientCode.trimmed(), certifiedMail.trimmed()});
    }
    // ExecSql answers its error as text, and blank text means success. The message is shown here,
    // so callers only have to stop.
    if (error.trimmed().isEmpty()) return true;
    Messages::error(error);
    return false;
}

} // namespace customers

// SavePartyCard calls this inside its try block, because a database error is not caught here. No
// row at all counts as no discount.
bool HasFixedDiscounts(DataModule& dm, const QString& customerCode) {
    const auto row = dm.ReadOne(
        QStringLiteral("select first 1 FC_SCONTO1, FC_SCONTO2, FC_SCONTO3 from FCLI1 where FC_C_CLIFOR = ?"),
        {customerCode.trimmed()});
    if (!row) return false;
    // One discount other than zero is enough: values 0, 0 and 5 answer true, while 0, 0 and 0 fall
    // through to false.
    for (const char* c : {"FC_SCONTO1", "FC_SCONTO2", "FC_SCONTO3"})
        if (!row->decimal(QString::fromLatin1(c)).isZero()) return true;
    return false;
}

namespace {

// Savepoint name given to the scope of writeParty; PaymentChange.cpp uses a different one for its
// own scope.
const QString Savepoint = QStringLiteral("PARTY_CARD");

template <class R> bool sameField(const records::Field<R>& f, const R& a, const R& b) {
    // A field holds its member pointer in a variant, one alternative for each column type. The
    // generic lambda lets a single comparison serve them all, and both records are read through
    // the same pointer.
    return std::visit([&](auto ptr) { return a.*ptr == b.*ptr; }, f.member);
}

// The columns to write: those that differ from the stored row (an update), or from an empty
// record (an insert, so that what was never entered stays NULL), plus the `always` ones.
template <class R> db::Row columnsToWrite(const R& row, const R* stored, const QStringList& always) {
    // Stands in for the stored row on an insert, so a column still at its default value is left
    // out of the statement.
    const R empty{};
    QStringList columns;
    db::Params values;
    for (const auto& f : R::fields()) {
        const QString column = QString::fromLatin1(f.column);
        // The `always` list wins over the comparison. Without it, an insert whose key equals the
        // default, such as a classification number of 0, would leave the key column out.
        if (!always.contains(column) && sameField(f, row, stored ? *stored : empty)) continue;
        columns << column;
        values.push_back(records::fieldValue(f, row));
    }
    // The row is built once the column list is complete, then filled by position. columns and
    // values grow together in the loop above, so index i means the same column in both.
    db::Row out = records::emptyRow(columns);
    for (int i = 0; i < columns.size(); ++i)
        out.set(columns.at(i), values.at(static_cast<size_t>(i)));
    return out;
}

// Inserts the row, or updates what changed in the stored one (found by its key).
template <class R>
void writeRow(db::Database& db, db::Transaction& tx, const QString& table, const R& row, const R* stored,
              const QString& keyColumn, const QVariant& storedKey, db::Row* returning = nullptr,
              const QString& returningColumn = QString()) {
    // A null `stored` means insert. The key column is forced into the statement, and `returning`
    // is filled on this path only; an update leaves the caller's row empty.
    if (!stored) {
        db::SqlFragment st =
            records::insertStatement(table, columnsToWrite<R>(row, nullptr, QStringList{keyColumn}));
        if (returning) st.sql += QStringLiteral(" returning ") + returningColumn;
        db.execute(tx, st.sql, st.params, returning);
        return;
    }
    const db::Row changed = columnsToWrite<R>(row, stored, QStringList{});
    // Nothing differs, so no statement is sent. An update with an empty column list would have
    // nothing to set.
    if (changed.columnCount() == 0) return;
    // The row is found by the key it was stored under, since the new record may carry a different
    // one. Any count but one throws, so a row deleted in the meantime fails the whole save rather
    // than passing unnoticed.
    if (records::updateRow(db, tx, table, changed, {keyColumn}, {storedKey}) != 1)
        throw db::DbError(QStringLiteral("Record non trovato in ") + table);
}

// The payment change of a modified customer whose open documents carry another payment.
void offerPaymentChange(DataModule& dm, const PartyCardData& data, const PaymentChanger& changePayment) {
    // Codes are trimmed before they are compared, so blank padding alone is not taken for a
    // change. The document query runs only when the codes really differ.
    const QString newCode = data.party.PAGAMENTO.trimmed();
    const QString oldCode = data.paymentAtOpen.trimmed();
    if (newCode == oldCode || !HasOpenDocumentsWithOtherPayment(dm, data.code(), newCode)) return;
    // GetPagamento shows a read error itself and answers nullopt, as it does for an unknown code.
    // Either way the term counts below as not being a bank transfer.
    const auto oldTerm = GetPagamento(dm, oldCode);
    const auto newTerm = GetPagamento(dm, newCode);
    auto byTransfer = [](const std::optional<records::TFPAGARecord>& t) {
        return t && t->RIMESSA_DIRETTA.trimmed() == QLatin1String("B");
    };
    // A bank transfer carries bank data the documents must get by hand.
    if (byTransfer(oldTerm) != byTransfer(newTerm)) {
        Messages::warning(BankTransferPaymentWarning);
        return;
    }
    // The callback is optional and defaults to empty, and calling an empty std::function throws. A
    // new code without a term passes an empty description.
    if (changePayment)
        changePayment({data.code(), data.party.RAGIONESOCIALE.trimmed(), oldCode,
                       data.paymentDescriptionAtOpen, newCode,
                       newTerm ? newTerm->D_PAGAMENTO.trimmed() : QString()});
}

// Shows the message itself, so the caller of SavePartyCard only has to move to the page and field.
// `saved` keeps its default of false.
CardSaveResult refused(CardPage page, const CheckFailure& failure) {
    Messages::warning(failure.message);
    CardSaveResult r;
    r.page = page;
    r.focus = failure.focus;
    return r;
}

// The writes of a save; false after showing why.
bool writeParty(DataModule& dm, const PartyCardRole& role, CardMode mode, PartyCardData& data) {
    // Opened before the first write, because the address update below goes through the data module
    // and must be undone together with the rows written through db and tx.
    AllOrNothingScope scope(dm, Savepoint);
    if (!scope.ok()) {
        Messages::error(scope.error());
        return false;
    }
    db::Database& db = scope.db();
    db::Transaction& tx = scope.tx();
    auto undo = [&] { scope.rollback(); };
    const QString code = data.code();
    const bool customer = role.isCustomer();
    if (customer) {
        // The function has already shown its error, so this branch only rolls back.
        if (!customers::AggiornaFANAC_FE(dm, code, data.recipientCode, data.certifiedMail)) {
            undo();
            return false;
        }
        // Set before the party row is compared with its stored copy; set later, a changed VAT
        // group flag would not be among the columns written.
        data.party.FLAG4 = data.vatGroup ? 1 : 0;
    }
    // Prefix for the message of whichever write throws. It is moved on before each group of
    // writes, so the single catch below can name the step that failed.
    QString step = QStringLiteral("Errore in inserimento :");
    // A working copy, so that a number handed out by an insert reaches `data` only once the commit
    // has succeeded.
    ClassificationRecord classification = data.classification;
    try {
        // Evaluated left to right: only a new customer is looked up, and only one without a FANMF
        // row gets the default one. A false answer from the insert undoes the save.
        if (customer && mode == CardMode::New && !ExistsFanmf(dm, code) && !InsertDefaultInFanmf(dm, code)) {
            undo();
            return false;
        }
        // The stored code goes along as the search key; for a new party the null stored pointer
        // makes writeRow insert, and the empty key is not used.
        writeRow(db, tx, role.partyTable, data.party, data.storedParty ? &*data.storedParty : nullptr,
                 QStringLiteral("C_CLIFOR"), data.storedParty ? data.storedParty->C_CLIFOR : QString());
        // A classification row failing is the whole save failing: the party must not stay
        // without it.
        step = customer ? QStringLiteral("Errore in Est.Anag. :") : QStringLiteral("Errore in inserimento :");
        // Receives the key of an inserted classification. It has no columns after an update, which
        // is what the test below relies on to keep the existing number.
        db::Row number;
        writeRow(db, tx, QStringLiteral("FCTAN"), classification,
                 data.storedClassification ? &*data.storedClassification : nullptr,
                 QStringLiteral("CTAN_NCLIFOR"),
                 data.storedClassification ? data.storedClassification->CTAN_NCLIFOR : 0, &number,
                 QStringLiteral("CTAN_NCLIFOR"));
        if (number.columnCount() > 0)
            classification.CTAN_NCLIFOR = static_cast<int>(number.integer(QStringLiteral("CTAN_NCLIFOR")));
        step = QStringLiteral("Errore in contatti :");
        writeRow(db, tx, role.mailTable, data.mail, data.storedMail ? &*data.storedMail : nullptr,
                 QStringLiteral("C_CLIFOR"), data.storedMail ? data.storedMail->C_CLIFOR : QString());
    } catch (const db::DbError& e) {
        Messages::error(step + e.message());
        undo();
        return false;
    }
    // commit answers an error text, empty on success. On failure the stored copies stay as they
    // were, so another attempt still compares against the rows last known to be in the database.
    const QString committed = scope.commit();
    if (!committed.isEmpty()) {
        Messages::error(committed);
        return false;
    }
    // The stored copies now match what was written. A second save of the same card therefore
    // becomes an update, and one without changes writes none of these three rows.
    data.classification = classification;
    data.storedParty = data.party;
    data.storedClassification = data.classification;
    data.storedMail = data.mail;
    return true;
}

} // namespace

CardSaveResult SavePartyCard(DataModule& dm, const PartyCardRole& role, CardMode mode, PartyCardData& data,
                             const PaymentChanger& changePayment) {
    CardSaveResult result;
    // View mode answers an unsaved result with no message and touches nothing.
    if (mode == CardMode::View) return result;
    // Must come before the checks and writes, which all work from the party code in `data`.
    FollowPartyCode(data);
    try {
        // The checks run in page order and the first failure ends the save, so the operator is
        // sent to one page at a time. Nothing has been written yet at this point.
        if (const auto c = CheckDatiAnagrafici(dm, role, data, true); !c.ok())
            return refused(CardPage::Main, *c.failure);
        if (const auto c = CheckEstensione(dm, role, data); !c.ok())
            return refused(CardPage::Classification, *c.failure);
        if (const auto c = CheckContatti(data); !c.ok()) return refused(CardPage::Contacts, *c.failure);
        // Only an existing customer is asked: the offer compares with the payment held when the
        // card was opened.
        if (role.isCustomer() && mode == CardMode::Modify) {
            offerPaymentChange(dm, data, changePayment);
            // Class "N" skips both the read and the question. The confirmation is asked last, only
            // when a fixed discount was found.
            if (data.party.SCONTI.trimmed() != QLatin1String("N") && HasFixedDiscounts(dm, data.code()) &&
                !Messages::confirm(QStringLiteral(
                    "ATTENZIONE!Per il Cliente esistono degli sconti fissi.\r\nConfermare ugualmente?"))) {
                // The page stays at its default, Main. The operator's own refusal has been
                // answered in the dialog, so no further message follows.
                result.focus = PartyField::DiscountClass;
                return result;
            }
        }
        if (!writeParty(dm, role, mode, data)) return result;
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return result;
    }
    result.saved = true;
    result.code = data.code();
    return result;
}

} // namespace quarvo
