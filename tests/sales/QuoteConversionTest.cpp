// A quote becoming a customer order, without widgets: the staging of its open lines, the choices
// written back (deselected rows, lowered quantities, refused quantities), the order written from
// the ticked rows with the descriptive lines carried, and the quote closed whatever was ticked.
#include "sales/QuoteConversion.h"

#include "orders/OrderFixture.h"

#include <vector>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class QuoteConversionTest : public OrderFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OrderFixture::SetUp());
        // A customer order type offered by the conversion, without the CONAI notice lines.
        tdb->exec(L("update FTIPDOC set ORDINE = 'S', RIGACONAI = 'N' where CODICE = 'OC'"));
    }

    // A confirmed quote of C1: ART1 x 2 at 10 (20), ART2 x 5 at 4 less 10% (18), and a descriptive
    // line; paid "RD", wanted by the 20th of April.
    QuoteKey quote(const char* number = "000007") {
        tdb->exec(
            L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CO_PAGAMENTO, "
              "NOTA1, PORTO, DATARICHIESTA) values ('PRV', 'C1', ?, ?, 'N', 'RD', 'SIG. VERDI', 'F', ?)"),
            {quoteDate, L(number), requested});
        struct Line {
            const char* article;
            const char* description;
            const char* qty;
            const char* price;
            const char* discount;
            const char* amount;
        };
        const Line lines[] = {{"ART1", "ARTICOLO ART1", "2", "10", "0", "20"},
                              {"ART2", "ARTICOLO ART2", "5", "4", "10", "18"},
                              {"", "CONSEGNA FRANCO CANTIERE", "0", "0", "0", "0"}};
        int n = 0;
        for (const Line& l : lines)
            tdb->exec(
                L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "DATACONSEGNA, CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, QTACONS, LIST_NETTO, "
                  "SCONTO_P1, SCONTO_P2, SCONTO_P3, IMPORTO, COD_IVA, IVA) values ('PRV', 'C1', ?, ?, ?, "
                  "'N', ?, ?, ?, ?, 'PZ', ?, 0, ?, ?, 0, 0, ?, '22', 22)"),
                {quoteDate, L(number), ++n, requested, *l.article ? QVariant(L(l.article)) : QVariant(),
                 L(l.description), L(l.description), QVariant::fromValue(D(l.qty)),
                 QVariant::fromValue(D(l.price)), QVariant::fromValue(D(l.discount)),
                 QVariant::fromValue(D(l.amount))});
        return {L("PRV"), L("N"), L("C1"), L(number), quoteDate};
    }
    int stage(const QuoteKey& key) {
        EXPECT_EQ(StageQuoteLines(*dm, transNum, key), QString());
        return transNum;
    }
    QuoteOrderResult generate(const QuoteKey& key) {
        return GenerateOrderFromQuote(*dm, key, {L("OC"), orderDay, false}, transNum);
    }
    QStringList quoteStates() const {
        return column("select DOCUMENTATA from FTPREVC") + column("select DOCUMENTATA from FDPREVC order by "
                                                                  "PROGRESSIVO");
    }
    QStringList staging() const {
        return column(
            "select trim(PROGRESSIVO) || ':' || SELEZIONA || ':' || cast(QTA as numeric(18,3)) from FDOCAP "
            "order by PROGRESSIVO");
    }
    // The order's lines as "number:article:qty:amount:back-reference".
    QStringList orderLines() const {
        return column(
            "select trim(PROGRESSIVO) || ':' || coalesce(trim(CODART), '') || ':' || "
            "cast(QTA as numeric(18,2)) || ':' || cast(IMPORTO as numeric(18,2)) || ':' || "
            "trim(TIPORD) || '/' || trim(NUMORD) || '/' || trim(RIGORD) from FDORD order by PROGRESSIVO");
    }

    const QDate quoteDate{2026, 3, 5};
    const QDate requested{2026, 4, 20};
    const QDate orderDay{2026, 3, 10};
    const int transNum = 9101;
};

