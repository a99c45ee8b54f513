/*
 * Answers small questions about codes, accounts, parties, stock and documents by running one
 * select and copying the columns found into the caller's output arguments. The lookups report in
 * two layers: ReadGenericTableDescription, ReadVatCode and ReadCarrierName hold a query and let
 * its exception pass, while the bool functions built on them catch it, show a message and answer
 * false. Short lookups with no message of their own share readFirstRow. No result is kept between
 * calls; the only state touched on the data module is LastOpenError, set by a few lookups when a
 * read fails. UpdateMrpStatus is the one function that writes.
 */
#include "app/data/Lookups.h"

#include "app/data/LookupMemo.h"
#include "app/data/LookupSupport.h"
#include "app/data/PasswordHash.h"
#include "app/records/ArticleRecords.h"
#include "app/records/FirmRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/DecimalValue.h"
#include "app/util/Messages.h"

namespace quarvo {

using lookup::showReadFailure;
using lookup::showUnexpected;

namespace {

// Shared by the lookups on fctci so that they fail with the same words; showReadFailure adds the
// database's reason, so the text carries no colon or cause itself.
const QString kVatTableUnreadable = QStringLiteral("Tabella Codici Iva non disponibile");
const QString kCarriersUnreadable = QStringLiteral("Tabella Vettori non disponibile");

// Items know their table only by number, so the join to the header turns the table's name into
// that number. The parameters are positional: table first, then item code. The text must keep
// ending inside its where clause, because GetGenericTableDescriptionByChar2 appends one more
// condition to it.
const QString kGenericItemSql =
    QStringLiteral("select d.dk_descrizione from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab"
                   " where t.tk_codalf = ? and d.dk_codalf = ?");

// The value a date result holds when there is nothing to report, so that callers get a valid date
// instead of a null QDate.
QDate oldDate() {
    return BlankDate();
}

// A one-row lookup: `read` takes the row found and gives the answer; no row answers false, and
// an unexpected failure is shown and answers false.
template <class Read>
bool readFirstRow(DataModule& dm, const QString& sql, const db::Params& params, Read&& read) {
    // The callback runs inside the try, so a failure while it reads a column is shown and answered
    // like a failed query. It does not run when there is no row, which is why callers set their
    // outputs to blank values first. It may also answer false itself, for a row that exists but
    // holds no usable value.
    try {
        auto row = dm.ReadOne(sql, params);
        return row && read(*row);
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

} // namespace

// ---- generic code tables ----

std::optional<QString> ReadGenericTableDescription(DataModule& dm, const QString& table,
                                                   const QString& code) {
    // No catch here: the caller decides how a failure is shown. The nullopt is kept for a missing
    // item, so an item whose description is empty still counts as found.
    const auto row = dm.ReadOne(kGenericItemSql, {table, code});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("dk_descrizione"));
}

bool GetGenericTableDescription(DataModule& dm, const QString& table, const QString& code,
                                QString& description) {
    try {
        const auto found = ReadGenericTableDescription(dm, table, code);
        // The text and the result come from the same optional: a missing item gives an empty text
        // with false, an item with an empty description gives an empty text with true. Only the
        // return value tells the two apart.
        description = found.value_or(QString());
        return found.has_value();
    } catch (const std::exception& e) {
        // Recorded before the message is shown, together with the statement that failed, so that
        // code reading LastOpenError afterwards finds this failure.
        lookup::setLastOpenError(dm, e, kGenericItemSql);
        showReadFailure(QStringLiteral("Tabelle generiche"), e);
        description = marker::Err;
        return false;
    }
}

bool GetCustomTypeDescription(DataModule& dm, const QString& table, const QString& code,
                              QString& description) {
    try {
        auto row = dm.ReadOne(kGenericItemSql, {table, code});
        // Reads the column through optText instead of text, because here a NULL description must
        // be told from an empty one: NULL joins the missing item in the branch below, while an
        // empty string is returned as found.
        auto text = row ? lookup::optText(*row, QStringLiteral("dk_descrizione")) : std::nullopt;
        if (!text) {
            description = marker::NotFound;
            return false;
        }
        description = text->trimmed();
        return true;
    } catch (const std::exception& e) {
        lookup::setLastOpenError(dm, e, kGenericItemSql);
        showReadFailure(QStringLiteral("Tabella  Tipi personalizzati non disponibile"), e);
        description = marker::Err;
        return false;
    }
}

bool GetGenericTableDescriptionByChar2(DataModule& dm, const QString& table, const QString& code,
                                       const QString& char2, QString& description) {
    description.clear();
    // The extra condition adds a third placeholder at the end of the statement, so char2 has to
    // stay last in the parameter list.
    return readFirstRow(dm, kGenericItemSql + QStringLiteral(" and d.dk_char2 = ?"), {table, code, char2},
                        [&](const db::Row& row) {
                            description = row.text(QStringLiteral("dk_descrizione"));
                            return true;
                        });
}

bool GetGenericTableFloats(DataModule& dm, const QString& table, const QString& code, QString& description,
                           Decimal& float1, Decimal& float2) {
    description.clear();
    // Zeroed before the read because the callback is skipped when no row matches; without this a
    // caller reusing its variables would keep the numbers of an earlier item.
    float1 = Decimal();
    float2 = Decimal();
    return readFirstRow(dm,
                        QStringLiteral("select d.dk_descrizione, d.dk_float1, d.dk_float2"
                                       " from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab"
                                       " where t.tk_codalf = ? and d.dk_codalf = ?"),
                        {table, code}, [&](const db::Row& row) {
                            description = row.text(QStringLiteral("dk_descrizione"));
                            float1 = row.decimal(QStringLiteral("dk_float1"));
                            float2 = row.decimal(QStringLiteral("dk_float2"));
                            return true;
                        });
}

// Takes the table's number, so it needs no join to the header table; the join here goes to the
// chart of accounts instead. An item whose dk_char50 matches no cdgm_cmat yields no row at all,
// and so answers false just as a missing item does.
bool GetGenericTableChartAccount(DataModule& dm, int tableNumber, const QString& code, qint64& account) {
    account = 0;
    return readFirstRow(dm,
                        QStringLiteral("select c.cdgm_conc from fdtbki d"
                                       " join fcdgm c on c.cdgm_cmat = d.dk_char50"
                                       " where d.dk_codtab = ? and d.dk_codalf = ?"),
                        {tableNumber, code}, [&](const db::Row& row) {
                            // A NULL account number counts as no account: the answer is false and
                            // account stays 0.
                            if (row.isNull(QStringLiteral("cdgm_conc"))) return false;
                            account = row.integer(QStringLiteral("cdgm_conc"));
                            return true;
                        });
}

bool FindBolliSpeseBand(DataModule& dm, const QString& char2, const QString& char12, const Decimal& amount,
                        QString& description, Decimal& charge, int& vatRate, qint64& account) {
    description.clear();
    charge = Decimal();
    vatRate = 0;
    account = 0;
    // Carries the material code out of the try block, so that the account is looked up only after
    // the band has been read in full.
    QString material;
    try {
        // The amount is bound twice, once for each limit. With a band of 100 to 200, amounts of
        // 100, 150 and 200 all match, since 100 <= 200 and 200 >= 200, while 200.01 fails the
        // upper test.
        auto row =
            dm.ReadOne(QStringLiteral("select d.dk_descrizione, d.dk_float3, d.dk_integer3, d.dk_char50"
                                      " from fdtbki d join fttbki t on t.tk_codtab = d.dk_codtab"
                                      " where t.tk_codalf = 'FABOLSPESD' and d.dk_char2 = ?"
                                      " and d.dk_char12 = ? and d.dk_float1 <= ? and d.dk_float2 >= ?"),
                       {char2, char12, dec(amount), dec(amount)});
        if (!row) return false;
        description = row->text(QStringLiteral("dk_descrizione"));
        charge = row->decimal(QStringLiteral("dk_float3"));
        vatRate = static_cast<int>(row->integer(QStringLiteral("dk_integer3")));
        material = row->text(QStringLiteral("dk_char50"));
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
    // The band is found even when its material code names no account (account 0).
    GetMaterialAccount(dm, material, account);
    return true;
}

// Also the second step of FindBolliSpeseBand, which ignores the result and relies on account being
// set to 0 here on entry. A failed read is shown by readFirstRow and does not reach the caller as
// an exception.
bool GetMaterialAccount(DataModule& dm, const QString& materialCode, qint64& account) {
    account = 0;
    return readFirstRow(dm, QStringLiteral("select cdgm_conc from fcdgm where cdgm_cmat = ?"), {materialCode},
                        [&](const db::Row& row) {
                            if (row.isNull(QStringLiteral("cdgm_conc"))) return false;
                            account = row.integer(QStringLiteral("cdgm_conc"));
                            return true;
                        });
}

// ---- VAT ----

std::optional<VatCodeRow> ReadVatCode(DataModule& dm, const QString& code) {
    // Shared by GetVatRate and FindVatCode, which differ in what they make of a missing code. An
    // exception passes through to them, so each can put its own marker in the description.
    const auto row =
        dm.ReadOne(QStringLiteral("select ctci_riva, ctci_desc from fctci where ctci_eiva = ?"), {code});
    if (!row) return std::nullopt;
    return VatCodeRow{row->decimal(QStringLiteral("ctci_riva")), row->text(QStringLiteral("ctci_desc"))};
}

bool GetVatRate(DataModule& dm, const QString& code, Decimal& rate, QString& description) {
    rate = Decimal();
    description.clear();
    try {
        // A missing code leaves the zero rate and empty description set above and still answers
        // true, so false means only that the table could not be read. A caller that must know
        // whether the code exists needs FindVatCode.
        if (const auto found = ReadVatCode(dm, code)) {
            rate = found->rate;
            description = found->description;
        }
        return true;
    } catch (const std::exception& e) {
        showReadFailure(kVatTableUnreadable, e);
        description = marker::Err;
        return false;
    }
}

bool FindVatCode(DataModule& dm, const QString& code, QString& description, Decimal& rate) {
    description.clear();
    rate = Decimal();
    try {
        const auto found = ReadVatCode(dm, code);
        // This is the difference from GetVatRate: an unknown code answers false, with an empty
        // description. An unreadable table also answers false, but with the error marker in the
        // description.
        if (!found) return false;
        description = found->description;
        rate = found->rate;
        return true;
    } catch (const std::exception& e) {
        showReadFailure(kVatTableUnreadable, e);
        description = marker::Err;
        return false;
    }
}

// Type, code and rate must all match the same row. A code that exists with another rate is
// therefore reported as not found: asking for a code at 10 when its row says 22 gives the
// not-found marker and false.
bool FindVatCodeDescription(DataModule& dm, const QString& type, const QString& code, const Decimal& rate,
                            QString& description) {
    try {
        auto row = dm.ReadOne(QStringLiteral("select ctci_desc from fctci"
                                             " where ctci_tico = ? and ctci_eiva = ? and ctci_riva = ?"),
                              {type, code, dec(rate)});
        if (!row) {
            description = marker::NotFound;
            return false;
        }
        description = row->text(QStringLiteral("ctci_desc"));
        return true;
    } catch (const std::exception& e) {
        showReadFailure(kVatTableUnreadable, e);
        description = marker::Err;
        return false;
    }
}

bool FindVatCodeForRate(DataModule& dm, const Decimal& rate, int& count, QString& code,
                        QString& description) {
    count = 0;
    code.clear();
    description.clear();
    // Zero-rated codes are searched under their own type, so a code of type "AL" with rate 0 is
    // not counted, nor is a code of type "ES" with a rate above 0.
    const QString type = rate.isZero() ? QStringLiteral("ES") : QStringLiteral("AL");
    try {
        const auto rows =
            ReadLookupRows(dm,
                           QStringLiteral("select ctci_eiva, ctci_desc from fctci"
                                          " where ctci_tico = ? and ctci_riva = ? order by ctci_eiva"),
                           {type, dec(rate)});
        count = static_cast<int>(rows.size());
        // Code and description are filled only when the choice is unambiguous. If two codes share
        // rate 22, count is 2 and both texts stay empty; if none has it, count is 0. The function
        // answers true in both cases, so the caller must look at count before using code.
        if (count == 1) {
            code = rows.front().text(QStringLiteral("ctci_eiva"));
            description = rows.front().text(QStringLiteral("ctci_desc"));
        }
        return true;
    } catch (const std::exception& e) {
        showReadFailure(kVatTableUnreadable, e);
        return false;
    }
}

// The description is trimmed here, unlike in the VAT code lookups above, which hand back the
// column's text as read.
bool GetVatDocTypeDescription(DataModule& dm, int docType, QString& description) {
    try {
        auto row = dm.ReadOne(QStringLiteral("select ctdi_desc from fctdi where ctdi_tdi1 = ?"), {docType});
        if (!row) {
            description = marker::NotFound;
            return false;
        }
        description = row->text(QStringLiteral("ctdi_desc")).trimmed();
        return true;
    } catch (const std::exception& e) {
        showReadFailure(QStringLiteral("Tabella Tipo Doc. Iva non disponibile"), e);
        description = marker::Err;
        return false;
    }
}

// The comparison is exact, with no rounding and no nearest match, so a rate of 5 or 5.5 gives 0.
// GetVatDepartment takes that 0 as "no department", so 0 cannot serve as a real department number.
int VatDepartmentForRate(const Decimal& rate) {
    if (rate == Decimal(22)) return 1;
    if (rate == Decimal(10)) return 3;
    if (rate == Decimal(4)) return 4;
    return 0;
}

// Three failures answer false, each with its own message: table unreadable, code missing, rate
// without a department. In the last case rate is already set, so with a rate of 5 the caller gets
// rate 5 and department 0, and the warning names the value 5.
bool GetVatDepartment(DataModule& dm, const QString& code, Decimal& rate, int& department) {
    rate = Decimal();
    department = 0;
    const QString sql = QStringLiteral("select ctci_riva from fctci where ctci_eiva = ?");
    std::optional<db::Row> row;
    try {
        row = dm.ReadOne(sql, {code});
    } catch (const std::exception& e) {
        // Must come before the message, which takes its reason from dm.LastOpenError; in the other
        // order the operator would be told of an earlier failure or of none.
        lookup::setLastOpenError(dm, e, sql);
        Messages::error(QStringLiteral("Errore apertura Tabella IVA:") + dm.LastOpenError);
        return false;
    }
    if (!row) {
        Messages::warning(QStringLiteral("REPARTO PER IVA:") + code + QStringLiteral(": NON TROVATO !"));
        return false;
    }
    rate = row->decimal(QStringLiteral("ctci_riva"));
    department = VatDepartmentForRate(rate);
    if (department == 0) {
        Messages::warning(QStringLiteral("REPARTO PER IVA:") + code + QStringLiteral(": VALORE:") +
                          lookup::numberText(rate) + QStringLiteral(" NON TROVATO !"));
        return false;
    }
    return true;
}

// ---- accounts and categories ----

bool GetChartAccountDescription(DataModule& dm, qint64 account, QString& description) {
    // A missing account leaves this empty text and answers false, without the not-found marker
    // that the category lookup uses; the error marker appears only when the read fails.
    description.clear();
    try {
        auto row = dm.ReadOne(QStringLiteral("select cdgm_desc from fcdgm where cdgm_conc = ?"), {account});
        if (!row) return false;
        description = row->text(QStringLiteral("cdgm_desc"));
        return true;
    } catch (const std::exception& e) {
        showReadFailure(QStringLiteral("Tabella Piano dei Conti non disponibile"), e);
        description = marker::Err;
        return false;
    }
}

// Finds the account only if its four classification columns also hold the given values, so false
// can mean that the account exists but is classified otherwise. A failed read leaves the
// description empty, after the message shown by readFirstRow.
bool FindChartAccountDescription(DataModule& dm, qint64 account, const QString& cod1, const QString& clal01,
                                 const QString& clal10, const QString& clal03, QString& description) {
    description.clear();
    return readFirstRow(dm,
                        QStringLiteral("select cdgm_desc from fcdgm where cdgm_conc = ? and cdgm_cod1 = ?"
                                       " and cdgm_clal01 = ? and cdgm_clal10 = ? and cdgm_clal03 = ?"),
                        {account, cod1, clal01, clal10, clal03}, [&](const db::Row& row) {
                            description = row.text(QStringLiteral("cdgm_desc"));
                            return true;
                        });
}

bool GetAccountingCategoryDescription(DataModule& dm, const QString& ledgerKind, const QString& category,
                                      QString& description) {
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select ctar_desc from fctar where ctar_tipoleg = ? and ctar_codi = ?"),
                       {ledgerKind, category});
        if (row) {
            description = row->text(QStringLiteral("ctar_desc"));
            return true;
        }
    } catch (const std::exception& e) {
        // An unreadable table is told and marked as such, never taken for a missing category.
        showUnexpected(e);
        description = marker::Err;
        return false;
    }
    // Reached only when the read succeeded and found no row, as both a found row and a failure
    // have returned by now.
    description = marker::NotFound;
    return false;
}

bool GetCategoryCounterAccount(DataModule& dm, bool national, const QString& docTypeUscita,
                               const QString& ledgerKind, const QString& category, qint64& account) {
    account = 0;
    return readFirstRow(dm,
                        QStringLiteral("select ctar_ctr_iven, ctar_ctr_even, ctar_ctr_iacq, ctar_ctr_eacq"
                                       " from fctar where ctar_tipoleg = ? and ctar_codi = ?"),
                        {ledgerKind, category}, [&](const db::Row& row) {
                            // Anything other than "S" after trimming, an empty value included, is
                            // treated as a purchase. Two flags then pick one of the four columns:
                            // "S" with a national party reads ctar_ctr_iven, a purchase from a
                            // party that is not national reads ctar_ctr_eacq.
                            const bool sales = docTypeUscita.trimmed() == QLatin1String("S");
                            const char* column = sales ? (national ? "ctar_ctr_iven" : "ctar_ctr_even")
                                                       : (national ? "ctar_ctr_iacq" : "ctar_ctr_eacq");
                            account = row.integer(QString::fromLatin1(column));
                            return true;
                        });
}

bool GetArticleCounterAccount(DataModule& dm, bool national, const QString& docTypeUscita,
                              const QString& catVendita, const QString& catAcquisto,
                              const QString& produzPropria, qint64& account) {
    const bool sales = docTypeUscita.trimmed() == QLatin1String("S");
    QString category = (sales ? catVendita : catAcquisto).trimmed();
    QString kind = sales ? QStringLiteral("CV") : QStringLiteral("CA");
    // The ledger kind has to change together with the category, since the two form the key in
    // fctar. For a sale with a blank catVendita and produzPropria "P", the key becomes "TA" and
    // "P", while the sales column is still chosen because docTypeUscita is passed on unchanged.
    // The blank test works because the category was trimmed first.
    if (category.isEmpty()) {
        category = produzPropria;
        kind = QStringLiteral("TA");
    }
    return GetCategoryCounterAccount(dm, national, docTypeUscita, kind, category, account);
}

// False covers a party that is not national, one that is not in the table and a failed read; only
// the last shows a message. A caller that must tell the first two apart has to check for the party
// itself.
bool IsNationalCliFor(DataModule& dm, const QString& docTypeCf, const QString& partyCode) {
    // The table name comes from this fixed pair only.
    const QString sql = docTypeCf.trimmed() == QLatin1String("C")
                            ? QStringLiteral("select nazionalita from fanac where c_clifor = ?")
                            : QStringLiteral("select nazionalita from fanaf where c_clifor = ?");
    try {
        auto row = dm.ReadOne(sql, {partyCode});
        return row && row->text(QStringLiteral("nazionalita")).trimmed() == QLatin1String("N");
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

// The record overloads only unpack fields and forward to the versions above, so a rule changed
// there holds for both forms. They need the full record definitions included at the top, as the
// header only declares those types.
bool GetCategoryCounterAccount(DataModule& dm, bool national, const records::TFTIPDOCRecord& docType,
                               const QString& ledgerKind, const QString& category, qint64& account) {
    return GetCategoryCounterAccount(dm, national, docType.USCITA, ledgerKind, category, account);
}

bool GetArticleCounterAccount(DataModule& dm, bool national, const records::TFTIPDOCRecord& docType,
                              const records::TFART2Record& article, qint64& account) {
    return GetArticleCounterAccount(dm, national, docType.USCITA, article.CAT_VENDITA, article.CAT_ACQUISTO,
                                    article.PRODUZ_PROPRIA, account);
}

bool IsNationalCliFor(DataModule& dm, const records::TFTIPDOCRecord& docType, const QString& partyCode) {
    return IsNationalCliFor(dm, docType.CF, partyCode);
}

// ---- parties ----

std::optional<QString> ReadCarrierName(DataModule& dm, const QString& carrierCode) {
    // Joins the party to its fctan entry and keeps only the carrier type, so a supplier that
    // exists in fanaf without that entry gives nullopt, as an unknown code does.
    const auto row = dm.ReadOne(QStringLiteral("select f.ragionesociale from fanaf f"
                                               " join fctan c on c.ctan_cclifor = f.c_clifor"
                                               " where f.c_clifor = ? and c.ctan_tp_personal = '12'"),
                                {carrierCode});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("ragionesociale")).trimmed();
}

bool GetCarrierName(DataModule& dm, const QString& carrierCode, QString& name) {
    try {
        const auto found = ReadCarrierName(dm, carrierCode);
        // The result must come from the optional and not from the text, because the name holds a
        // marker, not an empty string, when no carrier is found.
        name = found.value_or(marker::NotFound);
        return found.has_value();
    } catch (const std::exception& e) {
        showReadFailure(kCarriersUnreadable, e);
        name = marker::Err;
        return false;
    }
}

bool ReadCarrierRecord(DataModule& dm, const QString& carrierCode, records::TFANACRecord& carrier) {
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select f.* from fanaf f join fctan c on c.ctan_cclifor = f.c_clifor"
                                      " where f.c_clifor = ? and c.ctan_tp_personal = '12'"),
                       {carrierCode});
        if (!row) return false;
        records::ReadFANACRecordFromFANAF(*row, carrier);
        return true;
    } catch (const std::exception& e) {
        showReadFailure(kCarriersUnreadable, e);
        return false;
    }
}

