#pragma once

// What the supplier-proposal tests share: a supplier paid by bank transfer beside the one paying
// by direct remittance, the supplier links of the articles, an article made in house, and a
// confirmed quote made a customer order by the conversion.

#include "orders/OrderFixture.h"
#include "purchasing/SupplierOrderProposals.h"
#include "sales/QuoteConversion.h"

namespace quarvo::test {

class SupplierProposalFixture : public OrderFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OrderFixture::SetUp());
        tdb->exec(L("update FTIPDOC set ORDINE = 'S', RIGACONAI = 'N' where CODICE in ('OC', 'OF')"));
        // SEMI is made in house from bought parts: it needs no supplier.
        records::TFART2Record a = NewArticleRow(Clock::now());
        a.CODART = L("SEMI");
        a.DESCART = L("SEMILAVORATO");
        a.PRODUZ_PROPRIA = L("D");
        ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        // A supplier paid by bank transfer, with his own bank and the firm's bank for him.
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
              "P1) values ('BB', 'BONIFICO', 'S', 'B', 1, 30, 100)"));
        tdb->exec(
            L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA, BANCA_APPOGGIO, "
              "BANCA_ABI_CAB, NS_BANCA_APPOGGIO, NS_BANCA_ABI_CAB, FLAG1, FLAG2, CODDEST) values ('F2', "
              "'FONDERIA VERDI', 'BB', 'N', 'SUA', '0306909400', 'NOS', '0200801600', 'F', 'V', "
              "'D1')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'F2', '10')"));
        tdb->exec(
            L("update FANAF set BANCA_APPOGGIO = 'SUA', NS_BANCA_APPOGGIO = 'NOS' where C_CLIFOR = 'F1'"));
        // ART1 was last bought from F1 at 7 (F2 earlier); F2 also sells SEMI's parts. ART2 was
        // never bought.
        link("F1", "ART1", "2026-01-10", "7", "8", "10");
        link("F2", "ART1", "2025-06-01", "9", "9", "0");
    }

    void link(const char* supplier, const char* article, const char* bought, const char* amount,
              const char* list, const char* discount) {
        tdb->exec(
            L("insert into FART1 (CODFOR, CODARTFOR, CODART, ULTIMO_LIST_NETTO, ULTIMO_SCONTO_P1, "
              "ULTIMO_SCONTO_P2, ULTIMO_SCONTO_P3, ULTIMO_IMPORTO, ULTIMO_ACQUISTO) values (?, ?, ?, ?, ?, "
              "5, 0, ?, ?)"),
            {L(supplier), L(supplier) + L("-") + L(article), L(article), QVariant::fromValue(D(list)),
             QVariant::fromValue(D(discount)), QVariant::fromValue(D(amount)),
             *bought ? QVariant(QDate::fromString(L(bought), L("yyyy-MM-dd"))) : QVariant()});
    }

    // A quote of C1 for ART1 x 2, ART2 x 5, SEMI x 1 and a descriptive line, made a customer
    // order "OC" by the conversion; then the order's delivery dates as the office set them.
    QuoteKey quoteWithOrder() {
        tdb->exec(
            L("insert into FTPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CO_PAGAMENTO, "
              "DATARICHIESTA) values ('PRV', 'C1', ?, '000007', 'N', 'RD', ?)"),
            {quoteDate, QDate(2026, 4, 20)});
        const char* const lines[][2] = {{"ART1", "2"}, {"ART2", "5"}, {"SEMI", "1"}, {"", "0"}};
        int n = 0;
        for (const auto& l : lines)
            tdb->exec(
                L("insert into FDPREVC (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "CODART, DESCART, DESCR_ESTESA, UNMISURA, QTA, QTACONS, LIST_NETTO, SCONTO_P1, SCONTO_P2, "
                  "SCONTO_P3, IMPORTO, COD_IVA, IVA) values ('PRV', 'C1', ?, '000007', ?, 'N', ?, ?, ?, "
                  "'PZ', ?, 0, 10, 0, 0, 0, 0, '22', 22)"),
                {quoteDate, ++n, *l[0] ? QVariant(L(l[0])) : QVariant(),
                 *l[0] ? L("ARTICOLO ") + L(l[0]) : L("POSA IN OPERA"), QVariant(),
                 QVariant::fromValue(D(l[1]))});
        const QuoteKey key{L("PRV"), L("N"), L("C1"), L("000007"), quoteDate};
        EXPECT_EQ(StageQuoteLines(*dm, 9101, key), QString());
        const QuoteOrderResult g = GenerateOrderFromQuote(*dm, key, {L("OC"), OrderToday, false}, 9101);
        EXPECT_TRUE(g.ok) << g.message.toStdString();
        customerOrder = g.order;
        delivery("ART1", "2026-04-10");
        delivery("ART2", "2026-04-12");
        delivery("SEMI", "2026-04-14");
        QuoteKey confirmed = key;
        confirmed.documentata = L("S");
        return confirmed;
    }
    void delivery(const char* article, const char* date) {
        tdb->exec(L("update FDORD set DATACONSEGNA = ? where TIPO = 'OC' and CODART = ?"),
                  {QDate::fromString(L(date), L("yyyy-MM-dd")), L(article)});
    }

    const QDate quoteDate{2026, 3, 5};
    DocumentEditKey customerOrder;
};

} // namespace quarvo::test