TEST_F(QuoteConversionTest, TheOrderTakesTheChosenQuantitiesAndTheDescriptiveLineAndTheQuoteCloses) {
    const QuoteKey key = quote();
    stage(key);
    // The descriptive line is staged, ticked, but not offered.
    EXPECT_EQ(staging(), (QStringList{L("1:S:2.000"), L("2:S:5.000"), L("3:S:0.000")}));
    const auto shown = StagedQuoteRows(*dm, transNum, L("DATACONSEGNA"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text(L("RAGIONESOCIALE")).trimmed(), L("ROSSI SRL"));
    EXPECT_EQ(shown[1].date(L("DATACONSEGNA")), requested);

    ASSERT_EQ(SaveStagedQuoteChoices(*dm, transNum, key, {{1, D("2"), true}, {2, D("3"), true}}), QString());
    const QuoteOrderResult g = generate(key);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(g.order.tipo, L("OC"));
    EXPECT_FALSE(g.order.number.startsWith(L("FSV")));
    EXPECT_EQ(g.order.date, orderDay);
    // The lowered quantity is priced again: 3 x 4 less 10%.
    EXPECT_EQ(orderLines(),
              (QStringList{L("1:ART1:2.00:20.00:PRV/000007/1"), L("2:ART2:3.00:10.80:PRV/000007/2"),
                           L("3::0.00:0.00:PRV/000007/3")}));
    EXPECT_EQ(column("select DESCART from FDORD where PROGRESSIVO = 3"),
              QStringList{L("CONSEGNA FRANCO CANTIERE")});
    const db::Row head = *dm->ReadOne(L("select * from FTORD"));
    EXPECT_EQ(head.text(L("N_DOCUMENTO")).trimmed(), g.order.number);
    EXPECT_EQ(head.text(L("VS_RIFERIMENTO")).trimmed(), L("000007"));
    EXPECT_EQ(head.text(L("PORTO")).trimmed(), L("F"));
    EXPECT_EQ(head.text(L("NOTA1")).trimmed(), L("SIG. VERDI"));
    EXPECT_EQ(head.date(L("DATARICHIESTA")), requested);
    EXPECT_EQ(head.text(L("L_DESTINAZIONE")).trimmed(), QString());
    EXPECT_EQ(quoteStates(), (QStringList{L("S"), L("S"), L("S"), L("S")}));
    // The quote now names its order, and converting it again is refused.
    QuoteKey closed = key;
    closed.documentata = L("S");
    const auto found = FindOrderFromQuote(*dm, closed);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->number, g.order.number);
    EXPECT_FALSE(QuoteOrderRefusal(*dm, key).isEmpty());
    EXPECT_FALSE(generate(key).ok);
    EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("1")});
}

TEST_F(QuoteConversionTest, ALineTheOrderRefusesIsNamedInTheResultAloneAndNothingIsWritten) {
    const QuoteKey key = quote();
    stage(key);
    ASSERT_EQ(SaveStagedQuoteChoices(*dm, transNum, key, {{1, D("2"), true}, {2, D("5"), true}}), QString());
    // The quoted article left the archive since: its line is refused as the line editor refuses it.
    tdb->exec(L("delete from FART2 where CODART = 'ART1'"));
    Messages::clear();
    const QuoteOrderResult g = generate(key);
    EXPECT_FALSE(g.ok);
    EXPECT_EQ(g.message, L("Ordine cliente non generato: riga 1: Codice articolo inesistente !"));
    // The conversion asks and shows nothing itself: its caller shows the result.
    EXPECT_EQ(Messages::shownTexts(), QStringList{});
    EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("0")});
    EXPECT_EQ(quoteStates(), (QStringList{L("N"), L("N"), L("N"), L("N")}));
}

