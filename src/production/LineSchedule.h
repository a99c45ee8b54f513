#pragma once

// The line schedule as its forms show it (FSPRODUZ with FSLINEE, FSTIPOLINEA and FS_DISPON):
// the line chosen, the queries of its plan, which commands the schedule offers, the coverage
// texts of the request views, the internal-line assignment of the requests waiting on
// "LI-DEFAULT", the checks of the lines and request-destination editors and the rows of the
// production sheet. No widgets.

#include "app/data/LineScheduleData.h"
#include "app/db/Decimal.h"
#include "app/db/SqlFragment.h"
#include "app/util/NumberInput.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace quarvo {

class DataModule;

inline const QString ScheduleAssemblyType = QStringLiteral("LM");
inline const QString ScheduleInternalType = QStringLiteral("LI");
inline const QString DefaultInternalLine = QStringLiteral("LI-DEFAULT");
// The deposit causal of a line type that takes no production deposit.
inline const QString NoDepositCausal = QStringLiteral("000");
// The first item of the line selectors and of the assignment's line list.
inline const QString ChooseLineItem = QStringLiteral("-- Seleziona --");

// A line of the schedule with what its type gives it (FSLINEE joined with FSTIPOLINEA).
struct ScheduleLine {
    QString code;
    QString description;
    QString type;
    QString cauVers; // TL_CAU_VERS
    QString tipOrdP; // TL_TIPORD
    int leadDays = 0;
    Decimal cadence;
    Decimal setUpTime;
    int valid = 0;
    QString canDelete;
    bool isAssembly() const { return type == ScheduleAssemblyType; }
    // "code - description", as the line box shows it.
    QString boxText() const;
};

// The line of that code (trimmed, upper case); nullopt when there is none. Throws db::DbError.
[[nodiscard]] std::optional<ScheduleLine> ReadScheduleLine(DataModule& dm, const QString& code);
// The items of a line selector for the lines of `type`: "code | description", in code order.
// Throws db::DbError.
[[nodiscard]] QStringList ScheduleLineItems(DataModule& dm, const QString& type);
// The line code of a selector item: the part before the first "|", trimmed and upper case.
[[nodiscard]] QString LineCodeOfItem(const QString& item);

// ---- the plan of a line ----
// Its rows (PS_PRIO above 0, not settled) with customer, order type, article and the computed
// QTA_RES, QTAMAG, FATTIBILEPERC and DETTAGLI, by start date and priority. An assembly line
// shows its orders; another line the rows whose coverage is "S" (also "C" with `showCovered`).
[[nodiscard]] db::SqlFragment PlanRowsSql(const ScheduleLine& line, bool showCovered);
// Its start-date groups (DATA_PROD, its text DATA_PROD_TEXT and PRODUZIONI_PIANIFICATE) over the
// same rows, in date order.
[[nodiscard]] db::SqlFragment PlanGroupsSql(const ScheduleLine& line, bool showCovered);
// "Data prod." of a group: the date, "- non pianificato -" for the far-future day.
[[nodiscard]] QString GroupDateText(const QDate& d);

// ---- coverage and the commands of the schedule ----
enum class CoverageColour { Green, Red, Yellow };
struct CoverageState {
    CoverageColour colour = CoverageColour::Yellow;
    QString text;
    bool commandsUsable = false; // false while the run is in progress
    bool recalculate = false;    // "Ricalcola (F10)"
};
// The panel for a result of GetDisponSemaphore.
[[nodiscard]] CoverageState CoverageOf(int semaphore);

// The coverage run of "Ricalcola" (RunElabDispon) in the open transaction or a short one of its
// own. The quantities it works with are checked first, as the planners check what they read: an
// open order or request whose stored quantity is below 0 or beyond its bound stops the run with
// the row named, and nothing changes.
[[nodiscard]] ScheduleCall RecalculateCoverage(DataModule& dm);

// What the schedule knows when it decides which commands it offers.
struct ScheduleSituation {
    int semaphore = 1;
    bool planLoaded = false;
    int rowCount = 0;
    QString lineType;
    QString cauVers;
    bool currentPlanned = false; // the current row's PS_PIAN_FLAG is "S"
};
struct ScheduleCommands {
    bool newOrder = false;
    bool refresh = false;
    bool deposit = false; // "Versa produzione"
    bool print = false;   // "Stampa Foglio Prod."
    bool plan = false;
    bool suspend = false;
    bool deleteClose = false;
    bool replan = false;
    bool move = false;
    bool recalculate = false;
    bool operator==(const ScheduleCommands&) const = default;
};
[[nodiscard]] ScheduleCommands ScheduleCommandsFor(const ScheduleSituation& s);

// ---- request views ----
// "Copertura" of the details form, 22 characters.
[[nodiscard]] QString DetailsCoverageText(const QString& stato, const QString& tipoRowImpe);
struct TreeCoverage {
    QString text;
    int picture = 0;
};
// "Stato" of the tree and its picture; `hasDispon` false for a row the coverage run has not seen.
[[nodiscard]] TreeCoverage TreeCoverageOf(bool isOrder, bool hasDispon, const QString& stato,
                                          const QString& lineaReq, const QString& tipoRowImpe,
                                          const QString& tipoMag, const QString& codMag);

