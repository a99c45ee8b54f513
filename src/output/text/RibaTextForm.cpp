/*
 * Prints one bank receipt as a block of text lines placed by column, using the shared text output.
 * The customer is looked up first, because the receipt takes its number from the counter only when
 * that customer exists. Amounts, dates and bank texts are then prepared and the lines go out from
 * top to bottom, since the head cannot return to an earlier one. A missing document, bank or tax
 * number is replaced by blanks or an empty line, so what follows keeps its place on the paper.
 */
#include "output/text/RibaTextForm.h"

#include "app/data/CurrencyService.h"
#include "app/shell/FirmData.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "app/util/TextOutput.h"
#include "articles/CodeTables.h"
#include "partners/PartnerLookups.h"

namespace quarvo::text {

namespace {

// Cuts before it pads: a text longer than n keeps its first n characters, and a shorter one moves
// right. With n = 10, "123" becomes seven blanks and "123".
QString rightIn(const QString& text, int n) {
    return PadLeftChar(text.trimmed().left(n), n, QLatin1Char(' '));
}

} // namespace

bool PrintRibaForm(DataModule& dm, const RibaReceipt& r, int& counter, const QDate& today) {
    const auto customer = customers::GetCliente(dm, r.customer);
    if (!customer) {
        Messages::error(QStringLiteral("Errore: Cliente ") + r.customer + QStringLiteral(" SCONOSCIUTO !!"));
        return true;
    }
    // Counted only once the customer is found, so an unknown customer leaves no gap in the
    // numbers.
    ++counter;
    const QString number =
        DateToDdMmYyyy(today) + QLatin1Char('/') + FitWidthLeft(QString::number(counter), 5);
    CurrencyService currency(dm);
    const int dec = currency.GetDecimals(ValutaDitta(), QStringLiteral("T"));
    const auto money = [dec](const Decimal& v, int width) { return FormatNumberIt(v, width, dec); };
    const QString todayText = DateText(today);
    const QString due = DateText(r.dueDate);
    // The array has room for two documents whatever the count, so both references below are valid;
    // their contents are printed only under these two flags.
    const bool one = r.documentCount >= 1;
    const bool two = r.documentCount >= 2;
    const RibaDocument& d1 = r.documents[0];
    const RibaDocument& d2 = r.documents[1];
    const auto documentColumns = [&](const RibaDocument& d) {
        return rightIn(d.number, 10) + Spaces(8) + DateText(d.date) + Spaces(12) + money(d.amount, 11);
    };
    const TFDITTRecord& firm = DittaRec();
    QString bank;
    const bool hasBank = !customer->BANCA_APPOGGIO.trimmed().isEmpty();
    // A bank code without a description prints as a blank name, while the rest of the bank block
    // stays in place.
    if (hasBank && !codetables::GetDescrBanca(dm, customer->BANCA_APPOGGIO, bank)) bank.clear();
    // The agency is printed only together with a bank.
    const bool hasAgency = hasBank && !customer->BANCA_AGENZIA.trimmed().isEmpty();

    MyWrite(QByteArray(1, '\x0F'));
    MyWriteLn(Spaces(15) + FitWidthLeft(number, 15) + Spaces(43) + FitWidthLeft(number, 15) + Spaces(8) +
              todayText + Spaces(22) + due + Spaces(17) + money(r.amount, 15));
    MyWriteLn(QString());
    MyWriteLn(QString());
    MyWriteLn(Spaces(6) + todayText + Spaces(8) + due + Spaces(8) + QLatin1Char(' ') +
              firm.RagioneSociale.trimmed());
    MyWriteLn(Spaces(99) + FitWidthLeft(currency.AmountInWordsEuro(r.amount), 82));
    MyWriteLn(Spaces(10) + money(r.amount, 15));
    MyWriteLn(Spaces(42) + QLatin1Char(' ') + firm.Indirizzo.trimmed());
    MyWriteLn(Spaces(42) + QLatin1Char(' ') + firm.Cap.trimmed() + QLatin1Char(' ') +
              firm.Localita.trimmed() + QLatin1Char(' ') + firm.Provincia.trimmed());
    MyWriteLn(Spaces(125));
    MyWriteLn(Spaces(122) + (one ? documentColumns(d1) : QString()));
    // 6 + 10 + 106 = 122 characters come before the second document, which puts it right under the
    // first one on the line above.
    MyWriteLn(Spaces(6) + (one ? rightIn(d1.number, 10) : Spaces(10)) + Spaces(106) +
              (two ? documentColumns(d2) : QString()));
    MyWriteLn(two ? Spaces(6) + rightIn(d2.number, 10) : QString());
    // The left part takes 10 + 10 + 23 = 43 characters with a ten-character date, and 43 + 40 + 12
    // = 95 is where the customer's block begins; the address, town and tax lines below start at 95
    // too.
    MyWriteLn(Spaces(10) + (one ? DateText(d1.date) : Spaces(10)) + Spaces(23) +
              (hasBank ? FitWidthLeft(bank, 40) : Spaces(40)) + Spaces(12) +
              FitWidthLeft(customer->RAGIONESOCIALE, 40));
    MyWriteLn(two ? Spaces(10) + DateText(d2.date) : QString());
    // "Agenzia: " and its 20 characters make 29, the same as the blanks used without an agency.
    MyWriteLn(
        Spaces(10) + (one ? money(d1.amount, 15) : Spaces(15)) + Spaces(18) +
        (hasAgency ? QStringLiteral("Agenzia: ") + FitWidthLeft(customer->BANCA_AGENZIA, 20) : Spaces(29)) +
        Spaces(23) + FitWidthLeft(customer->INDIRIZZO, 30));
    MyWriteLn(Spaces(10) + (two ? money(d2.amount, 15) : Spaces(15)) + Spaces(70) +
              FitWidthLeft(customer->CAP, 5) + QLatin1Char(' ') + FitWidthLeft(customer->CITTA, 30) +
              QLatin1Char(' ') + FitWidthLeft(customer->PROVINCIA, 2));
    // The VAT number goes before the tax code; with neither, a line is still written so that the
    // lines below do not move up.
    if (!customer->PARTITA_IVA.trimmed().isEmpty())
        MyWriteLn(Spaces(95) + QStringLiteral("P.Iva: ") + FitWidthLeft(customer->PARTITA_IVA, 11));
    else if (!customer->CODICE_FISCALE.trimmed().isEmpty())
        MyWriteLn(Spaces(95) + QStringLiteral("C.Fiscale: ") + FitWidthLeft(customer->CODICE_FISCALE, 16));
    else
        MyWriteLn(QStringLiteral(" "));
    MyWriteLn(QStringLiteral(" "));
    MyWriteLn(QStringLiteral(" "));
    MyWriteLn(QStringLiteral("    ") + FitWidthLeft(customer->RAGIONESOCIALE, 32));
    MyWrite(QByteArray("\x12\x0C"));
    return true;
}

} // namespace quarvo::text
