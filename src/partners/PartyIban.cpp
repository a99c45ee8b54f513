/*
 * Turns an IBAN typed as one text into the separate bank columns of a party row, and joins those
 * columns back into one text. TakeTypedIban compacts the input, compares it with what PartyIban
 * builds from the row, has IbanError check it, and only then changes columns. A rejected entry is
 * kept in the card data as typed. The Columns pointers let the same code serve the party's own
 * bank and the NS_ one.
 */
#include "partners/PartyIban.h"

#include "app/util/Literal.h"
#include "partners/Banks.h"

namespace quarvo {

namespace {

// The countries whose IBAN has the Italian layout: CIN, ABI, CAB and a 12-character account.
bool italianLayout(const QString& iban) {
    // Works on the first two characters alone, so it can be asked of a whole IBAN or of the stored
    // four-character prefix.
    return iban.startsWith(QLatin1String("IT")) || iban.startsWith(QLatin1String("SM"));
}

// Accepts ASCII digits only. QChar::isDigit also takes digits of other scripts, which would give
// wrong values in the subtraction of remainder97.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
// Upper case only, so text must pass through CompactIban first; "it60" would be refused.
bool isLetter(QChar c) {
    return c >= u'A' && c <= u'Z';
}

// ISO 7064 MOD 97-10 of the IBAN with its first four characters moved to the end.
int remainder97(const QString& iban) {
    const QString moved = iban.mid(4) + iban.left(4);
    // The remainder is carried along because the full number, up to 34 characters with letters
    // counting as two digits, fits no integer type. A letter shifts by 100: from r = 5, "A" (10)
    // gives 510, and 510 modulo 97 is 25.
    int r = 0;
    for (const QChar c : moved) {
        const int v = isDigit(c) ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
        r = (v >= 10 ? r * 100 : r * 10) + v;
        r %= 97;
    }
    return r;
}

// Points into a party record and owns nothing, so it must not outlive that record.
struct Columns {
    QString* prefix;
    QString* cin;
    QString* abiCab;
    QString* account;
    QString* bban;
    QString* bank;
    QString* branchName;
    QString* branchCode;
    QString* swift;
};

// Both lists follow the member order of Columns. Every member is a QString pointer, so two swapped
// entries would compile and silently mix up the columns.
Columns columnsOf(records::TFANACRecord& p, bool firms) {
    if (firms)
        return {&p.NS_BANCA_IBAN,     &p.NS_BANCA_CIN,      &p.NS_BANCA_ABI_CAB, &p.NS_BANCA_N_CC,
                &p.NS_BANCA_COD_BBAN, &p.NS_BANCA_APPOGGIO, &p.NS_BANCA_AGENZIA, &p.NS_BANCA_AGENZIA_CODICE,
                &p.NS_BANCA_SWIFT};
    return {&p.BANCA_IBAN,     &p.BANCA_CIN,     &p.BANCA_ABI_CAB,        &p.BANCA_N_CC, &p.BANCA_COD_BBAN,
            &p.BANCA_APPOGGIO, &p.BANCA_AGENZIA, &p.BANCA_AGENZIA_CODICE, &p.BANCA_SWIFT};
}

} // namespace

QString CompactIban(const QString& typed) {
    QString out;
    for (const QChar c : typed)
        if (!c.isSpace()) out += c.toUpper();
    return out;
}

QString IbanFieldName(bool firms) {
    return firms ? S("IBAN (DATI NS. BANCA)") : S("IBAN (DATI VS. BANCA)");
}

QString IbanError(const QString& iban, const QString& field) {
    const QString wrong = field + S(" errato: ");
    // The character test comes first because remainder97 treats whatever is not a digit as a
    // letter from A to Z.
    for (const QChar c : iban)
        if (!isDigit(c) && !isLetter(c)) return wrong + S("ammesse solo lettere e cifre!");
    // The length is tested before the four positions are read; shorter text would be indexed past
    // its end.
    if (iban.size() < 4 || !isLetter(iban.at(0)) || !isLetter(iban.at(1)) || !isDigit(iban.at(2)) ||
        !isDigit(iban.at(3)))
        return wrong + S("inizia con la sigla della nazione e due cifre di controllo (es. IT60...)!");
    // Comes before the general range, so that an Italian IBAN of 26 characters is told about 27
    // and not about 15 to 34.
    if (italianLayout(iban) && iban.size() != 27)
        return wrong + S("un IBAN italiano ha 27 caratteri, ne sono stati scritti %1!").arg(iban.size());
    if (iban.size() < 15 || iban.size() > 34)
        return wrong + S("un IBAN ha da 15 a 34 caratteri, ne sono stati scritti %1!").arg(iban.size());
    if (italianLayout(iban)) {
        bool digits = true;
        // Positions 5 to 14 hold the ABI and CAB, and position 4 the CIN. The length of 27 is
        // already certain here, so the indexes are valid.
        for (int i = 5; i < 15; ++i)
            digits = digits && isDigit(iban.at(i));
        if (!isLetter(iban.at(4)) || !digits)
            return wrong + S("dopo nazione e cifre di controllo vengono il CIN (una lettera), ABI e CAB "
                             "(10 cifre) e il conto (12 caratteri)!");
    }
    if (remainder97(iban) != 1)
        return wrong + S("le cifre di controllo non corrispondono al resto del codice, verificarlo!");
    return QString();
}

QString PartyIban(const records::TFANACRecord& p, bool firms) {
    // The const_cast only allows columnsOf to be shared; this function reads through the pointers
    // and writes nothing.
    const Columns c = columnsOf(const_cast<records::TFANACRecord&>(p), firms);
    const QString prefix = c.prefix->trimmed();
    // Without a full country and check digits the rest is left out, and what there is of the
    // prefix is answered as it stands.
    if (prefix.size() < 4) return prefix;
    if (italianLayout(prefix)) return prefix + c.cin->trimmed() + c.abiCab->trimmed() + c.account->trimmed();
    return prefix + c.bban->trimmed();
}

QString TakeTypedIban(PartyCardData& data, bool firms, const QString& typed) {
    std::optional<QString>& pending = firms ? data.firmBankIbanTyped : data.bankIbanTyped;
    const QString iban = CompactIban(typed);
    records::TFANACRecord& p = data.party;
    // Also true when both are empty. Dropping the pending text matters: it clears an earlier wrong
    // entry once the operator has typed the stored IBAN again.
    if (iban == PartyIban(p, firms)) {
        pending.reset();
        return QString();
    }
    const Columns c = columnsOf(p, firms);
    if (iban.isEmpty()) {
        pending.reset();
        for (QString* s : {c.prefix, c.cin, c.account, c.bban})
            s->clear();
        return QString();
    }
    const QString error = IbanError(iban, IbanFieldName(firms));
    if (!error.isEmpty()) {
        // Keeps the text exactly as typed, blanks and case included, while the columns still hold
        // the former IBAN.
        pending = typed;
        return error;
    }
    pending.reset();
    *c.prefix = iban.left(4);
    // Only one layout stays filled: a foreign IBAN keeps everything after the prefix in bban and
    // empties the CIN and account, and an Italian one does the reverse below.
    if (!italianLayout(iban)) {
        *c.bban = iban.mid(4);
        c.cin->clear();
        c.account->clear();
        return QString();
    }
    c.bban->clear();
    *c.cin = iban.mid(4, 1);
    *c.account = iban.mid(15);
    // For IT60X0542811101000000123456 the CIN is "X", these ten characters are "0542811101" and
    // the account is "000000123456".
    const QString abiCab = iban.mid(5, 10);
    if (c.abiCab->trimmed() != abiCab) {
        *c.abiCab = abiCab;
        // The branch named beside it must be the one of these codes.
        QString name, code, bic;
        // A branch can be looked up only when a bank is named. With no bank or no match, the
        // branch name and code of the former ABI-CAB are emptied.
        if (!c.bank->trimmed().isEmpty() && GetAgenziaDaAbiCab(c.bank->trimmed(), abiCab, name, code, bic)) {
            *c.branchName = name.trimmed();
            *c.branchCode = code.trimmed();
            *c.swift = bic.trimmed();
        } else {
            c.branchName->clear();
            c.branchCode->clear();
        }
    }
    return QString();
}

} // namespace quarvo
