#pragma once

// Base of the character-mode prints (TStampaObj): the page model (page length, the shared top
// and bottom margins, line and page counters), the printer's start and stop control strings,
// each sent once, and the calls of the page heading, the details and the footer. Descendants
// print the rows.
//
//     obj.Init(start, stop, key, openPort, askPrinter)   // false: "Errore init oggetto di stampa"
//     for each row: obj.PrintDetail(row)                 // stop on false or TextPrintError
//     obj.EndPrint(lastRow)

#include "app/records/DocumentRecords.h"

#include <QByteArray>
#include <QString>

namespace quarvo {
class DataModule;
}

namespace quarvo::text {

// The page being printed.
struct TextPage {
    int length = 72;          // lines of a page
    bool first = true;        // no page begun yet: the start string is still to be sent
    int linesUsed = 0;        // lines printed on the page, the top margin included
    int number = 0;           // the page number, from 1
    bool open = false;        // a page is begun, its footer still due
    bool askForSheet = false; // ask the operator to insert each sheet
    bool firstHeading = true;
};

// How the document's prices and amounts are printed.
struct TextMoney {
    QString currency;
    int priceDecimals = 0;
    int amountDecimals = 0;
};

// The printer the output goes to and the control strings sent before and after the print.
struct TextPort {
    QByteArray startCodes;
    QByteArray stopCodes;
    bool openedHere = false; // this object opens (and closes) the output
    bool askPrinter = false; // ask the operator which printer
    bool isOpen = false;
};

class TextPrintObject {
public:
    explicit TextPrintObject(DataModule& dm) : dm_(dm) {}
    virtual ~TextPrintObject() = default;
    TextPrintObject(const TextPrintObject&) = delete;
    TextPrintObject& operator=(const TextPrintObject&) = delete;

    // Opens the output when openPort (asking the operator for the printer when askPrinter);
    // false, with "Errore apertura stampante" (and, on its own line, why, when the output tells),
    // when that fails.
    virtual bool Init(const QByteArray& strStart, const QByteArray& strStop, const QString& layoutKey,
                      bool openPort, bool askPrinter);
    // Ends the page (footer, form feed) or, on the first page, sends the start string and the
    // page length; then the top margin.
    virtual bool NewPage(const records::TFDETSRecord& row);
    // Makes room for one detail, starting a page when needed.
    virtual bool PrintDetail(const records::TFDETSRecord& row);
    virtual bool PrintFooter(const records::TFDETSRecord& row, bool isLast);
    virtual void ResetPages();
    virtual int FooterLines() const { return 0; }
    virtual void SendStrStart();
    // The last footer and the stop string; closes the output this object opened.
    virtual bool EndPrint(const records::TFDETSRecord& row);

    void FormFeed();
    // ESC "C" n: the page length in lines.
    void SetPageLength(int n);
    void ClosePort();

    const TextPage& page() const { return page_; }
    const TextMoney& money() const { return money_; }

protected:
    TextPage& pageState() { return page_; }
    TextMoney& moneyState() { return money_; }
    TextPort& portState() { return port_; }

    DataModule& dm_;

private:
    TextPage page_;
    TextMoney money_;
    TextPort port_;
};

} // namespace quarvo::text
