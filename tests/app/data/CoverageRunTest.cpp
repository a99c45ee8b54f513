// The coverage run of the line schedule: what covers each request (free stock, open purchase-order
// rows due in time, open work-on-account order rows due in time, in that order, each quantity
// once), what a request no longer needs once what it goes into is covered, and where the request
// procedure sends each component by the request destinations.
#include "app/data/DataModule.h"
#include "app/data/LineScheduleData.h"
#include "app/util/Clock.h"

#include "support/TestDatabase.h"

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class CoverageRunTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2030, 3, 1), QTime(9, 0)));
        tdb->exec(QStringLiteral(
            "INSERT INTO FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO) VALUES ('L1', 'MONTAGGIO', 'LM')"));
        // A supplier order type and a work-on-account one, as "Tipologie documenti" writes them.
        tdb->exec(QStringLiteral("INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, CF, ORDINE, CLAVORO, PREVENTIVO) "
                                 "VALUES ('OF', 'ORDINE A FORNITORE', 'F', 'S', 'N', 'N')"));
        tdb->exec(QStringLiteral("INSERT INTO FTIPDOC (CODICE, DESCRIZIONE, CF, ORDINE, CLAVORO, PREVENTIVO) "
                                 "VALUES ('OFL', 'ORDINE C/LAVORO', 'F', 'S', 'S', 'N')"));
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }
    void article(const QString& code, const QString& type = QStringLiteral("C"),
                 const QString& procurement = QStringLiteral("A")) {
        tdb->exec(QStringLiteral(
                      "INSERT INTO FART2 (CODART, DESCART, PRODUZ_PROPRIA, MOVIMENTA) VALUES (?, ?, ?, ?)"),
                  {code, QStringLiteral("ARTICOLO ") + code, type, procurement});
    }
    void bill(const QString& parent, const QString& component, const QString& use) {
        tdb->exec(QStringLiteral("INSERT INTO DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO, "
                                 "DB_SEQUENZA) VALUES (?, ?, ?, 1)"),
                  {parent, component, QVariant::fromValue(Decimal::fromString(use))});
    }
    // An order of `qty` of `art` planned on L1 on `start`, with its requests; its identifier.
    int order(const QString& art, const QDate& start, const QString& qty) {
        ScheduleOrderValues v;
        v.startDate = start;
        v.qty = Decimal::fromString(qty);
        v.tipOrdP = QStringLiteral("OPM");
        v.line = QStringLiteral("L1");
        v.lineType = QStringLiteral("LM");
        v.cauVers = QStringLiteral("VPR");
        v.prio = 1;
        v.codArt = art;
        v.tipo = QStringLiteral("OC");
        v.cliFor = QStringLiteral("C001");
        v.dDocumento = QDate(2030, 1, 2);
        v.nDocumento = QStringLiteral("OC12");
        v.progressivo = 1;
        v.dataRich = start;
        const InsertedScheduleOrder ins = InsFsProduz(*dm, v);
        EXPECT_TRUE(ins.ok) << ins.errorText.toStdString();
        ScheduleRequestValues r;
        r.codArt = art;
        r.startDate = start;
        r.qty = v.qty;
        r.orderId = ins.id;
        r.tipOrdP = v.tipOrdP;
        r.numOrdP = ins.numOrdP;
        r.dataEnd = start;
        const ScheduleCall made = InsFsRichieste(*dm, r);
        EXPECT_TRUE(made.ok) << made.errorText.toStdString();
        return ins.id;
    }
    void stock(const QString& art, const QString& warehouse, const QString& onHand,
               const QString& committed = QStringLiteral("0")) {
        tdb->exec(
            QStringLiteral("INSERT INTO SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, "
                           "SA_QTA_IMPEGNATA) VALUES (?, ?, 'I', ?, ?)"),
            {art, warehouse, QVariant::fromValue(Decimal::fromString(onHand)),
             QVariant::fromValue(Decimal::fromString(committed))});
    }
    // An open supplier-order row of `type` ("OF" purchase, "OFL" work on account).
    void supplierOrder(const QString& type, const QString& number, const QString& art, const QDate& due,
                       const QString& qty, const QString& delivered = QStringLiteral("0")) {
        tdb->exec(QStringLiteral("INSERT INTO FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                                 "DOCUMENTATA, DATACONSEGNA, CODART, QTA, QTACONS) VALUES (?, 'F001', "
                                 "'2030-02-01', ?, 1, 'N', ?, ?, ?, ?)"),
                  {type, number, due, art, QVariant::fromValue(Decimal::fromString(qty)),
                   QVariant::fromValue(Decimal::fromString(delivered))});
    }
    // "state kind quantity source" of every request of `art`, by day and identifier.
    QStringList coverage(const QString& art) {
        const ScheduleCall run = RunElabDispon(*dm);
        EXPECT_TRUE(run.ok) << run.errorText.toStdString();
        QStringList out;
        for (const auto& r : tdb->query(
                 QStringLiteral(
                     "SELECT D.FD_STATO, D.FD_TIPOROW_IMPE, D.FD_QTA_IMPE, D.FD_ID_IMPE FROM FSPRODUZ P "
                     "JOIN FS_DISPON D ON D.FD_ID_ORD = P.PS_ID WHERE P.PS_CODART = ? AND P.PS_LIVELLO > 0 "
                     "ORDER BY P.PS_DATA_START, P.PS_ID"),
                 {art}))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(r.text(QStringLiteral("FD_STATO")).trimmed(),
                            r.isNull(QStringLiteral("FD_TIPOROW_IMPE"))
                                ? QStringLiteral("-")
                                : r.text(QStringLiteral("FD_TIPOROW_IMPE")).trimmed(),
                            r.decimal(QStringLiteral("FD_QTA_IMPE")).normalized().toString(),
                            r.text(QStringLiteral("FD_ID_IMPE")).trimmed())
                       .trimmed();
        return out;
    }
};

