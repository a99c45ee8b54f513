// The document writer of the batches: the blanks of each head table, a numbered document with its
// lines and CONAI lines written whole without a word to the operator, and a document that fails
// on a line (refused by the database or by its stock) leaving nothing of itself, its number
// included, while what the transaction held before stays.
#include "documents/DocumentWriter.h"

#include "app/data/DataModule.h"
#include "app/data/Numbering.h"
#include "app/data/TransactionScope.h"
#include "app/util/Messages.h"
#include "documents/DocumentLineRow.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Fixture that builds one small supplier order and reads back what the writer stored. Each test
// that writes orders opens a TransactionScope on dm, hands its transaction to the writer and
// commits before looking at the tables.
class DocumentWriterTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because the insert below already uses tdb. The series
        // starts at 41, so the first number drawn leaves it at 42.
        DataModuleTest::SetUp();
        // The supplier orders' series, as the numbering card enters it.
        tdb->exec(L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) "
                    "values ('ORDF', ' ', 41, 0)"));
    }

    // The amounts agree with each other: 3 pieces at 8.55 make 25.65, and the agent's 4 per cent
    // of that, 1.026, rounds to 1.03. The whole-document test calls this again to get the value it
    // expects to read back, so the line must be the same on every call.
    static DocumentLine articleLine() {
        DocumentLine l;
        l.CodArt = L("ART1");
        l.DescArt = L("VITE TESTA ESAGONALE");
        l.DescrEstesa = L("VITE TESTA ESAGONALE\r\nzincata");
        l.UnMisura = L("PZ");
        l.Qta = D("3");
        l.ListNetto = D("8.55");
        l.Sconto1 = D("10");
        l.Importo = D("25.65");
        l.Iva = D("22");
        l.CodIva = L("22");
        l.Contropartita = 4010;
        l.DataConsegna = QDate(2026, 4, 10);
        l.Agenti[0] = {3, D("4"), D("1.03"), L("P"), L("A")};
        return l;
    }

    // A supplier order of one article line and one text line; the number is drawn from ORDF.
    DocumentToWrite order(const QString& supplier) const {
        // No N_DOCUMENTO is set on the head: it comes from the drawNumber hook during the write.
        DocumentToWrite doc(HeadRowTable::Orders);
        doc.head.set(L("TIPO"), L("OF"))
            .set(L("C_CLIFOR"), supplier)
            .set(L("D_DOCUMENTO"), QDate(2026, 3, 10))
            .set(L("CO_PAGAMENTO"), L("RD"));
        doc.lineTable = L("FDORD");
        doc.lineCommon = {{L("DOCUMENTATA"), L("N")}, {L("CAUSALE"), L("ORF")}};
        // The number drawn goes into both of these columns on every line, which the whole-document
        // test checks by comparing each with the head's number.
        doc.lineNumberColumns = {L("N_DOCUMENTO"), L("NUMORD")};
        // These texts open the message of a failed write, the first for the head and the second
        // for a line. The failing-line test relies on the second one.
        doc.headError = L("Errore inserimento testata per ordine:");
        doc.lineError = L("Errore inserimento dettaglio per ordine:");
        DocumentLine text;
        // A line that is not an article carries only its description; its CODART reads back blank
        // or null.
        text.IsArticolo = false;
        text.DescArt = text.DescrEstesa = L("CONSEGNA AL MAGAZZINO 2");
        doc.lines = {{articleLine(), {}, {}, {}}, {text, {}, {}, {}}};
        return doc;
    }

    DocumentWriterHooks numbered() const {
        DocumentWriterHooks h;
        // The hook reports failure by returning no value and filling error. It draws through dm,
        // so a scope must be open on dm for the number to be undone together with the document. It
        // also captures this, so the hooks must not outlive the fixture.
        h.drawNumber = [this](QString& error) -> std::optional<QString> {
            auto n = GetDefinitiveNumDoc(*dm, L("ORDF"));
            if (!n) error = L("Numerazione dell'ordine non disponibile.");
            return n;
        };
        return h;
    }

    // Returns the first column of each row as trimmed text. A null becomes "NULL", which lets the
    // tests tell it from a blank, shown as an empty text.
    QStringList column(const QString& sql) const {
        QStringList out;
        for (const db::Row& r : tdb->query(sql))
            out << (r.isNull(r.columnName(0)) ? L("NULL") : r.text(r.columnName(0)).trimmed());
        return out;
    }
    qint64 series() const {
        // front() needs the ORDF row to exist; SetUp inserts it and no test removes it.
        return tdb->query(L("select ND_PROGRESSIVO from FNUMDOC where ND_CODICE = 'ORDF'"))
            .front()
            .integer(L("ND_PROGRESSIVO"));
    }
};

