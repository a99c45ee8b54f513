/*
 * Maps the field numbers of an invoice layout to their text. The numbering differs from the
 * delivery note's, so the same number can mean another field there; only 126 is handed to the base
 * class. Amounts come from the document totals, the head or the current line, and those that go
 * through amount() print blank when zero.
 */
#include "output/text/InvoiceTextPrint.h"

#include "app/util/TextHelpers.h"

namespace quarvo::text {

QString InvoiceTextPrint::fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known) {
    known = true;
    const int d = money().amountDecimals;
    switch (id) {
    case 1:
    case 2:
    case 4:
    case 5:
        return partyPart(id, width);
    // These numbers are accepted and print blank. Removing one from the list would send it to the
    // unknown-field message below.
    case 3:
    case 6:
    case 12:
    case 14:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 88:
    case 89:
    case 106:
        return QString();
    case 7:
        return party().C_CLIFOR;
    case 8:
        return head().C_AGENTE;
    case 9:
        return FitWidthRight(head().N_DOCUMENTO, width);
    case 10:
        return FitWidthRight(DateText(head().D_DOCUMENTO), width);
    case 11:
        return partyTaxId();
    case 13:
        return documentTitle().trimmed();
    case 15:
        return paymentText();
    case 16:
        return bankText();
    case 22:
        return row.CODART.trimmed();
    case 23:
        return lineDescription(row, width);
    case 24:
        return row.UNMISURA.trimmed();
    case 25:
        return amount(row.QTA, width, 2);
    case 26:
        return amount(row.LIST_NETTO, width, money().priceDecimals);
    case 27:
        return lineDiscounts(row, width);
    case 28:
        // Line amounts use the decimals of unit prices, whereas the totals further down use those
        // of amounts (d).
        return amount(row.IMPORTO, width, money().priceDecimals);
    case 29:
        return amount(row.IVA, width, 0);
    case 30:
        return amount(totals().goods, width, d);
    case 31:
        return amount(head().SCONTO, width, 1);
    case 32:
        return amount(totals().netGoods, width, d);
    case 54:
        return amount(head().SPESE_IVA, width, d);
    case 55:
        return amount(head().SPESE_NOIVA, width, d);
    case 56:
        return amount(head().BOLLI, width, d);
    case 57:
        return amount(totals().document, width, d);
    case 58:
        return FitWidthRight(head().DSPESE_NOIVA, width);
    case 59:
        return FitWidthRight(head().DBOLLI, width);
    case 60:
        // The discount in money: goods of 1000 with a net of 900 print 100, and without a discount
        // the field is blank.
        return amount(totals().goods - totals().netGoods, width, d);
    case 61:
        return amount(totals().vat, width, d);
    case 100:
    case 101:
    case 120:
        return euroText();
    case 121:
        return destinationOrParty(1, width);
    case 122:
        return destinationOrParty(2, width);
    case 123:
        return QString();
    case 124:
        return destinationOrParty(4, width);
    case 125:
        return destinationOrParty(5, width);
    case 126:
        return LayoutTextPrint::fieldValue(row, 126, width, known);
    default:
        break;
    }
    // Three runs of seven numbers address the VAT slots 1 to 7: taxable amount, rate and tax. Slot
    // 3 is therefore 35, 42 and 49. The runs match the seven rates given to the constructor, so a
    // change there needs new ranges here.
    if (id >= 33 && id <= 39) return slotAmount(totals().rateTaxable, id - 32, width, d);
    if (id >= 40 && id <= 46) return slotAmount(totals().rateValue, id - 39, width, 0);
    if (id >= 47 && id <= 53) return slotAmount(totals().rateVat, id - 46, width, d);
    // The message is shown but the print goes on, because dammi_campo answers true and fills the
    // field with blanks.
    known = false;
    unknownField(QStringLiteral("Fattura"), id);
    return QString();
}

} // namespace quarvo::text
