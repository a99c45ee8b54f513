/*
 * Loads the e-invoice settings from the database into one object shared by the whole run, and
 * hands them out. LoadEInvoiceSettings fills that object through two independent loads, mail then
 * general, and turns each error text into a message instead of stopping. Both loads read
 * FATT_FECONF, the mail keys under NUMTAB 2 and the general ones under NUMTAB 1, the latter after
 * the generic-table numbers from FTTBKI. IsNewVersion and IsArt73 answer from the same object, so
 * before the load they give the struct's defaults.
 */
#include "einvoice/EInvoiceConfig.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/util/Literal.h"

#include <functional>
#include <utility>
#include <vector>

namespace quarvo {

namespace {

const QString CRLF = S("\r\n");

// The mail keys in key order, each with the field it fills.
std::vector<std::pair<QString, std::function<void(EInvoiceMailConfig&, const QString&)>>> mailKeys() {
    using M = EInvoiceMailConfig;
    // Each setter captures a pointer to member, so one loop can fill bool and text fields alike. A
    // flag is true for exactly "1"; an empty or other value gives false.
    const auto flag = [](bool M::*f) {
        return [f](M& m, const QString& v) { m.*f = v == QLatin1String("1"); };
    };
    const auto text = [](QString M::*f) { return [f](M& m, const QString& v) { m.*f = v; }; };
    return {{S("SMU"), flag(&M::SMU)}, {S("SSL"), flag(&M::SSL)}, {S("SHO"), text(&M::SHO)},
            {S("SPT"), text(&M::SPT)}, {S("SUS"), text(&M::SUS)}, {S("SPW"), text(&M::SPW)},
            {S("SDN"), text(&M::SDN)}, {S("SVE"), flag(&M::SVE)}, {S("PMU"), flag(&M::PMU)},
            {S("PSL"), flag(&M::PSL)}, {S("PHO"), text(&M::PHO)}, {S("PPT"), text(&M::PPT)},
            {S("PUS"), text(&M::PUS)}, {S("PPW"), text(&M::PPW)}, {S("PDN"), text(&M::PDN)},
            {S("PVE"), flag(&M::PVE)}, {S("FUS"), flag(&M::FUS)}, {S("FFO"), text(&M::FFO)}};
}

} // namespace

QString LoadGeneralConfig(DataModule& dm, EInvoiceConfig& c) {
    // The fields are reset first because the object outlives the call: a second load must not keep
    // values whose rows have gone. Both switches start as true, which also stays in force when
    // their rows are missing or the load returns early.
    c.provincesTable = c.nationsTable = c.docTypesTable = 0;
    c.gpag.clear();
    c.gpagNumber = -1;
    c.chkIso = -1;
    c.newVersion = true;
    c.art73 = true;
    try {
        for (const db::Row& r : dm.ReadRows(S("select TK_CODALF, TK_CODTAB from FTTBKI where TK_CODALF in "
                                              "('ISOPRV', 'ISONAZ', 'TPDOCUMENTO')"))) {
            const QString name = r.text(S("TK_CODALF")).trimmed().toUpper();
            const int number = static_cast<int>(r.integer(S("TK_CODTAB")));
            if (name == QLatin1String("ISOPRV")) c.provincesTable = number;
            if (name == QLatin1String("ISONAZ")) c.nationsTable = number;
            if (name == QLatin1String("TPDOCUMENTO")) c.docTypesTable = number;
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    QStringList missing;
    if (c.provincesTable == 0) missing << S(" TABELLA PROVINCE IN TTB NON TROVATA !");
    if (c.nationsTable == 0) missing << S("TABELLA NAZIONI IN TTB NON TROVATA !");
    if (c.docTypesTable == 0) missing << S("TABELLA TPDOCUMENTO IN TTB NON TROVATA !");
    // Without all three table numbers the load ends here: the NUMTAB 1 rows are not read and gpag
    // stays empty.
    if (!missing.isEmpty()) return missing.join(CRLF);

    bool newVerFound = false;
    bool art73Found = false;
    try {
        for (const db::Row& r : dm.ReadRows(S("select * from FATT_FECONF where NUMTAB = 1"))) {
            const QString code = r.text(S("CODICE")).trimmed().toUpper();
            const int number = static_cast<int>(r.integer(S("VAL_INT1")));
            if (code == QLatin1String("GPAG")) {
                c.gpag = r.text(S("VAL_CHAR1")).trimmed();
                c.gpagNumber = number;
            } else if (code == QLatin1String("CHKISO")) {
                c.chkIso = number;
            } else if (code == QLatin1String("DOART73")) {
                c.art73 = number == 1;
                art73Found = true;
            } else if (code == QLatin1String("NEWVER")) {
                c.newVersion = number == 1;
                newVerFound = true;
            }
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    QString error;
    if (c.gpag.isEmpty()) error = S("CODICE PAGAMENTI IN CONF NON TROVATA !");
    if (c.chkIso < 0) error += CRLF + S("CODICE CHECKISO IN CONF NON TROVATA !");
    // An assumed default is reported too: a missing NEWVER row gives a non-empty text although
    // newVersion is usable as true.
    if (!newVerFound) error += CRLF + S("CODICE NEWVER IN CONF NON TROVATO, ASSUNTO TRUE !");
    if (!art73Found) error += CRLF + S("CODICE DOART73 IN CONF NON TROVATO, ASSUNTO TRUE !");
    return error;
}

QString LoadMailConfig(DataModule& dm, EInvoiceConfig& c) {
    const auto keys = mailKeys();
    // Values are gathered in a local object and assigned only at the end, so a failed or short
    // read leaves the mail settings in `c` as they were.
    EInvoiceMailConfig mail;
    int count = 0;
    try {
        for (const db::Row& r : dm.ReadRows(S("select * from FATT_FECONF where NUMTAB = 2"))) {
            const QString code = r.text(S("CODICE")).trimmed();
            for (const auto& [key, set] : keys) {
                // Codes are trimmed but compared with their case, unlike the upper-cased codes of
                // LoadGeneralConfig; a key in lower case is not counted.
                if (key != code) continue;
                set(mail, r.text(S("VAL_CHAR1")).trimmed());
                ++count;
            }
        }
    } catch (const db::DbError& e) {
        return e.message();
    }
    if (count < 18)
        return S("Caricamento configurazione da FATT_FECONF fail. Trovati :") + QString::number(count) +
               S(" valori invece di 18 !");
    c.mail = mail;
    return {};
}

QStringList LoadEInvoiceSettings(DataModule& dm) {
    QStringList messages;
    EInvoiceConfig& c = EInvoiceSettings();
    if (const QString e = LoadMailConfig(dm, c); !e.isEmpty())
        messages << S("Errore in lettura configurazione01 :") + e;
    if (const QString e = LoadGeneralConfig(dm, c); !e.isEmpty())
        messages << S("Errore in lettura configurazione02 (ttbki) :") + e;
    return messages;
}

EInvoiceConfig& EInvoiceSettings() {
    // Built on the first call and returned by reference, so what the loads write is seen by later
    // callers.
    static EInvoiceConfig config;
    return config;
}

bool IsNewVersion() {
    return EInvoiceSettings().newVersion;
}

bool IsArt73() {
    return EInvoiceSettings().art73;
}

} // namespace quarvo
