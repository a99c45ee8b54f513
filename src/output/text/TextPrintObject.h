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

class TextPrintObject {
public:
    explicit TextPrintObject(DataModule& dm) : dm_(dm) {}
    virtual ~TextPrintObject() = default;
    TextPrintObject(const TextPrintObject&) = delete;
    TextPrintObject& operator=(const TextPrintObject&) = delete;

    // Opens the output when openPort (asking the operator for the printer when askPrinter);
    // false, with "Errore apertura stampante", when that fails.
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

    int PageLength = 72;
    bool FirstPage = true;
    int LinesOnPage = 0;
    int PageNumber = 0;
    bool PageOpen = false;
    bool AskSheet = false;
    QByteArray StrStart;
    QByteArray StrStop;
    bool OpenPort = false;
    bool AskPrinter = false;
    bool PortOpened = false;
    QString Currency;
    int PriceDecimals = 0;
    int AmountDecimals = 0;
    bool FirstHeading = true;

protected:
    DataModule& dm_;
};

} // namespace quarvo::text
