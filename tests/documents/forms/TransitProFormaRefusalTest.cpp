// The pro-forma's refusals as the operator meets them in "Merce per esportazione", in a database
// the program has just made: the picker of the source document with a required field left empty
// (its message, the field focused, the picker still open), a source without article lines, a
// second pro-forma of the same shipping note; the commands on a load already shipped, already
// valued or not yet shipped. None of them writes anything.
#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "documents/LoadingDocument.h"
#include "documents/TransitGoodsExport.h"
#include "documents/forms/TransitExportForm.h"
#include "documents/forms/TransitImportForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::L;

const QDate ShippedLoadDate(2026, 3, 9);
const QDate OpenLoadDate(2026, 3, 10);

// What the operator types in the picker; an empty type leaves the list unchosen.
struct Pick {
    const char* number;
    const char* supplier;
    const char* type;
    QDate date;
};

class TransitProFormaRefusals : public ProgramRoadTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        workInEuro();
        // No document editor: each document is kept as written.
        TransitImportForm::setEditors({});
        seed({"insert into FANAF (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('F2', 'TERZISTA SRL', 'N')",
              "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F2', '10')",
              "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA) values ('C1', 'ROSSI SPA', 'N')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMTEC, UMACQ, COD_IVA, PZ_IMPONIBILE) "
              "values ('A100', 'STAFFA A100', 'C', 'PZ', 'PZ', 'A1', 10)"});
        Messages::clear();
    }
    void TearDown() override {
        TransitImportForm::setEditors({});
        ProgramRoadTest::TearDown();
    }

    // The client's load of 50 A100, as "Carico" > "Da cliente" confirms it.
    void load(const char* number, const QDate& date) {
        LoadingDocumentSession s(*dm);
        ASSERT_TRUE(s.StartNew(*GetTipoDoc(*dm, L("ELC")), LoadingMode::NewOfDate, QString(), date));
        s.setField(L("C_CLIFOR"), L("C1"));
        s.setField(L("N_DOCUMENTO"), L(number));
        ASSERT_TRUE(s.ConfirmHead().ok) << Messages::lastText().toStdString();
        DocumentLine l;
        l.CodArt = L("A100");
        l.DescArt = L("STAFFA A100");
        l.UnMisura = L("PZ");
        l.Qta = Decimal::fromUnits(50, 0);
        ASSERT_EQ(s.AddLine(l), QString());
        ASSERT_TRUE(s.Confirm()) << Messages::lastText().toStdString();
        s.Close();
    }

    // Notes, pro-formas, lines, movements of the notes, the rows' marks.
    QString written() const {
        const auto count = [this](const char* sql) {
            return QString::number(
                dm->ReadRows(L("select count(*) as N from ") + L(sql)).front().integer(L("N")));
        };
        QString marks;
        for (const db::Row& r : dm->ReadRows(L("select DDTSPED, FATTPRO from FTRANS order by N_DOCUMENTO")))
            marks += r.text(L("DDTSPED")).trimmed() + r.text(L("FATTPRO")).trimmed();
        return count("FTESS where TIPO = 'BFC'") + L("/") + count("FTESS where TIPO = 'FPF'") + L("/") +
               count("FDETS") + L("/") + count("FMOVI where DM_TIPO_DOC = 'BFC'") + L("/") + marks;
    }

    // The list of the loads of one date, on its only row.
    static void showLoadsOf(TransitExportForm& form, const QDate& date) {
        part<QDateEdit>(&form, "cxData")->setDate(date);
        part<QDateEdit>(&form, "cxDataTo")->setDate(date);
        form.RefreshTransitList();
        ASSERT_TRUE(form.grid()->isOpen());
        ASSERT_EQ(form.grid()->model()->rowCount(), 1);
    }

    // The picker filled as given and confirmed; when it stays open, the field focused (its
    // objectName) and the picker cancelled.
    static void pickAndConfirm(TransitExportForm& form, const Pick& p, QString& focused) {
        whenModalNamed(L("FFattPro"), [p, &focused](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), L("Seleziona Documento per Fattura Pro-forma"));
            EXPECT_EQ(part<QCheckBox>(d, "cxDocumenta")->text(),
                      L("Chiudi  il Documento dopo Fattura PRO-FORMA"));
            part<QDateEdit>(d, "cxData")->setDate(p.date);
            typeIn(d, "cxNumDoc", L(p.number));
            typeIn(d, "cxCliente", L(p.supplier));
            auto* type = part<QComboBox>(d, "cxTipoDoc");
            if (*p.type) {
                const int i = type->findData(L(p.type));
                ASSERT_GE(i, 0) << p.type;
                type->setCurrentIndex(i);
            }
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
            if (!d->isVisible()) return;
            focused = d->focusWidget() ? d->focusWidget()->objectName() : L("none");
            click(d, "cancelButton");
        });
        form.ProFormaFromDocument();
    }
};