bool GetAgentByNumber(DataModule& dm, qint64 agentNumber, QString& agentCode, QString& name) {
    try {
        // Agents are searched by their number in fctan, which leads to the party code and from
        // there to the name in fanaf. An agent number whose party is missing from fanaf therefore
        // counts as not found.
        auto row = dm.ReadOne(QStringLiteral("select c.ctan_cclifor, f.ragionesociale from fctan c"
                                             " join fanaf f on f.c_clifor = c.ctan_cclifor"
                                             " where c.ctan_nclifor = ? and c.ctan_tp_personal = '11'"),
                              {agentNumber});
        if (!row) {
            agentCode.clear();
            name = marker::NotFound;
            return false;
        }
        agentCode = row->text(QStringLiteral("ctan_cclifor")).trimmed();
        name = row->text(QStringLiteral("ragionesociale")).trimmed();
        return true;
    } catch (const std::exception& e) {
        showReadFailure(QStringLiteral("Tabella Agenti non disponibile"), e);
        return false;
    }
}

// ---- causals ----

bool GetCausaleDescription(DataModule& dm, const QString& causal, QString& description) {
    try {
        auto row = dm.ReadOne(
            QStringLiteral("select te_descri_causale from tecau where te_codice_causale = ?"), {causal});
        if (!row) {
            // The same marker is used for a missing causal and for a failed read below, so the
            // text alone does not separate them; the failed read is the one that also shows a
            // message.
            description = marker::CausalErr;
            return false;
        }
        description = row->text(QStringLiteral("te_descri_causale"));
        return true;
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Tabella Causali non disponibile:") + lookup::errorText(e));
        description = marker::CausalErr;
        return false;
    }
}