// The database refuses the order half way, at an article line, at a CONAI line or at its head:
// nothing of the order stays, no number of any series (definitive or provisional) is spent, and
// the quote stays open, so that the same choice gives its order once the refusal is gone.
TEST_F(QuoteConversionTest, AnOrderRefusedHalfWayLeavesNoOrderNoNumberSpentAndTheQuoteOpen) {
    tdb->exec(L("create exception REFUSED 'rifiutato'"));
    // Each case is told apart by the order's date.
    tdb->exec(L("create trigger FDORD_REFUSE for FDORD before insert as begin "
                "if ((new.D_DOCUMENTO = '2026-03-11' and new.CODART = 'ART2') or "
                "(new.D_DOCUMENTO = '2026-03-12' and new.DESCART starting with '-- OVE')) then "
                "exception REFUSED; end"));
    tdb->exec(L("create trigger FTORD_REFUSE for FTORD before insert as begin "
                "if (new.D_DOCUMENTO = '2026-03-13') then exception REFUSED; end"));
    const auto numbering = [this] {
        QStringList rows;
        for (const char* table : {"FNUMDOC", "FNUMDOC_FSV"})
            for (const db::Row& r : dm->ReadRows(L("select * from ") + L(table))) {
                QStringList values;
                for (const QVariant& v : r.values())
                    values << v.toString();
                rows << values.join(u'|');
            }
        rows.sort();
        return rows.join(u'\n');
    };
    const QuoteKey key = quote();
    stage(key);
    ASSERT_EQ(SaveStagedQuoteChoices(*dm, transNum, key, {{1, D("2"), true}, {2, D("5"), true}}), QString());
    const QString series = numbering();
    struct Case {
        const char* refused;
        QDate day;
        const char* conai;
        const char* message;
    };
    const Case cases[] = {
        {"an article line", {2026, 3, 11}, "N", "Ordine cliente non generato: riga 2: "},
        {"a CONAI line",
         {2026, 3, 12},
         "S",
         "Ordine cliente non generato: Errore inserimento dettagli descrittivi !"},
        {"the head",
         {2026, 3, 13},
         "N",
         "Ordine cliente non generato: FATAL ERROR:Errore inserimento testata:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        tdb->exec(L("update FTIPDOC set RIGACONAI = ? where CODICE = 'OC'"), {L(c.conai)});
        Messages::clear();
        const QuoteOrderResult g = GenerateOrderFromQuote(*dm, key, {L("OC"), c.day, false}, transNum);
        EXPECT_FALSE(g.ok);
        EXPECT_TRUE(g.message.startsWith(L(c.message))) << g.message.toStdString();
        EXPECT_TRUE(g.message.contains(L("rifiutato"))) << g.message.toStdString();
        EXPECT_EQ(Messages::shownTexts(), QStringList{});
        EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("0")});
        EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("0")});
        EXPECT_EQ(numbering(), series);
        EXPECT_EQ(quoteStates(), (QStringList{L("N"), L("N"), L("N"), L("N")}));
        EXPECT_FALSE(dm->InTransaction());
    }
    // Once free: the order, its CONAI lines under its own number, no provisional one anywhere.
    tdb->exec(L("update FTIPDOC set RIGACONAI = 'S' where CODICE = 'OC'"));
    const QuoteOrderResult g = generate(key);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(column("select trim(PROGRESSIVO) || ':' || trim(TRANSNUM) from FDORD order by PROGRESSIVO"),
              (QStringList{L("1:000007"), L("2:000007"), L("3:000007"), L("4:") + g.order.number,
                           L("5:") + g.order.number}));
    EXPECT_EQ(column("select trim(TRANSNUM) from FTORD"), QStringList{g.order.number});
    EXPECT_EQ(column("select count(*) from FNUMDOC_FSV"), QStringList{L("0")})
        << "no provisional number drawn";
    EXPECT_EQ(quoteStates(), (QStringList{L("S"), L("S"), L("S"), L("S")}));
}

