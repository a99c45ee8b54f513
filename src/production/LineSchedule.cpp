/*
 * Reads and checks the scheduled lines, builds the queries of their plans, words the coverage of
 * orders and requests, and moves waiting requests to an internal line. The plan queries branch on
 * the kind of line: an assembly line shows orders with the share of their requests that is not
 * uncovered, an internal line shows requests filtered by their FS_DISPON state. The functions keep
 * no state between calls and work from the database or from the values passed in. Only the
 * coverage run and the line assignment go beyond reading, and both check their input before they
 * start.
 */
#include "production/LineSchedule.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/db/DbError.h"
#include "app/db/Row.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "production/OrderValues.h"

#include <QSet>

namespace quarvo {

namespace {

QString trimmed(const db::Row& r, const char* column) {
    return r.text(S(column)).trimmed();
}

// The rows of a line's plan: open, with a place in their group.
const char* const PlanRowsOf = " from FSPRODUZ P"
                               " left join FANAC C on C.C_CLIFOR = P.PS_C_CLIFOR"
                               " left join FTIPDOC T on T.CODICE = P.PS_TIPO"
                               " left join FART2 A on A.CODART = P.PS_CODART";

// The coverage states an internal line's plan shows.
QString coverageCondition(bool showCovered) {
    return showCovered ? S(" and D.FD_STATO in ('S', 'C')") : S(" and D.FD_STATO = 'S'");
}

} // namespace

QString ScheduleLine::boxText() const {
    return code + S(" - ") + description;
}

// The code is trimmed and upper-cased, so it may be typed in either case. The join to FSTIPOLINEA
// is an inner one: a line whose type has no row there counts as not found.
std::optional<ScheduleLine> ReadScheduleLine(DataModule& dm, const QString& code) {
    const auto row = dm.ReadOne(S("select L.*, T.TL_CAU_VERS, T.TL_TIPORD from FSLINEE L"
                                  " join FSTIPOLINEA T on T.TL_TIPO = L.PL_TIPO where L.PL_LINEA = ?"),
                                {code.trimmed().toUpper()});
    if (!row) return std::nullopt;
    ScheduleLine l;
    l.code = trimmed(*row, "PL_LINEA");
    l.description = trimmed(*row, "PL_DESCRI");
    l.type = trimmed(*row, "PL_TIPO");
    l.cauVers = trimmed(*row, "TL_CAU_VERS");
    l.tipOrdP = trimmed(*row, "TL_TIPORD");
    l.leadDays = static_cast<int>(row->integer(S("PL_ANTICIPO_FIGLI")));
    l.cadence = row->decimal(S("PL_CADENZA"));
    l.setUpTime = row->decimal(S("PL_T_ALLEST"));
    l.valid = static_cast<int>(row->integer(S("PL_VALID")));
    l.canDelete = trimmed(*row, "PL_CAN_DEL");
    return l;
}

// Each item is the code, a bar and the description, the form LineCodeOfItem takes apart again.
QStringList ScheduleLineItems(DataModule& dm, const QString& type) {
    QStringList out;
    for (const auto& r : dm.ReadRows(
             S("select PL_LINEA, PL_DESCRI from FSLINEE where PL_TIPO = ? order by PL_LINEA"), {type}))
        out << trimmed(r, "PL_LINEA") + S(" | ") + trimmed(r, "PL_DESCRI");
    return out;
}

// Keeps what stands before the first bar: "l01 | Taglio" gives "L01". A plain code without a bar
// comes back whole, so both forms can be passed.
QString LineCodeOfItem(const QString& item) {
    return item.section(QLatin1Char('|'), 0, 0).trimmed().toUpper();
}

// The rows of the line's plan by start day and place. Both branches must deliver the same column
// names, QTA_RES, QTAMAG and FATTIBILEPERC, so that a reader need not know the kind of line.
db::SqlFragment PlanRowsSql(const ScheduleLine& line, bool showCovered) {
    db::SqlFragment f;
    f.add(S("select P.*, A.DESCART as JOIN_DESCART, C.RAGIONESOCIALE as JOIN_CLIENTE,"
            " T.DESCRIZIONE as JOIN_TIPODOC,"
            " case when P.PS_PIAN_FLAG = 'S' then 'Dettagli' else '' end as DETTAGLI,"
            " case when P.PS_PIAN_FLAG = 'S' then 'Diagramma' else '' end as DIAGRAMMA,"));
    if (line.isAssembly()) {
        // FATTIBILEPERC is the percentage of the order's requests whose state is not 'S': 3 of 4
        // give 300 / 4.001, just under 75. The 0.001 keeps the division valid for an order without
        // requests, which comes out at 0.
        f.add(S(" P.PS_QTA - P.PS_QTA_VERS as QTA_RES, cast(0 as numeric(18,4)) as QTAMAG,"
                " cast(100 * (select count(*) from FSPRODUZ R join FS_DISPON RD on RD.FD_ID_ORD = R.PS_ID"
                "   where R.PS_ID_PADRE = P.PS_ID and RD.FD_STATO is distinct from 'S')"
                "  / (0.001 + (select count(*) from FSPRODUZ R where R.PS_ID_PADRE = P.PS_ID))"
                "  as integer) as FATTIBILEPERC"));
        f.add(S(PlanRowsOf));
    } else {
        // A request also loses the quantity already committed to it: 100 asked, 20 deposited and
        // 30 committed leave 50. The coalesce keeps a null commitment from making the whole
        // residual null.
        f.add(S(" P.PS_QTA - P.PS_QTA_VERS - coalesce(D.FD_QTA_IMPE, 0) as QTA_RES, D.FD_QTA_IMPE as QTAMAG,"
                " 0 as FATTIBILEPERC"));
        f.add(S(PlanRowsOf));
        // An inner join, so a request without a coverage row is not in the plan of an internal
        // line.
        f.add(S(" join FS_DISPON D on D.FD_ID_ORD = P.PS_ID"));
    }
    f.add(S(" where P.PS_LINEA = ? and P.PS_PRIO > 0 and P.PS_SALDATO is distinct from 'S'"), {line.code});
    if (!line.isAssembly()) f.add(coverageCondition(showCovered));
    f.add(S(" order by P.PS_DATA_START, P.PS_PRIO"));
    return f;
}

// One row for each start day with its count and the day as text; the far-future date stands for
// work not yet planned. The far date is the first parameter and the line code the second, in the
// order of their question marks.
db::SqlFragment PlanGroupsSql(const ScheduleLine& line, bool showCovered) {
    db::SqlFragment f;
    f.add(S("select P.PS_DATA_START as DATA_PROD, count(*) as PRODUZIONI_PIANIFICATE,"
            " case when P.PS_DATA_START = ? then '- non pianificato -' else"
            "  lpad(extract(day from P.PS_DATA_START), 2, '0') || '/' ||"
            "  lpad(extract(month from P.PS_DATA_START), 2, '0') || '/' || extract(year from P.PS_DATA_START)"
            " end as DATA_PROD_TEXT from FSPRODUZ P"),
          {FarFutureDate()});
    if (!line.isAssembly()) f.add(S(" join FS_DISPON D on D.FD_ID_ORD = P.PS_ID"));
    f.add(S(" where P.PS_LINEA = ? and P.PS_SALDATO is distinct from 'S'"), {line.code});
    // Only internal lines are held to rows with a place. An assembly line's groups also count its
    // orders with PS_PRIO 0, which PlanRowsSql leaves out.
    if (!line.isAssembly()) f.add(S(" and P.PS_PRIO > 0") + coverageCondition(showCovered));
    f.add(S(" group by P.PS_DATA_START order by P.PS_DATA_START"));
    return f;
}

// Must use the same wording for the far-future date as the text column of PlanGroupsSql, or one
// group would carry two names.
QString GroupDateText(const QDate& d) {
    return d == FarFutureDate() ? S("- non pianificato -") : DateText(d);
}

// 1 is up to date and 0 a run in progress; every other value counts as out of date. Out of date
// sets both flags, so the commands stay usable beside the recalculation, while a run in progress
// sets neither.
CoverageState CoverageOf(int semaphore) {
    switch (semaphore) {
    case 1:
        return {CoverageColour::Green, S("OK"), true, false};
    case 0:
        return {CoverageColour::Red, S("In elaborazione..."), false, false};
    default:
        return {CoverageColour::Yellow, S("Da Ricalcolare"), true, true};
    }
}

// Starts from commands that are all off and turns on what the situation allows. While a coverage
// run is in progress it returns at once, with the recalculation off as well.
ScheduleCommands ScheduleCommandsFor(const ScheduleSituation& s) {
    ScheduleCommands c;
    const CoverageState coverage = CoverageOf(s.semaphore);
    c.recalculate = coverage.recalculate;
    if (!coverage.commandsUsable) return c;
    const bool assembly = s.lineType == ScheduleAssemblyType;
    const bool rows = s.planLoaded && s.rowCount > 0;
    // Needs a loaded plan but no rows, so that an empty assembly line can receive its first order.
    c.newOrder = s.planLoaded && assembly;
    c.refresh = rows;
    c.deposit = rows && s.cauVers != NoDepositCausal && s.currentPlanned;
    c.print = c.deposit;
    // Plan and suspend exclude each other: the first is for a current row not yet planned, the
    // second for a planned one.
    c.plan = rows && assembly && !s.currentPlanned;
    c.suspend = rows && assembly && s.currentPlanned;
    c.deleteClose = rows && assembly;
    c.replan = rows && assembly;
    // Moving changes the place among other rows, so a single row has nowhere to go.
    c.move = rows && assembly && s.rowCount > 1;
    return c;
}

// Looks for stored quantities that cannot be worked out before it starts the run. The first one
// refused is named in the error text and the run is not started; with none refused, the result is
// that of RunElabDispon.
ScheduleCall RecalculateCoverage(DataModule& dm) {
    ScheduleCall out;
    try {
        // Only rows beyond the narrower bound, and orders below 0, can be refused; each is judged
        // by its own. A request below 0 (a negative use of the bill) is worked out: it needs nothing.
        const Decimal bound = QuantityToProduceFormat().limit();
        // Joined to its order through PS_ID_PADRE, so that a refused request can be named together
        // with the order it belongs to. The sort makes the refusal reported the first by the
        // order's start day.
        const std::vector<db::Row> rows = dm.ReadRows(
            S("select R.PS_LIVELLO, R.PS_TIPORDP, R.PS_NUMORDP, R.PS_CODART, R.PS_QTA, "
              "O.PS_TIPORDP as O_TIPORDP, O.PS_NUMORDP as O_NUMORDP "
              "from FSPRODUZ R left join FSPRODUZ O on O.PS_ID = R.PS_ID_PADRE "
              "where R.PS_SALDATO is distinct from 'S' "
              "and (R.PS_QTA > ? or R.PS_QTA < ? or (coalesce(R.PS_LIVELLO, 0) = 0 and R.PS_QTA < 0)) "
              "order by R.PS_DATA_START_PADRE, R.PS_ID_PADRE, R.PS_LIVELLO, R.PS_DATA_START, R.PS_ID"),
            {QVariant::fromValue(bound), QVariant::fromValue(-bound)});
        const auto number = [](const db::Row& r, const char* type, const char* n) {
            return r.text(QLatin1String(type)).trimmed() + u' ' + r.value(QLatin1String(n)).toString();
        };
        for (const db::Row& r : rows) {
            const Decimal quantity = r.decimal(S("PS_QTA"));
            // Level 0 rows are orders and deeper ones requests. Each kind has its own check, so a
            // row the query returns may still be accepted.
            if (r.integer(S("PS_LIVELLO")) == 0) {
                if (auto refusal = CheckStoredQuantityToProduce(quantity)) {
                    out.errorText = StoredOrderRefusal(number(r, "PS_TIPORDP", "PS_NUMORDP"), *refusal);
                    return out;
                }
            } else if (auto refusal = CheckStoredRequestQuantity(quantity)) {
                out.errorText =
                    StoredRequestRefusal(number(r, "PS_TIPORDP", "PS_NUMORDP"), r.text(S("PS_CODART")),
                                         number(r, "O_TIPORDP", "O_NUMORDP"), *refusal);
                return out;
            }
        }
    } catch (const db::DbError& e) {
        out.errorText = S("Errore execute SP_FS_RUNELAB_DISPON:") + e.message();
        return out;
    }
    return RunElabDispon(dm);
}

// The texts are padded with spaces to one width. A covered row whose commitment type is none of
// the three falls through to the last text, like a row in any other state.
QString DetailsCoverageText(const QString& stato, const QString& tipoRowImpe) {
    const QString st = stato.trimmed();
    const QString impe = tipoRowImpe.trimmed();
    if (st == QLatin1String("S")) return S("SCOPERTO              ");
    if (st == QLatin1String("C")) {
        if (impe == QLatin1String("S")) return S("COPERTO A MAGAZZINO   ");
        if (impe == QLatin1String("O")) return S("COPERTO DA ORDINE ACQ.");
        if (impe == QLatin1String("L")) return S("COPERTO DA ORDINE C/L ");
    }
    return S("NON-NECESSARIO        ");
}

// The text of a tree node and the number that goes with it. An uncovered request is to be produced
// when its requested line is of the internal or assembly type, and plainly uncovered otherwise.
TreeCoverage TreeCoverageOf(bool isOrder, bool hasDispon, const QString& stato, const QString& lineaReq,
                            const QString& tipoRowImpe, const QString& tipoMag, const QString& codMag) {
    const QString st = stato.trimmed();
    const QString impe = tipoRowImpe.trimmed();
    if (hasDispon && st == QLatin1String("S")) {
        const QString req = lineaReq.trimmed();
        if (req == ScheduleInternalType || req == ScheduleAssemblyType) return {S("DA PRODURRE"), 4};
        return {S("SCOPERTO"), 2};
    }
    if (hasDispon && st == QLatin1String("C")) {
        if (impe == QLatin1String("S"))
            return {S("COPERTO A MAGAZZINO (") + tipoMag.trimmed() + S(" ") + codMag.trimmed() + S(")"), 1};
        if (impe == QLatin1String("O")) return {S("COPERTO DA ORDINE ACQ."), 1};
        if (impe == QLatin1String("L")) return {S("COPERTO DA ORDINE C.L."), 1};
    }
    // Tested after the coverage states, so an order that has a coverage row in state 'S' or 'C'
    // still shows it; otherwise the order gets no text, where a request would read as not needed.
    if (isOrder) return {QString(), 0};
    return {S("NON-NECESSARIO"), 3};
}

// Only the direct children of the parent, found through PS_P_ID. HAS_DETAILS tells whether a child
// has children of its own without reading them. Children without a coverage row are left out by
// the inner join, while RequestTree keeps them.
std::vector<RequestDetail> RequestDetails(DataModule& dm, int parentId) {
    const auto rows = dm.ReadRows(
        S("select P.PS_ID, P.PS_TIPORDP, P.PS_NUMORDP, P.PS_LINEA, P.PS_PRIO, P.PS_CODART, P.PS_QTA,"
          " P.PS_DATA_START, D.FD_STATO, D.FD_TIPOROW_IMPE, D.FD_QTA_IMPE, D.FD_CODMAG, D.FD_ID_IMPE,"
          " case when exists (select 1 from FSPRODUZ K where K.PS_P_ID = P.PS_ID) then 1 else 0 end"
          "  as HAS_DETAILS"
          " from FSPRODUZ P join FS_DISPON D on D.FD_ID_ORD = P.PS_ID"
          " where P.PS_P_ID = ? order by P.PS_DATA_START, P.PS_PRIO, P.PS_ID"),
        {parentId});
    std::vector<RequestDetail> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        RequestDetail d;
        d.id = static_cast<int>(r.integer(S("PS_ID")));
        d.tipOrdP = trimmed(r, "PS_TIPORDP");
        d.numOrdP = static_cast<int>(r.integer(S("PS_NUMORDP")));
        d.line = trimmed(r, "PS_LINEA");
        d.prio = static_cast<int>(r.integer(S("PS_PRIO")));
        d.codArt = trimmed(r, "PS_CODART");
        d.qty = r.decimal(S("PS_QTA"));
        d.start = r.date(S("PS_DATA_START"));
        d.coverage = DetailsCoverageText(r.text(S("FD_STATO")), r.text(S("FD_TIPOROW_IMPE")));
        d.qtyImpe = r.decimal(S("FD_QTA_IMPE"));
        d.codMag = trimmed(r, "FD_CODMAG");
        d.idImpe = trimmed(r, "FD_ID_IMPE");
        d.hasDetails = r.integer(S("HAS_DETAILS")) != 0;
        out.push_back(d);
    }
    return out;
}

