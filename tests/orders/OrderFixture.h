/*
 * Prepares the rows and global settings that order code depends on before each test, and puts the
 * globals back afterwards. SetUp saves the settings and currency before overwriting them, and
 * fixes the clock before building rows stamped with it. Derived fixtures call it first, then add
 * document types with docType() or morType() and stored orders with order(). article() and text()
 * only build lines in memory, which a test hands to the code it exercises, while column() reads
 * the stored result back as text.
 */
#pragma once

// What the order tests share: a firm working in euro, a customer and a supplier paying by
// direct remittance, two articles, the main warehouse with a causal that unloads it, and the
// order types of the tests.

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "articles/Warehouses.h"
#include "documents/DocumentLine.h"
#include "documents/DocumentTypeRows.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quarvo::test {

// Tests compare stored timestamps with this day at 09:05, so changing it changes their expected
// values.
inline const QDate OrderToday(2026, 3, 10);

class OrderFixture : public DataModuleTest {
protected:
    // A fatal assertion in here, or in a helper it calls, makes the test body be skipped, but
    // TearDown still runs.
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(OrderToday, QTime(9, 5, 0)));
        // Copies, taken before the assignments below; saved any later, they would carry the test's
        // currency into the next test.
        saved_ = Settings();
        savedCurrency_ = CompanyCurrency();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        tdb->exec(L("insert into TECAU (TE_CODICE_CAUSALE, TE_DESCRI_CAUSALE) values ('VE', 'VENDITA')"));
        // The warehouse code must match the one inserted just below, or the causal would point to
        // a warehouse that does not exist.
        tdb->exec(L("insert into TBCAU (TC_CODICE_CAUSALE, TC_SEQUENZA, TC_CODICE_MOV, TC_CODICE_MAG) "
                    "values ('VE', 1, 'SCA', 'GF-CMP')"));
        records::TTABMAGRecord main = NewWarehouse(Clock::now());
        main.TG_CODICE_MAG = L("GF-CMP");
        main.TG_DESCR = L("MAGAZZINO PRINCIPALE");
        main.TG_STABILIMENTO = L("SEDE");
        ASSERT_EQ(InsertWarehouse(*dm, main), QString());
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1) "
              "values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C1', 'ROSSI SRL', 'RD', 'N')"));
        tdb->exec(L("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('F1', 'TORNERIA BIANCHI', 'RD', 'N')"));
        tdb->exec(
            L("insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')"));
        for (const char* code : {"ART1", "ART2"}) {
            records::TFART2Record a = NewArticleRow(Clock::now());
            a.CODART = L(code);
            a.DESCART = L("ARTICOLO ") + L(code);
            ASSERT_EQ(InsertArticleRow(*dm, a), QString());
        }
        docType("OC", {{"CF", "C"}, {"REPORT", "ORD_C"}, {"CONTRSOR", "1"}});
        docType("OF", {{"CF", "F"}, {"REPORT", "ORD_F"}, {"TIPOEFF", "OL"}});
        // Drops whatever the setup itself may have reported, so a test that reads the last message
        // sees its own.
        Messages::clear();
    }
    // The settings, currency and clock are shared by the whole process, so without this they would
    // leak into later tests.
    void TearDown() override {
        Settings() = saved_;
        CompanyCurrency() = savedCurrency_;
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Sets the defaults of an order type and then the caller's values, so the caller wins: "OC"
    // passes CONTRSOR "1" over the "0" set here. CF has no default set here, so callers pass it.
    void docType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("ORDINE ") + L(code));
        row.set(L("TIPOFORM"), L("ORD"));
        row.set(L("TIPOSHORT"), L("ORD"));
        row.set(L("MENU"), L("OR"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        row.set(L("MOVIMAG"), L("N"));
        row.set(L("MOVISCAD"), L("N"));
        row.set(L("CONTRSOR"), L("0"));
        row.set(L("IVA"), L("S"));
        row.set(L("PREZZI"), L("S"));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // The net price is fixed at 2 and the amount is taken as given, not computed. Callers keep the
    // two in step themselves: quantity "3" goes with amount "6".
    static DocumentLine article(const char* code, const char* qty, const char* amount) {
        DocumentLine l;
        l.CodArt = L(code);
        l.DescArt = L("ARTICOLO ") + L(code);
        l.UnMisura = L("PZ");
        l.Qta = D(qty);
        l.ListNetto = D("2");
        l.Importo = D(amount);
        l.CodIva = L("22");
        l.Iva = D("22");
        return l;
    }
    // Leaves article code and quantity unset; a test that needs a descriptive line with a quantity
    // sets Qta afterwards.
    static DocumentLine text(const char* description) {
        DocumentLine l;
        l.IsArticolo = false;
        l.DescArt = L(description);
        l.DescrEstesa = L(description);
        return l;
    }

    // A document type made from order rows, as the document-type card saves it: a delivery
    // note of C1 following the "OC" orders, moving stock and writing the schedule.
    void morType(const char* code, std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        const std::pair<const char*, const char*> defaults[] = {
            {"TIPOFORM", "MOR"}, {"TIPOSHORT", "BOL"}, {"CF", "C"},       {"DOCUMENTA", "OC"},
            {"REPORT", "DDT"},   {"MOVIMAG", "S"},     {"CAUSALE", "VE"}, {"MOVISCAD", "S"},
            {"CONTRSOR", "0"},   {"BOLLE", "S"},       {"PREZZI", "S"},   {"IVA", "S"},
            {"DOCUMENTATO", "N"}};
        // Three layers, later ones winning: these defaults, then the code and the fields derived
        // from it, then the caller's values.
        for (const auto& [column, value] : defaults)
            row.set(L(column), L(value));
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DDT DA ORDINI ") + L(code));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // An order as the order editor stores it: rows of (article, quantity, delivered).
    struct OrderedRow {
        // Quantities are passed as decimal text and converted when the row is written.
        const char* article;
        const char* qty;
        const char* delivered;
    };
    // Writes head and rows straight to the tables, without the checks of a real save. Rows are
    // numbered from 1 in the order given, with delivered stored in QTACONS and nothing made
    // available. IMPORTO stays 0 although the price is 2, so a test on amounts must set it.
    void order(const char* tipo, const char* number, std::vector<OrderedRow> rows, const char* party = "C1") {
        tdb->exec(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA, CO_PAGAMENTO) "
                    "values (?, ?, ?, ?, 'N', 'RD')"),
                  {L(tipo), L(party), orderDate, L(number)});
        int n = 0;
        for (const OrderedRow& r : rows)
            tdb->exec(
                L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
                  "CODART, DESCART, UNMISURA, QTA, QTACONS, QTAESE, LIST_NETTO, SCONTO_P1, SCONTO_P2, "
                  "SCONTO_P3, IMPORTO, IVA, COD_IVA) values (?, ?, ?, ?, ?, 'N', ?, ?, 'PZ', ?, ?, 0, 2, "
                  "0, 0, 0, 0, 22, '22')"),
                {L(tipo), L(party), orderDate, L(number), ++n, L(r.article), L("RIGA ") + L(r.article),
                 QVariant::fromValue(D(r.qty)), QVariant::fromValue(D(r.delivered))});
    }

    // Eight days before OrderToday, so an order's date and the current day cannot be mistaken for
    // each other in a result.
    const QDate orderDate{2026, 3, 2};

    // Returns only the first column of each row, so queries join several values into one with ||.
    // Trimming removes padding at the ends of the joined text only; inner fields need trim() in
    // the SQL.
    QStringList column(const char* sql) const {
        QStringList out;
        for (const db::Row& r : tdb->query(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }

    ProgramSettings saved_;
    CompanyCurrencyValues savedCurrency_;
};

} // namespace quarvo::test