// The database refuses the quote's closing or the staging mark once the order is written: the
// order goes with it whole (no order, none archived, no number spent), the quote stays open and
// its staged rows unloaded, and the message names the step that refused.
TEST_F(QuoteConversionTest, ARefusedClosingLeavesNoOrderNoNumberSpentAndNamesWhatRefused) {
    tdb->exec(L("create exception REFUSED 'rifiutato'"));
    tdb->exec(L("create table REFUSE_AT (TABLE_NAME varchar(31))"));
    for (const char* table : {"FTPREVC", "FDPREVC", "FDOCAP"})
        tdb->exec(
            L("create trigger %1_REFUSE for %1 before update as begin "
              "if (exists(select 1 from REFUSE_AT where TABLE_NAME = '%1')) then exception REFUSED; end")
                .arg(L(table)));
    const QuoteKey key = quote();
    stage(key);
    ASSERT_EQ(SaveStagedQuoteChoices(*dm, transNum, key, {{1, D("2"), true}, {2, D("5"), true}}), QString());
    const QStringList series = column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OC'");
    struct Case {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"FTPREVC", "Ordine cliente non generato: Errore chiusura Preventivo Testata:"},
        {"FDPREVC", "Ordine cliente non generato: Errore chiusura Preventivo Dettagli:"},
        {"FDOCAP",
         "Ordine cliente non generato: Errore in aggiornamento spazio di appoggio (righe caricate):"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        tdb->exec(L("delete from REFUSE_AT"));
        tdb->exec(L("insert into REFUSE_AT values (?)"), {L(c.table)});
        Messages::clear();
        const QuoteOrderResult g = generate(key);
        EXPECT_FALSE(g.ok);
        EXPECT_TRUE(g.message.startsWith(L(c.message))) << g.message.toStdString();
        EXPECT_TRUE(g.message.contains(L("rifiutato"))) << g.message.toStdString();
        EXPECT_TRUE(g.order.number.isEmpty());
        EXPECT_EQ(Messages::shownTexts(), QStringList{});
        for (const char* table : {"FTORD", "FDORD", "ATORD", "ADORD"})
            EXPECT_EQ(column((std::string("select count(*) from ") + table).c_str()), QStringList{L("0")})
                << table;
        EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OC'"), series)
            << "no number spent";
        EXPECT_EQ(quoteStates(), (QStringList{L("N"), L("N"), L("N"), L("N")}));
        EXPECT_EQ(column("select distinct CARICATO from FDOCAP"), QStringList{L("0")});
        EXPECT_FALSE(dm->InTransaction());
    }
    // Once nothing refuses, the same choice gives its order, numbered next in the series.
    tdb->exec(L("delete from REFUSE_AT"));
    const QuoteOrderResult g = generate(key);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(column("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'OC'"),
              QStringList{QString::number(series.value(0).toInt() + 1)});
    EXPECT_EQ(quoteStates(), (QStringList{L("S"), L("S"), L("S"), L("S")}));
    EXPECT_EQ(column("select distinct CARICATO from FDOCAP"), QStringList{L("1")});
}