QString RequestNode::nodeText() const {
    return QStringList{codArt, DateText(start), line, residual.toString(2), coverage.text}.join(S(" - "));
}

// The order and all its requests in one query, through PS_ID_PADRE, as a flat list in which each
// node names its parent. Sorting by level puts the lower levels first, and within a level the rows
// without a parent come ahead.
std::vector<RequestNode> RequestTree(DataModule& dm, int orderId) {
    const auto rows = dm.ReadRows(
        S("select P.PS_ID, P.PS_DATA_START, P.PS_P_ID, P.PS_CODART, A.DESCART, P.PS_LINEA,"
          " P.PS_QTA - P.PS_QTA_VERS as QTARES, P.PS_PRIO, P.PS_LIVELLO, D.FD_ID_ORD, D.FD_STATO,"
          " D.FD_LINEA_REQ, D.FD_TIPOROW_IMPE, D.FD_TIPOMAG, D.FD_CODMAG, D.FD_QTA_IMPE, D.FD_ID_IMPE"
          " from FSPRODUZ P left join FART2 A on A.CODART = P.PS_CODART"
          " left join FS_DISPON D on D.FD_ID_ORD = P.PS_ID"
          " where P.PS_ID = ? or P.PS_ID_PADRE = ?"
          " order by P.PS_LIVELLO, case when coalesce(P.PS_P_ID, 0) = 0 then -1 else P.PS_P_ID end,"
          " P.PS_DATA_START, P.PS_ID"),
        {orderId, orderId});
    std::vector<RequestNode> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        RequestNode n;
        n.id = static_cast<int>(r.integer(S("PS_ID")));
        const int parent = static_cast<int>(r.integer(S("PS_P_ID")));
        // -1 marks a root: the order itself, whatever its PS_P_ID holds, and a row whose PS_P_ID
        // is 0.
        n.parent = n.id == orderId || parent == 0 ? -1 : parent;
        n.start = r.date(S("PS_DATA_START"));
        n.codArt = trimmed(r, "PS_CODART");
        n.description = trimmed(r, "DESCART");
        n.line = trimmed(r, "PS_LINEA");
        n.residual = r.decimal(S("QTARES"));
        n.prio = static_cast<int>(r.integer(S("PS_PRIO")));
        n.level = static_cast<int>(r.integer(S("PS_LIVELLO")));
        // FD_ID_ORD is the join column, so a null there means the left join found no coverage row,
        // which differs from a row with an empty state.
        n.coverage = TreeCoverageOf(n.id == orderId, !r.isNull(S("FD_ID_ORD")), r.text(S("FD_STATO")),
                                    r.text(S("FD_LINEA_REQ")), r.text(S("FD_TIPOROW_IMPE")),
                                    r.text(S("FD_TIPOMAG")), r.text(S("FD_CODMAG")));
        n.qtyImpe = r.decimal(S("FD_QTA_IMPE"));
        n.codMag = trimmed(r, "FD_CODMAG");
        n.idImpe = trimmed(r, "FD_ID_IMPE");
        out.push_back(n);
    }
    return out;
}