bool GetCausaleWarehouseKind(DataModule& dm, const QString& causal, int step, const QString& movementCode,
                             QString& kind) {
    try {
        // Causal, step and movement code together pick the row. The warning for a missing one
        // names the causal only, although the step or the movement code may be what did not match.
        // In that case kind keeps the value the caller passed in.
        auto row = dm.ReadOne(QStringLiteral("select tc_codice_mag from tbcau where tc_codice_causale = ?"
                                             " and tc_sequenza = ? and tc_codice_mov = ?"),
                              {causal, step, movementCode});
        if (!row) {
            Messages::warning(QStringLiteral("Nessuna causale per:") + causal);
            return false;
        }
        const QString mag = row->text(QStringLiteral("tc_codice_mag")).trimmed();
        if (mag == QLatin1String("EXTF"))
            kind = QStringLiteral("F");
        else if (mag == QLatin1String("EXTC"))
            kind = QStringLiteral("C");
        else
            kind = QStringLiteral("I");
        return true;
    } catch (const std::exception& e) {
        showUnexpected(e);
        return false;
    }
}

// ---- stock, inventory, documents ----

bool GetQtaInFornMag(DataModule& dm, const QString& warehouse, const QString& article, Decimal& quantity) {
    quantity = Decimal();
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select sa_qta_giac, sa_qta_terzi, sa_qta_impegnata from saldimag"
                                      " where sa_tipomag = 'F' and sa_codice_mag = ? and sa_codice_art = ?"),
                       {warehouse.trimmed(), article});
        // With 100 in stock, 20 held for third parties and 30 committed, the result is 50. Nothing
        // stops it at zero, so commitments above the stock give a negative quantity. Without a row
        // the 0 set on entry stands and the answer is still true, so false means only a failed
        // read.
        if (row)
            quantity = row->decimal(QStringLiteral("sa_qta_giac")) -
                       row->decimal(QStringLiteral("sa_qta_terzi")) -
                       row->decimal(QStringLiteral("sa_qta_impegnata"));
        return true;
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("::GetQtaInFornMag:Errore estrazione qta ") + lookup::errorText(e));
        return false;
    }
}

