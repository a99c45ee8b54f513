#include "webimport/WebConversions.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/Database.h"
#include "app/db/DbError.h"
#include "app/records/DocumentHeadRow.h"
#include "app/records/OrderRecords.h"
#include "app/records/PartnerRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "articles/ProductClasses.h"
#include "articles/SupplierArticleLinks.h"
#include "documents/DocumentLineRow.h"
#include "documents/DocumentWriter.h"
#include "documents/NewLineDefaults.h"
#include "partners/Destinations.h"
#include "partners/PartnerCardData.h"
#include "partners/PartyIban.h"
#include "webimport/WebConversionFrame.h"
#include "webimport/WebImportRun.h"

#include <algorithm>
#include <initializer_list>
#include <set>
#include <tuple>

namespace quarvo::webimport {

namespace {

const QString CrLf = QStringLiteral("\r\n");
const QString ImportUser = QStringLiteral("IMPORTWB");

QDateTime day(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// The program's empty date, at midnight.
QDateTime blankDay() {
    return QDateTime(BlankDate(), QTime(0, 0));
}

QDateTime today() {
    return QDateTime(Clock::today(), QTime(0, 0));
}

// The decimals of the firm's currency for unit prices and for totals.
struct Rounding {
    explicit Rounding(DataModule& dm) : currencies(dm) {
        unit = currencies.GetDecimals(ValutaDitta(), S("U"));
        total = currencies.GetDecimals(ValutaDitta(), S("T"));
    }
    Decimal unitPrice(const Decimal& v) { return currencies.RoundTo(unit, v); }
    Decimal totalAmount(const Decimal& v) { return currencies.RoundTo(total, v); }
    CurrencyService currencies;
    int unit = 0;
    int total = 0;
};

ConversionPhase phase(const char* countersOf, const char* what, bool fine) {
    const QString w = S(what);
    const QString end = fine ? S("Fine elaborazione ") : S("Elaborazione ");
    return {S(countersOf), S(">> Fase 2 - Elaborazione ") + w + S(" in corso ...."),
            S(">> Fase 2 - ") + end + w + S(": Terminata correttamente !"),
            S("** Fase 2 - ") + end + w + S(": Terminata con errori !")};
}

// The VAT code of a web rate: the firm's code of that rate (empty when it has none), or the
// default code for a rate of 0.
QString vatCodeOf(const Decimal& rate, const QString& firmCode, const WebImportDefaults& d) {
    return rate.sign() > 0 ? firmCode.trimmed() : d.DefaultVatCode;
}

// The firm's VAT code of a rate, for the web's rates (AL, AW flags, not deductible part 0).
const char* const VatOfRate = "(select first 1 c.CTCI_EIVA from FCTCI c where c.CTCI_RIVA = %1 and "
                              "c.CTCI_RIND = 0 and c.CTCI_TICO = 'AL' and c.CTCI_CLAT01 = 'AW' "
                              "order by c.CTCI_EIVA)";

QString vatOf(const char* rateColumn) {
    return S(VatOfRate).arg(S(rateColumn));
}

// ---------------------------------------------------------------- articles

records::TFART2Record webArticle(const db::Row& r, Rounding& round, const WebImportDefaults& d) {
    records::TFART2Record a;
    const QString name = r.text(S("AR_NOME_PRODOTTO")).toUpper();
    a.CODART = r.text(S("AR_CODICE_INTERNO"));
    a.DESCART = name.left(80);
    a.DESCR_ESTESA = name;
    a.PRODUZ_PROPRIA = S("C");
    const qint64 cat0 = r.integer(S("ID_CAT0"));
    const qint64 cat1 = r.integer(S("ID_CAT1"));
    a.CLASSEPROD = cat0 > 0 ? WebClassCode(cat0) : QString();
    a.SOTTOCLASSE = cat1 > 0 ? WebSubclassCode(cat1) : QString();
    a.COD_IVA = vatCodeOf(r.decimal(S("AR_IVA")), r.text(S("CIVA")), d);
    const QString um = r.text(S("AR_UN_MISURA"));
    a.UNMISURA = um;
    a.UMTEC = um;
    a.UMACQ = um;
    a.CNVACQTEC = Decimal(1);
    a.MOVIMENTA = S("A");
    a.CLAVORO = S("N");
    const Decimal cost = r.decimal(S("AR_COSTO_ACQ"));
    const Decimal price = r.decimal(S("AR_PZ_SCONTATO"));
    a.CST_NETTO = cost;
    a.PZ_STD = cost;
    a.COSTOIN = cost;
    a.PZ_RICARICATO = round.unitPrice(price);
    a.PZ_IMPONIBILE = a.PZ_RICARICATO;
    a.PZ_LISTINO = r.decimal(S("AR_SCONTATO_IVATO"));
    // The cost as a share of the discounted price; a price of 0 has none.
    a.P_RICARICA =
        price.isZero() ? Decimal(0) : round.unitPrice(Decimal::divide(cost * Decimal(100), price, 8));
    a.CAT_VENDITA = d.DefaultSalesCategory;
    a.CAT_ACQUISTO = d.DefaultPurchaseCategory;
    a.DATA_ULT_CALC = blankDay();
    return a;
}

// The columns the web brings to an existing article (COD_IVA only with a code).
QStringList webArticleColumns(const records::TFART2Record& a) {
    QStringList c{S("CODART"),        S("DESCART"),        S("CLASSEPROD"), S("SOTTOCLASSE"),
                  S("UNMISURA"),      S("ORDINATO"),       S("CST_NETTO"),  S("P_RICARICA"),
                  S("PZ_RICARICATO"), S("ARROTONDAMENTO"), S("PZ_LISTINO"), S("PZ_IMPONIBILE"),
                  S("PZ_STD"),        S("DESCR_ESTESA")};
    if (!a.COD_IVA.trimmed().isEmpty()) c << S("COD_IVA");
    return c;
}

// One web article: its article and its supplier link. Empty, or the error that ends the phase.
QString convertArticle(PhaseContext& c, const db::Row& r, Rounding& round) {
    const int id = static_cast<int>(r.integer(S("ID")));
    const QString supplier = r.text(S("FORNCOD")).trimmed();
    const QString newCode = r.text(S("AR_CODICE_INTERNO"));
    const QString newSupplierCode = r.text(S("AR_CODICE_FORNITORE"));
    // Without its supplier the article cannot be linked: it waits for the next run.
    if (r.isNull(S("UID")) || supplier.isEmpty()) {
        c.log(S("-- ARTICOLO NON CONVERTITO ID:") + QString::number(id) + S(" COD:") + newCode +
              S(": FORNITORE WEB ") + QString::number(r.integer(S("ID_FORNITORE"))) +
              (r.isNull(S("UID")) ? S(" INESISTENTE") : S(" SENZA CODICE CONTABILE")));
        return {};
    }
    // A value the firm's columns cannot hold waits, said, for the web to correct it.
    if (const QString tooLong =
            FirstTooLong(c, {{"CODICE ARTICOLO", "FART2", "CODART", newCode},
                             {"CODICE ARTICOLO DEL FORNITORE", "FART1", "CODARTFOR", newSupplierCode},
                             {"CODICE CONTABILE DEL FORNITORE", "FART1", "CODFOR", supplier},
                             {"UNITA' DI MISURA", "FART2", "UNMISURA", r.text(S("AR_UN_MISURA"))}});
        !tooLong.isEmpty()) {
        c.log(S("-- ARTICOLO NON CONVERTITO ID:") + QString::number(id) + S(" COD:") + newCode + S(": ") +
              tooLong);
        return {};
    }
    c.visited(S("UM_ARTICOLI"), id);
    const records::TFART2Record article = webArticle(r, round, c.defaults());

    const OldArticleCodes old = GetOldArticleCodes(c.dm(), id);
    if (!old.error.isEmpty()) return old.error;
    // An old code too long for the firm's columns was never stored: the article is the new code's.
    const bool codeChanged =
        old.found && old.oldCode != newCode && FitsColumn(c, "FART2", "CODART", old.oldCode);
    const bool supplierCodeChanged = old.found && old.oldSupplierCode != newSupplierCode &&
                                     FitsColumn(c, "FART1", "CODARTFOR", old.oldSupplierCode);

    const QString searched = codeChanged ? old.oldCode : newCode;
    const Existence art = RecordExistsByKey(c, S("FART2"), S("CODART"), searched);
    if (!art.ok()) return art.error;
    if (art.exists) {
        db::Row row = records::emptyRow(webArticleColumns(article));
        WriteWebArticleFields(article, row);
        try {
            if (records::updateRow(c.db(), c.tx(), S("FART2"), row, {S("CODART")}, {searched}) == 0)
                return S("FART2 relocate for update codart:") + searched;
        } catch (const db::DbError& e) {
            return S("FART2-EDIT ART2FIND:") + searched + S(": NEWART:") + newCode + CrLf + e.message();
        }
        if (codeChanged) c.log(S("-- CAMBIO CODICE ARTICOLO INTERNO DA:") + searched + S(": A ") + newCode);
    } else {
        try {
            records::insertRow(c.db(), c.tx(), S("FART2"), records::rowOf(article));
        } catch (const db::DbError& e) {
            return S("FART2-INS:") + newCode + S(":") + CrLf + e.message();
        }
    }

    records::TFART1Record link;
    link.CODFOR = supplier;
    link.CODARTFOR = newSupplierCode;
    link.CODART = newCode;
    link.ULTIMO_LIST_NETTO = r.decimal(S("AR_COSTO_ACQ"));
    link.ULTIMO_IMPORTO = link.ULTIMO_LIST_NETTO;
    link.ULTIMO_ACQUISTO = blankDay();

    const QString searchedSupplierCode = supplierCodeChanged ? old.oldSupplierCode : newSupplierCode;
    // The link searched, read whole: the update keeps what the web does not bring.
    std::optional<records::TFART1Record> original;
    try {
        if (const auto row =
                c.db().queryOne(c.tx(), S("select * from FART1 where CODFOR = ? and CODARTFOR = ?"),
                                {supplier, searchedSupplierCode})) {
            records::TFART1Record stored;
            records::ReadFART1Record(*row, stored);
            original = stored;
        }
    } catch (const db::DbError& e) {
        return S("ERR-GET-ESISTE-FART1:") + e.message();
    }
    const Existence pair{original.has_value(), {}};
    if (supplierCodeChanged) {
        const Existence target = SupplierArticleExists(c, supplier, newSupplierCode);
        if (!target.ok()) return target.error;
        if (target.exists) {
            c.log((pair.exists ? S("-- FALLITO CAMBIO CODICE ARTICOLO FORNITORE FORN:")
                               : S("-- FALLITO INSERT NUOVO CODICE ARTICOLO FORNITORE FORN:")) +
                  supplier + S(" DA:") + searchedSupplierCode + S(": A ") + newSupplierCode +
                  S(" COPPIA GIA' ESISTENTE"));
            return {};
        }
    }
    if (pair.exists) {
        // The update leaves QTA_IN_CARICO as it is: a quantity being loaded is the office's.
        if (const QString e = SaveLegame(c.dm(), link, original); !e.trimmed().isEmpty())
            return S("FART1-EDIT:") + CrLf + supplier + S(" CERCO:") + searchedSupplierCode +
                   S(": AGGIORNO CON:") + newSupplierCode + S(":") + CrLf + e;
        if (supplierCodeChanged)
            c.log(S("-- CAMBIO CODICE ARTICOLO FORNITORE FORN:") + supplier + S(" DA:") +
                  searchedSupplierCode + S(": A ") + newSupplierCode);
    } else if (const QString e = SaveLegame(c.dm(), link, std::nullopt); !e.trimmed().isEmpty()) {
        return S("FART1-INS FORNITORE:") + supplier + CrLf + S(" ARTINS:") + newSupplierCode +
               S(": ART2FIND:") + searchedSupplierCode + S(":") + CrLf + e;
    }
    c.counted();
    return {};
}

// ---------------------------------------------------------------- users

records::TFANACRecord webParty(const db::Row& r, const WebImportDefaults& d, bool italian) {
    records::TFANACRecord p;
    const QString surnameName = r.text(S("US_COGNOME")) + S(" ") + r.text(S("US_NOME"));
    const QString company = r.text(S("US_RAGIONE_SOCIALE"));
    const bool named = r.text(S("US_PERSONA_FISICA")) == QLatin1String("N") && !company.isEmpty();
    p.C_CLIFOR = r.text(S("US_COD_CONTAB"));
    p.RAGIONESOCIALE = (named ? company : surnameName).left(60).toUpper();
    p.INDIRIZZO = r.text(S("US_VIA")).toUpper();
    p.NAZIONE = italian ? S("ITALIA") : QString();
    p.CITTA = r.text(S("US_CITTA")).toUpper();
    p.PROVINCIA = r.text(S("US_PROVINCIA")).toUpper().left(12);
    p.CAP = r.text(S("US_ZIPCODE")).toUpper();
    p.RESPONSABILE = surnameName.left(30).toUpper();
    p.TELEFONO = r.text(S("US_TELEFONO")).left(30);
    p.FAX = r.text(S("US_FAX")).left(30);
    p.EMAIL = r.text(S("US_EMAIL"));
    p.CODICE_FISCALE = r.text(S("US_CODICE_FISCALE"));
    p.PARTITA_IVA = r.text(S("US_PARTITA_IVA"));
    p.PERSONA_FISICA = r.text(S("US_PERSONA_FISICA"));
    p.PAGAMENTO = d.WebPaymentCode;
    p.BOLLI_SPESE = S("N");
    p.RITENUTA_ACCONTO = S("N");
    p.SCONTI = S("N");
    p.TIPODOCUMENTO = S("F");
    p.CONTO = S("BANCA");
    p.C_SOTTOCONTO = S("GENERICO");
    p.BANCA_SWIFT = r.text(S("US_SWIFT")).left(15);
    p.NAZIONALITA = italian ? S("N") : S("E");
    p.FLAG5 = blankDay();
    return p;
}

ClassificationRecord webClassification(const QString& code, bool supplier, bool italian, const db::Row& r,
                                       const WebImportDefaults& d) {
    ClassificationRecord k;
    k.CTAN_CCLIFOR = code;
    k.CTAN_TP_CATCONTA = supplier ? (italian ? d.SupplierCategoryItaly : d.SupplierCategoryForeign)
                                  : (italian ? d.CustomerCategoryItaly : d.CustomerCategoryForeign);
    k.CTAN_CONTO = supplier ? 2318 : 1328;
    k.CTAN_CLIFOR = supplier ? S("F") : S("C");
    k.CTAN_TP_CAUSALE = supplier ? S("FO") : S("CL");
    k.CTAN_TP_PERSONAL = supplier ? SupplierPersonalType : CustomerPersonalType;
    k.CTAN_TP_CONTO = supplier ? S("P") : S("A");
    k.CTAN_TP_BILANCIO = S("SP");
    k.CTAN_SEZ_BILANCI = 1;
    k.CTAN_SOCIE = 1;
    k.CTAN_SCADENZARIO = S("S");
    k.CTAN_PORTAFOGLIO = S("N");
    k.CTAN_PROFES = S("N");
    k.CTAN_DINI_VAL = r.dateTime(S("US_DATA_INI_VAL"));
    k.CTAN_DFIN_VAL = r.dateTime(S("US_DATA_FIN_VAL"));
    k.CTAN_DAINS = today();
    k.CTAN_DAVAR = day(4999, 12, 31);
    k.CTAN_OPINS = ImportUser;
    k.CTAN_OPVAR = ImportUser;
    k.CTAN_AGIN_ENASARCO = blankDay();
    k.CTAN_AGFI_ENASARCO = day(4999, 12, 31);
    return k;
}

records::TFCLIMAILRecord webMail(const records::TFANACRecord& p) {
    records::TFCLIMAILRecord m;
    m.C_CLIFOR = p.C_CLIFOR;
    m.ABILITATO = m.FATABIL = m.ORDABIL = m.DDTABIL = m.PRVABIL = 1;
    m.IMMEDIATA = 0;
    m.E_MAIL = m.MAILFAT = m.MAILDDT = m.MAILORD = m.MAILPRV = p.EMAIL;
    return m;
}

QStringList webPartyColumns() {
    return {S("C_CLIFOR"),
            S("RAGIONESOCIALE"),
            S("INDIRIZZO"),
            S("NAZIONE"),
            S("CODZO"),
            S("CODSOZO"),
            S("CITTA"),
            S("PROVINCIA"),
            S("CAP"),
            S("RESPONSABILE"),
            S("PREFTEL"),
            S("TELEFONO"),
            S("FAX"),
            S("WEB"),
            S("EMAIL"),
            S("CODICE_FISCALE"),
            S("PARTITA_IVA"),
            S("PERSONA_FISICA"),
            S("PAGAMENTO"),
            S("BANCA_ABI_CAB"),
            S("BANCA_N_CC"),
            S("CODDEST"),
            S("NS_BANCA_ABI_CAB"),
            S("NS_BANCA_N_CC"),
            S("NS_BANCA_CIN"),
            S("NS_BANCA_IBAN"),
            S("NS_BANCA_SWIFT"),
            S("BANCA_CIN"),
            S("BANCA_IBAN"),
            S("BANCA_SWIFT"),
            S("NAZIONALITA"),
            S("BANCA_CODICE_ISO"),
            S("NS_BANCA_CODICE_ISO"),
            S("BANCA_COD_BBAN"),
            S("NS_BANCA_COD_BBAN"),
            S("BANCA_AGENZIA_CODICE"),
            S("NS_BANCA_AGENZIA_CODICE")};
}

// The party, its classification row and its mail row. Empty, or the error of the first failure.
QString StoreWebParty(PhaseContext& c, bool supplier, const db::Row& r, const records::TFANACRecord& p,
                      bool italian) {
    const QString code = p.C_CLIFOR;
    const QString table = supplier ? S("FANAF") : S("FANAC");
    const Existence party = RecordExistsByKey(c, table, S("C_CLIFOR"), code);
    if (!party.ok()) return party.error;
    if (party.exists) {
        db::Row row = records::emptyRow(webPartyColumns());
        WriteWebPartyFields(p, row);
        try {
            if (records::updateRow(c.db(), c.tx(), table, row, {S("C_CLIFOR")}, {code}) == 0)
                return table +
                       (supplier ? S(" relocate for update codfor:") : S(" relocate for update codcli:")) +
                       code;
        } catch (const db::DbError& e) {
            return table + S("-EDIT:") + code + S(":") + CrLf + e.message();
        }
    } else {
        c.log((supplier ? S("-- Nuovo utente FORNIT.:") : S("-- Nuovo utente CLIENTE:")) + code + S(" - ") +
              p.RAGIONESOCIALE);
        try {
            records::insertRow(c.db(), c.tx(), table, records::rowOf(p));
        } catch (const db::DbError& e) {
            return table + S("-INS:") + code + S(":") + CrLf + e.message();
        }
    }

    ClassificationRecord k = webClassification(code, supplier, italian, r, c.defaults());
    std::optional<db::Row> stored;
    try {
        stored = c.db().queryOne(c.tx(), S("select first 1 CTAN_NCLIFOR from FCTAN where CTAN_CCLIFOR = ?"),
                                 {code});
    } catch (const db::DbError& e) {
        return S("ERR-GET-ESISTE-REC-BY-KS:") + e.message();
    }
    const QString kText = code + S(",") + code + S(":") + CrLf;
    try {
        if (stored) {
            k.CTAN_NCLIFOR = static_cast<int>(stored->integer(S("CTAN_NCLIFOR")));
            records::updateRow(c.db(), c.tx(), S("FCTAN"), records::rowOf(k), {S("CTAN_NCLIFOR")},
                               {k.CTAN_NCLIFOR});
        } else {
            // Numbered by the database.
            records::insertRow(c.db(), c.tx(), S("FCTAN"), records::rowOf(k));
        }
    } catch (const db::DbError& e) {
        return (stored ? S("FCTAN-EDIT:") : S("FCTAN-INS:")) + kText + e.message();
    }

    const QString mailTable = supplier ? S("FFORMAIL") : S("FCLIMAIL");
    const Existence mail = RecordExistsByKey(c, mailTable, S("C_CLIFOR"), code);
    if (!mail.ok()) return mail.error;
    const db::Row mailRow = records::rowOf(webMail(p));
    try {
        if (mail.exists) {
            if (records::updateRow(c.db(), c.tx(), mailTable, mailRow, {S("C_CLIFOR")}, {code}) == 0)
                return mailTable + S(" relocate for update codclifor:") + code;
        } else {
            records::insertRow(c.db(), c.tx(), mailTable, mailRow);
        }
    } catch (const db::DbError& e) {
        if (!mail.exists) return mailTable + S("-INS:") + code + S(":") + CrLf + e.message();
        return mailTable + S("-EDIT:") + code + (supplier ? S(",") + code : QString()) + S(":") + CrLf +
               e.message();
    }
    return {};
}

// One web user as a party of one kind: its IBAN checked (a wrong one is kept whole only, and
// logged).
QString becomeParty(PhaseContext& c, bool supplier, const db::Row& r, records::TFANACRecord p, bool italian) {
    const QString iban = CompactIban(r.text(S("US_IBAN")));
    const QString wrong = iban.isEmpty() ? QString() : IbanError(iban, IbanFieldName(supplier));
    if (!wrong.isEmpty())
        c.log(S("-- IBAN NON VALIDO ") + (supplier ? S("FORNIT.:") : S("CLIENTE:")) + p.C_CLIFOR + S(" - ") +
              wrong + S(" CONSERVATO PER INTERO, SENZA ABI, CAB E CONTO"));
    SplitWebIban(iban, supplier, p, italian, wrong.isEmpty());
    return StoreWebParty(c, supplier, r, p, italian);
}

QString convertUser(PhaseContext& c, const db::Row& r) {
    const int id = static_cast<int>(r.integer(S("ID")));
    const bool italian = r.integer(S("ID_NAZIONE")) == 1;
    const records::TFANACRecord p = webParty(r, c.defaults(), italian);
    const qint64 roles = r.integer(S("US_RUOLI"));
    if (roles == 1 || roles == 2 || roles == 8) {
        c.visited(S("UM_UTENTI"), id);
        return {};
    }
    const bool customer = (roles & 16) != 0;
    const bool supplier = !customer && (roles & 4) != 0;
    const bool both = !customer && !supplier && (roles & (32 | 64)) != 0;
    if (customer || supplier || both) {
        // The party code is the web's accounting code: without it there is nothing to write to.
        if (p.C_CLIFOR.trimmed().isEmpty()) {
            c.log(S("-- UTENTE NON CONVERTITO ID:") + QString::number(id) + S(" - ") + p.RAGIONESOCIALE +
                  S(": CODICE CONTABILE MANCANTE"));
            return {};
        }
        // So does a value the party's columns cannot hold.
        const char* table = customer || both ? "FANAC" : "FANAF";
        if (const QString tooLong =
                FirstTooLong(c, {{"CODICE CONTABILE", table, "C_CLIFOR", p.C_CLIFOR},
                                 {"PERSONA FISICA", table, "PERSONA_FISICA", p.PERSONA_FISICA},
                                 {"INDIRIZZO", table, "INDIRIZZO", p.INDIRIZZO},
                                 {"CITTA'", table, "CITTA", p.CITTA},
                                 {"CAP", table, "CAP", p.CAP},
                                 {"E-MAIL", table, "EMAIL", p.EMAIL},
                                 {"CODICE FISCALE", table, "CODICE_FISCALE", p.CODICE_FISCALE},
                                 {"PARTITA IVA", table, "PARTITA_IVA", p.PARTITA_IVA}});
            !tooLong.isEmpty()) {
            c.log(S("-- UTENTE NON CONVERTITO ID:") + QString::number(id) + S(" - ") + p.RAGIONESOCIALE +
                  S(": ") + tooLong);
            return {};
        }
        // A company the firm cannot invoice waits, said, while the other users go on.
        if (italian && p.PERSONA_FISICA.trimmed() == QLatin1String("N") &&
            p.CODICE_FISCALE.trimmed().isEmpty() && p.PARTITA_IVA.trimmed().isEmpty()) {
            c.log(S("-- UTENTE NON CONVERTITO ID:") + QString::number(id) + S(" - ") + p.C_CLIFOR.trimmed() +
                  S(" ") + p.RAGIONESOCIALE.trimmed() + S(": Mancano sia C.F. che P.IVA !"));
            return {};
        }
    }
    c.visited(S("UM_UTENTI"), id);
    if (supplier || both)
        if (QString e = becomeParty(c, true, r, p, italian); !e.isEmpty()) return e;
    if (customer || both)
        if (QString e = becomeParty(c, false, r, p, italian); !e.isEmpty()) return e;
    c.counted();
    return {};
}

// ---------------------------------------------------------------- orders

// The party of a web order as the order's row carries it (its columns named P_...): its code,
// nationality and bank.
records::TFANACRecord orderParty(const db::Row& r) {
    records::TFANACRecord p;
    for (const records::Field<records::TFANACRecord>& f : records::TFANACRecord::fields()) {
        const QByteArray column = QByteArrayLiteral("P_") + f.column;
        if (r.has(QString::fromLatin1(column)))
            records::readField(r, records::Field<records::TFANACRecord>{column.constData(), f.member}, p);
    }
    return p;
}

records::TFTORDRecord orderHead(const records::TFANACRecord& party) {
    records::TFTORDRecord h;
    h.C_CLIFOR = party.C_CLIFOR;
    h.DOCUMENTATA = S("N");
    h.VALUTA = S("EU");
    h.NAZIONALITA = party.NAZIONALITA;
    h.D_INIZIOTRAS = blankDay();
    return h;
}

// The lines of one web order as the firm's order lines; a line whose supplier is not a
// supplier of the firm is left out (and pending), one of an unknown article holds the order.
struct WebLines {
    std::vector<db::Row> rows; // with a supplier
    std::vector<int> dropped;  // web line IDs without one
    QString unknownArticle;
};

int webLineId(const db::Row& l) {
    return static_cast<int>(l.integer(S("ID")));
}

// The line's article is the firm's (a line of code "S" names none).
bool articleKnown(const db::Row& l) {
    return !l.isNull(S("ARTFOUND")) || l.text(S("DO_COD_INTERNO")).trimmed() == QLatin1String("S");
}

WebLines readWebLines(PhaseContext& c, int webOrderId, bool pendingOnly) {
    WebLines out;
    const QString sql =
        S("select d.ID, d.DO_COD_INTERNO, d.DO_DESC_ART, d.DO_OPZIONI, d.DO_QTA, d.DO_PZ_IMPON_UNI, "
          "d.DO_PZ_IMPON_TOT, d.DO_IVA, f.C_CLIFOR as FORN, f.RAGIONESOCIALE as DFORN, a.CODART as "
          "ARTFOUND, ") +
        vatOf("d.DO_IVA") +
        S(" as CIVA from UM_DORD d left join UM_UTENTI u on u.ID = d.ID_FORNITORE "
          "left join FANAF f on f.C_CLIFOR = u.US_COD_CONTAB left join FART2 a on a.CODART = "
          "d.DO_COD_INTERNO "
          "where d.ID_TORD = ?") +
        (pendingOnly ? S(" and coalesce(d.WB_SINC, 0) < 2") : QString());
    // Put in order here: ordered by the database, the lines' key would be walked whole for every
    // order, through every line ever downloaded.
    std::vector<db::Row> all = c.db().query(c.tx(), sql, {webOrderId});
    std::sort(all.begin(), all.end(),
              [](const db::Row& a, const db::Row& b) { return webLineId(a) < webLineId(b); });
    for (db::Row& row : all) {
        if (row.isNull(S("FORN"))) {
            out.dropped.push_back(webLineId(row));
            continue;
        }
        if (!articleKnown(row) && out.unknownArticle.isEmpty())
            out.unknownArticle = row.text(S("DO_COD_INTERNO"));
        out.rows.push_back(std::move(row));
    }
    return out;
}

// A web date as the order keeps it: an empty one as 30/12/1899.
QVariant storedDate(const QDateTime& at) {
    return at.isValid() ? at : db::zeroDateTime();
}

// The head of a web order as written: the order's values on the blanks of an order head, with
// the party's own bank and its IBAN whole. A web order keeps no parcels, no weight unit and
// blank expense columns.
DocumentHeadRow orderHeadRow(const records::TFTORDRecord& h, const records::TFANACRecord& party) {
    DocumentHeadRow row(HeadRowTable::Orders);
    row.set(S("TIPO"), h.TIPO)
        .set(S("C_CLIFOR"), h.C_CLIFOR)
        .set(S("D_DOCUMENTO"), storedDate(h.D_DOCUMENTO))
        .set(S("N_DOCUMENTO"), h.N_DOCUMENTO)
        .set(S("DOCUMENTATA"), h.DOCUMENTATA)
        .set(S("CO_PAGAMENTO"), h.CO_PAGAMENTO)
        .set(S("N_ORDINE"), h.N_ORDINE)
        .set(S("D_ORDINE"), storedDate(h.D_ORDINE))
        .set(S("L_DESTINAZIONE"), h.L_DESTINAZIONE)
        .set(S("DATARICHIESTA"), storedDate(h.DATARICHIESTA))
        .set(S("DATAEVASIONE"), storedDate(h.DATAEVASIONE))
        .set(S("D_INIZIOTRAS"), storedDate(h.D_INIZIOTRAS))
        .set(S("H_INIZIOTRAS"), h.H_INIZIOTRAS)
        .set(S("M_INIZIOTRAS"), h.M_INIZIOTRAS)
        .set(S("TOT_IMPONIBILE"), QVariant::fromValue(h.TOT_IMPONIBILE))
        .set(S("TOT_DOCUMENTO"), QVariant::fromValue(h.TOT_DOCUMENTO))
        .set(S("VALUTA"), h.VALUTA)
        .set(S("NAZIONALITA"), h.NAZIONALITA)
        .set(S("N_COLLI"), 0)
        .set(S("UM_PESO"), QString());
    SetHeadBank(row, party, PartyBankSide::Party, HeadIban::Whole);
    for (const char* column : {"TIP_SPESAN", "COD_IVAN", "TIP_SPESAI", "COD_IVAI"})
        row.set(S(column), QString());
    return row;
}

// One web line as an order line (its own columns) and what the order row keeps beside it.
DocumentLine webLine(const records::TFTORDRecord& h, const db::Row& l, int account, Rounding& round,
                     const WebImportDefaults& d) {
    DocumentLine x;
    x.DataConsegna = h.DATAEVASIONE.isValid() ? h.DATAEVASIONE.date() : db::zeroDateTime().date();
    x.CodArt = l.text(S("DO_COD_INTERNO"));
    const QString description = l.text(S("DO_DESC_ART"));
    // The whole description stays in the extended text (the mapping keeps the first 80).
    x.DescArt = description;
    QString extended = description.toUpper() + S(" - ") + l.text(S("DO_OPZIONI")).toUpper();
    if (x.CodArt.trimmed() == QLatin1String("S"))
        extended = extended.trimmed() + S(" (") + l.text(S("DFORN")).trimmed().toUpper() + S(")");
    x.DescrEstesa = extended;
    x.UnMisura = S("N.");
    x.Qta = l.decimal(S("DO_QTA"));
    x.ListNetto = round.unitPrice(l.decimal(S("DO_PZ_IMPON_UNI")));
    x.Importo = round.totalAmount(l.decimal(S("DO_PZ_IMPON_TOT")));
    x.Iva = l.decimal(S("DO_IVA"));
    x.CodIva = vatCodeOf(x.Iva, l.text(S("CIVA")), d);
    x.Contropartita = account;
    return x;
}

// Line `n` of a new order as the document writer takes it: the web line, and beside it the
// order row's own columns the writer does not give (the key, PROGRESSIVO and the line's are its).
// A web order's row names the order itself and its own line as its source, with no "UNSET" mark.
LineToWrite newOrderLine(const records::TFTORDRecord& h, const db::Row& l, int n, int account,
                         Rounding& round, const WebImportDefaults& d) {
    LineToWrite x;
    x.line = webLine(h, l, account, round, d);
    x.own = NewLineDefaults(S("FDORD"), NoOrderMark::None);
    x.own.insert(x.own.begin(), {S("DOCUMENTATA"), S("N")});
    SetSourceOrderLine(x.own, h.TIPO, h.N_DOCUMENTO, h.D_DOCUMENTO, n);
    SetLineColumn(x.own, S("CAUSALE"), S("ORC"));
    return x;
}

QString orderText(const records::TFTORDRecord& h) {
    return h.TIPO + S(" ") + h.C_CLIFOR + S(" ") + h.N_DOCUMENTO + S(" ") + DateText(h.D_DOCUMENTO.date());
}

// The key of an order head, as OrderKey binds it.
const char* const OrderKey = "TIPO = ? and C_CLIFOR = ? and D_DOCUMENTO = ? and N_DOCUMENTO = ?";
db::Params orderKey(const records::TFTORDRecord& h) {
    return {h.TIPO, h.C_CLIFOR, h.D_DOCUMENTO, h.N_DOCUMENTO};
}

// Each order line keeps the web line it came from (FDORD_WEB), so that a later run completes
// the order with the web lines it lacks, whatever their place. For a new order, what an order of
// its key deleted since kept is forgotten first. One statement for each fifty lines: on a server
// each statement is a call across the network. Empty, or the error that ends the phase.
QString rememberWebLines(PhaseContext& c, const records::TFTORDRecord& h,
                         const std::vector<std::pair<int, int>>& webLineAndProgressive, bool newOrder) {
    const size_t chunk = 50;
    for (size_t from = 0; from < webLineAndProgressive.size() || (newOrder && from == 0); from += chunk) {
        const size_t to = std::min(from + chunk, webLineAndProgressive.size());
        QString sql =
            S("execute block (T type of column FDORD_WEB.TIPO = ?, C type of column FDORD_WEB.C_CLIFOR = ?, "
              "D type of column FDORD_WEB.D_DOCUMENTO = ?, N type of column FDORD_WEB.N_DOCUMENTO = ?");
        db::Params params{h.TIPO, h.C_CLIFOR, h.D_DOCUMENTO, h.N_DOCUMENTO};
        QString body;
        if (newOrder && from == 0)
            body += S("delete from FDORD_WEB where TIPO = :T and C_CLIFOR = :C and D_DOCUMENTO = :D and "
                      "N_DOCUMENTO = :N; ");
        for (size_t i = from; i < to; ++i) {
            sql += S(", I%1 integer = ?, P%1 integer = ?").arg(i - from);
            params.push_back(webLineAndProgressive[i].first);
            params.push_back(webLineAndProgressive[i].second);
            body +=
                S("insert into FDORD_WEB (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, ID_DORD, PROGRESSIVO) "
                  "values (:T, :C, :D, :N, :I%1, :P%1); ")
                    .arg(i - from);
        }
        try {
            c.db().execute(c.tx(), sql + S(") as begin ") + body + S("end"), params);
        } catch (const db::DbError& e) {
            return S("FDORD_WEB-INS:") + orderText(h) + S(":") + CrLf + e.message();
        }
    }
    return {};
}

// The head and its lines. Empty, or the error that ends the phase.
QString writeOrder(PhaseContext& c, const records::TFTORDRecord& h, const records::TFANACRecord& party,
                   const WebLines& lines, int account, Rounding& round, bool customer) {
    c.log((customer ? S("-- Nuovo ordine CLIENTE N.: ") : S("-- Nuovo ordine FORNITORE N.: ")) + h.TIPO +
          S(" ") + h.N_DOCUMENTO + S(" ") + DateText(h.D_DOCUMENTO.date()) + S(" D.PAG.:") +
          DateText(h.DATAEVASIONE.date()) + S(" C.CL.:") + h.C_CLIFOR);
    DocumentToWrite doc(HeadRowTable::Orders);
    doc.head = orderHeadRow(h, party);
    doc.lineTable = S("FDORD");
    doc.headError = S("FTORD-INS:") + orderText(h) + S(":") + CrLf;
    std::vector<std::pair<int, int>> written;
    int n = 0;
    for (const db::Row& l : lines.rows) {
        doc.lines.push_back(newOrderLine(h, l, ++n, account, round, c.defaults()));
        doc.lines.back().error = S("FDORD-INS:") + orderText(h) + S(" ") + QString::number(n) + S(":") + CrLf;
        written.emplace_back(webLineId(l), n);
    }
    if (const docsteps::StepResult done = DocumentWriter(c.db(), c.tx()).write(doc); !done.ok)
        return done.message;
    if (QString e = rememberWebLines(c, h, written, true); !e.isEmpty()) return e;
    if (customer)
        for (const db::Row& l : lines.rows)
            c.visited(S("UM_DORD"), webLineId(l));
    return {};
}

// The web lines an order converted before lacks, after its last line. Empty, or the error that
// ends the phase.
QString writeMissingLines(PhaseContext& c, const records::TFTORDRecord& h,
                          const std::vector<const db::Row*>& missing, int lastProgressive, int account,
                          Rounding& round) {
    std::vector<std::pair<int, int>> written;
    int n = lastProgressive;
    for (const db::Row* l : missing) {
        LineToWrite x = newOrderLine(h, *l, ++n, account, round, c.defaults());
        // Written as the document writer writes the lines of a new order.
        x.own.insert(x.own.begin(), {{S("TIPO"), h.TIPO},
                                     {S("C_CLIFOR"), h.C_CLIFOR},
                                     {S("D_DOCUMENTO"), h.D_DOCUMENTO},
                                     {S("N_DOCUMENTO"), h.N_DOCUMENTO},
                                     {S("PROGRESSIVO"), n}});
        try {
            InsertMappedLine(c.db(), c.tx(), S("FDORD"), x.line, LineTableColumns(S("FDORD")), x.own);
        } catch (const db::DbError& e) {
            return S("FDORD-INS:") + orderText(h) + S(" ") + QString::number(n) + S(":") + CrLf + e.message();
        }
        written.emplace_back(webLineId(*l), n);
    }
    return rememberWebLines(c, h, written, false);
}

void logDropped(PhaseContext& c, const QString& what, const WebLines& lines) {
    for (int id : lines.dropped)
        c.log(S("-- RIGA WEB ID:") + QString::number(id) + S(" DELL'ORDINE ") + what +
              S(" NON CONVERTITA: FORNITORE NON CODIFICATO"));
}

// An order converted before that lacks some of its web lines (left out for a supplier that was
// not yet one, a download once cut short, a line the web added) gets them after its own, as long
// as the office has not closed it. Each web line is matched by its ID: a line of the order stays
// as it is, whatever the office made of it. Empty, or the error that ends the phase; `pending`
// when the order waits for the next run.
QString completeOrder(PhaseContext& c, const records::TFTORDRecord& h, int webOrderId, const QString& what,
                      int account, Rounding& round, bool customer, bool& pending) {
    pending = false;
    const WebLines lines = readWebLines(c, webOrderId, false);
    const auto markLines = [&] {
        if (customer)
            for (const db::Row& l : lines.rows)
                c.visited(S("UM_DORD"), webLineId(l));
    };
    std::set<int> held;
    for (const db::Row& r :
         c.db().query(c.tx(), S("select ID_DORD from FDORD_WEB where ") + S(OrderKey), orderKey(h)))
        held.insert(static_cast<int>(r.integer(S("ID_DORD"))));
    std::vector<const db::Row*> missing;
    for (const db::Row& l : lines.rows)
        if (!held.count(webLineId(l))) missing.push_back(&l);
    if (missing.empty()) {
        markLines();
        return {};
    }
    // The order is read again under lock: the lines go after its last one, and the office may
    // be closing it right now.
    const auto head = c.db().queryOne(
        c.tx(), S("select DOCUMENTATA from FTORD where ") + S(OrderKey) + S(" with lock"), orderKey(h));
    const auto stored = c.db().queryOne(
        c.tx(), S("select count(*) as LINES, max(PROGRESSIVO) as LAST from FDORD where ") + S(OrderKey),
        orderKey(h));
    const qint64 storedLines = stored ? stored->integer(S("LINES")) : 0;
    const auto wanted = static_cast<qint64>(lines.rows.size());
    if (held.empty() && storedLines > 0) {
        // Converted before its lines kept their web ID: which web lines it holds is not known.
        if (storedLines < wanted)
            c.log(S("-- ORDINE ") + what + S(" INCOMPLETO") +
                  S(" (%1 RIGHE DI %2)").arg(storedLines).arg(wanted) +
                  S(" CONVERTITO DA UNA VERSIONE PRECEDENTE: DA COMPLETARE A MANO"));
        markLines();
        return {};
    }
    const QString shortBy =
        S(" (%1 RIGHE DI %2)").arg(wanted - static_cast<qint64>(missing.size())).arg(wanted);
    if (head && head->text(S("DOCUMENTATA")).trimmed() == QLatin1String("S")) {
        c.log(S("-- ORDINE ") + what + S(" INCOMPLETO") + shortBy +
              S(" MA GIA' EVASO: DA COMPLETARE A MANO"));
        markLines();
        return {};
    }
    for (const db::Row* l : missing)
        if (!articleKnown(*l)) {
            c.log(S("-- ORDINE ") + what + S(" INCOMPLETO") + shortBy + S(" NON COMPLETATO: ARTICOLO ") +
                  l->text(S("DO_COD_INTERNO")).trimmed() + S(" NON CODIFICATO"));
            pending = true;
            return {};
        }
    const int last = stored ? static_cast<int>(stored->integer(S("LAST"))) : 0;
    if (QString e = writeMissingLines(c, h, missing, last, account, round); !e.isEmpty()) return e;
    markLines();
    c.log(S("-- ORDINE ") + what + S(" COMPLETATO") + shortBy);
    logDropped(c, what, lines);
    return {};
}

// The first of an order's dates that cannot be meant, as the log names it; empty when each can
// (a date left empty on the web, read as the empty date, may stay so unless it is the order's own).
QString wrongDate(std::initializer_list<std::tuple<const char*, QDateTime, bool>> dates) {
    for (const auto& [what, at, required] : dates) {
        if (!at.isValid() || at == db::zeroDateTime()) {
            if (required) return S(what) + S(" MANCANTE");
            continue;
        }
        if (!IsDocumentDate(at.date())) return S(what) + S(" ") + DateText(at.date()) + S(" ERRATA");
    }
    return {};
}

const char* const PartyBankColumns =
    "p.C_CLIFOR as P_C_CLIFOR, p.NAZIONALITA as P_NAZIONALITA, "
    "p.BANCA_APPOGGIO as P_BANCA_APPOGGIO, p.BANCA_AGENZIA as P_BANCA_AGENZIA, "
    "p.BANCA_ABI_CAB as P_BANCA_ABI_CAB, p.BANCA_CIN as P_BANCA_CIN, "
    "p.BANCA_SWIFT as P_BANCA_SWIFT, p.BANCA_CODICE_ISO as P_BANCA_CODICE_ISO, "
    "p.BANCA_N_CC as P_BANCA_N_CC, p.BANCA_IBAN as P_BANCA_IBAN, p.BANCA_COD_BBAN as P_BANCA_COD_BBAN, "
    "p.BANCA_AGENZIA_CODICE as P_BANCA_AGENZIA_CODICE";

struct DestinationCode {
    QString code;      // empty when every code the number may take is taken
    bool held = false; // a destination of the customer with that code holds this address already
    QString error;
    // The code the number itself makes when another order's destination holds it with another
    // address, and that order's number: the order took a free code instead.
    QString ownCodeTaken;
    QString takenBy;
};

// The destination code of a new web order shipped elsewhere. A number that fits is the code, as
// it always was (orders of one number share it). A longer one takes the first of the number's
// codes that no destination of the customer holds, or one that holds this very address: so a
// later run, or another order to the same address, finds the same destination, and one the
// office entered stays as the office wrote it.
DestinationCode destinationCode(PhaseContext& c, const records::TFLUDERecord& dest, const QString& number) {
    const auto same = [](const db::Row& r, const char* column, const QString& value) {
        return r.text(S(column)).trimmed() == value.trimmed();
    };
    // Whether a destination of the customer holds the code, and with this very address.
    struct Held {
        bool exists = false;
        bool sameAddress = false;
    };
    const auto held = [&](const QString& code) -> Held {
        const auto row =
            c.db().queryOne(c.tx(),
                            S("select RAGIONESOCIALE, INDIRIZZO, CITTA, PROVINCIA, CAP from FLUDE where "
                              "CODCLI = ? and CODDEST = ?"),
                            {dest.CODCLI, code});
        if (!row) return {};
        return {true, same(*row, "RAGIONESOCIALE", dest.RAGIONESOCIALE) &&
                          same(*row, "INDIRIZZO", dest.INDIRIZZO) && same(*row, "CITTA", dest.CITTA) &&
                          same(*row, "PROVINCIA", dest.PROVINCIA) && same(*row, "CAP", dest.CAP)};
    };
    DestinationCode out;
    // A short number's free codes are drawn from its code, so that each has five characters.
    QString drawnFrom = number;
    try {
        if (const QString fits = WebDestinationCode(number); !fits.isEmpty()) {
            // Orders of one number share their destination, which takes the address of the last
            // one; but one another order ships to (a long number's code, an office order) is never
            // rewritten with a different address.
            const Held h = held(fits);
            if (!h.exists || h.sameAddress) return {fits, h.exists, {}, {}, {}};
            const auto other = c.db().queryOne(
                c.tx(),
                S("select first 1 trim(N_DOCUMENTO) from (select N_DOCUMENTO from FTORD where C_CLIFOR = ? "
                  "and L_DESTINAZIONE = ? union all select N_DOCUMENTO from ATORD where C_CLIFOR = ? and "
                  "L_DESTINAZIONE = ?) where trim(N_DOCUMENTO) <> ?"),
                {dest.CODCLI, fits, dest.CODCLI, fits, number.trimmed()});
            if (!other) return {fits, false, {}, {}, {}};
            out.ownCodeTaken = drawnFrom = fits;
            out.takenBy = other->text(other->columnName(0));
        }
        for (int k = 0;; ++k) {
            const QString candidate = WebDestinationCandidate(drawnFrom, k);
            if (candidate.isEmpty()) return out;
            if (candidate == out.ownCodeTaken) continue;
            const Held h = held(candidate);
            if (!h.exists || h.sameAddress) {
                out.code = candidate;
                out.held = h.exists;
                return out;
            }
        }
    } catch (const db::DbError& e) {
        return {{}, false, S("ERR-GET-ESISTE-FLUDE:") + e.message(), {}, {}};
    }
}

QString convertCustomerOrder(PhaseContext& c, const db::Row& r, Rounding& round) {
    const WebImportDefaults& d = c.defaults();
    const int id = static_cast<int>(r.integer(S("ID")));
    const QString number = r.text(S("TO_NUM_ORD"));
    const QString what = S("CLIENTE N.:") + number;
    if (r.isNull(S("P_C_CLIFOR"))) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: CLIENTE NON CODIFICATO (UTENTE WEB ") +
              QString::number(r.integer(S("ID_FATTDETS"))) + S(")"));
        return {};
    }
    const records::TFANACRecord party = orderParty(r);
    records::TFTORDRecord h = orderHead(party);
    h.TIPO = d.WebCustomerOrderType;
    h.CO_PAGAMENTO = d.WebPaymentCode;
    h.D_DOCUMENTO = h.D_ORDINE = h.DATARICHIESTA = r.dateTime(S("TO_DATA_ORD"));
    h.N_DOCUMENTO = h.N_ORDINE = number;
    h.DATAEVASIONE = r.dateTime(S("TO_DATA_PAGAMENTO"));
    h.TOT_IMPONIBILE = round.totalAmount(r.decimal(S("TO_TOT_IMPONIBILE")));
    h.TOT_DOCUMENTO = round.totalAmount(r.decimal(S("TO_TOT_DOCUMENTO")));
    h.H_INIZIOTRAS = h.M_INIZIOTRAS = S("00");

    records::TFLUDERecord dest;
    dest.CODCLI = party.C_CLIFOR;
    const QString shipName = r.text(S("TO_IN_SRAGIONE_SOCIALE"));
    dest.RAGIONESOCIALE =
        (shipName.isEmpty() ? r.text(S("TO_IN_SCOGNOME")) + S(" ") + r.text(S("TO_IN_SNOME")) : shipName)
            .left(40);
    dest.INDIRIZZO = r.text(S("TO_IN_SVIA")).left(30);
    dest.CITTA = r.text(S("TO_IN_SCITTA")).left(30);
    dest.PROVINCIA = r.text(S("TO_IN_SPROVINCIA")).left(2);
    dest.CAP = r.text(S("TO_IN_SZIPCODE")).left(5);
    bool ownDestination = true;
    if ((r.text(S("TO_IN_SCOGNOME")).trimmed() + r.text(S("US_RAGIONE_SOCIALE")).trimmed()).isEmpty())
        ownDestination = false;
    else if (shipName == r.text(S("US_RAGIONE_SOCIALE")) &&
             r.text(S("TO_IN_SCOGNOME")) == r.text(S("US_COGNOME")) &&
             r.text(S("TO_IN_SNOME")) == r.text(S("US_NOME")) &&
             r.text(S("TO_IN_SVIA")) == r.text(S("US_VIA")))
        ownDestination = false;

    if (const QString wrong =
            wrongDate({{"DATA ORDINE", h.D_DOCUMENTO, true}, {"DATA PAGAMENTO", h.DATAEVASIONE, false}});
        !wrong.isEmpty()) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ") + wrong);
        return {};
    }
    if (const QString tooLong = FirstTooLong(c, {{"NUMERO ORDINE", "FTORD", "N_DOCUMENTO", number}});
        !tooLong.isEmpty()) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ") + tooLong);
        return {};
    }
    const int account = party.NAZIONALITA.trimmed() == QLatin1String("N") ? d.CustomerLineAccountItaly
                                                                          : d.CustomerLineAccountForeign;
    const Existence head = OrderHeadExists(c, h.TIPO, h.C_CLIFOR, h.N_DOCUMENTO, h.D_DOCUMENTO);
    if (!head.ok()) return head.error;
    if (head.exists) {
        // Converted before: head and destination stay, and so do its lines unless some are
        // missing.
        bool pending = false;
        if (QString e = completeOrder(c, h, id, what, account, round, true, pending); !e.isEmpty()) return e;
        if (!pending) c.visited(S("UM_TORD"), id);
        return {};
    }
    const WebLines lines = readWebLines(c, id, true);
    if (!lines.unknownArticle.isEmpty()) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ARTICOLO ") + lines.unknownArticle.trimmed() +
              S(" NON CODIFICATO"));
        return {};
    }
    // Whether the destination is written (one that holds the address already stays as it is).
    bool writeDestination = ownDestination;
    if (ownDestination) {
        const DestinationCode code = destinationCode(c, dest, number);
        if (!code.error.isEmpty()) return code.error;
        if (code.code.isEmpty()) {
            c.log(S("-- ORDINE ") + what +
                  S(" NON CONVERTITO: NESSUN CODICE DI DESTINAZIONE LIBERO PER IL "
                    "NUMERO ORDINE"));
            return {};
        }
        dest.CODDEST = h.L_DESTINAZIONE = code.code;
        writeDestination = !code.held;
        if (!code.ownCodeTaken.isEmpty())
            c.log(S("-- ORDINE ") + what + S(": LA DESTINAZIONE ") + code.ownCodeTaken +
                  S(" E' GIA' DELL'ORDINE ") + code.takenBy +
                  S(" CON UN ALTRO INDIRIZZO: USATA LA DESTINAZIONE ") + code.code);
    }
    c.visited(S("UM_TORD"), id);
    if (QString e = writeOrder(c, h, party, lines, account, round, true); !e.isEmpty()) return e;
    logDropped(c, what, lines);
    if (writeDestination) {
        const Existence known = DestinationExists(c, dest.CODCLI, dest.CODDEST);
        if (!known.ok()) return known.error;
        const QString e = known.exists ? UpdateDestination(c.dm(), PartyKind::Customer, dest)
                                       : InsertDestination(c.dm(), PartyKind::Customer, dest);
        if (!e.trimmed().isEmpty())
            return (known.exists ? S("FLUDE-EDIT:") : S("FLUDE-INS:")) + dest.CODCLI + S(" ") + dest.CODDEST +
                   S(":") + CrLf + e;
    }
    c.counted();
    return {};
}