// Each article once, however many of its requests wait on the default line. These are the requests
// AssignInternalLine looks for when it is given the article.
db::SqlFragment DefaultLineArticlesSql() {
    db::SqlFragment f;
    f.add(S("select distinct P.PS_CODART, A.DESCART, P.PS_LINEA from FSPRODUZ P"
            " left join FART2 A on A.CODART = P.PS_CODART where P.PS_LINEA = ?"),
          {DefaultInternalLine});
    return f;
}

// The limit itself is accepted: 100 articles pass if MaxAssignedArticles is the 100 the message
// names, and one more is refused.
QString AssignmentSelectionRefusal(int count) {
    if (count > MaxAssignedArticles)
        return S("Selezionati troppi articoli (Max 100)\r\nLimitare la selezione !");
    if (count <= 0) return S("Nessuna riga selezionata !");
    return {};
}

// The default line is left out because it is where requests wait for a line: assigning them to it
// would move nothing.
QStringList AssignableInternalLines(DataModule& dm) {
    QStringList out;
    for (const auto& r : dm.ReadRows(S("select PL_LINEA from FSLINEE where PL_TIPO = ? and PL_LINEA <> ?"
                                       " order by PL_LINEA"),
                                     {ScheduleInternalType, DefaultInternalLine}))
        out << trimmed(r, "PL_LINEA");
    return out;
}