TEST_F(TransitProFormaRefusals, EachRefusalSaysWhyFocusesTheFieldAndWritesNothing) {
    // C 5 shipped to F2 with its pro-forma; C 6 still waiting.
    ASSERT_NO_FATAL_FAILURE(load("C 5", ShippedLoadDate));
    ASSERT_NO_FATAL_FAILURE(load("C 6", OpenLoadDate));
    TransitExportPrompts prompts;
    prompts.pause = [](int) {};
    ASSERT_TRUE(TransitGoodsExport(*dm, prompts)
                    .GenerateShippingDdt({L("C1"), L("ELC"), L("C 5"), ShippedLoadDate}, L("F2"), false))
        << Messages::shownTexts().join(L(" // ")).toStdString();
    const QString before = written();
    ASSERT_EQ(before, L("1/1/3/1/SSNN"));
    const QString note = dm->ReadRows(L("select N_DOCUMENTO from FTESS where TIPO = 'BFC'"))
                             .front()
                             .text(L("N_DOCUMENTO"))
                             .trimmed();
    ASSERT_EQ(note, L("1"));

    TransitExportForm form(*dm);
    form.prepare();
    struct Case {
        const char* name;
        std::function<void(TransitExportForm&, QString& focused)> act;
        QStringList messages; // all shown, in order
        const char* focus;    // the picker's field focused, or nothing when the picker closed
    } cases[] = {
        {"picker without number",
         [](TransitExportForm& f, QString& focused) {
             pickAndConfirm(f, {"", "F2", "BFC", ShippedLoadDate}, focused);
         },
         {L("Numero del Documento richiesto")},
         "cxNumDoc"},
        {"picker without supplier",
         [](TransitExportForm& f, QString& focused) {
             pickAndConfirm(f, {"1", "", "BFC", ShippedLoadDate}, focused);
         },
         {L("Fornitore richiesto")},
         "cxCliente"},
        {"picker without type",
         [](TransitExportForm& f, QString& focused) {
             pickAndConfirm(f, {"1", "F2", "", ShippedLoadDate}, focused);
         },
         {L("Tipo Documento richiesto")},
         "cxTipoDoc"},
        {"source without article lines",
         [](TransitExportForm& f, QString& focused) {
             pickAndConfirm(f, {"99", "F2", "BFC", ShippedLoadDate}, focused);
         },
         {L("Bolla senza dettagli !"), L("Attenzione ! Errore in generazione Fattura PRO-FORMA.")},
         nullptr},
        {"second pro-forma of the same note",
         [](TransitExportForm& f, QString& focused) {
             pickAndConfirm(f, {"1", "F2", "BFC", ShippedLoadDate}, focused);
         },
         {L("Attenzione! Esiste gia' una Fattura PROFORMA N.1 del 09/03/2026 per F2")},
         nullptr},
        {"picker cancelled",
         [](TransitExportForm& f, QString&) {
             whenModalNamed(L("FFattPro"), [](QDialog* d) { click(d, "cancelButton"); });
             f.ProFormaFromDocument();
         },
         {},
         nullptr},
        {"load already shipped",
         [](TransitExportForm& f, QString&) {
             showLoadsOf(f, ShippedLoadDate);
             f.GenerateShippingDdt();
         },
         {L("Attenzione ! Il Documento di Spedizione a Fornitore \r\nper il transito selezionato e' gia' "
            "stato emesso")},
         nullptr},
        {"load already valued",
         [](TransitExportForm& f, QString&) {
             showLoadsOf(f, ShippedLoadDate);
             f.GenerateProForma();
         },
         {L("Attenzione! La Fattura PROFORMA per il carico selezionato \r\ne' gia' stata emessa ")},
         nullptr},
        {"load not yet shipped",
         [](TransitExportForm& f, QString&) {
             showLoadsOf(f, OpenLoadDate);
             f.GenerateProForma();
         },
         {L("Bolla senza dettagli !"), L("Attenzione ! Errore in generazione Fattura PRO-FORMA.")},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Messages::clear();
        QString focused;
        c.act(form, focused);
        // The new program folder has no button pictures: that message is not the refusal's.
        QStringList shown = Messages::shownTexts();
        shown.removeIf([](const QString& t) { return t.startsWith(L("Impossibile aprire il file")); });
        EXPECT_EQ(shown, c.messages) << shown.join(L(" // ")).toStdString();
        EXPECT_EQ(focused, c.focus ? L(c.focus) : QString());
        EXPECT_EQ(written(), before);
        EXPECT_FALSE(dm->InTransaction());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
