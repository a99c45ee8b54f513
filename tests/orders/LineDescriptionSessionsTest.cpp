// A line description longer than its column, given to the sessions of delivery notes, invoices
// and documents from order rows: refused with the message naming the field, never cut.
#include "documents/DeliveryNoteSession.h"
#include "documents/InvoiceSession.h"
#include "orders/OrderRowsSession.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

// Prepares one document type for each kind of session and a customer with payment terms, which is
// all a new document needs here to accept lines.
class LineDescriptionSessionsTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 5, 0)));
        docType("DDT", "BOL", {});
        docType("FTI", "FAT", {{"FATTURA", "S"}});
        // Makes its documents from order rows; DOCUMENTA names the order type it draws on.
        docType("DDO", "MOR", {{"DOCUMENTA", "OC"}});
        tdb->exec(
            L("insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, "
              "P1) values ('RD', 'RIMESSA DIRETTA', 'N', 'S', 1, 0, 100)"));
        tdb->exec(L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, PAGAMENTO, NAZIONALITA) values ('C1', "
                    "'ROSSI SRL', 'RD', 'N')"));
        // Drops whatever the preparation may have shown, so that a message read later comes from
        // the test.
        Messages::clear();
    }
    void TearDown() override {
        Clock::reset();
        DataModuleTest::TearDown();
    }

    // Writes a type through the program's own save, starting from the defaults of a new row. The
    // given values are set last and so win over the common ones.
    void docType(const char* code, const char* form,
                 std::vector<std::pair<const char*, const char*>> values) {
        db::Row row = NewTipoDocRow();
        row.set(L("CODICE"), L(code));
        row.set(L("DESCRIZIONE"), L("DOCUMENTO ") + L(code));
        row.set(L("TIPOFORM"), L(form));
        // The form is compared as a std::string because two const char pointers would compare
        // addresses. Only "FAT" gets the invoice values; both "BOL" and "MOR" take those of a
        // delivery note.
        row.set(L("TIPOSHORT"), L(form == std::string("FAT") ? "FAT" : "BOL"));
        row.set(L("REPORT"), L(form == std::string("FAT") ? "FAT" : "DDT"));
        row.set(L("CF"), L("C"));
        row.set(L("NUME"), L(code));
        row.set(L("FLGINT1"), 2);
        row.set(L("DOCUMENTATO"), L("N"));
        row.set(L("MOVIMAG"), L("N"));
        for (const auto& [column, value] : values)
            row.set(L(column), L(value));
        // An empty text means saved. The assertion leaves only this function, which must return
        // void for it to compile; SetUp goes on after a failure.
        ASSERT_EQ(SaveTipoDoc(*dm, row, true), QString()) << code;
    }

    // A free text line, not an article, with the same text in the short and in the extended
    // description.
    static DocumentLine text(int length) {
        DocumentLine l;
        l.IsArticolo = false;
        l.DescArt = QString(length, QLatin1Char('D'));
        l.DescrEstesa = l.DescArt;
        return l;
    }

    // One session as the editors drive it: a new document of C1, lines added and changed.
    struct Driver {
        // True when the line was stored, false when it was refused; change takes the zero-based
        // position of the line.
        std::function<bool(const DocumentLine&)> add;
        std::function<bool(int, const DocumentLine&)> change;
        std::function<std::vector<db::Row>()> lines;
    };
};

// Tests both sides of the limit, 80 characters accepted and 81 refused, with the same steps on
// three sessions whose methods have different names and results; the Driver evens these out.
TEST_F(LineDescriptionSessionsTest, ADescriptionLongerThanItsColumnIsRefusedOnAddAndChangeInsteadOfCut) {
    // Each session as the editors drive it, on a new document of C1 (one edit at a time).
    const auto check = [this](const char* name, const Driver& d) {
        SCOPED_TRACE(name);
        const QString refusal = L("Descrizione: al massimo 80 caratteri (ne sono stati scritti 81)");
        // The three sessions give the same refusal, so the text left by the previous one must be
        // cleared or it would satisfy the check.
        Messages::clear();
        EXPECT_FALSE(d.add(text(81)));
        EXPECT_EQ(Messages::lastText(), refusal);
        EXPECT_TRUE(d.lines().empty());
        ASSERT_TRUE(d.add(text(80))) << Messages::lastText().toStdString();
        // Cleared again for the same reason: the refused add above left the very message expected
        // from the change.
        Messages::clear();
        EXPECT_FALSE(d.change(0, text(81)));
        EXPECT_EQ(Messages::lastText(), refusal);
        // Read once more after the refused change: the line of 80 characters must still be the
        // only one.
        const auto stored = d.lines();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0].text(L("DESCART")).trimmed(), QString(80, QLatin1Char('D')));
    };
    {
        // Each session lives in a block of its own and is closed before the next begins, since
        // only one edit may be open at a time.
        DeliveryNoteSession note(*dm);
        ASSERT_TRUE(note.StartNew(*GetTipoDoc(*dm, L("DDT"))));
        note.setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(note.PartyChanged());
        // The head of the note is posted by hand before its first line; the other two sessions are
        // given lines right after the customer.
        note.head().post();
        check("delivery note",
              {[&](const DocumentLine& l) { return note.StoreNewLine(l); },
               [&](int i, const DocumentLine& l) { return note.ModifyLine(i, l) == LineOutcome::Done; },
               [&] {
                   // Reloads the lines first, so that the check sees what is stored and not what
                   // the session last held.
                   note.RefreshLines();
                   return note.lines().rows();
               }});
        note.Close();
    }
    {
        InvoiceSession invoice(*dm);
        ASSERT_TRUE(invoice.StartNew(*GetTipoDoc(*dm, L("FTI")))) << Messages::lastText().toStdString();
        invoice.setField(L("C_CLIFOR"), L("C1"));
        // The invoice takes over the customer's data when the field is left, and the lines are
        // added only after that has succeeded.
        ASSERT_TRUE(invoice.PartyLeft());
        check("invoice", {[&](const DocumentLine& l) { return invoice.AppendLine(l); },
                          [&](int i, const DocumentLine& l) { return invoice.WriteBackLine(i, l); },
                          [&] {
                              invoice.RefreshLines();
                              return invoice.lines().rows();
                          }});
        invoice.Close();
    }
    {
        OrderRowsSession rows(*dm);
        // No order is drawn on: the lines are typed free texts, which this session must check as
        // the other two do.
        ASSERT_TRUE(rows.StartNew(*GetTipoDoc(*dm, L("DDO")))) << Messages::lastText().toStdString();
        rows.setField(L("C_CLIFOR"), L("C1"));
        ASSERT_TRUE(rows.PartyChanged());
        check("order rows", {[&](const DocumentLine& l) { return rows.AppendLine(l); },
                             [&](int i, const DocumentLine& l) { return rows.ModifyLine(i, l); },
                             [&] {
                                 rows.RefreshLines();
                                 return rows.lines().rows();
                             }});
        rows.Close();
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
