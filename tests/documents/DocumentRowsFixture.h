/*
 * Seeds a test database with three document types and two customers, then lets a test write
 * finished documents straight into FTESS and FDETS. SetUp must have run before documents are
 * stored, because it prepares the customers, the types and a fixed clock. Rows are built as
 * records and inserted directly, so no session computes or checks the figures: what the caller
 * passes is what a reader finds.
 */
#pragma once

// Issued documents stored as their saves leave them, for the services that read them back; the
// types are those a new installation starts with (DDT, FTI, FTD), the customers as their cards
// write them.

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/records/DocumentRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "documents/DocumentTypeRows.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>

namespace quarvo::test {

// Lies eighteen days before the date SetUp gives the clock, so documents dated with it are in the
// past.
inline const QDate March(2026, 3, 2);

// Numbers are text that store() parses. The amount is written as given and never derived: a line
// of 3 at 10.35 needs "31.05" spelled out.
struct Line {
    const char* article;
    const char* description;
    const char* qty;
    const char* price;
    const char* amount;
};

class DocumentRowsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C1', 'ROSSI SRL', 'RD', 'N')"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values "
                    "('C2', 'BIANCHI SPA', 'RB', 'N')"));
        docType({{"CODICE", "DDT"},
                 {"DESCRIZIONE", "DOCUMENTO DI TRASPORTO"},
                 {"TIPOFORM", "BOL"},
                 {"TIPOSHORT", "BOL"},
                 {"MENU", "BU"}});
        docType({{"CODICE", "FTI"},
                 {"DESCRIZIONE", "FATTURA IMMEDIATA"},
                 {"TIPOFORM", "FAT"},
                 {"TIPOSHORT", "FAT"},
                 {"TIPOEFF", "FV"},
                 {"MENU", "FU"}});
        // Differs from FTI in naming DDT under DOCUMENTA, besides its code and description.
        docType({{"CODICE", "FTD"},
                 {"DESCRIZIONE", "FATTURA DIFFERITA"},
                 {"TIPOFORM", "FAT"},
                 {"TIPOSHORT", "FAT"},
                 {"TIPOEFF", "FV"},
                 {"MENU", "FU"},
                 {"DOCUMENTA", "DDT"}});
    }
    // The three defaults are set first and the caller's values after them, so a listed CF, NUME or
    // REPORT replaces its default. An ASSERT leaves only this helper, so SetUp still goes on to
    // the next type.
    void docType(std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L("FATTURE"));
        row.set(L("REPORT"), L("FAT"));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString());
    }
    // The fixed clock is process-wide state; without the reset it would carry over into later
    // tests.
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }

    void store(const char* type, const char* customer, const char* number, const QDate& date,
               const std::vector<Line>& lines, const std::function<void(records::TFTESSRecord&)>& head = {},
               const char* documentata = "N") {
        records::TFTESSRecord h;
        h.TIPO = L(type);
        h.C_CLIFOR = L(customer);
        h.DOCUMENTATA = L(documentata);
        h.D_DOCUMENTO = date.startOfDay();
        h.N_DOCUMENTO = L(number);
        h.CO_PAGAMENTO = L("RD");
        h.NAZIONALITA = L("N");
        h.RIF_BANCA = L("V");
        // The callback runs after the defaults and before the insert, so it can override any head
        // field. The lines copy their key from the head afterwards, so a key changed here stays
        // the same on both sides.
        if (head) head(h);
        TransactionScope scope(*dm);
        records::insertRow(scope.db(), scope.tx(), L("FTESS"), records::rowOf(h));
        int progressive = 0;
        for (const Line& l : lines) {
            records::TFDETSRecord d;
            d.TIPO = h.TIPO;
            d.C_CLIFOR = h.C_CLIFOR;
            d.DOCUMENTATA = h.DOCUMENTATA;
            d.D_DOCUMENTO = h.D_DOCUMENTO;
            d.N_DOCUMENTO = h.N_DOCUMENTO;
            d.PROGRESSIVO = ++progressive;
            d.CODART = L(l.article);
            d.DESCART = L(l.description);
            d.QTA = D(l.qty);
            d.LIST_NETTO = D(l.price);
            d.IMPORTO = D(l.amount);
            d.IVA = D("22");
            d.COD_IVA = L("22");
            records::insertRow(scope.db(), scope.tx(), L("FDETS"), records::rowOf(d));
        }
        // Head and lines go through one scope and are committed together; an empty text means the
        // commit succeeded.
        ASSERT_EQ(scope.commit(), QString());
    }
};

} // namespace quarvo::test