// The order made from the whole quote, column by column: the head takes the quote's payment,
// transport, charges and totals, is wanted by the quote's requested date (its reference date
// too), its transport not started; every line, the descriptive one too, is delivered by that
// date and carries the quote line's agents and the article's counter-account when the order type
// keeps them, else none.
TEST_F(QuoteConversionTest, TheOrderTakesItsHeadAndLineColumnsFromTheQuote) {
    Settings().SwAgenti = true;
    tdb->exec(L("update FART2 set CAT_VENDITA = 'MECC' where CODART = 'ART1'"));
    tdb->exec(L("insert into FCTAR (CTAR_TIPOLEG, CTAR_CODI, CTAR_DESC, CTAR_CTR_IVEN, CTAR_CTR_EVEN) values "
                "('CV', 'MECC', 'MECCANICA', 4010, 4020)"));
    struct Case {
        const char* name;
        const char* number;
        const char* keeps; // GEST_AGE and CONTROPARTITA of the order type
        const char* agent; // of every line: number/percent/kind/flag
        const char* account;
    };
    const Case cases[] = {
        {"the type keeps agents and counter-accounts", "000011", "S", "3/5.0000/P/A", "4010"},
        {"the type keeps neither", "000012", "N", "0/0.0000/N/N", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goods going out: the counter-account of the article's sales category.
        tdb->exec(L("update FTIPDOC set USCITA = 'S', GEST_AGE = ?, CONTROPARTITA = ? where CODICE = 'OC'"),
                  {L(c.keeps), L(c.keeps)});
        const QuoteKey key = quote(c.number);
        // The quote's head as the quote editor leaves it; its lines wanted on days of their own.
        tdb->exec(L("update FTPREVC set ASPETTOBENI = 'SCATOLE', SCONTO = 2, SPESE_NOIVA = 1.5, "
                    "DSPESE_NOIVA = 'INCASSO', SPESE_IVA = 3, PSPESE_IVA = 22, BOLLI = 2, DBOLLI = 'BOLLO', "
                    "SPESE_TRASPORTO = 12.5, TOT_IMPONIBILE = 38, TOT_DOCUMENTO = 63.36, VALUTA = 'EU', "
                    "NOTA2 = 'AL MATTINO', VOLUME = 1.25, PESO_NETTO = 7.5, PESO_IMBALLO = 0.5, "
                    "N_ORDINE = 'RDO 5', D_ORDINE = '2026-03-01', NS_RIFERIMENTO = 'SIG. NERI' "
                    "where N_DOCUMENTO = ?"),
                  {L(c.number)});
        tdb->exec(L("update FDPREVC set DATACONSEGNA = '2026-05-15', BP_AGENTE1 = 3, BP_PERCPR1 = 5, "
                    "BP_TIPOPR1 = 'P', BP_GESTITO1 = 'A', CONTROPARTITA = 9999 where N_DOCUMENTO = ?"),
                  {L(c.number)});
        stage(key);
        const QuoteOrderResult g = generate(key);
        ASSERT_TRUE(g.ok) << g.message.toStdString();
        struct Column {
            const char* name;
            const char* value;
        };
        const Column headColumns[] = {
            {"TIPO", "OC"},
            {"C_CLIFOR", "C1"},
            {"D_DOCUMENTO", "2026-03-10"},
            {"DOCUMENTATA", "N"},
            {"CO_PAGAMENTO", "RD"},
            {"N_ORDINE", ""},
            {"D_ORDINE", "2026-04-20"},
            {"NS_RIFERIMENTO", ""},
            {"VS_RIFERIMENTO", c.number},
            {"L_DESTINAZIONE", ""},
            {"PORTO", "F"},
            {"N_COLLI", "1"},
            {"PESO", "0.0000"},
            {"UM_PESO", "KG"},
            {"DATARICHIESTA", "2026-04-20"},
            {"DATAEVASIONE", "1900-01-01"},
            {"ASPETTOBENI", "SCATOLE"},
            {"D_INIZIOTRAS", "1900-01-01"},
            {"H_INIZIOTRAS", "00"},
            {"M_INIZIOTRAS", "00"},
            {"SCONTO", "2.0000"},
            {"SPESE_NOIVA", "1.5000"},
            {"DSPESE_NOIVA", "INCASSO"},
            {"SPESE_IVA", "3.0000"},
            {"PSPESE_IVA", "22.0000"},
            {"BOLLI", "2.0000"},
            {"DBOLLI", "BOLLO"},
            {"SPESE_TRASPORTO", "12.5000"},
            {"TOT_IMPONIBILE", "38.0000"},
            {"TOT_DOCUMENTO", "63.3600"},
            {"VALUTA", "EU"},
            {"NOTA1", "SIG. VERDI"},
            {"NOTA2", "AL MATTINO"},
            {"VOLUME", "1.2500"},
            {"PESO_NETTO", "7.5000"},
            {"PESO_IMBALLO", "0.5000"},
        };
        const QString order = g.order.number;
        const auto read = [this, &order](const QString& select, const char* table) {
            return column((L("select ") + select + L(" from ") + L(table) + L(" where N_DOCUMENTO = '") +
                           order + L("' order by 1"))
                              .toLatin1()
                              .constData());
        };
        for (const Column& col : headColumns)
            EXPECT_EQ(read(L("coalesce(cast(%1 as varchar(40)), '')").arg(L(col.name)), "FTORD"),
                      QStringList{L(col.value)})
                << col.name;
        EXPECT_EQ(read(L("TRANSNUM"), "FTORD"), QStringList{order});
        // The lines: number, delivery date, article, quantities, price, discount, amount, VAT,
        // the quote line named, causal, stock transaction, TRANSNUM, counter-account, first agent.
        const QString lineColumns = L(
            "PROGRESSIVO || ' ' || DOCUMENTATA || ' ' || DATACONSEGNA || ' ' || "
            "coalesce(nullif(trim(CODART), ''), '-') "
            "|| "
            "' ' || QTA || ' ' || QTAESE || ' ' || QTACONS || ' ' || LIST_NETTO || ' ' || SCONTO_P1 || ' ' "
            "|| "
            "IMPORTO || ' ' || trim(COD_IVA) || ' ' || DA_DOCUMENTO || ' ' || trim(NU_DOCUMENTO) || ' ' || "
            "trim(TIPORD) || '/' || trim(NUMORD) || '/' || cast(DATAORD as date) || '/' || RIGORD || ' ' || "
            "coalesce(nullif(trim(CAUSALE), ''), '-') || ' ' || cast(MOVITRANS as integer) || ' ' || "
            "trim(TRANSNUM) || ' "
            "' "
            "|| coalesce(CONTROPARTITA, 0) || ' ' || coalesce(BP_AGENTE1, 0) || '/' || coalesce(BP_PERCPR1, "
            "0) "
            "|| '/' || coalesce(trim(BP_TIPOPR1), '') || '/' || coalesce(trim(BP_GESTITO1), '')");
        const auto line = [&c](const char* own, const char* account) {
            return L(own) + L(" 22 2026-03-05 ") + L(c.number) + L(" PRV/") + L(c.number) +
                   L("/2026-03-05/") + L(own).left(1) + L(" - 9101 ") + L(c.number) + L(" ") + L(account) +
                   L(" ") + L(c.agent);
        };
        EXPECT_EQ(read(lineColumns, "FDORD").join(u'\n').toStdString(),
                  (QStringList{
                       line("1 N 2026-04-20 ART1 2.0000 0.0000 0.0000 10.000000 0.0000 20.000000", c.account),
                       line("2 N 2026-04-20 ART2 5.0000 0.0000 0.0000 4.000000 10.0000 18.000000", "0"),
                       line("3 N 2026-04-20 - 0.0000 0.0000 0.0000 0.000000 0.0000 0.000000", "0")})
                      .join(u'\n')
                      .toStdString());
    }
}

// The order's date is after the date the quote asked, and the order takes a part of the quote:
// the order is wanted on its own date (an order wanted before its date is one the order editor
// refuses to save), its reference date is still the quote's; its taxable total is its lines' and
// its document total is not the quote's.
TEST_F(QuoteConversionTest, AnOrderAfterTheQuotesDateOrOfAPartOfItKeepsItsOwnDatesAndTotals) {
    const QuoteKey key = quote();
    tdb->exec(L("update FTPREVC set TOT_IMPONIBILE = 38, TOT_DOCUMENTO = 46.36"));
    stage(key);
    ASSERT_EQ(SaveStagedQuoteChoices(*dm, transNum, key, {{1, D("2"), true}, {2, D("5"), false}}), QString());
    const QDate later(2026, 4, 27);
    const QuoteOrderResult g = GenerateOrderFromQuote(*dm, key, {L("OC"), later, false}, transNum);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    EXPECT_EQ(
        column("select D_ORDINE || ' ' || DATARICHIESTA || ' ' || TOT_IMPONIBILE || ' ' || TOT_DOCUMENTO "
               "from FTORD"),
        QStringList{L("2026-04-20 2026-04-27 20.0000 0.0000")});
    EXPECT_EQ(column("select distinct DATACONSEGNA from FDORD"), QStringList{L("2026-04-27")});
}

TEST_F(QuoteConversionTest, ADeselectedRowStaysOutOfTheOrderYetItsQuoteLineCloses) {
    const QuoteKey key = quote();
    stage(key);
    ASSERT_EQ(SaveStagedQuoteChoices(*dm, transNum, key, {{1, D("2"), false}, {2, D("5"), true}}), QString());
    const QuoteOrderResult g = generate(key);
    ASSERT_TRUE(g.ok) << g.message.toStdString();
    // Numbered from 1 without gaps; the untouched quantity keeps the quoted amount.
    EXPECT_EQ(orderLines(),
              (QStringList{L("1:ART2:5.00:18.00:PRV/000007/2"), L("2::0.00:0.00:PRV/000007/3")}));
    EXPECT_EQ(quoteStates(), (QStringList{L("S"), L("S"), L("S"), L("S")}));
}

struct RefusedChoice {
    const char* name;
    std::vector<StagedQuoteChoice> choices;
    const char* message; // the start of the refusal
    int row;             // the refused choice, -1 none
};

TEST_F(QuoteConversionTest, RefusedChoicesNameTheFieldAndWriteNothing) {
    const QuoteKey key = quote();
    stage(key);
    const QStringList before = staging();
    const std::vector<RefusedChoice> cases = {
        {"above the quoted quantity", {{1, D("2"), true}, {2, D("6"), true}}, "Qta.:", 1},
        {"zero", {{1, D("0"), true}, {2, D("5"), true}}, "Qta.:", 0},
        {"negative", {{1, D("2"), true}, {2, D("-1"), true}}, "Qta.:", 1},
        {"no row ticked", {{1, D("2"), false}, {2, D("5"), false}}, "Nessuna riga selezionata", -1},
    };
    for (const RefusedChoice& c : cases) {
        SCOPED_TRACE(c.name);
        int refused = -2;
        const QString message = SaveStagedQuoteChoices(*dm, transNum, key, c.choices, &refused);
        EXPECT_TRUE(message.startsWith(L(c.message))) << message.toStdString();
        EXPECT_EQ(refused, c.row);
        EXPECT_EQ(staging(), before);
    }
    // Nothing chosen in the staging cannot make an order either.
    tdb->exec(L("update FDOCAP set SELEZIONA = 'N' where CODART is not null"));
    EXPECT_FALSE(generate(key).ok);
    EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("0")});
    EXPECT_EQ(quoteStates(), (QStringList{L("N"), L("N"), L("N"), L("N")}));
}

