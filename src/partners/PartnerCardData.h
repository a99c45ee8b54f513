#pragma once

// What the customer card and the supplier, carrier and agent card edit: the party row (FANAC or
// FANAF), its classification row (FCTAN), its e-mail contacts row (FCLIMAIL or FFORMAIL) and,
// for customers, the e-invoice address (FANAC_FE). The two cards are one card in two roles: the
// role gives the tables, the personal type, the defaults of a new party and the role word of
// the messages. No widgets here.

#include "app/records/PartnerRecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace quarvo {

class DataModule;

// clang-format off

// FCTAN: the classification ("extension") row of a customer, supplier, agent or carrier.
#define QUARVO_FIELDS_ClassificationRecord(X) \
    X(Int, CTAN_NCLIFOR) X(Text, CTAN_CCLIFOR) X(Text, CTAN_SINONIMO) X(Int, CTAN_CONTO) \
    X(Text, CTAN_TP_CAUSALE) X(Text, CTAN_TP_BILANCIO) X(Text, CTAN_TP_PERSONAL) X(Text, CTAN_TP_CATCONTA) \
    X(Int, CTAN_SEZ_BILANCI) X(Text, CTAN_TP_CONTO) X(Int, CTAN_NCLIFOR_OLD) X(Int, CTAN_NCLIFOR_FAT) \
    X(Int, CTAN_NCLIFOR_COMP) X(Int, CTAN_CTR) X(Int, CTAN_CDC) X(Text, CTAN_ATTIVITA) \
    X(Text, CTAN_CATEGORIA) X(Text, CTAN_AGGREGAZIONE) X(Text, CTAN_ZONA) X(Text, CTAN_CLIFOR) \
    X(Text, CTAN_SCADENZARIO) X(Text, CTAN_PORTAFOGLIO) X(Text, CTAN_PROFES) X(Text, CTAN_TCPROFES) \
    X(Text, CTAN_CANALE_VENDITA) X(Text, CTAN_GRUPPO_VENDITA) X(Text, CTAN_AREA_NIELSEN) X(Text, CTAN_ISPETTORE) \
    X(Text, CTAN_RETE) X(Text, CTAN_COMUNE) X(Text, CTAN_AGTIPO) X(Text, CTAN_AGTIPOEA) \
    X(Date, CTAN_AGIN_ENASARCO) X(Date, CTAN_AGFI_ENASARCO) X(Num, CTAN_AGPE_ENASARCO) X(Num, CTAN_AGTT_ENASARCO) \
    X(Int, CTAN_AGCO_ENASARCO) X(Date, CTAN_DINI_VAL) X(Date, CTAN_DFIN_VAL) X(Int, CTAN_GRUPP) \
    X(Int, CTAN_SOCIE) X(Date, CTAN_DAINS) X(Text, CTAN_OPINS) X(Date, CTAN_DAVAR) \
    X(Text, CTAN_OPVAR)
QUARVO_RECORD(ClassificationRecord, "FCTAN", QUARVO_FIELDS_ClassificationRecord)

// clang-format on

void ReadClassificationRecord(const db::Row& row, ClassificationRecord& rec);

enum class PartyCardKind { Customer, Supplier };

// The modes of the cards: a new party, one shown, one being modified.
enum class CardMode { New = 1, Modify = 2, View = 7 };

// Personal types of the classification rows.
inline const QString CustomerPersonalType = QStringLiteral("20");
inline const QString SupplierPersonalType = QStringLiteral("10");
inline const QString AgentType = QStringLiteral("11");
inline const QString CarrierType = QStringLiteral("12");

// The role a card plays.
struct PartyCardRole {
    PartyCardKind kind = PartyCardKind::Customer;
    QString personalType; // CTAN_TP_PERSONAL of the party's classification row
    QString partyTable;   // FANAC or FANAF
    QString mailTable;    // FCLIMAIL or FFORMAIL
    QString roleWord;     // in the messages: "Cliente", " Fornitore", "Agente", "Vettore"
    QString caption;      // the card's window title