QString convertSupplierOrder(PhaseContext& c, const db::Row& r, Rounding& round) {
    const WebImportDefaults& d = c.defaults();
    const int id = static_cast<int>(r.integer(S("ID")));
    const QString what = S("FORNITORE N.:") + r.text(S("OF_NUM_ORD"));
    if (r.isNull(S("T_ID")) || r.isNull(S("P_C_CLIFOR"))) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ") +
              (r.isNull(S("T_ID"))
                   ? S("ORDINE CLIENTE WEB ") + QString::number(r.integer(S("ID_ORDINE"))) + S(" INESISTENTE")
                   : S("FORNITORE NON CODIFICATO (UTENTE WEB ") + QString::number(r.integer(S("ID_FORN"))) +
                         S(")")));
        return {};
    }
    const records::TFANACRecord party = orderParty(r);
    records::TFTORDRecord h = orderHead(party);
    h.TIPO = d.WebSupplierOrderType;
    h.CO_PAGAMENTO = d.WebPaymentCode;
    h.D_DOCUMENTO = r.dateTime(S("OF_DATA_ORD"));
    h.N_DOCUMENTO = r.text(S("OF_NUM_ORD"));
    h.N_ORDINE = r.text(S("TO_NUM_ORD"));
    h.D_ORDINE = r.dateTime(S("TO_DATA_ORD"));
    h.DATARICHIESTA = r.dateTime(S("OF_DATA_EMAIL"));
    h.DATAEVASIONE = r.dateTime(S("OF_DATA_SPEDIZIONE"));
    h.TOT_IMPONIBILE = h.TOT_DOCUMENTO = round.totalAmount(r.decimal(S("OF_TOT_IMPONIBILE_FORN")));

    if (const QString wrong = wrongDate({{"DATA ORDINE", h.D_DOCUMENTO, true},
                                         {"DATA ORDINE CLIENTE", h.D_ORDINE, false},
                                         {"DATA E-MAIL", h.DATARICHIESTA, false},
                                         {"DATA SPEDIZIONE", h.DATAEVASIONE, false}});
        !wrong.isEmpty()) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ") + wrong);
        return {};
    }
    if (const QString tooLong = FirstTooLong(c, {{"NUMERO ORDINE", "FTORD", "N_DOCUMENTO", h.N_DOCUMENTO},
                                                 {"NUMERO ORDINE CLIENTE", "FTORD", "N_ORDINE", h.N_ORDINE}});
        !tooLong.isEmpty()) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ") + tooLong);
        return {};
    }
    const int account = party.NAZIONALITA.trimmed() == QLatin1String("N") ? d.SupplierLineAccountItaly
                                                                          : d.SupplierLineAccountForeign;
    const int webOrder = static_cast<int>(r.integer(S("ID_ORDINE")));
    const Existence head = OrderHeadExists(c, h.TIPO, h.C_CLIFOR, h.N_DOCUMENTO, h.D_DOCUMENTO);
    if (!head.ok()) return head.error;
    if (head.exists) {
        bool pending = false;
        if (QString e = completeOrder(c, h, webOrder, what, account, round, false, pending); !e.isEmpty())
            return e;
        if (!pending) c.visited(S("UM_ORDF"), id);
        return {};
    }
    const WebLines lines = readWebLines(c, webOrder, false);
    if (!lines.unknownArticle.isEmpty()) {
        c.log(S("-- ORDINE ") + what + S(" NON CONVERTITO: ARTICOLO ") + lines.unknownArticle.trimmed() +
              S(" NON CODIFICATO"));
        return {};
    }
    c.visited(S("UM_ORDF"), id);
    if (QString e = writeOrder(c, h, party, lines, account, round, false); !e.isEmpty()) return e;
    logDropped(c, what, lines);
    c.counted();
    return {};
}

} // namespace

