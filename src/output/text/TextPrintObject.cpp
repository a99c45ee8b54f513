#include "output/text/TextPrintObject.h"

#include "app/data/CurrencyService.h"
#include "app/util/Messages.h"
#include "output/text/TextOutput.h"

namespace quarvo::text {

bool TextPrintObject::Init(const QByteArray& strStart, const QByteArray& strStop, const QString&,
                           bool openPort, bool askPrinter) {
    PageLength = DefaultPageLength;
    FirstPage = true;
    AskPrinter = askPrinter;
    OpenPort = openPort;
    StrStart = strStart;
    StrStop = strStop;
    TextPrint().TextPrintError = false;
    TextPrint().TextPrintErrorText.clear();
    LinesOnPage = 0;
    PageNumber = 0;
    AskSheet = false;
    PageOpen = false;
    FirstHeading = true;

    Currency = ValutaDitta();
    CurrencyService currency(dm_);
    PriceDecimals = currency.GetDecimals(Currency, QStringLiteral("U"));
    AmountDecimals = currency.GetDecimals(Currency, QStringLiteral("T"));

    if (!OpenPort) return true;
    const bool opened = AskPrinter ? OpenPrinterPort(true) : OpenLpt1();
    if (!opened) {
        TextPrint().TextPrintError = true;
        TextPrint().TextPrintErrorText = QStringLiteral("Errore apertura stampante");
    }
    PortOpened = opened;
    return opened;
}

bool TextPrintObject::NewPage(const records::TFDETSRecord& row) {
    if (FirstPage) {
        SendStrStart();
        FirstPage = false;
        SetPageLength(PageLength);
    } else {
        if (!PrintFooter(row, false)) return false;
        FormFeed();
    }
    if (AskSheet && Messages::ask(QStringLiteral("Inserire foglio .."), true, Messages::Answer::Ok) !=
                        Messages::Answer::Ok)
        return false;
    for (int i = 0; i < TextPrint().TopMargin; ++i)
        MyWriteLn(QString());
    PageOpen = true;
    LinesOnPage = TextPrint().TopMargin;
    ++PageNumber;
    return true;
}

bool TextPrintObject::PrintDetail(const records::TFDETSRecord& row) {
    if (FirstPage && !NewPage(row)) return false;
    if (LinesOnPage >= PageLength - TextPrint().BottomMargin - FooterLines()) return NewPage(row);
    return true;
}

bool TextPrintObject::PrintFooter(const records::TFDETSRecord&, bool) {
    return true;
}

void TextPrintObject::ResetPages() {
    FirstPage = true;
    LinesOnPage = 0;
    PageNumber = 0;
    PageOpen = false;
}

void TextPrintObject::SendStrStart() {
    MyWrite(StrStart);
}

bool TextPrintObject::EndPrint(const records::TFDETSRecord& row) {
    bool result = true;
    if (PageOpen) {
        result = PrintFooter(row, true);
        MyWrite(StrStop);
    }
    ClosePort();
    return result;
}

void TextPrintObject::FormFeed() {
    MyWrite(QByteArray(1, '\f'));
}

void TextPrintObject::SetPageLength(int n) {
    QByteArray command("\x1B"
                       "C");
    command.append(static_cast<char>(n & 0xFF));
    MyWrite(command);
}

void TextPrintObject::ClosePort() {
    if (!OpenPort || !PortOpened) return;
    if (!ClosePrinterPort()) {
        TextPrint().TextPrintError = true;
        TextPrint().TextPrintErrorText = QStringLiteral("Errore chiusura stampante");
    } else {
        PortOpened = false;
    }
}

} // namespace quarvo::text
