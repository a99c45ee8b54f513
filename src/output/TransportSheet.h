#pragma once

// The road-haulage transport sheet ("SCHEDA DI TRASPORTO"): the documents issued to a party and
// carried by one carrier in a period, the operator's pick of them, and the sheet that names the
// carrier, the principal, the loader and owner of the goods (the firm) and the goods by class.

#include "app/db/Decimal.h"
#include "app/framework/report/ReportEngine.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quarvo {

class DataModule;

// One listed document; `selected` is the operator's pick.
struct TransportDocument {
    QString tipo, cliFor, documentata, number, reference;
    QDate date;
    Decimal taxable, total;
    bool selected = false;
};

// What the operator chose before listing. `cf`: "C" customers, "F" suppliers.
struct TransportSelection {
    QString cf = QStringLiteral("C");
    QString party;
    QString carrier;
    QDate from, to;
    QStringList types;
};

// A refusal: its Italian message and the field to focus ("party", "carrier", "from", "to",
// "types", "documents").
struct TransportRefusal {
    QString message;
    QString field;
};

constexpr int TransportSheetMaxDocuments = 200;
inline const QString TransportTooManyText = QStringLiteral(
    "Selezione troppo ampia !\r\nVisualizzate le prime 200 righe !\r\nLimitare la selezione con "
    "le date\r\no selezionando un cliente.");

// The party's name (customer or supplier by `cf`), nullopt when it does not exist. Throws db::DbError.
std::optional<QString> TransportPartyName(DataModule& dm, const QString& cf, const QString& code);
// The carrier's name (FANAF), nullopt when it does not exist. Throws db::DbError.
std::optional<QString> TransportCarrierName(DataModule& dm, const QString& code);

// The checks of "Visualizza", in their order; nullopt when the selection may be listed.
std::optional<TransportRefusal> CheckTransportSelection(DataModule& dm, const TransportSelection& s);

struct TransportDocuments {
    std::vector<TransportDocument> rows; // at most TransportSheetMaxDocuments
    bool truncated = false;              // more matched than were listed
};
// The issued documents of the selection (never a provisional "FSV" number), by party, date and
// number. Throws db::DbError.
TransportDocuments ListTransportDocuments(DataModule& dm, const TransportSelection& s);

// "(Rf.Doc. " + number-dd/mm/yy of each selected document, blank-separated, + ")".
QString TransportDocumentsText(const std::vector<TransportDocument>& documents);

// One row of the goods carried: the class and sub-class descriptions and the summed quantity.
struct TransportGoods {
    QString classe, sclasse;
    Decimal quantity;
};
// The goods of the selected documents' lines (lines with an article only), by class and
// sub-class description. Throws db::DbError.
std::vector<TransportGoods> TransportSheetGoods(DataModule& dm, const QString& party,
                                                const std::vector<TransportDocument>& documents);

// A party block of the sheet.
struct TransportParty {
    QString name, address, nation, town, province, postCode, phone, fax, taxCode, vatNumber;
};

// What the operator types on the sheet before it prints: the places, the free boxes and who
// fills it in. Each stays within its box's length.
struct TransportSheetNotes {
    QString loadingPlace, unloadingPlace;
    QString declarations, remarks, instructions;
    QString placeAndDate, compiler;
};
constexpr int TransportPlaceLength = 60;
constexpr int TransportFreeTextLength = 200;

struct TransportSheetData {
    TransportParty carrier, principal, firm;
    std::vector<TransportGoods> goods;
    QString documentsText;
    TransportSheetNotes notes;
};
// What the sheet prints: the principal is the party when `principalIsParty`, else the firm.
// Throws db::DbError.
TransportSheetData BuildTransportSheetData(DataModule& dm, const TransportSelection& s, bool principalIsParty,
                                           const std::vector<TransportDocument>& documents);

class TransportSheetReport : public report::ReportLayout {
public:
    explicit TransportSheetReport(TransportSheetData data) : data_(std::move(data)) {}
    report::ReportDocument build() const override;

private:
    TransportSheetData data_;
};

} // namespace quarvo