void SplitWebIban(const QString& iban, bool supplier, records::TFANACRecord& p, bool italian, bool valid) {
    for (QString* column :
         {&p.BANCA_APPOGGIO, &p.BANCA_AGENZIA, &p.BANCA_IBAN, &p.BANCA_CIN, &p.BANCA_ABI_CAB, &p.BANCA_N_CC,
          &p.BANCA_CODICE_ISO, &p.BANCA_AGENZIA_CODICE, &p.BANCA_COD_BBAN, &p.NS_BANCA_APPOGGIO,
          &p.NS_BANCA_AGENZIA, &p.NS_BANCA_ABI_CAB, &p.NS_BANCA_N_CC, &p.NS_BANCA_CIN, &p.NS_BANCA_IBAN,
          &p.NS_BANCA_SWIFT, &p.NS_BANCA_CODICE_ISO, &p.NS_BANCA_AGENZIA_CODICE, &p.NS_BANCA_COD_BBAN})
        column->clear();
    if (iban.isEmpty()) return;
    if (valid && italian && iban.size() == 27) {
        (supplier ? p.NS_BANCA_IBAN : p.BANCA_IBAN) = iban.left(4);
        (supplier ? p.NS_BANCA_CIN : p.BANCA_CIN) = iban.mid(4, 1);
        (supplier ? p.NS_BANCA_ABI_CAB : p.BANCA_ABI_CAB) = iban.mid(5, 10);
        // The branch code holds five characters: the CAB, the branch's own code (the ABI, the
        // bank's, is in ABI_CAB with it).
        (supplier ? p.NS_BANCA_AGENZIA_CODICE : p.BANCA_AGENZIA_CODICE) = iban.mid(10, 5);
        (supplier ? p.NS_BANCA_N_CC : p.BANCA_N_CC) = iban.mid(15, 12);
        (supplier ? p.NS_BANCA_CODICE_ISO : p.BANCA_CODICE_ISO) = S("ITA");
    }
    (supplier ? p.NS_BANCA_COD_BBAN : p.BANCA_COD_BBAN) = iban;
}

