/*
 * Works out whether and how a confirmed document will be mailed. GetPartyDocMail finds the address
 * for the type's kind of document, MailChoiceOffered says whether the operator may choose, and
 * SendModeOf turns the choice into the mode to dispatch, testing the offer again. Only the address
 * lookup touches the database.
 */
#include "output/PrintConfirmation.h"

#include "app/data/DataModule.h"

namespace quarvo {

namespace {

bool is(const QString& value, const char* expected) {
    return value.trimmed() == QLatin1String(expected);
}

} // namespace

QString GetPartyDocMail(DataModule& dm, const records::TFTIPDOCRecord& type, const QString& party) {
    // Column names come from this fixed list only.
    const char* column = nullptr;
    const char* flag = nullptr;
    // The first match wins, so a type marked both FATTURA and BOLLE uses the invoice address; a
    // "NOT" type does so even without the FATTURA mark.
    if (is(type.FATTURA, "S") || is(type.TIPOSHORT, "NOT")) {
        column = "MAILFAT";
        flag = "FATABIL";
    } else if (is(type.BOLLE, "S")) {
        column = "MAILDDT";
        flag = "DDTABIL";
    } else if (is(type.ORDINE, "S")) {
        column = "MAILORD";
        flag = "ORDABIL";
    } else if (is(type.PREVENTIVO, "S")) {
        column = "MAILPRV";
        flag = "PRVABIL";
    } else {
        // Other kinds have no address column and end here without a query.
        return {};
    }
    const QString table = is(type.CF, "C") ? QStringLiteral("FCLIMAIL") : QStringLiteral("FFORMAIL");
    const QString col = QString::fromLatin1(column);
    const auto row = dm.ReadOne(QStringLiteral("select ") + col + QStringLiteral(" from ") + table +
                                    QStringLiteral(" where C_CLIFOR = ? and ABILITATO = 1 and ") +
                                    QString::fromLatin1(flag) + QStringLiteral(" = 1"),
                                {party.trimmed()});
    if (!row || row->isNull(col)) return {};
    const QString address = row->text(col).trimmed();
    return address == QLatin1String("SCONOSCIUTA") ? QString() : address;
}

bool MailChoiceOffered(const records::TFTIPDOCRecord& type, bool mailAllowed, const QString& email) {
    return is(type.TIPOSTAMPA, "M") && mailAllowed && !email.trimmed().isEmpty();
}

SendMode SendModeOf(const records::TFTIPDOCRecord& type, bool mailAllowed, const QString& email,
                    MailChoice choice) {
    // Tested again with the final address: if it has been blanked meanwhile, even a choice of Send
    // gives None.
    if (!MailChoiceOffered(type, mailAllowed, email)) return SendMode::None;
    switch (choice) {
    case MailChoice::Send:
        return SendMode::Send;
    case MailChoice::Queue:
        return SendMode::Queue;
    case MailChoice::DontSend:
        break;
    }
    return SendMode::None;
}

} // namespace quarvo