bool GetLastYearInventory(DataModule& dm, const QString& article, const QDate& date, Decimal& cost,
                          Decimal& quantity, QDate& inventoryDate, QString& flag1) {
    cost = Decimal();
    quantity = Decimal();
    inventoryDate = oldDate();
    flag1.clear();
    // addYears keeps 29 February valid: a year without it gives 28 February.
    const QDate yearBefore = date.addYears(-1);
    // The date must match exactly; an inventory taken a day earlier or later is not found. As
    // every matching row has the same data_inve, the order among them is decided by tipo_val,
    // highest first. The subselect leaves out valuation types not listed in ftbki under that table
    // number.
    return readFirstRow(dm,
                        QStringLiteral("select costo, qta, data_inve, flag1 from fappinve"
                                       " where codart = ? and data_inve = ?"
                                       " and tipo_val in (select codtab from ftbki where numtab = 55)"
                                       " order by data_inve desc, tipo_val desc"),
                        {article, yearBefore}, [&](const db::Row& row) {
                            cost = row.decimal(QStringLiteral("costo"));
                            quantity = row.decimal(QStringLiteral("qta"));
                            inventoryDate = row.date(QStringLiteral("data_inve"));
                            flag1 = row.text(QStringLiteral("flag1"));
                            return true;
                        });
}