const QDate Day12(2030, 3, 12);
const QDate Day14(2030, 3, 14);

// Each case: the sources of component COMP, the orders of KIT (one COMP each) in the order they
// are entered, and the coverage of each COMP request by day.
TEST_F(CoverageRunTest, StockThenPurchaseOrdersThenWorkOnAccountEachQuantityOnce) {
    struct Case {
        const char* name;
        std::function<void()> sources;
        std::vector<std::pair<QDate, const char*>> orders;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"stock covers all", [&] { stock("COMP", "GF-CMP", "10"); }, {{Day12, "10"}}, {"C S 10 GF-CMP"}},
        {"stock covers part", [&] { stock("COMP", "GF-CMP", "4"); }, {{Day12, "10"}}, {"S S 4 GF-CMP"}},
        {"no stock", [] {}, {{Day12, "10"}}, {"S - 0"}},
        {"only free stock counts, warehouse by warehouse",
         [&] {
             stock("COMP", "MAG-B", "5");
             stock("COMP", "GF-CMP", "10", "6");
         },
         {{Day12, "10"}},
         {"S S 9 MAG-B"}},
        {"a purchase order due after the request covers nothing",
         [&] { supplierOrder("OF", "7", "COMP", Day14, "10"); },
         {{Day12, "10"}},
         {"S - 0"}},
        {"a purchase order due in time covers what is still to receive",
         [&] { supplierOrder("OF", "7", "COMP", Day12, "10", "4"); },
         {{Day12, "10"}},
         {"S O 6 OF 7 01/02/2030 r.1"}},
        {"stock first, then the purchase order, then work on account",
         [&] {
             supplierOrder("OFL", "9", "COMP", QDate(2030, 3, 2), "5");
             supplierOrder("OF", "7", "COMP", QDate(2030, 3, 11), "4");
             stock("COMP", "GF-CMP", "3");
         },
         {{Day12, "10"}},
         {"C L 10 OFL 9 01/02/2030 r.1"}},
        {"two requests compete for one stock: the earlier day takes it first",
         [&] { stock("COMP", "GF-CMP", "12"); },
         {{Day14, "10"}, {Day12, "10"}},
         {"C S 10 GF-CMP", "S S 2 GF-CMP"}},
        {"what one request took another cannot: the order due in time goes to the later one",
         [&] {
             stock("COMP", "GF-CMP", "10");
             supplierOrder("OF", "7", "COMP", Day14, "10");
         },
         {{Day12, "10"}, {Day14, "10"}},
         {"C S 10 GF-CMP", "C O 10 OF 7 01/02/2030 r.1"}},
    };
    article(QStringLiteral("KIT"), QStringLiteral("P"), QStringLiteral("P"));
    article(QStringLiteral("COMP"));
    bill(QStringLiteral("KIT"), QStringLiteral("COMP"), QStringLiteral("1"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdb->exec(QStringLiteral("DELETE FROM FSPRODUZ"));
        tdb->exec(QStringLiteral("DELETE FROM SALDIMAG"));
        tdb->exec(QStringLiteral("DELETE FROM FDORD"));
        c.sources();
        for (const auto& [day, qty] : c.orders)
            order(QStringLiteral("KIT"), day, QString::fromLatin1(qty));
        EXPECT_EQ(coverage(QStringLiteral("COMP")), c.expected);
    }
}