TEST_F(DocumentWriterTest, HeadsTakeTheBlanksOfTheirTable) {
    struct Case {
        HeadRowTable table;
        const char* column;
        const char* stored; // as text, "NULL" for none
    } cases[] = {
        {HeadRowTable::Orders, "DOCUMENTATA", "N"},
        {HeadRowTable::Orders, "N_COLLI", "1"},
        {HeadRowTable::Orders, "UM_PESO", "KG"},
        {HeadRowTable::Orders, "H_INIZIOTRAS", "00"},
        {HeadRowTable::Orders, "D_INIZIOTRAS", "1900-01-01"},
        {HeadRowTable::Orders, "DATAEVASIONE", "1900-01-01"},
        {HeadRowTable::Orders, "NS_RIFERIMENTO", ""},
        {HeadRowTable::Orders, "TOT_DOCUMENTO", "0.0000"},
        {HeadRowTable::Orders, "TIP_SPESAN", "NULL"},
        {HeadRowTable::Documents, "DOCUMENTATA", "N"},
        {HeadRowTable::Documents, "N_COLLI", "1"},
        {HeadRowTable::Documents, "M_INIZIOTRAS", "00"},
        {HeadRowTable::Documents, "D_ORDINE", "1900-01-01"},
        {HeadRowTable::Documents, "C_VETTORE", ""},
        {HeadRowTable::Documents, "SPESE_TRASPORTO", "0.0000"},
        {HeadRowTable::Documents, "COD_IVAI", "NULL"},
        {HeadRowTable::Documents, "OPERATORE", "NULL"},
        {HeadRowTable::Documents, "RIF_REGF", "NULL"},
        {HeadRowTable::Documents, "DAT_REGF", "NULL"},
        {HeadRowTable::DepotPlans, "UM_PESO", "KG"},
    };
    // Exactly one head goes into each table, because the cases below expect a single value per
    // column. Only the type, the customer or supplier, the date and the number are set; everything
    // else stored is a blank supplied by the head row.
    for (HeadRowTable t : {HeadRowTable::Orders, HeadRowTable::Documents, HeadRowTable::DepotPlans}) {
        DocumentHeadRow head(t);
        head.set(L("TIPO"), L("OF")).set(L("C_CLIFOR"), L("F1")).set(L("D_DOCUMENTO"), QDate(2026, 3, 10));
        head.set(L("N_DOCUMENTO"), L("1"));
        // A misspelled column is refused when it is set, before any statement reaches the
        // database, and the head stays usable for the insert that follows.
        EXPECT_THROW(head.set(L("NO_SUCH_COLUMN"), 1), std::logic_error);
        auto db = tdb->attach();
        auto tx = db->begin();
        InsertHeadRow(*db, *tx, head);
        tx->commit();
    }
    for (const Case& c : cases) {
        // A head is built here only to learn the name of its table.
        const QString table = DocumentHeadRow(c.table).table();
        // The cast gives dates and amounts one text form, so a blank date reads "1900-01-01" and a
        // zero amount "0.0000", with its four decimals. The column names come from the table of
        // cases, which is why they can be joined into the statement.
        EXPECT_EQ(column(L("select cast(") + L(c.column) + L(" as varchar(40)) from ") + table),
                  QStringList{L(c.stored)})
            << table.toStdString() << "." << c.column;
    }
}