QString ConvertWebArticles(WebImportRun& run) {
    return RunConversionPhase(run, phase("UM_ARTICOLI", "ARTICOLI", true), [](PhaseContext& c) {
        Rounding round(c.dm());
        const QString sql = S("select a.ID, a.AR_CODICE_INTERNO, a.AR_CODICE_FORNITORE, a.AR_NOME_PRODOTTO, "
                              "a.ID_CAT0, a.ID_CAT1, "
                              "a.AR_IVA, a.AR_UN_MISURA, a.AR_COSTO_ACQ, a.AR_PZ_SCONTATO, "
                              "a.AR_SCONTATO_IVATO, a.ID_FORNITORE, "
                              "u.ID as UID, u.US_COD_CONTAB as FORNCOD, ") +
                            vatOf("a.AR_IVA") +
                            S(" as CIVA from UM_ARTICOLI a left join UM_UTENTI u on u.ID = a.ID_FORNITORE "
                              "where coalesce(a.WB_SINC, 0) < 2 "
                              "order by a.ID");
        for (const db::Row& r : c.db().query(c.tx(), sql))
            if (QString e = convertArticle(c, r, round); !e.isEmpty()) return e;
        return QString();
    });
}

QString ConvertWebUsers(WebImportRun& run) {
    return RunConversionPhase(run, phase("UM_UTENTI", "CLIENTI/FORNITORI", false), [](PhaseContext& c) {
        const QString sql =
            S("select ID, ID_NAZIONE, US_COD_CONTAB, US_PERSONA_FISICA, US_RAGIONE_SOCIALE, "
              "US_COGNOME, US_NOME, US_VIA, US_CITTA, US_PROVINCIA, US_ZIPCODE, US_TELEFONO, US_FAX, "
              "US_EMAIL, US_CODICE_FISCALE, US_PARTITA_IVA, US_IBAN, US_SWIFT, US_RUOLI, "
              "US_DATA_INI_VAL, US_DATA_FIN_VAL from UM_UTENTI where coalesce(WB_SINC, 0) < 2 order by ID");
        for (const db::Row& r : c.db().query(c.tx(), sql))
            if (QString e = convertUser(c, r); !e.isEmpty()) return e;
        return QString();
    });
}

