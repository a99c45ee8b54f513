/*
 * Runs the page cycle of a text print and leaves the printing of rows to descendants. Init resets
 * the counters and the shared error state, reads the currency's decimals and opens the output if
 * asked. PrintDetail then starts pages through NewPage as they are needed, and EndPrint writes the
 * last footer and the stop codes. The cycle relies on linesUsed, which descendants must advance
 * for the lines they write, as this class counts only the top margin.
 */
#include "output/text/TextPrintObject.h"

#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"
#include "app/util/TextOutput.h"

namespace quarvo::text {

bool TextPrintObject::Init(const QByteArray& strStart, const QByteArray& strStop, const QString&,
                           bool openPort, bool askPrinter) {
    page_.length = DefaultPageLength;
    page_.first = true;
    port_.askPrinter = askPrinter;
    port_.openedHere = openPort;
    port_.startCodes = strStart;
    port_.stopCodes = strStop;
    TextPrint().TextPrintError = false;
    TextPrint().TextPrintErrorText.clear();
    page_.linesUsed = 0;
    page_.number = 0;
    page_.askForSheet = false;
    page_.open = false;
    page_.firstHeading = true;

    money_.currency = ValutaDitta();
    CurrencyService currency(dm_);
    money_.priceDecimals = currency.GetDecimals(money_.currency, QStringLiteral("U"));
    money_.amountDecimals = currency.GetDecimals(money_.currency, QStringLiteral("T"));

    // Without openPort the caller has to have opened the output already, and EndPrint will not
    // close it.
    if (!port_.openedHere) return true;
    const bool opened = port_.askPrinter ? OpenPrinterPort(true) : OpenLpt1();
    if (!opened) {
        // The open leaves why it failed (a missing queue, a folder that does not exist); a
        // cancelled choice leaves nothing.
        TextPrint().TextPrintError = true;
        TextPrint().TextPrintErrorText =
            WithReason(QStringLiteral("Errore apertura stampante"), TextPrint().TextPrintErrorText);
    }
    port_.isOpen = opened;
    return opened;
}

bool TextPrintObject::NewPage(const records::TFDETSRecord& row) {
    if (page_.first) {
        SendStrStart();
        page_.first = false;
        // Sent after the start codes, so the length given here is the last one the printer
        // receives.
        SetPageLength(page_.length);
    } else {
        // The footer belongs to the page being left, so it has to precede the form feed; if it
        // fails, the paper does not move.
        if (!PrintFooter(row, false)) return false;
        FormFeed();
    }
    if (page_.askForSheet && Messages::ask(QStringLiteral("Inserire foglio .."), true,
                                           Messages::Answer::Ok) != Messages::Answer::Ok)
        return false;
    for (int i = 0; i < TextPrint().TopMargin; ++i)
        MyWriteLn(QString());
    page_.open = true;
    page_.linesUsed = TextPrint().TopMargin;
    ++page_.number;
    return true;
}

// Writes no detail itself. With 72 lines, a bottom margin of 6 and no footer lines, a detail still
// fits at linesUsed 65, and at 66 a new page begins.
bool TextPrintObject::PrintDetail(const records::TFDETSRecord& row) {
    if (page_.first && !NewPage(row)) return false;
    if (page_.linesUsed >= page_.length - TextPrint().BottomMargin - FooterLines()) return NewPage(row);
    return true;
}

bool TextPrintObject::PrintFooter(const records::TFDETSRecord&, bool) {
    return true;
}

// The next page sends the start codes and page length again; the length, the currency and the port
// settings are kept.
void TextPrintObject::ResetPages() {
    page_.first = true;
    page_.linesUsed = 0;
    page_.number = 0;
    page_.open = false;
}

void TextPrintObject::SendStrStart() {
    MyWrite(port_.startCodes);
}

bool TextPrintObject::EndPrint(const records::TFDETSRecord& row) {
    bool result = true;
    // With no page begun the start codes were never sent, so footer and stop codes are left out;
    // the port is closed in either case.
    if (page_.open) {
        result = PrintFooter(row, true);
        MyWrite(port_.stopCodes);
    }
    ClosePort();
    return result;
}

void TextPrintObject::FormFeed() {
    MyWrite(QByteArray(1, '\f'));
}

void TextPrintObject::SetPageLength(int n) {
    // Two literals because "C" is a hexadecimal digit: written together, it would be read as part
    // of the \x escape.
    QByteArray command("\x1B"
                       "C");
    // The length travels as one byte, so only the low eight bits of n are sent.
    command.append(static_cast<char>(n & 0xFF));
    MyWrite(command);
}

void TextPrintObject::ClosePort() {
    if (!port_.openedHere || !port_.isOpen) return;
    // A failed close leaves its own reason ("Errore chiusura stampante" and why).
    if (ClosePrinterPort()) port_.isOpen = false;
}

} // namespace quarvo::text