QString AssignmentHeading(int count) {
    return count < 2 ? S("MODIFICA LA RIGA") : S("MODIFICA LE ") + QString::number(count) + S(" RIGHE");
}

// Moves all the waiting requests of the chosen articles to the target line in one transaction. The
// choice of line, the number of articles and the kind of line are checked first, so a refusal
// there costs no transaction.
ScheduleCall AssignInternalLine(DataModule& dm, const QStringList& articles, const QString& line) {
    ScheduleCall out;
    const QString target = line.trimmed().toUpper();
    if (target.isEmpty() || line == ChooseLineItem) {
        out.errorText = S("Nuova linea: scegliere la linea da assegnare !");
        return out;
    }
    // Blanks and repeated codes are dropped before the count is checked, so the limit applies to
    // distinct articles. The list keeps the order of the selection, which a set alone would lose.
    QSet<QString> unique;
    QStringList codes;
    for (const QString& a : articles) {
        const QString code = a.trimmed();
        if (!code.isEmpty() && !unique.contains(code)) {
            unique.insert(code);
            codes << code;
        }
    }
    if (const QString refusal = AssignmentSelectionRefusal(static_cast<int>(codes.size()));
        !refusal.isEmpty()) {
        out.errorText = refusal;
        return out;
    }
    try {
        if (!AssignableInternalLines(dm).contains(target)) {
            out.errorText = S("Nuova linea: ") + target + S(" non e' una linea interna !");
            return out;
        }
        TransactionScope scope(dm);
        if (!scope.ok()) {
            out.errorText = scope.error();
            return out;
        }
        db::Database& db = scope.db();
        qint64 moved = 0;
        for (const QString& code : codes) {
            // Read by day and place, so the requests of an article keep their relative order on
            // the new line.
            const auto waiting = db.query(scope.tx(),
                                          S("select PS_ID, PS_DATA_START from FSPRODUZ where PS_LINEA = ?"
                                            " and PS_CODART = ? order by PS_DATA_START, PS_PRIO, PS_ID"),
                                          {DefaultInternalLine, code});
            for (const auto& r : waiting) {
                const QDate day = r.date(S("PS_DATA_START"));
                // Each request takes the next place of its day on the line it joins; the
                // update finds it only while it still waits, whoever assigned it meanwhile.
                const auto top = db.queryOne(scope.tx(),
                                             S("select coalesce(max(PS_PRIO), 0) as TOP from FSPRODUZ"
                                               " where PS_LINEA = ? and PS_DATA_START = ?"),
                                             {target, day});
                // Adds the number of rows changed, so a request that no longer waits on the
                // default line adds 0.
                moved += db.execute(
                    scope.tx(),
                    S("update FSPRODUZ set PS_LINEA = ?, PS_PRIO = ?, PS_DATA_VAR = current_timestamp"
                      " where PS_ID = ? and PS_LINEA = ?"),
                    {target, static_cast<int>(top->integer(S("TOP"))) + 1, r.integer(S("PS_ID")),
                     DefaultInternalLine});
            }
        }
        // Another workstation gave them a line first: nothing is left to move.
        if (moved == 0) {
            out.errorText = S("Le richieste degli articoli scelti hanno gia' una linea interna.");
            return out;
        }
        out.errorText = scope.commit();
    } catch (const db::DbError& e) {
        out.errorText = S("Errore assegnazione linea interna:\r\n") + e.message();
    }
    // Commit leaves its own error text, so success is known only here, after it.
    out.ok = out.errorText.isEmpty();
    return out;
}