    bool isCustomer() const { return kind == PartyCardKind::Customer; }
};

PartyCardRole CustomerCardRole();
// "10" suppliers, "11" agents, "12" carriers; another type keeps the plain caption and has an
// empty role word.
PartyCardRole SupplierCardRole(const QString& personalType);

// Everything one card edits. Texts are kept as the operator typed them (or as read, with the
// blanks of the fixed-length columns); the services trim where the checks say so.
struct PartyCardData {
    records::TFANACRecord party;
    ClassificationRecord classification;
    records::TFCLIMAILRecord mail; // FCLIMAIL or FFORMAIL: the same columns
    // Customers only: the e-invoice boxes and the "C.F. e P.Iva di gruppo" tick (FLAG4).
    QString recipientCode;
    QString certifiedMail;
    bool vatGroup = false;
    // An IBAN typed on the card that could not be taken (PartyIban.h), kept for the save's check.
    std::optional<QString> bankIbanTyped;
    std::optional<QString> firmBankIbanTyped;

    // The rows as read when the card opened; a row that did not exist is inserted on save.
    std::optional<records::TFANACRecord> storedParty;
    std::optional<ClassificationRecord> storedClassification;
    std::optional<records::TFCLIMAILRecord> storedMail;
    // The payment when the card opened, with its description (customers: the payment change).
    QString paymentAtOpen;
    QString paymentDescriptionAtOpen;

    QString code() const { return party.C_CLIFOR.trimmed(); }
    QString nationality() const { return party.NAZIONALITA.trimmed(); }
};

// The code made from the name when codes are not numbered: the three-character short code of
// the name, then day, month, two-digit year, "0", minutes and seconds of `now`, 14 characters.
QString ProposeCodeFromName(const QString& name, const QDateTime& now);

// Whether codes are made from the name (the start-up setting) rather than numbered.
bool CodesFromName();

// The next numeric code, nine digits with leading zeros ("000000001" on an empty table): the
// highest customer code not starting with "F", or the highest of all FANAF codes, plus one.
// Empty when that highest code is not a number. Throws db::DbError.
QString NextNumericPartyCode(DataModule& dm, const PartyCardRole& role);

// The accounting category of a new classification row for the nationality: "20CI" / "20CE"
// for customers, "10FI" / "10FE" for the others; empty for another nationality.
QString CategoryForNationality(const PartyCardRole& role, const QString& nationality);

// A new party: its defaults, the numeric code when codes are numbered, the classification and
// contacts rows that go with it. Throws db::DbError.
PartyCardData NewPartyCardData(DataModule& dm, const PartyCardRole& role);

// The classification row a new party (or a party without one) receives.
ClassificationRecord NewClassification(const PartyCardRole& role, const QString& code,
                                       const QString& nationality);

// The three rows of an existing party and, for customers, its e-invoice address. A missing party
// row gives "Errore di riposizionamento 01", an unreadable classification or contacts row
// "Errore di riposizionamento 02".
struct PartyCardLoad {
    std::optional<PartyCardData> data;
    QString error;
};
PartyCardLoad LoadPartyCardData(DataModule& dm, const PartyCardRole& role, const QString& code);

// "&Modifica": a classification or contacts row the party lacks is appended with the values of
// a new row.
void BeginModify(const PartyCardRole& role, PartyCardData& data);

// The classification and contacts rows follow the party code.
void FollowPartyCode(PartyCardData& data);

// The nationality handling of a change of "Nazionalita'": the category of the classification
// row follows the nationality; for customers a foreign new party loses its nation and a national
// one takes the default nation. Answers whether the nation may be changed (customers only).
bool ApplyNationality(const PartyCardRole& role, CardMode mode, PartyCardData& data);

} // namespace quarvo