QString ConvertWebCustomerOrders(WebImportRun& run) {
    return RunConversionPhase(run, phase("UM_TORD", "ORDINI CLIENTI", false), [](PhaseContext& c) {
        Rounding round(c.dm());
        const QString sql =
            S("select t.ID, t.ID_FATTDETS, t.TO_NUM_ORD, t.TO_DATA_ORD, t.TO_DATA_PAGAMENTO, "
              "t.TO_TOT_IMPONIBILE, "
              "t.TO_TOT_DOCUMENTO, t.TO_IN_SRAGIONE_SOCIALE, t.TO_IN_SCOGNOME, t.TO_IN_SNOME, t.TO_IN_SVIA, "
              "t.TO_IN_SCITTA, t.TO_IN_SPROVINCIA, t.TO_IN_SZIPCODE, u.US_RAGIONE_SOCIALE, u.US_COGNOME, "
              "u.US_NOME, u.US_VIA, ") +
            S(PartyBankColumns) +
            S(" from UM_TORD t left join UM_UTENTI u on u.ID = t.ID_FATTDETS left join FANAC p on p.C_CLIFOR "
              "= "
              "u.US_COD_CONTAB where coalesce(t.WB_SINC, 0) < 2 order by t.ID");
        for (const db::Row& r : c.db().query(c.tx(), sql))
            if (QString e = convertCustomerOrder(c, r, round); !e.isEmpty()) return e;
        return QString();
    });
}