bool GetDocumentWeight(DataModule& dm, const QString& customer, const QString& number, const QDate& date,
                       Decimal& weight) {
    weight = Decimal();
    try {
        // Customer, number and date are all needed in the key. A missing document answers false
        // with weight 0, whereas a document that weighs 0 answers true.
        auto row = dm.ReadOne(QStringLiteral("select peso from ftess where c_clifor = ? and n_documento = ?"
                                             " and d_documento = ?"),
                              {customer, number, date});
        if (!row) return false;
        weight = row->decimal(QStringLiteral("peso"));
        return true;
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Archivio non diponibile:") + lookup::errorText(e));
        return false;
    }
}

bool GetCustomerOrderReference(DataModule& dm, const QString& orderType, const QString& customer,
                               const QString& number, const QDate& date, QString& reference) {
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select o.vs_riferimento from ftord o"
                                      " where o.tipo = ? and o.c_clifor = ? and o.n_documento = ?"
                                      " and o.d_documento = ? and o.tipo in"
                                      " (select codice from ftipdoc where tipoform = 'ORD' and cf = 'C')"),
                       {orderType, customer, number, date});
        if (!row) {
            reference = marker::BlankReference;
            return false;
        }
        reference = row->text(QStringLiteral("vs_riferimento")).trimmed();
        // Done after trimming, so a reference of spaces alone also becomes the blank marker. The
        // answer stays true because the order exists; a failed read is the case that gives an
        // empty text.
        if (reference.isEmpty()) reference = marker::BlankReference;
        return true;
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Archivio non diponibile:") + lookup::errorText(e));
        reference.clear();
        return false;
    }
}