TEST_F(DocumentWriterTest, WritesANumberedDocumentWholeAndAsksNothing) {
    DocumentToWrite doc = order(L("F1"));
    // This adds the two CONAI lines, so an order of two lines is stored as four.
    doc.conai = true;
    TransactionScope scope(*dm);
    ASSERT_TRUE(scope.ok());
    DocumentWriter writer(dm->DB1(), scope.tx());
    const docsteps::StepResult r = writer.write(doc, numbered());
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    // The writer works inside the caller's transaction and does not commit it; that stays with the
    // scope.
    ASSERT_TRUE(scope.commit().isEmpty());

    EXPECT_EQ(series(), 42);
    // The writer puts the number it drew back into the head of the document it was given, so the
    // caller can read it after the write.
    const QString number = doc.head.text(L("N_DOCUMENTO"));
    EXPECT_FALSE(number.isEmpty());
    EXPECT_EQ(column(L("select N_DOCUMENTO from FTORD")), QStringList{number});
    // The lines in order under the number, the CONAI lines last.
    EXPECT_EQ(column(L("select PROGRESSIVO || '|' || trim(N_DOCUMENTO) || '|' || trim(NUMORD) || '|' || "
                       "trim(coalesce(CODART, '')) || '|' || trim(DESCART) from FDORD order by PROGRESSIVO")),
              (QStringList{L("1|") + number + L("|") + number + L("|ART1|VITE TESTA ESAGONALE"),
                           L("2|") + number + L("|") + number + L("||CONSEGNA AL MAGAZZINO 2"),
                           L("3|") + number + L("|") + number + L("||-- CONTRIBUTO CONAI ASSOLTO --"),
                           L("4|") + number + L("|") + number + L("||-- OVE DOVUTO --")}));
    // The article line reads back as written, through the line mapping.
    const auto rows = tdb->query(L("select * from FDORD where PROGRESSIVO = 1"));
    ASSERT_EQ(rows.size(), 1u);
    DocumentLine expected = articleLine();
    // The second and third agent places were left empty in the line written. They come back from
    // the row with "N" for kind and managed, so the expected line has to be given the same before
    // comparing.
    expected.Agenti[1].kind = expected.Agenti[1].managed = L("N");
    expected.Agenti[2].kind = expected.Agenti[2].managed = L("N");
    EXPECT_EQ(LineFromRow(rows.front()), expected);
    EXPECT_TRUE(Messages::shown().empty()) << Messages::lastText().toStdString();
}

TEST_F(DocumentWriterTest, AFailingLineLeavesNothingOfItsDocument) {
    struct Case {
        const char* name;
        bool stockRefused;
        const char* message;
    } cases[] = {
        {"line refused by the database", false, "Errore inserimento dettaglio per ordine:"},
        {"stock refused", true, "ATTENZIONE !AGGIORNAMENTO QTA DI MAGAZZINO NON CORRETTA !!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the first order committed by one case would otherwise
        // be counted in the next. The series is not reset, hence the comparison with its value
        // before.
        tdb->exec(L("delete from FDORD"));
        tdb->exec(L("delete from FTORD"));
        const qint64 before = series();
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        DocumentWriter writer(dm->DB1(), scope.tx());
        // A document written before in the same transaction stays.
        DocumentToWrite first = order(L("F1"));
        ASSERT_TRUE(writer.write(first, numbered()).ok);

        DocumentToWrite second = order(L("F2"));
        DocumentWriterHooks hooks = numbered();
        if (c.stockRefused)
            hooks.postStock = [](const DocumentLine&, int progressive) {
                return progressive == 2 ? docsteps::StepFailed(
                                              L("ATTENZIONE !AGGIORNAMENTO QTA DI MAGAZZINO NON CORRETTA !!"))
                                        : docsteps::StepResult();
            };
        else
            second.lines[1].own = {{L("TIPORD"), L("TOO LONG FOR ITS COLUMN")}};
        const docsteps::StepResult r = writer.write(second, hooks);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.startsWith(L(c.message))) << r.message.toStdString();
        // The transaction must still be usable after the failure: the commit keeps the first
        // document, while the second has already been undone by the writer.
        ASSERT_TRUE(scope.commit().isEmpty());

        EXPECT_EQ(column(L("select trim(C_CLIFOR) from FTORD")), QStringList{L("F1")});
        EXPECT_EQ(column(L("select distinct trim(C_CLIFOR) from FDORD")), QStringList{L("F1")});
        // The failed document gave its number back.
        EXPECT_EQ(series(), before + 1);
        EXPECT_TRUE(Messages::shown().empty()) << Messages::lastText().toStdString();
    }
}

