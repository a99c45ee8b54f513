#pragma once

// Layout-driven text print of delivery notes (TBollapr): the page setup, the header, detail
// and footer fields come from the layout rows of FCFST ("DD", "TE", "DE", "CO" + the layout
// key); each row names a field of the catalogue (dammi_campo) and where it goes. The print
// head only moves forward: a field above the current line or left of the current column is
// written where the head stands.

#include "app/data/LayoutFilter.h"
#include "app/records/DocumentRecords.h"
#include "app/records/PartnerRecords.h"
#include "output/text/TextPrintObject.h"

#include <optional>
#include <vector>

namespace quarvo::text {

class LayoutTextPrint : public TextPrintObject {
public:
    using TextPrintObject::TextPrintObject;

    // The base, then the page setup of "DD" + key: page length, detail rows, margins, left
    // offset, and the layout's own control strings after the caller's start string and before
    // its stop string. False (with a message) without a page setup.
    bool Init(const QByteArray& strStart, const QByteArray& strStop, const QString& layoutKey, bool openPort,
              bool askPrinter) override;
    // The document: head, party and destination; the currency and its decimals from the head.
    virtual void SetDocument(const records::TFTESSRecord& head, const records::TFANACRecord& party,
                             const records::TFLUDERecord& destination);
    // The value of field `id` for the document and `row`, fitted to `width` (a wrapped value
    // stays as its "|"-ended pieces). An unknown id shows the catalogue's message and gives
    // blanks. Always true.
    virtual bool dammi_campo(const records::TFDETSRecord& row, int id, QString& text, int width);

    bool NewPage(const records::TFDETSRecord& row) override;
    bool PrintDetail(const records::TFDETSRecord& row) override;
    bool PrintFooter(const records::TFDETSRecord& row, bool isLast) override;
    int FooterLines() const override { return 0; }

    void SkipLines(int n);
    void SkipColumns(int n);

    // The document being printed and the layout it is printed with.
    const records::TFTESSRecord& head() const { return head_; }
    const records::TFANACRecord& party() const { return party_; }
    const records::TFLUDERecord& destination() const { return destination_; }
    const QString& layoutKey() const { return layoutKey_; }

protected:
    // The rows of kind ("DD", "TE", "DE", "CO") + key with their control strings checked; nullopt
    // (the message shown) when the table cannot be read, the selection is empty or a control
    // string is not hexadecimal.
    std::optional<std::vector<LayoutRow>> readLayout(const QString& kind);
    // Writes header or footer rows at their line and column.
    bool printPlacedRows(const std::vector<LayoutRow>& rows, const records::TFDETSRecord& row);

    // The unfitted value of a field; `known` false for an id outside the catalogue.
    virtual QString fieldValue(const records::TFDETSRecord& row, int id, int width, bool& known);
    // The catalogue of delivery notes, shared by the descendants.
    QString deliveryNoteField(const records::TFDETSRecord& row, int id, int width, bool& known);
    void unknownField(const QString& prefix, int id);

    // Helpers of the catalogues.
    QString amount(const Decimal& value, int width, int decimals) const;
    QString partyTaxId() const;
    QString destinationOrParty(int which, int width) const; // 1 name, 2 rest of name, 4 address, 5 town
    QString partyPart(int which, int width) const;
    QString paymentText() const;
    QString bankText() const;
    QString lineDescription(const records::TFDETSRecord& row, int width) const;
    QString lineDiscounts(const records::TFDETSRecord& row, int width) const;

private:
    int leftOffset_ = 0;  // columns every field is moved right by
    int rowsPerPage_ = 0; // detail rows a page holds
    int column_ = 0;      // where the print head stands, from 1
    int detailLine_ = 0;  // lines the details of this page have taken
    records::TFTESSRecord head_;
    records::TFANACRecord party_;
    records::TFLUDERecord destination_;
    QString layoutKey_;
};

// The text of a date, day/month/year; empty for no date (1 January 1900 counts as none).
QString DateText(const QDateTime& date);
// Hexadecimal pairs into bytes; nullopt for a character that is no hexadecimal digit or an odd
// count of them. Blanks around are ignored; lower-case digits are read as upper-case.
std::optional<QByteArray> ControlBytes(const QString& hex);

// The page length the printer's command (ESC C n) can hold: 1 to 127 lines.
constexpr int MinPageLength = 1;
constexpr int MaxPageLength = 127;
// Why a layout's page length (MODLEN) cannot be printed; empty when it can.
QString PageLengthProblem(int modlen);

} // namespace quarvo::text