bool IsCustomerVatExempt(DataModule& dm, const QString& customer, const QDate& date) {
    try {
        auto row =
            dm.ReadOne(QStringLiteral("select first 1 fc_c_clifor from fcli1 where fc_c_clifor = ?"
                                      " and fc_esenzione = 'S' and fc_data_ini <= ? and fc_data_fin >= ?"),
                       {customer, date, date});
        return row.has_value();
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore apertura archivio :") + lookup::errorText(e));
        return false;
    }
}

// ---- supply-planning state ----

bool ReadMrpStatus(DataModule& dm, QDate& lastUpdate) {
    lastUpdate = oldDate();
    return readFirstRow(dm, QStringLiteral("select first 1 mr_lastupd, mr_allineato from fmrpstat"), {},
                        [&](const db::Row& row) {
                            // The date is set whatever the flag says, so a plan that is not
                            // aligned answers false but still hands back its last run. A NULL date
                            // keeps the blank date set on entry.
                            if (!row.isNull(QStringLiteral("mr_lastupd")))
                                lastUpdate = row.date(QStringLiteral("mr_lastupd"));
                            return row.text(QStringLiteral("mr_allineato")).trimmed() == QLatin1String("S");
                        });
}

bool UpdateMrpStatus(DataModule& dm, const QString& aligned, QString& errorText) {
    // There is no where clause because the table is used as a single state row, the one
    // ReadMrpStatus reads. ExecSql reports failure through its returned text, so a blank text is
    // the sign of success and no message is shown here.
    errorText = dm.ExecSql(QString(), QStringLiteral("update fmrpstat set mr_lastupd = ?, mr_allineato = ?"),
                           {Clock::today(), aligned});
    return errorText.trimmed().isEmpty();
}

// ---- operators ----

bool CheckUserPassword(DataModule& dm, const QString& code, const QString& password) {
    // An empty code or password is refused before the database is read, so neither can match a
    // stored row that is empty itself.
    if (code.isEmpty() || password.isEmpty()) return false;
    try {
        const auto row =
            dm.ReadOne(QStringLiteral("select us_pwd, us_pwdhash from fusers where us_codice = ?"), {code});
        // Both stored columns are selected because StoredPasswordMatches works on the whole row;
        // dropping either from the select would leave it without a column it may read. An unknown
        // operator and a wrong password give the same false, with no message for either.
        return row && StoredPasswordMatches(*row, password);
    } catch (const std::exception& e) {
        // Told as what it is, not as a wrong password.
        showReadFailure(QStringLiteral("Tabella Operatori non disponibile"), e);
        return false;
    }
}

} // namespace quarvo