TEST_F(DocumentWriterTest, WrittenAStepAtATimeTheDocumentIsWholeOrNothing) {
    // How the document ends: finished, a line after the CONAI ones refused, the caller's own step
    // failed (abandoned), or the writer gone before the end.
    enum class End { Finished, LineRefused, Abandoned, Dropped };
    struct Case {
        const char* name;
        End end;
    } cases[] = {
        {"finished", End::Finished},
        {"line after the CONAI lines refused", End::LineRefused},
        {"abandoned by its caller", End::Abandoned},
        {"writer gone unfinished", End::Dropped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tdb->exec(L("delete from FDORD"));
        tdb->exec(L("delete from FTORD"));
        // The finished case commits its MARK row. Left in place, it would make the later cases,
        // which expect none, fail.
        tdb->exec(L("delete from FNUMDOC where ND_CODICE = 'MARK'"));
        const qint64 before = series();
        TransactionScope scope(*dm);
        ASSERT_TRUE(scope.ok());
        {
            // The writer lives in an inner block so that it is destroyed before the commit. The
            // dropped case calls neither finish nor abandon, so its document has to be undone by
            // the destructor.
            DocumentWriter writer(dm->DB1(), scope.tx());
            DocumentToWrite doc = order(L("F1"));
            doc.conai = true;
            doc.conaiBlankFirst = true;
            // The note lines refer to no source; the caller's line names its own.
            doc.lineCommon.emplace_back(L("TIPORD"), L("-"));
            // begin comes before any line is appended. Lines held in the document are not written
            // by it: each one stored is appended below, and the CONAI lines need their own call.
            ASSERT_TRUE(writer.begin(doc, numbered()).ok);
            ASSERT_TRUE(writer.append(doc.lines[0]).ok);
            // A row of the caller's own between two lines, in the same transaction.
            dm->DB1().execute(scope.tx(), L("insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, "
                                            "ND_FITTIZIO) values ('MARK', ' ', 1, 0)"));
            // The line is copied so that its own TIPORD does not change the document. That "OC"
            // takes the place of the "-" that lineCommon gives to the other lines.
            LineToWrite own = doc.lines[1];
            own.own = {{L("TIPORD"), L("OC")}};
            ASSERT_TRUE(writer.append(own).ok);
            // With conaiBlankFirst this writes three lines, an empty one and the two notes,
            // numbered 3 to 5. The closing line therefore becomes number 6.
            ASSERT_TRUE(writer.appendConai().ok);
            // The last member is an error text for this line alone. When the line is refused, the
            // message opens with it and not with the document's lineError.
            LineToWrite closing{{}, {}, {}, L("Errore riga di chiusura")};
            closing.line.IsArticolo = false;
            closing.line.DescArt = L("TOTALE COLLI 3");
            if (c.end == End::LineRefused) closing.own = {{L("TIPORD"), L("TOO LONG FOR ITS COLUMN")}};
            const docsteps::StepResult last = writer.append(closing);
            EXPECT_EQ(last.ok, c.end != End::LineRefused);
            if (c.end == End::LineRefused) {
                EXPECT_TRUE(last.message.startsWith(L("Errore riga di chiusura")))
                    << last.message.toStdString();
                // A refused line ends the document at once, so the caller has nothing left to
                // finish or abandon.
                EXPECT_FALSE(writer.writing());
            }
            if (c.end == End::Finished) {
                EXPECT_TRUE(writer.finish().ok);
            }
            if (c.end == End::Abandoned) writer.abandon();
        }
        // The commit runs in all four cases. What is missing afterwards was therefore undone by
        // the writer and not by a rollback of the whole transaction.
        ASSERT_TRUE(scope.commit().isEmpty());

        if (c.end == End::Finished) {
            EXPECT_EQ(series(), before + 1);
            EXPECT_EQ(column(L("select count(*) from FTORD")), QStringList{L("1")});
            // Numbered in the order written, the line after the CONAI ones last; a line's own
            // column over the document's.
            EXPECT_EQ(
                column(L("select PROGRESSIVO || '|' || trim(TIPORD) || '|' || trim(coalesce(DESCART, '')) "
                         "from FDORD order by PROGRESSIVO")),
                (QStringList{L("1|-|VITE TESTA ESAGONALE"), L("2|OC|CONSEGNA AL MAGAZZINO 2"), L("3|-|"),
                             L("4|-|-- CONTRIBUTO CONAI ASSOLTO --"), L("5|-|-- OVE DOVUTO --"),
                             L("6|-|TOTALE COLLI 3")}));
            EXPECT_EQ(column(L("select ND_CODICE from FNUMDOC where ND_CODICE = 'MARK'")),
                      QStringList{L("MARK")});
        } else {
            // Nothing of the document, nor the caller's row written since it began; the number back.
            EXPECT_EQ(column(L("select count(*) from FTORD")), QStringList{L("0")});
            EXPECT_EQ(column(L("select count(*) from FDORD")), QStringList{L("0")});
            EXPECT_EQ(column(L("select count(*) from FNUMDOC where ND_CODICE = 'MARK'")),
                      QStringList{L("0")});
            // The series is back at its starting value because this document was the only one to
            // draw from it in the transaction.
            EXPECT_EQ(series(), before);
        }
        EXPECT_TRUE(Messages::shown().empty()) << Messages::lastText().toStdString();
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