QString ConvertWebSupplierOrders(WebImportRun& run) {
    return RunConversionPhase(run, phase("UM_ORDF", "ORDINI FORNITORE", false), [](PhaseContext& c) {
        Rounding round(c.dm());
        const QString sql =
            S("select o.ID, o.ID_TORD as ID_ORDINE, o.ID_FORN, o.OF_NUM_ORD, o.OF_DATA_ORD, o.OF_DATA_EMAIL, "
              "o.OF_DATA_SPEDIZIONE, o.OF_TOT_IMPONIBILE_FORN, t.ID as T_ID, t.TO_NUM_ORD, t.TO_DATA_ORD, ") +
            S(PartyBankColumns) +
            S(" from UM_ORDF o left join UM_TORD t on t.ID = o.ID_TORD left join UM_UTENTI u on u.ID = "
              "o.ID_FORN "
              "left join FANAF p on p.C_CLIFOR = u.US_COD_CONTAB where coalesce(o.WB_SINC, 0) < 2 order by "
              "t.ID, o.ID");
        for (const db::Row& r : c.db().query(c.tx(), sql))
            if (QString e = convertSupplierOrder(c, r, round); !e.isEmpty()) return e;
        return QString();
    });
}

QString ConvertWebClasses(WebImportRun& run) {
    return RunConversionPhase(run, phase("UM_CAT0", "CLASSI PRODOTTO", true), [](PhaseContext& c) {
        for (const db::Row& r : c.db().query(c.tx(), S("select ID, CT0_DESCRI from UM_CAT0 order by ID"))) {
            TClassiProdRecord k;
            k.Codice = WebClassCode(r.integer(S("ID")));
            k.Descrizione = r.text(S("CT0_DESCRI")).left(35).toUpper();
            k.DataReg = today();
            k.Utente = ImportUser;
            const Existence known = RecordExistsByKey(c, S("CLASSIPROD"), S("CODICE"), k.Codice);
            if (!known.ok()) return known.error;
            const QString e = known.exists ? UpdateClasse(c.dm(), k) : InsertClasse(c.dm(), k);
            if (!e.trimmed().isEmpty())
                return (known.exists ? S("CLASSIPROD-EDIT:") : S("CLASSIPROD-INS:")) + k.Codice + S(":") +
                       CrLf + e;
            c.counted();
        }
        return QString();
    });
}

