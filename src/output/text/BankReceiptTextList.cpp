/*
 * Prints a list of bank receipts as text pages, one PrintRow call per receipt. SetPeriod comes
 * first, because it stores the dates for the heading and clears the subtotals; EndList closes the
 * print. PrintRow looks up the customer, starts a page when the current one is full, then writes
 * the pending subtotals and two or three lines for the receipt. The list currency is taken from
 * the receipt that opens the first page and then governs all amounts, while linesUsed in the page
 * state must be raised by hand after the writes because it decides the next page break.
 */
#include "output/text/BankReceiptTextList.h"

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

// Right-aligns in n characters. A longer text keeps its first n characters, so "123" in 10 gets
// seven spaces in front.
QString rightIn(const QString& text, int n) {
    return PadLeftChar(text.trimmed().left(n), n, QLatin1Char(' '));
}

// The heading box: seven columns, two title lines each.
QStringList headingBox() {
    // The widths add up to 132; with the eight vertical borders each box line is 140 characters
    // long.
    const struct {
        int width;
        const char* first;
        const char* second;
    } columns[] = {{10, "Data", "Scadenza"},
                   {75, "", "Nome+ indirizzo+ banca di appoggio"},
                   {11, "Importo", "Ricevuta"},
                   {10, "Numero", "Documento"},
                   {10, "Data", "Documento"},
                   {11, "Totale", "Documento"},
                   {5, "Spese", ""}};
    QString top(u'┌'), first(u'│'), second(u'│'), bottom(u'└');
    bool firstColumn = true;
    // The two title lines close every column with a bar and so get their right border here. The
    // top and bottom lines need a joint only between columns, hence the firstColumn test, and
    // receive their corners after the loop.
    for (const auto& c : columns) {
        if (!firstColumn) {
            top += u'┬';
            bottom += u'┴';
        }
        firstColumn = false;
        top += QString(c.width, u'─');
        bottom += QString(c.width, u'─');
        first += FitWidthLeft(QString::fromLatin1(c.first), c.width) + u'│';
        second += FitWidthLeft(QString::fromLatin1(c.second), c.width) + u'│';
    }
    return {top + u'┐', first, second, bottom + u'┘'};
}

} // namespace

void BankReceiptTextList::SetPeriod(const QString& from, const QString& to) {
    periodFrom_ = from;
    periodTo_ = to;
    SubtotalLire = Decimal();
    SubtotalEuro = Decimal();
}

bool BankReceiptTextList::startPage(const records::TFSCADRecord& row) {
    if (!TextPrintObject::NewPage(records::TFDETSRecord{})) return false;
    TextPage& page = pageState();
    // Runs once per list: later pages keep the currency and decimals of the first receipt, even
    // when the receipt that opens them has another VALUTA.
    if (page.firstHeading) {
        TextMoney& money = moneyState();
        money.currency = row.VALUTA.trimmed();
        money.amountDecimals = CurrencyService(dm_).GetDecimals(money.currency, QStringLiteral("T"));
        page.firstHeading = false;
    }
    MyWriteLn(FirmData().HeadingTwoLines + QStringLiteral("    ") + periodFrom_ + QStringLiteral(" - ") +
              periodTo_ + QStringLiteral(" RICEVUTE BANCARIE-") + FitWidthLeft(row.C_SOTTOCONTO, 10) +
              QStringLiteral(" Pag.") + IntToSpacePad(page.number, 3));
    for (const QString& line : headingBox())
        MyWriteLn(line);
    MyWriteLn(QString());
    // Six writes: the heading, four box lines and the blank line. A change to the heading must
    // change this number too, or the page break moves.
    page.linesUsed += 6;
    return true;
}

