/*
 * Turns the codes on a party card into descriptions and checks the card's three groups of data:
 * party, classification and mail contacts. Each check collects its outcome in a Steps object,
 * where a later failure replaces an earlier one, so the order of the steps decides which message
 * the operator sees. Decoding goes through decodeOrThrow, which lets database errors pass. The
 * checks turn such an error into their failure, while DecodeField shows it at once. Most of this
 * only reads the card, but CheckContatti also writes to it, and the tax checks may ask the
 * operator a question.
 */
#include "partners/PartnerChecks.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/SubAccounts.h"
#include "app/util/Messages.h"
#include "app/util/TaxIdChecks.h"
#include "app/util/TextHelpers.h"
#include "partners/Banks.h"
#include "partners/Destinations.h"
#include "partners/PartyIban.h"
#include "partners/PaymentTerms.h"

#include <functional>
#include <vector>

namespace quarvo {

namespace {

// The double quote and the comma, refused in a party's code and name.
const QString NotAllowedChars = QStringLiteral("\",");

// A generic code table behind a field: its name and the column's text.
struct GenericField {
    PartyField field;
    const char* table;
};

// Gives the code held in the classification row for a field. Fields kept elsewhere give an empty
// text, which genericDecode treats as nothing entered.
QString classificationText(const PartyCardData& d, PartyField f) {
    const ClassificationRecord& c = d.classification;
    switch (f) {
    case PartyField::Causal:
        return c.CTAN_TP_CAUSALE;
    case PartyField::PersonalType:
        return c.CTAN_TP_PERSONAL;
    case PartyField::BalanceType:
        return c.CTAN_TP_BILANCIO;
    // An unset section (NULL reads 0) is no section.
    case PartyField::BalanceSection:
        return c.CTAN_SEZ_BILANCI == 0 ? QString() : QString::number(c.CTAN_SEZ_BILANCI);
    case PartyField::Aggregation:
        return c.CTAN_AGGREGAZIONE;
    case PartyField::Activity:
        return c.CTAN_ATTIVITA;
    case PartyField::Category:
        return c.CTAN_CATEGORIA;
    case PartyField::NielsenArea:
        return c.CTAN_AREA_NIELSEN;
    case PartyField::ProfessionalType:
        return c.CTAN_TCPROFES;
    case PartyField::Inspector:
        return c.CTAN_ISPETTORE;
    case PartyField::SalesGroup:
        return c.CTAN_GRUPPO_VENDITA;
    case PartyField::SalesChannel:
        return c.CTAN_CANALE_VENDITA;
    case PartyField::Network:
        return c.CTAN_RETE;
    case PartyField::Municipality:
        return c.CTAN_COMUNE;
    case PartyField::Zone:
        return c.CTAN_ZONA;
    default:
        return QString();
    }
}

// Names the generic table that explains a field's code; nullptr tells decodeOrThrow that there is
// none. Carriage, Province and Nation have a table here but no text in classificationText, because
// their codes sit in the party row.
const char* genericTableOf(PartyField f) {
    switch (f) {
    case PartyField::Carriage:
        return "TPPORTO";
    case PartyField::Province:
        return "ISOPRV";
    case PartyField::Nation:
        return "ISONAZ";
    case PartyField::Causal:
        return "TPCAUSALE";
    case PartyField::PersonalType:
        return "TPPERSANA";
    case PartyField::BalanceType:
        return "TIPOLCONTO";
    case PartyField::BalanceSection:
        return "SEZIOCONT";
    case PartyField::Aggregation:
        return "TPAGGREGAZIONE";
    case PartyField::Activity:
        return "TPATTIVITA";
    case PartyField::Category:
        return "TPCATEGORIA";
    case PartyField::NielsenArea:
        return "TPAREANIEL";
    case PartyField::ProfessionalType:
        return "TPPROFESS";
    case PartyField::Inspector:
        return "TPISPETTORE";
    case PartyField::SalesGroup:
        return "TPGRUPVEN";
    case PartyField::SalesChannel:
        return "TPCANVEN";
    case PartyField::Network:
        return "TPARETE";
    case PartyField::Municipality:
        return "TPCOMUNE";
    case PartyField::Zone:
        return "TPZONA";
    default:
        return nullptr;
    }
}

// A read that fails throws db::DbError: never taken for a code that is not there.
Decode genericDecode(DataModule& dm, const char* table, const QString& text) {
    // Stored codes can carry the blanks of fixed-length columns, so the lookup uses the trimmed
    // text. Blank text answers without a read.
    const QString code = text.trimmed();
    if (code.isEmpty()) return {};
    const auto found = ReadGenericTableDescription(dm, QString::fromLatin1(table), code);
    // An unknown code gives an empty description marked invalid, which Steps::decode turns into a
    // failure.
    return found ? Decode{*found, true} : Decode{QString(), false};
}

// Serves the codes that have a lookup of their own. The finder receives a trimmed, non-empty code
// and answers nullopt for an unknown one; its text is trimmed here, so finders may return it as
// stored.
Decode optionalDecode(const QString& code,
                      const std::function<std::optional<QString>(const QString&)>& find) {
    if (code.trimmed().isEmpty()) return {};
    const auto found = find(code.trimmed());
    return found ? Decode{found->trimmed(), true} : Decode{QString(), false};
}

// Declared ahead because Steps::decode calls it, while its body needs helpers that are defined
// further down.
Decode decodeOrThrow(DataModule& dm, const PartyCardRole& role, const PartyCardData& data, PartyField field);

// Records one step of a check: the message and the field of a failing step replace the ones
// of the steps before. A read that fails throws db::DbError out of the steps.
struct Steps {
    CheckResult result;
    // If Payment fails and Nation fails after it, only the Nation message remains. Moving a step
    // later in a check therefore gives its message precedence.
    void fail(const QString& message, PartyField focus) { result.failure = CheckFailure{message, focus}; }
    void decode(DataModule& dm, const PartyCardRole& role, const PartyCardData& data, PartyField field,
                const QString& message) {
        // The description is recorded whether or not the code is valid, so a wrong code replaces
        // the old text beside its field. Validity affects only the failure.
        const Decode d = decodeOrThrow(dm, role, data, field);
        result.descriptions[field] = d.description;
        if (!d.valid) fail(message, field);
    }
    // A read that failed ends the check: its message alone is the answer (a server given up at
    // the time limit says so, and nothing after it).
    CheckResult& failedRead(const db::DbError& e, PartyField focus) {
        // Earlier failures are overwritten, but the descriptions gathered so far stay in the
        // result. The caller must return at once, or a later step could replace this message.
        fail(e.message(), focus);
        return result;
    }
};

// The other holder of a tax identifier, trimmed and with the name in capitals, ready for the
// message.
struct Duplicate {
    QString code;
    QString name;
};

// Another party of the same table with the same value in `column` (a fixed column name).
std::optional<Duplicate> otherPartyWith(DataModule& dm, const PartyCardRole& role, const char* column,
                                        const QString& value, const QString& code) {
    // A column name cannot be bound as a parameter, so it is placed in the text, while the values
    // are bound. Leaving out the party's own code keeps a stored party from being reported as its
    // own duplicate.
    const auto row =
        dm.ReadOne(QStringLiteral("select C_CLIFOR, RAGIONESOCIALE from %1 where %2 = ? and C_CLIFOR <> ?")
                       .arg(role.partyTable, QString::fromLatin1(column)),
                   {value, code});
    if (!row) return std::nullopt;
    return Duplicate{row->text(QStringLiteral("C_CLIFOR")).trimmed(),
                     row->text(QStringLiteral("RAGIONESOCIALE")).trimmed().toUpper()};
}

// The tax identifiers of a national party: check digits and duplicates.
void checkTaxIds(DataModule& dm, const PartyCardRole& role, const PartyCardData& data, Steps& steps) {
    // The steps run fiscal code, VAT number, then group rules, and none of them stops the next.
    // With several faults the last one found is reported.
    const bool customer = role.isCustomer();
    const QString cf = data.party.CODICE_FISCALE.trimmed();
    const QString vat = data.party.PARTITA_IVA.trimmed();
    const QString code = data.code();
    if (!cf.isEmpty()) {
        // A fiscal code equal to the VAT number (a firm's) needs no check of its own.
        QString message;
        // The conditions run from left to right, so the check digits are computed only for a
        // fiscal code that differs from the VAT number and does not belong to a customer in a VAT
        // group. The duplicate search below has no such exceptions.
        if (cf != vat && !(customer && data.vatGroup) && !CheckCodiceFiscale(cf, message))
            steps.fail(message, PartyField::FiscalCode);
        if (const auto dup = otherPartyWith(dm, role, "CODICE_FISCALE", cf, code)) {
            steps.fail(customer ? QStringLiteral("Cod.fiscale gia assegnato a: ") + dup->name +
                                      QStringLiteral(" (") + dup->code + QStringLiteral(")")
                                : QStringLiteral("Cod fiscale gia assegnato a: ") + dup->name +
                                      QStringLiteral(" (") + dup->code + QStringLiteral(")."),
                       PartyField::FiscalCode);
        }
    }
    if (!vat.isEmpty()) {
        QString message;
        // A number with wrong check digits is still searched for duplicates, so the question below
        // can appear after a failure was recorded.
        if (!CheckPartitaIva(vat, message)) steps.fail(message, PartyField::VatNumber);
        if (const auto dup = otherPartyWith(dm, role, "PARTITA_IVA", vat, code)) {
            const QString question = (customer ? QStringLiteral("Partita iva gia assegnata a: ")
                                               : QStringLiteral("Partita iva gia assegnata a :")) +
                                     dup->name + QStringLiteral(" (") + dup->code + QStringLiteral(").") +
                                     QStringLiteral("\r\nContinuare comunque ?");
            // A shared VAT number is the operator's decision: agreeing records no failure,
            // refusing sends the focus back to the field. A full check can therefore wait here for
            // an answer.
            if (!Messages::confirm(question))
                steps.fail(QStringLiteral("Correggere la Partita Iva del ") + role.roleWord,
                           PartyField::VatNumber);
        }
    }
    // A group member needs both identifiers. CheckDatiAnagrafici comes here only when at least one
    // is filled in, so at most one of these two messages applies.
    if (customer && data.vatGroup) {
        if (vat.isEmpty())
            steps.fail(QStringLiteral("C.F. e P.Iva di gruppo: Partita IVA del gruppo richiesta!"),
                       PartyField::VatNumber);
        if (cf.isEmpty())
            steps.fail(QStringLiteral(
                           "C.F. e P.Iva di gruppo: Codice fiscale dell'appartenente al gruppo richiesto!"),
                       PartyField::FiscalCode);
    }
}

// Goes over the bank codes, then the account numbers, then the IBANs, the party's bank before the
// firm's each time. A rejected IBAN is thus reported in preference to a wrong account number.
void checkBankCodes(const PartyCardData& data, Steps& steps) {
    const records::TFANACRecord& p = data.party;
    const std::pair<QString, PartyField> abiCabs[] = {{p.BANCA_ABI_CAB, PartyField::BankAbiCab},
                                                      {p.NS_BANCA_ABI_CAB, PartyField::FirmBankAbiCab}};
    for (const auto& [text, field] : abiCabs) {
        QString message;
        if (!CheckAbiCab(text.trimmed(), message)) steps.fail(message, field);
    }
    // An account that came with an IBAN is put right there: its own field is not typed.
    const std::pair<QString, PartyField> accounts[] = {
        {p.BANCA_N_CC, p.BANCA_IBAN.trimmed().isEmpty() ? PartyField::BankAccount : PartyField::BankIban},
        {p.NS_BANCA_N_CC,
         p.NS_BANCA_IBAN.trimmed().isEmpty() ? PartyField::FirmBankAccount : PartyField::FirmBankIban}};
    for (const auto& [text, field] : accounts) {
        QString message;
        if (!CheckNumContoCorrente(text.trimmed(), message)) steps.fail(message, field);
    }
    // These optionals hold a value only when an IBAN typed on the card could not be taken, so its
    // presence alone is the failure. The text is compacted before IbanError words the message.
    const std::pair<const std::optional<QString>*, bool> ibans[] = {{&data.bankIbanTyped, false},
                                                                    {&data.firmBankIbanTyped, true}};
    for (const auto& [typed, firms] : ibans)
        if (*typed)
            steps.fail(IbanError(CompactIban(**typed), IbanFieldName(firms)),
                       firms ? PartyField::FirmBankIban : PartyField::BankIban);
}

// The e-invoice steps of the customer card: certified address, address parts, recipient code.
void checkEInvoice(DataModule& dm, const PartyCardData& data, Steps& steps) {
    // The steps are ordered from the address to the electronic delivery data, so a missing
    // certified address or recipient code is reported before a missing town or street.
    const records::TFANACRecord& p = data.party;
    // National means exactly "N". The foreign post code rule below tests for "E" itself, so any
    // other nationality meets neither set of rules.
    const bool national = data.nationality() == QLatin1String("N");
    const QString pec = data.certifiedMail.trimmed();
    // "@" alone records that the customer has no certified address: it is nobody's.
    if (!pec.isEmpty()) {
        // The join with FANAC supplies the holder's name for the message. The customer's own row
        // is left out, so saving again with the same address raises nothing.
        const auto row =
            dm.ReadOne(QStringLiteral("select f.C_CLIFOR, a.RAGIONESOCIALE from FANAC_FE f, FANAC a "
                                      "where f.EMAILPEC <> '@' and f.EMAILPEC = ? and f.C_CLIFOR <> ? "
                                      "and a.C_CLIFOR = f.C_CLIFOR"),
                       {pec, data.code()});
        if (row)
            steps.fail(QStringLiteral("Indirizzo e-mail PEC già assegnata a: ") +
                           row->text(QStringLiteral("RAGIONESOCIALE")).trimmed().toUpper() +
                           QStringLiteral(" cod: ") + row->text(QStringLiteral("C_CLIFOR")).trimmed(),
                       PartyField::CertifiedMail);
    }
    if (national && p.PROVINCIA.trimmed().isEmpty())
        steps.fail(QStringLiteral("e-Fattura: Provincia richiesta !"), PartyField::Province);
    const QString cap = p.CAP.trimmed();
    if (cap.isEmpty()) {
        steps.fail(QStringLiteral("e-Fattura: Cap richiesto !"), PartyField::PostCode);
    } else {
        const QString zeros = QStringLiteral("00000");
        // The later tests are more specific and replace the length message. A foreign "7500" fails
        // on length and then on not being "00000", and the second message stays. A national
        // "1234A" has the right length and fails on the digits.
        if (cap.size() != 5)
            steps.fail(QStringLiteral("e-Fattura: Cap errato (Lunghezza = 5)!"), PartyField::PostCode);
        if (data.nationality() == QLatin1String("E") && cap != zeros)
            steps.fail(QStringLiteral("e-Fattura: Cliente Estero, Cap errato (Cap corretto = 00000)!"),
                       PartyField::PostCode);
        if (national && cap == zeros)
            steps.fail(QStringLiteral("e-Fattura: Cliente Nazionale, Cap a zero errato!"),
                       PartyField::PostCode);
        if (national && !IsDigitsOnly(cap))
            steps.fail(QStringLiteral("e_Fattura: Cliente Nazionale, Cap errato (solo numerico)!"),
                       PartyField::PostCode);
    }
    if (p.CITTA.trimmed().isEmpty())
        steps.fail(QStringLiteral("e-Fattura: Città richiesta !"), PartyField::Town);
    if (p.INDIRIZZO.trimmed().isEmpty())
        steps.fail(QStringLiteral("e-Fattura: Indirizzo richiesto !"), PartyField::Address);
    if (p.NAZIONE.trimmed().isEmpty())
        steps.fail(QStringLiteral("e-Fattura: Nazione richiesta !"), PartyField::Nation);
    // The lone "@" passes both tests, as it is neither empty nor without the sign; this is how a
    // customer without a certified address gets through.
    if (pec.isEmpty())
        steps.fail(QStringLiteral("eFattura: indirizzo e-mail PEC mancante !"), PartyField::CertifiedMail);
    else if (!pec.contains(QLatin1Char('@')))
        steps.fail(QStringLiteral("eFattura: indirizzo e-mail PEC errato !"), PartyField::CertifiedMail);
    const QString recipient = data.recipientCode.trimmed();
    // A code such as "ABC123", with six characters, fails. An empty one is left to the next step,
    // which accepts it when a certified address is entered.
    if (!recipient.isEmpty() && recipient.size() < 7)
        steps.fail(QStringLiteral("eFattura: Cod.Destinatario errato (7 Caratteri) !"),
                   PartyField::RecipientCode);
    // Comes last so that, with both pieces missing, this summary replaces the message about the
    // certified address and moves the focus to the recipient code.
    if (recipient.isEmpty() && pec.isEmpty())
        steps.fail(QStringLiteral("Informazioni e-Fatture mancanti !"), PartyField::RecipientCode);
}

} // namespace

// Only "N" and "E" are known, after trimming; the question marks are the text shown for anything
// else, blank included.
QString NationalityText(const QString& nationality) {
    const QString n = nationality.trimmed();
    if (n == QLatin1String("N")) return QStringLiteral("NAZIONALE");
    if (n == QLatin1String("E")) return QStringLiteral("ESTERO");
    return QStringLiteral("??????????");
}

// "V" and "A" count only on the supplier side, so a customer row carrying "V" gets the question
// marks. decodeOrThrow recognises an unknown kind by comparing with that same text, so the two
// literals must stay identical.
QString PartyKindText(const PartyCardRole& role, const QString& kind) {
    const QString k = kind.trimmed();
    if (k == QLatin1String("C")) return QStringLiteral("CLIENTE");
    if (k == QLatin1String("F")) return QStringLiteral("FORNITORE");
    if (k == QLatin1String("B")) return QStringLiteral("BANCA");
    if (!role.isCustomer() && k == QLatin1String("V")) return QStringLiteral("VETTORE");
    if (!role.isCustomer() && k == QLatin1String("A")) return QStringLiteral("AGENTE");
    return QStringLiteral("??????????");
}

// The role word is used in capitals with its blanks: an agent with "N" gives "AGENTE NAZIONALE",
// while a supplier's text starts with a blank because its role word does.
QString AccountCategoryText(const PartyCardRole& role, const QString& nationality) {
    const QString n = nationality.trimmed();
    const QString who = role.isCustomer() ? QStringLiteral("CLIENTE") : role.roleWord.toUpper();
    if (n == QLatin1String("N")) return who + QStringLiteral(" NAZIONALE");
    if (n == QLatin1String("E")) return who + QStringLiteral(" ESTERO");
    // The backslash breaks up a sequence that older C++ standards read as a trigraph, two question
    // marks and a hyphen, which would become a tilde.
    return QStringLiteral("-?????????\?-");
}

namespace {

// The sub-account's description; nullopt when the pair is not there. Nothing entered is no
// sub-account, not a wrong one: the table need not hold an empty pair.
std::optional<QString> partySubAccount(DataModule& dm, const QString& account, const QString& subAccount) {
    if (account.isEmpty() && subAccount.isEmpty()) return QString();
    // With only one half of the pair entered, the lookup still runs and decides.
    return GetDSottoconto(dm, account, subAccount);
}

} // namespace

// Answers the text as stored and nullopt for an unknown code. The code is compared as given, so
// trimming is up to the caller; optionalDecode does it on both sides.
std::optional<QString> GetDescrMezzo(DataModule& dm, const QString& code) {
    const auto row =
        dm.ReadOne(QStringLiteral("select DESCRITAB from FTBKI where NUMTAB = 13 and CODTAB = ?"), {code});
    if (!row) return std::nullopt;
    return row->text(QStringLiteral("DESCRITAB"));
}

namespace {

// One place for the rules of each field, shared by the single-field decode and the full checks so
// that both judge a code alike. Nothing is caught here: a failed read must not look like an
// unknown code.
Decode decodeOrThrow(DataModule& dm, const PartyCardRole& role, const PartyCardData& data, PartyField field) {
    const records::TFANACRecord& p = data.party;
    switch (field) {
    // Validity is tested on the letter itself, because NationalityText answers with a text for
    // unknown values too.
    case PartyField::Nationality: {
        const QString n = data.nationality();
        return {NationalityText(n), n == QLatin1String("N") || n == QLatin1String("E")};
    }
    case PartyField::Payment:
        // The whole payment term is read and only its description kept; a term that is not found
        // becomes nullopt and so a wrong code.
        return optionalDecode(p.PAGAMENTO, [&](const QString& code) -> std::optional<QString> {
            const auto term = ReadPagamento(dm, code);
            return term ? std::optional<QString>(term->D_PAGAMENTO) : std::nullopt;
        });
    // An account and its sub-account are meaningful only as a pair, so either field decodes both
    // and gets the same description.
    case PartyField::SubAccount:
    case PartyField::Account: {
        const auto d = partySubAccount(dm, p.CONTO.trimmed(), p.C_SOTTOCONTO.trimmed());
        return d ? Decode{d->trimmed(), true} : Decode{QString(), false};
    }
    case PartyField::Transport:
        return optionalDecode(p.FLAG2, [&](const QString& code) { return GetDescrMezzo(dm, code); });
    case PartyField::Bank:
        return optionalDecode(p.BANCA_APPOGGIO, [](const QString& code) { return BankName(code); });
    case PartyField::FirmBank:
        return optionalDecode(p.NS_BANCA_APPOGGIO, [](const QString& code) { return BankName(code); });
    case PartyField::Carrier:
        return optionalDecode(p.VETTORE, [&](const QString& code) { return ReadCarrierName(dm, code); });
    // Destination codes are looked up under the party's own code, so the same code may be right
    // for one party and unknown for another. The description joins the address and the place, with
    // runs of blanks in the place reduced to one.
    case PartyField::Destination: {
        QString dest = p.CODDEST.trimmed();
        if (dest.isEmpty()) return {};
        const auto found = role.isCustomer() ? GetIndirizzoDestinazioneCliente(dm, data.code(), dest)
                                             : GetIndirizzoDestinazioneFornitore(dm, data.code(), dest);
        if (!found) return {QString(), false};
        return {found->address.trimmed() + QLatin1Char(' ') + found->place.simplified(), true};
    }
    // These three take their code from the party row; if they fell to the default branch,
    // classificationText would hand them an empty text.
    case PartyField::Carriage:
        return genericDecode(dm, genericTableOf(field), p.FLAG1);
    case PartyField::Province:
        return genericDecode(dm, genericTableOf(field), p.PROVINCIA);
    case PartyField::Nation:
        return genericDecode(dm, genericTableOf(field), p.NAZIONE);
    case PartyField::ClassKind: {
        const QString text = PartyKindText(role, data.classification.CTAN_CLIFOR);
        return {text, text != QLatin1String("??????????")};
    }
    // Derived from the role and the nationality without a read, and valid in all cases: a wrong
    // nationality is reported on its own field.
    case PartyField::AccountCategory:
        return {AccountCategoryText(role, data.nationality()), true};
    // The remaining classification fields need nothing but their table and column. A field with no
    // table gets a default Decode.
    default:
        if (const char* table = genericTableOf(field))
            return genericDecode(dm, table, classificationText(data, field));
        return {};
    }
}

} // namespace

// For decoding one field outside a check. There is no result to carry a database error here, so it
// is shown at once and the field gets the error marker, which tells it apart from an unknown code
// with its empty description.
Decode DecodeField(DataModule& dm, const PartyCardRole& role, const PartyCardData& data, PartyField field) {
    try {
        return decodeOrThrow(dm, role, data, field);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return {marker::Err, false};
    }
}

// Without `full` the call ends after the forbidden characters and the decodes, which is enough to
// refresh the descriptions. With it, required fields, tax identifiers, e-invoice data and bank
// codes are checked too.
CheckResult CheckDatiAnagrafici(DataModule& dm, const PartyCardRole& role, const PartyCardData& data,
                                bool full) {
    const bool customer = role.isCustomer();
    Steps steps;
    QChar bad;
    // A forbidden character ends the check before any read, so the result then holds no
    // descriptions and no later step can replace the message. The character found is quoted in it.
    if (FindCharInSet(data.party.C_CLIFOR.trimmed(), NotAllowedChars, bad)) {
        steps.fail((customer ? QStringLiteral("Attenzione!Codice Cliente")
                             : QStringLiteral("Attenzione: Codice ") + role.roleWord) +
                       QStringLiteral(" con carattere non ammesso[") + bad + QStringLiteral("]"),
                   PartyField::Code);
        return steps.result;
    }
    if (FindCharInSet(data.party.RAGIONESOCIALE.trimmed(), NotAllowedChars, bad)) {
        steps.fail((customer ? QStringLiteral("Attenzione!Descrizione Cliente")
                             : QStringLiteral("Attenzione: Descrizione ") + role.roleWord) +
                       QStringLiteral(" con carattere non ammesso[") + bad + QStringLiteral("]"),
                   PartyField::Name);
        return steps.result;
    }

    struct Step {
        PartyField field;
        const char* message;
    };
    // Built once and run from top to bottom. The order is part of the behaviour: when both the
    // payment and the nation are wrong, the nation is reported because it comes later.
    static const std::vector<Step> customerDecodes = {
        {PartyField::Nationality, "Nazionalita' errata "},
        {PartyField::Payment, "Pagamento errato"},
        {PartyField::SubAccount, "Conto-sottoconto errato"},
        {PartyField::Transport, "Mezzo errato !"},
        {PartyField::Carriage, "Porto errato !"},
        {PartyField::Bank, "Banca errata"},
        {PartyField::FirmBank, "Ns.Banca errata"},
        {PartyField::Carrier, "Vettore errato"},
        {PartyField::Destination, "Destinazione Alternativa errato"},
        {PartyField::Province, "Provincia errata !"},
        {PartyField::Nation, "Nazione errata !"},
    };
    // Used for agents and carriers as well. Province and Nation are absent, so this check neither
    // describes nor verifies them for these roles.
    static const std::vector<Step> supplierDecodes = {
        {PartyField::Transport, "Mezzo errato !"},
        {PartyField::Nationality, "Nazionalita' errata !"},
        {PartyField::Carriage, "Porto errato !"},
        {PartyField::Carrier, "Vettore errato"},
        {PartyField::Payment, "Pagamento errato"},
        {PartyField::SubAccount, "Conto-sottoconto errato"},
        {PartyField::Bank, "Banca errata"},
        {PartyField::FirmBank, "NS.Banca errata"},
        {PartyField::Destination, "Destinazione Alternativa errato"},
    };
    // A wrong code does not end the loop, so the remaining fields still get their descriptions.
    // Only a failed read stops it, with the focus on the field being decoded.
    for (const Step& s : customer ? customerDecodes : supplierDecodes) {
        try {
            steps.decode(dm, role, data, s.field, QString::fromUtf8(s.message));
        } catch (const db::DbError& e) {
            return steps.failedRead(e, s.field);
        }
    }
    if (!full) return steps.result;

    // These required-field messages come after the decodes and therefore replace a wrong-code
    // message.
    if (data.code().isEmpty())
        steps.fail(QStringLiteral("Codice ") + role.roleWord + QStringLiteral(" Richiesto !"),
                   PartyField::Code);
    if (data.party.RAGIONESOCIALE.trimmed().isEmpty())
        steps.fail(QStringLiteral("Ragione Sociale Richiesta !"), PartyField::Name);

    try {
        // Every role needs at least one identifier, foreign parties included. Check digits and
        // duplicates are examined for "N" only.
        if (data.party.CODICE_FISCALE.trimmed().isEmpty() && data.party.PARTITA_IVA.trimmed().isEmpty())
            steps.fail(QStringLiteral("Mancano sia C.F. che P.IVA !"), PartyField::FiscalCode);
        else if (data.nationality() == QLatin1String("N"))
            checkTaxIds(dm, role, data, steps);
        // The bank codes follow the e-invoice data, so with faults in both groups the bank message
        // is the one that stays.
        if (customer) checkEInvoice(dm, data, steps);
        checkBankCodes(data, steps);
        if (customer && !data.party.PAGAMENTO.trimmed().isEmpty()) {
            // The term is read again because the decode above kept only its description. An
            // unknown term is skipped here, having already failed as a wrong payment.
            const auto term = ReadPagamento(dm, data.party.PAGAMENTO.trimmed());
            if (term && term->RI_BA.trimmed() == QLatin1String("S")) {
                // Bank receipts need the debtor's tax identity.
                if (data.party.PERSONA_FISICA.trimmed().isEmpty())
                    steps.fail(QStringLiteral("persona fisica errata !"), PartyField::NaturalPerson);
                else if (data.party.CODICE_FISCALE.trimmed().isEmpty() &&
                         data.party.PARTITA_IVA.trimmed().isEmpty())
                    steps.fail(QStringLiteral("C.F. e P.IVA mancanti !"), PartyField::FiscalCode);
            }
        }
    } catch (const db::DbError& e) {
        // The reads in this block serve several fields, so a failure among them is placed on the
        // party code.
        return steps.failedRead(e, PartyField::Code);
    }
    return steps.result;
}

// Checks the codes of the classification row for both roles with one table of steps. As in the
// party check, a wrong code lets the loop go on and the last failure is kept, so a wrong
// municipality is reported before a wrong causal.
CheckResult CheckEstensione(DataModule& dm, const PartyCardRole& role, const PartyCardData& data) {
    const bool customer = role.isCustomer();
    Steps steps;
    // The customer text is complete, while the other roles' text is put together from a head, the
    // role word and an ending with one or two blanks before it.
    struct Step {
        PartyField field;
        const char* customerMessage;
        const char* supplierHead; // + role word + " non corretto" (or with two blanks)
        bool twoBlanks;
    };
    static const std::vector<Step> table = {
        {PartyField::ClassKind, "Tipo Cliente non corretto", "Tipo ", false},
        {PartyField::Causal, "Tipo Causale Cliente non corretto", "Tipo Causale ", true},
        {PartyField::PersonalType, "Tipo Personal Cliente non corretto", "Tipo Personal ", true},
        {PartyField::BalanceType, "Tipo Bilancio Cliente non corretto", "Tipo Bilancio ", false},
        {PartyField::BalanceSection, "Sezione Bilancio Cliente non corretto", "Sezione Bilancio ", false},
        {PartyField::Aggregation, "Aggregazione Cliente non corretto", "Aggregazione ", true},
        {PartyField::Activity, "Attivita Cliente non corretto", "Attivita ", false},
        {PartyField::Category, "CATEGORIA Cliente non corretto", "CATEGORIA ", true},
        {PartyField::NielsenArea, "Area Nielsen Cliente non corretto", "Area Nielsen ", true},
        {PartyField::ProfessionalType, "Professionista  Cliente non corretto", "Professionista  ", true},
        {PartyField::Inspector, "Ispettore  Cliente non corretto", "Ispettore ", true},
        {PartyField::SalesGroup, "GRUPPO di Vendita Cliente non corretto", "GRUPPO di Vendita ", true},
        {PartyField::SalesChannel, "Canale di Vendita Cliente non corretto", "Canale di Vendita ", true},
        {PartyField::Network, "RETE Cliente non corretto", "RETE ", true},
        {PartyField::Municipality, "COMUNE Cliente non corretto", "COMUNE ", true},
    };
    for (const Step& s : table) {
        // For an agent the causal step gives "Tipo Causale " + "Agente" + "  non corretto". A
        // supplier's role word brings its own leading blank, so two blanks follow the head there.
        const QString message =
            customer ? QString::fromLatin1(s.customerMessage)
                     : QString::fromLatin1(s.supplierHead) + role.roleWord +
                           (s.twoBlanks ? QStringLiteral("  non corretto") : QStringLiteral(" non corretto"));
        try {
            steps.decode(dm, role, data, s.field, message);
        } catch (const db::DbError& e) {
            return steps.failedRead(e, s.field);
        }
    }
    // The zone is described, never checked.
    try {
        steps.result.descriptions[PartyField::Zone] =
            decodeOrThrow(dm, role, data, PartyField::Zone).description;
    } catch (const db::DbError& e) {
        return steps.failedRead(e, PartyField::Zone);
    }
    // Needs no read and cannot fail, so it is set directly, outside the error handling.
    steps.result.descriptions[PartyField::AccountCategory] = AccountCategoryText(role, data.nationality());
    return steps.result;
}

// Checks the mail contacts and also tidies them: the address of each unticked document kind is
// overwritten, which is why the data is not const. Unlike the other checks it stops at the first
// failure.
CheckResult CheckContatti(PartyCardData& data) {
    records::TFCLIMAILRecord& m = data.mail;
    Steps steps;
    // Sending switched on without any document kind is refused. With sending switched off the test
    // passes, but the kinds that are ticked still need a proper address below.
    if (m.ABILITATO == 1 && m.FATABIL != 1 && m.DDTABIL != 1 && m.ORDABIL != 1 && m.PRVABIL != 1) {
        steps.fail(QStringLiteral("Nessun documento abilitato !"), PartyField::InvoicesByMail);
        return steps.result;
    }
    // The pointer leads into the card's own mail row, so assigning through it changes the card.
    struct Kind {
        int ticked;
        QString* address;
        PartyField field;
    };
    const Kind kinds[] = {{m.FATABIL, &m.MAILFAT, PartyField::InvoicesMail},
                          {m.DDTABIL, &m.MAILDDT, PartyField::DeliveryNotesMail},
                          {m.ORDABIL, &m.MAILORD, PartyField::OrdersMail},
                          {m.PRVABIL, &m.MAILPRV, PartyField::QuotesMail}};
    for (const Kind& k : kinds) {
        // Any value but 1 counts as unticked and puts the fixed word in place of the address, even
        // if one was typed.
        if (k.ticked == 1) {
            const QString a = k.address->trimmed();
            // The sign must have something on both sides: "a@b" passes, "@b" and "a@" fail, and an
            // empty address fails for lacking it.
            if (!a.contains(QLatin1Char('@')) || a.startsWith(QLatin1Char('@')) ||
                a.endsWith(QLatin1Char('@'))) {
                steps.fail(QStringLiteral("Indirizzo e-mail errato o mancante !"), k.field);
                // Leaving here means the kinds after this one have not been looked at, while
                // unticked ones before it already hold the fixed word.
                return steps.result;
            }
        } else {
            *k.address = QStringLiteral("SCONOSCIUTA");
        }
    }
    return steps.result;
}

} // namespace quarvo