TEST_F(QuoteConversionTest, AQuoteNotConfirmedClosedOrLeftWithoutConvertingStaysOpenAndGivesNoOrder) {
    // Under its provisional number: refused, nothing staged.
    const QuoteKey provisional = quote("FSV00001");
    EXPECT_FALSE(QuoteOrderRefusal(*dm, provisional).isEmpty());
    EXPECT_EQ(StageQuoteLines(*dm, transNum, provisional), QString());
    EXPECT_EQ(staging(), QStringList());
    EXPECT_FALSE(generate(provisional).ok);
    // Staged and left (the selection cancelled): the quote stays open, only the staging stays.
    const QuoteKey key = quote();
    stage(key);
    EXPECT_EQ(QuoteOrderRefusal(*dm, key), QString());
    // Closed by another workstation meanwhile: refused, no order left behind.
    tdb->exec(L("update FTPREVC set DOCUMENTATA = 'S' where N_DOCUMENTO = '000007'"));
    const QuoteOrderResult g = generate(key);
    EXPECT_FALSE(g.ok);
    EXPECT_TRUE(g.message.contains(L("chiuso"))) << g.message.toStdString();
    EXPECT_EQ(column("select count(*) from FTORD"), QStringList{L("0")});
    EXPECT_EQ(column("select count(*) from FDORD"), QStringList{L("0")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