bool BankReceiptTextList::PrintRow(const records::TFSCADRecord& row) {
    // The lookup precedes all output, so an unknown customer leaves the page and its line count
    // untouched.
    const auto customer = customers::GetCliente(dm_, row.C_CLIENTE);
    if (!customer) {
        Messages::error(QStringLiteral("Errore: Cliente ") + row.C_CLIENTE +
                        QStringLiteral(" SCONOSCIUTO !!"));
        return false;
    }
    const QString stamp =
        customer->BOLLI_SPESE.trimmed() == QLatin1String("S") ? QStringLiteral("*") : QString();
    const TextPage& page = pageState();
    // With a length of 66 and no bottom margin, a new page starts once 64 lines are used, as
    // FooterLines is 2. BreakPage forces this branch by setting linesUsed to the full length. The
    // test precedes the subtotals, so they move to the new page with the receipt.
    if (page.first || page.linesUsed >= page.length - TextPrint().BottomMargin - FooterLines()) {
        if (!startPage(row)) return false;
    }
    // Neither subtotal is cleared after printing; the caller has to set or zero both before the
    // next call, or they print again.
    if (!SubtotalLire.isZero()) {
        MyWriteLn(Spaces(85) + QStringLiteral("LT ") + FormatNumberIt(SubtotalLire, 11, 0));
        ++pageState().linesUsed;
    }
    if (!SubtotalEuro.isZero()) {
        MyWriteLn(Spaces(88) + QStringLiteral("EU ") + FormatNumberIt(SubtotalEuro, 11, 2));
        ++pageState().linesUsed;
    }
    MyWriteLn(QStringLiteral(" ") + DateText(row.D_SCADENZA.date()) + QLatin1Char(' ') +
              FitWidthLeft(customer->RAGIONESOCIALE, 40) + QStringLiteral("     P.Iva: ") +
              FitWidthLeft(customer->PARTITA_IVA, 40));
    const QString address =
        QStringLiteral(" ") + Spaces(10) + QLatin1Char(' ') + FitWidthLeft(customer->INDIRIZZO, 30) +
        QLatin1Char(' ') + FitWidthLeft(customer->CAP, 5) + QLatin1Char(' ') +
        FitWidthLeft(customer->CITTA, 30) + QLatin1Char(' ') + FitWidthLeft(customer->PROVINCIA, 2);
    const bool hasBank = !customer->BANCA_APPOGGIO.trimmed().isEmpty();
    QString line;
    // Both branches build 85 characters before the amount: with a bank the address gets its own
    // line and the amount follows the agency, otherwise it follows the address.
    if (hasBank) {
        MyWriteLn(address + Spaces(6));
        QString bank;
        // An unknown bank code prints a blank name, and the agency still appears.
        if (!codetables::GetDescrBanca(dm_, customer->BANCA_APPOGGIO, bank)) bank.clear();
        line = QStringLiteral(" ") + Spaces(10) + QLatin1Char(' ') + FitWidthLeft(bank, 40) +
               QStringLiteral(" Agenzia: ") + FitWidthLeft(customer->BANCA_AGENZIA, 20) + Spaces(3);
    } else {
        line = address + Spaces(3);
    }

    const QString listCurrency = money().currency.trimmed();
    QString code = listCurrency;
    Decimal importo = row.IMPORTO_ATTIVO;
    Decimal totale = row.T_DOCUMENTO;
    int dec = money().amountDecimals;
    // The choice follows the list currency, not the VALUTA of the row. Lire are turned into euro
    // at 1936.27, so 1,936,270 lire print as 1,000 euro; amounts in another currency stay
    // unconverted and lose their code.
    if (!ShowInListCurrency) {
        if (listCurrency == CurrencyService::LiraCode) {
            CurrencyService currency(dm_);
            const Decimal rate = Decimal::fromString(QStringLiteral("1936.27"));
            code = CurrencyService::EuroCode;
            importo = currency.ToEuro(CurrencyService::LiraCode, QStringLiteral("T"), rate, importo);
            totale = currency.ToEuro(CurrencyService::LiraCode, QStringLiteral("T"), rate, totale);
            dec = currency.GetDecimals(CurrencyService::EuroCode, QStringLiteral("T"));
        } else {
            code.clear();
        }
    }
    line += code + QLatin1Char(' ') + FormatNumberIt(importo, 11, dec) + QLatin1Char(' ') +
            rightIn(row.N_DOCUMENTO, 10) + QLatin1Char(' ') + DateText(row.DATA_DOCUMENTO.date()) +
            QLatin1Char(' ') + FormatNumberIt(totale, 11, dec) + QStringLiteral("   ") + stamp;
    MyWriteLn(line);
    pageState().linesUsed += hasBank ? 3 : 2;
    return true;
}

bool BankReceiptTextList::EndList() {
    return EndPrint(records::TFDETSRecord{});
}

} // namespace quarvo::text