QString ConvertWebSubclasses(WebImportRun& run) {
    return RunConversionPhase(run, phase("UM_CAT1", "SOTTOCLASSI PRODOTTO", true), [](PhaseContext& c) {
        for (const db::Row& r :
             c.db().query(c.tx(), S("select ID, ID_CAT0, CT1_DESCRI from UM_CAT1 order by ID"))) {
            records::TSOTTOCLASSIRecord k;
            k.Codice = WebSubclassCode(r.integer(S("ID")));
            k.Categoria = WebClassCode(r.integer(S("ID_CAT0")));
            k.Descrizione = r.text(S("CT1_DESCRI")).left(50).toUpper();
            k.DataReg = today();
            k.Utente = ImportUser;
            const Existence known = SubclassExists(c, k.Codice, k.Categoria);
            if (!known.ok()) return known.error;
            const QString e = known.exists ? UpdateSottoClasse(c.dm(), k, QString())
                                           : InsertSottoClasse(c.dm(), k, QString());
            if (!e.trimmed().isEmpty())
                return (known.exists ? S("SOTTOCLASSI-EDIT:") : S("SOTTOCLASSI-INS:")) + k.Codice + S(" ") +
                       k.Categoria + S(":") + CrLf + e;
            c.counted();
        }
        return QString();
    });
}

} // namespace quarvo::webimport