// Whole days from 0 up to MaxLeadDays.
NumberFormat LeadDaysFormat() {
    NumberFormat f;
    f.decimals = 0;
    f.maxUnits = MaxLeadDays;
    f.negativeAllowed = false;
    return f;
}

std::optional<QString> CheckLeadDays(qint64 leadDays) {
    if (QString refusal =
            NumberFitError(LeadDaysCaption, Decimal(static_cast<long long>(leadDays)), LeadDaysFormat());
        !refusal.isEmpty())
        return refusal;
    return std::nullopt;
}

// Each failing check replaces the one before it, so the last has precedence: with both type and
// code missing, the code is reported. The order of the lines is therefore the reverse of the order
// in which the user meets the messages.
std::optional<RowRefusal> CheckScheduleLine(const QString& type, const QString& description,
                                            const QString& code, qint64 leadDays) {
    std::optional<RowRefusal> shown;
    if (const auto refusal = CheckLeadDays(leadDays)) shown = RowRefusal{*refusal, S("PL_ANTICIPO_FIGLI")};
    if (type.trimmed().isEmpty()) shown = RowRefusal{S("Tipo non definito !"), S("PL_TIPO")};
    if (description.trimmed().isEmpty()) shown = RowRefusal{S("Descrizione mancante !"), S("PL_DESCRI")};
    if (code.trimmed().isEmpty()) shown = RowRefusal{S("Codice linea mancante !"), S("PL_LINEA")};
    return shown;
}