// A row of the request details: the rows raised directly by one row that have a coverage row.
struct RequestDetail {
    int id = 0;
    QString tipOrdP;
    int numOrdP = 0;
    QString line;
    int prio = 0;
    QString codArt;
    Decimal qty;
    QDate start;
    QString coverage; // "Copertura"
    Decimal qtyImpe;
    QString codMag;
    QString idImpe;
    bool hasDetails = false; // "Dettagli": some row was raised by this one
};
// Throws db::DbError.
[[nodiscard]] std::vector<RequestDetail> RequestDetails(DataModule& dm, int parentId);

// A node of an order's request tree.
struct RequestNode {
    int id = 0;
    int parent = -1; // -1 for the order
    QDate start;
    QString codArt;
    QString description;
    QString line;
    Decimal residual;
    int prio = 0;
    int level = 0;
    TreeCoverage coverage;
    Decimal qtyImpe;
    QString codMag;
    QString idImpe;
    // Articolo - Data - Linea - QtaRes - Stato.
    QString nodeText() const;
};
// The order and its requests by level, parent and start date. Throws db::DbError.
[[nodiscard]] std::vector<RequestNode> RequestTree(DataModule& dm, int orderId);

// ---- internal-line assignment ----
inline constexpr int MaxAssignedArticles = 100;
// The articles whose requests wait on "LI-DEFAULT" (PS_CODART, DESCART, PS_LINEA).
[[nodiscard]] db::SqlFragment DefaultLineArticlesSql();
// Why a selection of `count` rows cannot be handed to the assignment; empty when it can.
[[nodiscard]] QString AssignmentSelectionRefusal(int count);
// The internal lines an article can be given: every "LI" line but "LI-DEFAULT", trimmed.
// Throws db::DbError.
[[nodiscard]] QStringList AssignableInternalLines(DataModule& dm);
// The heading of the assignment dialog for `count` rows.
[[nodiscard]] QString AssignmentHeading(int count);
// Gives the requests of `articles` waiting on "LI-DEFAULT" the internal line `line`, all of them
// or none; the request procedure then places the next requests of those articles there too.
// Refused with a message when no line is chosen, the line is not an internal line, the
// selection is empty or too large, or none of their requests waits any more (another
// workstation assigned them first). The waiting rows are written only while they still wait.
[[nodiscard]] ScheduleCall AssignInternalLine(DataModule& dm, const QStringList& articles,
                                              const QString& line);

// ---- the masters' editors ----
struct RowRefusal {
    QString message;
    QString column; // the column that gets the focus
};
// The lead days of a line's requests: not below 0 (the components would be asked for after the
// order starts) and no more than MaxLeadDays, so that a request's date, the order's start less
// them, stays a date the database holds for any start the program gives. The message names the
// field.
inline constexpr qint64 MaxLeadDays = 99999;
inline const QString LeadDaysCaption = QStringLiteral("GG Anticipo Richieste");
// The field of the lead days as the lines editor reads it: whole days, 0 to MaxLeadDays.
[[nodiscard]] NumberFormat LeadDaysFormat();
[[nodiscard]] std::optional<QString> CheckLeadDays(qint64 leadDays);
// The checks of a line before it is stored, in order (lead days of the requests, type,
// description, code): the last one that fails is the one shown.
[[nodiscard]] std::optional<RowRefusal> CheckScheduleLine(const QString& type, const QString& description,
                                                          const QString& code, qint64 leadDays = 0);
inline const QString LineNotDeletableText = QStringLiteral("Questa linea non puo' essere eliminata !");
// A request destination without its destination line type.
[[nodiscard]] std::optional<RowRefusal> CheckRequestDestination(const QString& tipoLinea);
// The line types of FSTIPOLINEA (code, description). Throws db::DbError.
[[nodiscard]] std::vector<std::pair<QString, QString>> ScheduleLineTypes(DataModule& dm);
// The destinations of a request: the line types and "00" "NON DEFINITA", "SK" "SKIP".
[[nodiscard]] std::vector<std::pair<QString, QString>> RequestDestinations(DataModule& dm);

// ---- production sheet ----
struct SheetRow {
    QString codArt;
    QString descArt;
    int id = 0;
    QDate start;
    Decimal qty;
    Decimal deposited;
    Decimal residual;
};
// The open rows of a line starting between the days of `from` and `to` (both included), by
// priority. Throws db::DbError.
[[nodiscard]] std::vector<SheetRow> ProductionSheetRows(DataModule& dm, const QString& line,
                                                        const QDateTime& from, const QDateTime& to);
// The job-order number as its barcode carries it: ten digits, zeros on the left.
[[nodiscard]] QString JobOrderBarcodeText(int id);

} // namespace quarvo
