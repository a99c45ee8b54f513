/*
 * Checks Italian tax and bank codes and makes short codes from names. Each check clears the
 * message first, then tests length and characters before any arithmetic, because the check-digit
 * code reads fixed positions and takes each character for a digit or a letter. Company fiscal
 * codes and VAT numbers share one check-digit function. The functions keep no state between calls.
 */
#include "app/util/TaxIdChecks.h"

#include "app/util/TextHelpers.h"

namespace quarvo {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isUpperLetter(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// The check digit of an eleven-digit number: a VAT number, or the fiscal code of a company or a
// body.
bool elevenDigitsCheckOut(const QString& text) {
    // Needs exactly eleven ASCII digits, which both callers make sure of first. For 12345678903
    // the digits at even indexes add 25 and the doubled ones 4+8+3+7+0 = 22; the sum 47 asks for
    // the check digit 3.
    int sum = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = text.at(i).digitValue();
        if (i % 2 == 0) {
            sum += d;
        } else {
            const int twice = d * 2;
            sum += twice >= 10 ? twice - 9 : twice;
        }
    }
    // The outer remainder turns 10 into 0 when the sum is a multiple of ten.
    return (10 - sum % 10) % 10 == text.at(10).digitValue();
}

} // namespace

bool CheckPartitaIva(const QString& text, QString& message) {
    message.clear();
    if (text.size() != 11) {
        message = QStringLiteral("Partita Iva errata: Numero di caratteri non corretto (=11 chr)!");
        return false;
    }
    if (!IsDigitsOnly(text)) {
        message = QStringLiteral("Partita Iva errata: Caratteri non ammessi (solo numeri)!");
        return false;
    }
    // Such a number is refused here even with a right check digit, while CheckCodiceFiscale takes
    // it as a body's code.
    if (text.at(0) == QLatin1Char('8') || text.at(0) == QLatin1Char('9')) {
        message = QStringLiteral("Partita Iva errata: E' un codice fiscale (carattere iniziale = 8 o 9)! ");
        return false;
    }
    bool ok = true;
    if (!elevenDigitsCheckOut(text)) {
        message = QStringLiteral("Partita Iva errata: carattere di controllo non coerente con la p.iva!");
        ok = false;
    }
    // Eleven zeros have a matching check digit (sum 0, digit 0), so the sum alone would let them
    // through. For other repeated digits this shorter message replaces the one set above.
    if (text == QString(11, text.at(0))) {
        message = QStringLiteral("Partita Iva errata!");
        ok = false;
    }
    return ok;
}

bool CheckCodiceFiscale(const QString& text, QString& message) {
    message.clear();
    // A company's or a body's code is eleven digits with the check digit of a VAT number.
    if (!text.isEmpty() && IsDigitsOnly(text)) {
        if (text.size() != 11) {
            message = QStringLiteral("Codice fiscale errato: Numero di caratteri non corretto (=11 chr)!");
            return false;
        }
        if (!elevenDigitsCheckOut(text) || text == QString(11, text.at(0))) {
            message = QStringLiteral(
                "Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!");
            return false;
        }
        return true;
    }
    if (text.size() != 16) {
        message = QStringLiteral("Codice fiscale errato: Numero di caratteri non corretto (=16 chr)!");
        return false;
    }
    // Sets the message and answers false, so that a test can return its result directly.
    auto wrong = [&](const QString& what) {
        message =
            QStringLiteral("Codice fiscale errato: carattere ") + what + QStringLiteral(" non corretto!");
        return false;
    };
    // Checked before upper-casing: some non-ASCII letters (the long s) upper-case to A-Z.
    for (QChar c : text)
        if (c.unicode() >= 128) return wrong(QString(c));
    // Lower-case codes are accepted; the caller's text is not changed.
    const QString cf = text.toUpper();
    for (QChar c : cf)
        if (!isDigit(c) && !isUpperLetter(c)) return wrong(QString(c));

    // The twelve letters stand for January to December, A to T; the other letters are no month.
    static const QString months = QStringLiteral("ABCDEHLMPRST");
    // Positions count from 1, as the messages and the rules of the code do. Position 7 tests 7 and
    // 8 together, as the two digits of the year. Positions 10, 11 and 13 to 15 may hold a letter
    // or a digit.
    for (int pos = 1; pos <= 16; ++pos) {
        const QChar c = cf.at(pos - 1);
        if ((pos <= 6 || pos == 9 || pos == 12 || pos == 16) && !isUpperLetter(c)) return wrong(QString(c));
        if (pos == 9 && !months.contains(c)) return wrong(QString(c));
        if (pos == 7 && !(isDigit(cf.at(6)) && isDigit(cf.at(7)))) {
            message = QStringLiteral("Codice fiscale errato: carattere ") + cf.mid(6, 2) +
                      QStringLiteral(" non numerico!");
            return false;
        }
    }

    // Odd positions: values of A..Z (a digit counts as the letter in its place of A..J).
    static const int odd[26] = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int sum = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = cf.at(i);
        // The digit 3 and the letter D both give 3: worth odd[3] = 7 in an odd position, and 3 in
        // an even one.
        const int idx = isDigit(c) ? c.digitValue() : c.unicode() - 'A';
        sum += (i % 2 == 0) ? odd[idx] : idx; // i even = odd position
    }
    // The remainder picks the letter: a sum of 122 leaves 18, which is S.
    if (QChar(QLatin1Char(static_cast<char>('A' + sum % 26))) != cf.at(15)) {
        message =
            QStringLiteral("Codice fiscale errato: Carattere di controllo non coerente con il C.Fiscale!");
        return false;
    }
    return true;
}

bool CheckAbiCab(const QString& text, QString& message) {
    message.clear();
    if (text.isEmpty()) return true;
    // Characters are tested before the length, so a short text with a letter in it is told about
    // the letter.
    if (!IsDigitsOnly(text)) {
        message = QStringLiteral("Banca AbiCab errato : ammessi solo nalori Numerici!");
        return false;
    }
    if (text.size() != 10) {
        message = QStringLiteral("Banca AbiCab errato : lunghezza campo = 10 !");
        return false;
    }
    return true;
}

bool CheckNumContoCorrente(const QString& text, QString& message) {
    message.clear();
    if (text.isEmpty()) return true;
    if (text.size() > 12) {
        message = QStringLiteral("Banca Num.Contro Corrente errato : lunghezza max 12! ");
        return false;
    }
    QChar bad;
    // The call fills `bad` with the first character that is not a digit, for the message.
    if (!AllDigitsOrBadChar(text, bad)) {
        message =
            QStringLiteral("Banca Num.Contro Corrente errato : ") + bad + QStringLiteral(" non ammesso!");
        return false;
    }
    return true;
}

QString ShortCodeFromName(const QString& name) {
    QString kept;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        // Blanks, most ASCII punctuation and three signs beyond ASCII are left out. Letters keep
        // their case.
        const bool drop = u == ' ' || (u >= 0x22 && u <= 0x2F) || (u >= 0x3A && u <= 0x40) ||
                          (u >= 0x5B && u <= 0x5F) || u == '|' || u == 0xA7 || u == 0xB0 || u == 0xE7;
        if (!drop) kept += c;
    }
    if (kept.size() >= 3) return kept.left(3);
    // Must come before the filling below, which reads the first kept character.
    if (kept.isEmpty()) return QStringLiteral("ZUB");
    // Short names are filled with their own first character: "A & B" keeps "AB" and becomes "ABA".
    return PadRightChar(kept, 3, kept.at(0));
}

} // namespace quarvo
