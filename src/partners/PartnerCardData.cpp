/*
 * Builds and loads the data that one party card edits, and keeps its rows in step with each other.
 * A card starts either from NewPartyCardData, with defaults, or from LoadPartyCardData, which also
 * keeps copies of the rows it found. BeginModify later fills in the rows that were not found. The
 * role passed along picks the tables and the defaults, and the party row's C_CLIFOR is the master
 * value that the classification and mail rows copy.
 */
#include "partners/PartnerCardData.h"

#include "app/data/DataModule.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Settings.h"
#include "app/util/TaxIdChecks.h"
#include "app/util/TextHelpers.h"
#include "partners/PartnerLookups.h"
#include "partners/PaymentTerms.h"

namespace quarvo {

QUARVO_RECORD_FIELDS(ClassificationRecord, QUARVO_FIELDS_ClassificationRecord)

void ReadClassificationRecord(const db::Row& row, ClassificationRecord& rec) {
    records::readRecord(row, rec);
}

namespace {

const QString DefaultOperator = QStringLiteral("OPERATORE1");

// The date fields of the classification row take a date with a time, so a plain day is stored as
// midnight.
QDateTime dayOf(const QDate& d) {
    return db::wallClockDateTime(d, QTime(0, 0));
}

QString twoDigits(int n) {
    return ZeroPadLeft(QString::number(n), 2);
}

} // namespace

// The values follow the member order of PartyCardRole: kind, personal type, party table, mail
// table, role word, caption.
PartyCardRole CustomerCardRole() {
    return {PartyCardKind::Customer,    CustomerPersonalType,      QStringLiteral("FANAC"),
            QStringLiteral("FCLIMAIL"), QStringLiteral("Cliente"), QStringLiteral("Anagrafica Clienti")};
}

// Suppliers, agents and carriers share the kind, the tables and the supplier defaults. The
// personal type alone tells their FCTAN rows apart, and LoadPartyCardData searches by it.
PartyCardRole SupplierCardRole(const QString& personalType) {
    PartyCardRole role{PartyCardKind::Supplier,    personalType, QStringLiteral("FANAF"),
                       QStringLiteral("FFORMAIL"), QString(),    QStringLiteral("Anagrafica Fornitori")};
    // The role words enter the messages exactly so: a supplier's have two blanks before it.
    if (personalType == SupplierPersonalType) {
        role.caption = QStringLiteral(" ANAGRAFICA FORNITORI");
        role.roleWord = QStringLiteral(" Fornitore");
    } else if (personalType == AgentType) {
        role.caption = QStringLiteral(" ANAGRAFICA AGENTI");
        role.roleWord = QStringLiteral("Agente");
    } else if (personalType == CarrierType) {
        role.caption = QStringLiteral(" ANAGRAFICA VETTORI");
        role.roleWord = QStringLiteral("Vettore");
    }
    return role;
}

// A short code of "ABC" on 5 March 2024 at 14:07:09 gives "ABC", "050324", "0" and "0709", joined
// as "ABC05032400709". The hour does not enter the code.
QString ProposeCodeFromName(const QString& name, const QDateTime& now) {
    const QDate d = now.date();
    const QTime t = now.time();
    return ShortCodeFromName(name) + twoDigits(d.day()) + twoDigits(d.month()) + twoDigits(d.year() % 100) +
           QStringLiteral("0") + twoDigits(t.minute()) + twoDigits(t.second());
}

bool CodesFromName() {
    return Settings().CodiceAnagraficaModo == Settings().CodiceAnagraficaManuale;
}

// The codes are text, and the leading zeros make their text order agree with their numeric order.
// A highest code of "000000041" is read as 41 and answered as "000000042".
QString NextNumericPartyCode(DataModule& dm, const PartyCardRole& role) {
    const bool customers = role.isCustomer();
    // Customer codes starting with "F" are kept out of the count; supplier codes are not.
    const auto highest = dm.ReadOne(customers ? QStringLiteral("select max(C_CLIFOR) as TOP from FANAC "
                                                               "where C_CLIFOR not starting with ?")
                                              : QStringLiteral("select max(C_CLIFOR) as TOP from FANAF"),
                                    customers ? db::Params{QStringLiteral("F")} : db::Params{});
    // An aggregate over no rows still returns one row, holding NULL, so an empty table shows up in
    // the isNull test.
    if (!highest || highest->isNull(QStringLiteral("TOP"))) return QStringLiteral("000000001");
    bool number = false;
    const qint64 top = highest->text(QStringLiteral("TOP")).trimmed().toLongLong(&number);
    if (!number) return QString();
    return ZeroPadLeft(QString::number(top + 1), 9);
}

// Callers treat the empty answer differently: NewClassification falls back to the national
// category, while ApplyNationality leaves the category as it is.
QString CategoryForNationality(const PartyCardRole& role, const QString& nationality) {
    const QString n = nationality.trimmed();
    if (n == QLatin1String("N")) return role.isCustomer() ? QStringLiteral("20CI") : QStringLiteral("10FI");
    if (n == QLatin1String("E")) return role.isCustomer() ? QStringLiteral("20CE") : QStringLiteral("10FE");
    return QString();
}

ClassificationRecord NewClassification(const PartyCardRole& role, const QString& code,
                                       const QString& nationality) {
    const bool customer = role.isCustomer();
    ClassificationRecord c;
    c.CTAN_CCLIFOR = code;
    c.CTAN_CONTO = customer ? 1328 : 2318;
    c.CTAN_TP_CAUSALE = customer ? QStringLiteral("CL") : QStringLiteral("FO");
    c.CTAN_TP_BILANCIO = QStringLiteral("SP");
    c.CTAN_TP_PERSONAL = role.personalType;
    c.CTAN_TP_CATCONTA = CategoryForNationality(role, nationality);
    // A classification row gets a category even for an unknown nationality: a supplier with a
    // blank one receives "10FI".
    if (c.CTAN_TP_CATCONTA.isEmpty()) c.CTAN_TP_CATCONTA = CategoryForNationality(role, QStringLiteral("N"));
    c.CTAN_SEZ_BILANCI = 1;
    c.CTAN_TP_CONTO = customer ? QStringLiteral("A") : QStringLiteral("P");
    // Carriers and agents are "F" too.
    c.CTAN_CLIFOR = customer ? QStringLiteral("C") : QStringLiteral("F");
    c.CTAN_SCADENZARIO = QStringLiteral("S");
    c.CTAN_PORTAFOGLIO = QStringLiteral("N");
    c.CTAN_PROFES = QStringLiteral("N");
    c.CTAN_AGIN_ENASARCO = dayOf(BlankDate());
    c.CTAN_AGFI_ENASARCO = dayOf(QDate(4999, 12, 31));
    c.CTAN_AGPE_ENASARCO = Decimal(0);
    c.CTAN_AGTT_ENASARCO = Decimal(0);
    c.CTAN_DINI_VAL = dayOf(Clock::today());
    c.CTAN_DFIN_VAL = dayOf(QDate(4999, 12, 31));
    c.CTAN_SOCIE = 1;
    c.CTAN_DAINS = dayOf(Clock::today());
    c.CTAN_OPINS = DefaultOperator;
    c.CTAN_DAVAR = dayOf(QDate(4999, 12, 31));
    c.CTAN_OPVAR = DefaultOperator;
    return c;
}

// The party code is settled before the other two rows are built, because both copy it. When codes
// come from the name it is still empty here, and FollowPartyCode carries it over once it is set.
PartyCardData NewPartyCardData(DataModule& dm, const PartyCardRole& role) {
    PartyCardData data;
    records::TFANACRecord& p = data.party;
    if (!CodesFromName()) p.C_CLIFOR = NextNumericPartyCode(dm, role);
    p.PERSONA_FISICA = QStringLiteral("N");
    p.NAZIONALITA = QStringLiteral("N");
    if (role.isCustomer()) {
        p.BOLLI_SPESE = QStringLiteral("N");
        p.RITENUTA_ACCONTO = QStringLiteral("N");
        p.SCONTI = QStringLiteral("N");
        p.NAZIONE = Settings().DefaultNazione;
    }
    data.classification = NewClassification(role, p.C_CLIFOR, p.NAZIONALITA);
    data.mail.C_CLIFOR = p.C_CLIFOR;
    return data;
}

// The party row is required, the others are optional. The data is moved into the result as the
// last step, so a failed read leaves only the error and no half-filled card.
PartyCardLoad LoadPartyCardData(DataModule& dm, const PartyCardRole& role, const QString& code) {
    PartyCardLoad result;
    PartyCardData data;
    try {
        const auto party =
            dm.ReadOne(QStringLiteral("select * from %1 where C_CLIFOR = ?").arg(role.partyTable), {code});
        if (!party) {
            result.error = QStringLiteral("Errore di riposizionamento 01");
            return result;
        }
        records::ReadFANACRecord(*party, data.party);
    } catch (const db::DbError&) {
        result.error = QStringLiteral("Errore di riposizionamento 01");
        return result;
    }
    // Where several FCTAN rows match, the ordering puts the lowest CTAN_NCLIFOR first, so repeated
    // loads choose the same row.
    try {
        // A customer's row is its "C" row; the others' the row of the card's personal type.
        const auto classification =
            role.isCustomer()
                ? dm.ReadOne(
                      QStringLiteral("select * from FCTAN where CTAN_CCLIFOR = ? and CTAN_CLIFOR = 'C' "
                                     "order by CTAN_NCLIFOR"),
                      {code})
                : dm.ReadOne(QStringLiteral("select * from FCTAN where CTAN_CCLIFOR = ? "
                                            "and CTAN_TP_PERSONAL = ? order by CTAN_NCLIFOR"),
                             {code, role.personalType});
        if (classification) {
            ReadClassificationRecord(*classification, data.classification);
            // The stored copy is set only when a row was found; its absence later tells
            // BeginModify to supply a new row.
            data.storedClassification = data.classification;
        }
        const auto mail =
            dm.ReadOne(QStringLiteral("select * from %1 where C_CLIFOR = ?").arg(role.mailTable), {code});
        if (mail) {
            records::readRecord(*mail, data.mail);
            data.storedMail = data.mail;
        }
        // The other roles keep the defaults for the e-invoice address, the group tick and the
        // opening payment.
        if (role.isCustomer()) {
            if (const auto fe = customers::GetFanacFe(dm, code.trimmed())) {
                data.recipientCode = fe->recipientCode;
                data.certifiedMail = fe->certifiedMail;
            }
            data.vatGroup = data.party.FLAG4 == 1;
            data.paymentAtOpen = data.party.PAGAMENTO.trimmed();
            if (!data.paymentAtOpen.isEmpty()) {
                if (const auto d = GetDescrPagamento(dm, data.paymentAtOpen))
                    data.paymentDescriptionAtOpen = d->description.trimmed();
            }
        }
    } catch (const db::DbError&) {
        result.error = QStringLiteral("Errore di riposizionamento 02");
        return result;
    }
    data.storedParty = data.party;
    result.data = std::move(data);
    return result;
}

// The stored copies stay empty here, so the fact that these rows do not exist yet is not lost by
// filling in their values.
void BeginModify(const PartyCardRole& role, PartyCardData& data) {
    if (!data.storedClassification)
        data.classification = NewClassification(role, data.party.C_CLIFOR, data.party.NAZIONALITA);
    if (!data.storedMail) {
        data.mail = records::TFCLIMAILRecord{};
        data.mail.C_CLIFOR = data.party.C_CLIFOR;
    }
}

// To be called after a change of C_CLIFOR, or the two dependent rows would still carry the
// previous code.
void FollowPartyCode(PartyCardData& data) {
    data.classification.CTAN_CCLIFOR = data.party.C_CLIFOR;
    data.mail.C_CLIFOR = data.party.C_CLIFOR;
}

// The category changes only outside View and only for "N" or "E". For a customer, any nationality
// but "N" unlocks the nation. A new card then clears it, since the national default no longer
// fits, while a card being modified keeps the nation it has.
bool ApplyNationality(const PartyCardRole& role, CardMode mode, PartyCardData& data) {
    const QString nationality = data.nationality();
    const QString category = CategoryForNationality(role, nationality);
    if (!category.isEmpty() && mode != CardMode::View) data.classification.CTAN_TP_CATCONTA = category;
    if (!role.isCustomer()) return false;
    if (nationality != QLatin1String("N")) {
        if (mode == CardMode::New) data.party.NAZIONE.clear();
        return true;
    }
    data.party.NAZIONE = Settings().DefaultNazione;
    return false;
}

} // namespace quarvo