// A sub-assembly partly in stock: what its components are still needed for is only the rest; a
// forced close of the order leaves its requests needing nothing.
TEST_F(CoverageRunTest, AComponentIsNeededOnlyForWhatIsLeftToProduceAboveIt) {
    article(QStringLiteral("KIT"), QStringLiteral("P"), QStringLiteral("P"));
    article(QStringLiteral("SUB"), QStringLiteral("P"), QStringLiteral("P"));
    article(QStringLiteral("SCREW"));
    bill(QStringLiteral("KIT"), QStringLiteral("SUB"), QStringLiteral("1"));
    bill(QStringLiteral("SUB"), QStringLiteral("SCREW"), QStringLiteral("3"));
    stock(QStringLiteral("SUB"), QStringLiteral("GF-CMP"), QStringLiteral("4"));
    stock(QStringLiteral("SCREW"), QStringLiteral("GF-CMP"), QStringLiteral("100"));
    const int kit = order(QStringLiteral("KIT"), Day12, QStringLiteral("10"));
    EXPECT_EQ(coverage(QStringLiteral("SUB")), QStringList{QStringLiteral("S S 4 GF-CMP")});
    // 30 screws for 10 sub-assemblies, 12 of them spared by the 4 in stock: 18 taken from stock.
    EXPECT_EQ(coverage(QStringLiteral("SCREW")), QStringList{QStringLiteral("C S 30 GF-CMP")});
    // The internal line shows the 6 sub-assemblies still to produce.
    const auto sub =
        tdb->query(QStringLiteral("SELECT P.PS_QTA - P.PS_QTA_VERS - D.FD_QTA_IMPE AS RES FROM FSPRODUZ "
                                  "P JOIN FS_DISPON D ON D.FD_ID_ORD = P.PS_ID WHERE P.PS_CODART = 'SUB'"));
    EXPECT_EQ(sub.front().decimal(QStringLiteral("RES")), Decimal(6));

    tdb->exec(
        QStringLiteral(
            "UPDATE FSPRODUZ SET PS_QTA = PS_QTA_VERS, PS_SALDATO = 'S', PS_STATO = 'F' WHERE PS_ID = ?"),
        {kit});
    EXPECT_EQ(coverage(QStringLiteral("SUB")), QStringList{QStringLiteral("N - 10")});
    EXPECT_EQ(coverage(QStringLiteral("SCREW")), QStringList{QStringLiteral("N - 30")});
}