// Only a blank is refused: "00" and "SK", added by RequestDestinations, pass as destinations.
std::optional<RowRefusal> CheckRequestDestination(const QString& tipoLinea) {
    if (tipoLinea.trimmed().isEmpty()) return RowRefusal{S("Tipo linea  mancante !"), S("TR_TIPOLINEA")};
    return std::nullopt;
}

std::vector<std::pair<QString, QString>> ScheduleLineTypes(DataModule& dm) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& r : dm.ReadRows(S("select TL_TIPO, TL_DESCRI from FSTIPOLINEA order by TL_TIPO")))
        out.emplace_back(trimmed(r, "TL_TIPO"), trimmed(r, "TL_DESCRI"));
    return out;
}

// The line types of the table, followed by two fixed choices that are not read from it.
std::vector<std::pair<QString, QString>> RequestDestinations(DataModule& dm) {
    auto out = ScheduleLineTypes(dm);
    out.emplace_back(S("00"), S("NON DEFINITA"));
    out.emplace_back(S("SK"), S("SKIP"));
    return out;
}

// The times of day are dropped and both end days are included: from the 10th at 14:00 to the 12th
// at 09:00 takes in all three days. Neither place nor coverage is looked at, so the sheet can hold
// rows the line's plan does not show.
std::vector<SheetRow> ProductionSheetRows(DataModule& dm, const QString& line, const QDateTime& from,
                                          const QDateTime& to) {
    const auto rows =
        dm.ReadRows(S("select P.PS_CODART, A.DESCART, P.PS_ID, P.PS_DATA_START, P.PS_QTA, P.PS_QTA_VERS,"
                      " P.PS_QTA - P.PS_QTA_VERS as QTA_RES from FSPRODUZ P"
                      " left join FART2 A on A.CODART = P.PS_CODART"
                      " where P.PS_LINEA = ? and P.PS_SALDATO is distinct from 'S'"
                      " and P.PS_DATA_START between ? and ? order by P.PS_DATA_START, P.PS_PRIO, P.PS_ID"),
                    {line.trimmed(), from.date(), to.date()});
    std::vector<SheetRow> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        SheetRow s;
        s.codArt = trimmed(r, "PS_CODART");
        s.descArt = trimmed(r, "DESCART");
        s.id = static_cast<int>(r.integer(S("PS_ID")));
        s.start = r.date(S("PS_DATA_START"));
        s.qty = r.decimal(S("PS_QTA"));
        s.deposited = r.decimal(S("PS_QTA_VERS"));
        s.residual = r.decimal(S("QTA_RES"));
        out.push_back(s);
    }
    return out;
}

// Zeros on the left up to ten characters: 4521 gives "0000004521". The largest int has ten digits,
// so every positive id comes out at the same length.
QString JobOrderBarcodeText(int id) {
    return QString::number(id).rightJustified(10, QLatin1Char('0'));
}

} // namespace quarvo