// The request destinations by article type and procurement: the most particular row wins, "00"
// puts a request on no line, "SK" raises none (nor any below it), a line type places it on a
// line of that type; an article no row matches follows its bill.
TEST_F(CoverageRunTest, RequestsGoWhereTheDestinationsSendThem) {
    article(QStringLiteral("KIT"), QStringLiteral("P"), QStringLiteral("P"));
    article(QStringLiteral("FRAME"), QStringLiteral("P"), QStringLiteral("P")); // has a bill
    article(QStringLiteral("BOLT"), QStringLiteral("C"), QStringLiteral("A"));  // bought
    article(QStringLiteral("PAINT"), QStringLiteral("C"), QStringLiteral("P")); // no bill
    article(QStringLiteral("LABEL"), QStringLiteral("I"), QStringLiteral("A"));
    article(QStringLiteral("TUBE"), QStringLiteral("C"), QStringLiteral("A"));
    for (const char* c : {"FRAME", "BOLT", "PAINT", "LABEL"})
        bill(QStringLiteral("KIT"), QString::fromLatin1(c), QStringLiteral("1"));
    bill(QStringLiteral("FRAME"), QStringLiteral("TUBE"), QStringLiteral("2"));
    auto destination = [&](const char* code, const char* type, const char* procurement, const char* to) {
        tdb->exec(
            QStringLiteral("INSERT INTO FS_TYPES4REQUEST (TR_CODICE, TR_TIPOART, TR_APPROV, TR_TIPOLINEA) "
                           "VALUES (?, ?, ?, ?)"),
            {QString::fromLatin1(code), QString::fromLatin1(type), QString::fromLatin1(procurement),
             QString::fromLatin1(to)});
    };
    destination("A", "C", "", "00");  // every bought-in type ...
    destination("B", "C", "P", "LI"); // ... but made in house when procured by production
    destination("C", "I", "", "SK");  // packaging: no request
    destination("D", "P", "P", "00"); // produced articles with a bill: not on a line
    order(QStringLiteral("KIT"), Day12, QStringLiteral("2"));
    QStringList requests;
    for (const auto& r :
         tdb->query(QStringLiteral("SELECT PS_CODART, PS_TIPOLINEA, PS_LINEA FROM FSPRODUZ WHERE "
                                   "PS_LIVELLO > 0 ORDER BY PS_LIVELLO, PS_CODART")))
        requests << (r.text(QStringLiteral("PS_CODART")).trimmed() + QLatin1Char(':') +
                     r.text(QStringLiteral("PS_TIPOLINEA")).trimmed() + QLatin1Char(':') +
                     r.text(QStringLiteral("PS_LINEA")).trimmed());
    EXPECT_EQ(requests, (QStringList{QStringLiteral("BOLT:00:"), QStringLiteral("FRAME:00:"),
                                     QStringLiteral("PAINT:LI:LI-DEFAULT")}));

    // Without the rows the bill decides: FRAME made in house (and its tube requested), the rest bought.
    tdb->exec(QStringLiteral("DELETE FROM FSPRODUZ"));
    tdb->exec(QStringLiteral("DELETE FROM FS_TYPES4REQUEST"));
    order(QStringLiteral("KIT"), Day12, QStringLiteral("2"));
    requests.clear();
    for (const auto& r :
         tdb->query(QStringLiteral("SELECT PS_CODART, PS_TIPOLINEA, PS_QTA FROM FSPRODUZ WHERE "
                                   "PS_LIVELLO > 0 ORDER BY PS_LIVELLO, PS_CODART")))
        requests << (r.text(QStringLiteral("PS_CODART")).trimmed() + QLatin1Char(':') +
                     r.text(QStringLiteral("PS_TIPOLINEA")).trimmed() + QLatin1Char(':') +
                     r.decimal(QStringLiteral("PS_QTA")).normalized().toString());
    EXPECT_EQ(requests, (QStringList{QStringLiteral("BOLT:00:2"), QStringLiteral("FRAME:LI:2"),
                                     QStringLiteral("LABEL:00:2"), QStringLiteral("PAINT:00:2"),
                                     QStringLiteral("TUBE:00:4")}));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
