// A quote through the program as an office user takes it, on the database the program makes once
// the quotes are turned on: entered and printed with "Stampa  (F7)" (its PDF in the PDF folder
// under its definitive number), its printout confirmed; listed among the open quotes and reprinted;
// once a customer order was made from it ("&Genera Ordine " of the open list), found among the
// confirmed quotes, reprinted and reopened keeping the order, converted again and reopened deleting
// the order it names; at last cancelled into the archive. The refusals of the list write nothing.
#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/forms/DocumentLineDialog.h"
#include "orders/forms/OrderEditor.h"
#include "output/forms/MailComposeForm.h"
#include "output/forms/PrintConfirmDialog.h"
#include "output/forms/QuoteReportPreview.h"
#include "partners/forms/PartnerList.h"
#include "sales/forms/QuoteEditor.h"
#include "sales/forms/QuoteListForm.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"
#include "support/TestValues.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

QString U(const char* text) {
    return QString::fromUtf8(text);
}

// The text of a PDF as poppler extracts it.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(kPatienceMs) || p.exitCode() != 0) return QString();
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

class QuoteListRoad : public ProgramRoadTest {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        Settings().SwPreventivi = true;
        openMainWindow();
        report::SetPdfOpener([this](const QString& file) { opened << file; });
        workInEuro();
        seed({"insert into FANAC (C_CLIFOR, RAGIONESOCIALE, NAZIONALITA, RESPONSABILE) values ('C1', "
              "'ROSSI SRL', 'N', 'MARIO ROSSI')",
              "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
              "('A100', 'STAFFA', 'C', 'PZ', 'A1', 12.5)"});
    }

    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << name;
        return a;
    }

    // A quote of C1 whose lines `enterLines` enters (two A100 when not given), printed with F7
    // and its printout confirmed; the next quote the editor offers is left.
    void enterAndPrintQuote(const std::function<void(QuoteEditor*)>& enterLines = {}) {
        QAction* newQuote = item("Generazionepreventivo1");
        ASSERT_TRUE(newQuote);
        whenModal<QuoteEditor>([&enterLines](QuoteEditor* f) {
            typeIn(f, "EditC_Clifor", L("C1"));
            if (enterLines) {
                enterLines(f);
            } else {
                ModalSteps<DocumentLineDialog> lines(
                    {articleLine("A100", "2"), [](DocumentLineDialog* d) {
                         QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
                     }});
                QTest::keyClick(f, Qt::Key_Insert);
                ASSERT_EQ(part<QTableWidget>(f, "linesGrid")->rowCount(), 1)
                    << Messages::lastText().toStdString();
            }
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            whenModal<QuoteEditor>([](QuoteEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            if (f->isVisible()) {
                ADD_FAILURE() << "quote not saved: " << Messages::shownTexts().join(L(" // ")).toStdString();
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            }
        });
        newQuote->trigger();
    }
    // The line editor's step entering an article and its quantity.
    static std::function<void(DocumentLineDialog*)> articleLine(const char* code, const char* qty) {
        return [code, qty](DocumentLineDialog* d) {
            typeIn(d, "cxCodArt", L(code));
            typeIn(d, "cxQta", L(qty));
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        };
    }

    // The list of the menu item, driven by `drive`.
    template <class Fn> void inList(const char* menuItem, Fn drive) {
        QAction* a = item(menuItem);
        ASSERT_TRUE(a);
        bool shown = false;
        whenModal<QuoteListForm>([&](QuoteListForm* f) {
            shown = true;
            drive(f);
            if (f->isVisible()) f->reject();
        });
        a->trigger();
        EXPECT_TRUE(shown) << menuItem;
    }
    static int rowsOf(QuoteListForm* f) { return f->grid()->model()->rowCount(); }

    // "&Genera Ordine " on the open quote: the order type OC ticked, its lines confirmed as
    // offered, the order dated as proposed; the order written opens in its editor, left as it is.
    void generateOrder() {
        bool editorOpened = false;
        whenModal<OrderEditor>([&](OrderEditor* e) {
            editorOpened = true;
            e->reject();
        });
        inList("Nonconfermati1", [](QuoteListForm* f) {
            ASSERT_EQ(rowsOf(f), 1);
            auto* types = part<QListWidget>(f, "orderTypes");
            for (int i = 0; i < types->count(); ++i)
                if (types->item(i)->data(Qt::UserRole).toString().trimmed() == L("OC"))
                    types->item(i)->setCheckState(Qt::Checked);
            whenModalNamed(L("TFSELPREV1"), [](QDialog* d) { click(d, "BBok"); });
            whenModalNamed(L("TF2DATE"), [](QDialog* d) { part<QPushButton>(d, "confirmButton")->click(); });
            click(f, "BBGEneraOrd");
            EXPECT_FALSE(f->isVisible()) << Messages::shownTexts().join(L(" // ")).toStdString();
        });
        EXPECT_TRUE(editorOpened) << Messages::shownTexts().join(L(" // ")).toStdString();
    }

    // What the conversion into a customer order leaves: order OC 10 naming the quote, the quote
    // confirmed.
    void convertedIntoOrder(const char* delivered) {
        run(L("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, DOCUMENTATA) values "
              "('OC', 'C1', '2026-03-10', '10', 'N')"));
        run(L("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, DOCUMENTATA, "
              "CODART, DESCART, QTA, QTACONS, TIPORD, NUMORD, DATAORD, RIGORD, NU_DOCUMENTO, DA_DOCUMENTO) "
              "values ('OC', 'C1', '2026-03-10', '10', 1, 'N', 'A100', 'STAFFA', 2, ") +
            L(delivered) + L(", 'PRV', '1', '2026-03-10', 1, '1', '2026-03-10')"));
        run(L("update FTPREVC set DOCUMENTATA = 'S'"));
        run(L("update FDPREVC set DOCUMENTATA = 'S'"));
    }
    // One statement of what the operator (or another command) did, committed.
    void run(const QString& sql) { ASSERT_EQ(dm->ExecSql(L("seed"), sql), QString()) << sql.toStdString(); }
    QStringList column(const char* sql) {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L(sql)))
            out << r.value(0).toString().trimmed();
        return out;
    }

    QStringList opened;
};

TEST_F(QuoteListRoad, AQuoteIsPrintedConfirmedListedReprintedReopenedAndCancelledIntoTheArchive) {
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
    EXPECT_EQ(column("select trim(N_DOCUMENTO) || DOCUMENTATA from FTPREVC"), QStringList{L("1N")});
    EXPECT_EQ(column("select distinct trim(N_DOCUMENTO) from FDPREVC"), QStringList{L("1")});
    // The PDF in the PDF folder, under the number the quote keeps.
    ASSERT_EQ(opened.size(), 1) << Messages::shownTexts().join(L(" // ")).toStdString();
    const QFileInfo pdf(opened[0]);
    EXPECT_EQ(pdf.absolutePath(), QFileInfo(dir.filePath(L("PDFDocs"))).absoluteFilePath());
    EXPECT_FALSE(pdf.fileName().contains(L("FSV"))) << pdf.fileName().toStdString();
    EXPECT_TRUE(pdf.fileName().contains(L("_1"))) << pdf.fileName().toStdString();
    const QString text = pdfText(opened[0]);
    EXPECT_TRUE(text.contains(L("STAFFA")) && text.contains(L("ROSSI SRL"))) << text.toStdString();

    // Open: listed with its customer, reprinted as it was.
    inList("Nonconfermati1", [this](QuoteListForm* f) {
        ASSERT_EQ(rowsOf(f), 1);
        EXPECT_EQ(part<QLabel>(f, "EditRagioneSociale")->text(), L("ROSSI SRL"));
        EXPECT_EQ(f->findChild<QPushButton*>(L("BBRipristina")), nullptr) << "the open list reopens nothing";
        click(f, "BBRistampa");
        EXPECT_EQ(opened.size(), 2);
    });
    EXPECT_EQ(opened.value(1), opened.value(0));

    ASSERT_NO_FATAL_FAILURE(generateOrder());
    const QStringList firstOrder = column("select trim(N_DOCUMENTO) from FTORD");
    ASSERT_EQ(firstOrder.size(), 1);
    EXPECT_EQ(column("select DOCUMENTATA from FTPREVC"), QStringList{L("S")});
    inList("Nonconfermati1", [](QuoteListForm* f) { EXPECT_EQ(rowsOf(f), 0); });
    // Confirmed: the order made from it is asked about; No keeps it.
    inList("Confermati1", [&firstOrder](QuoteListForm* f) {
        ASSERT_EQ(rowsOf(f), 1);
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::No);
        click(f, "BBRipristina");
        EXPECT_TRUE(Messages::shownTexts().value(0).contains(L("Tipo  OC  Num. ") + firstOrder.value(0) +
                                                             L("     del 10/03/2026.")))
            << Messages::shownTexts().join(L(" // ")).toStdString();
        EXPECT_EQ(rowsOf(f), 0);
    });
    EXPECT_EQ(column("select DOCUMENTATA from FTPREVC"), QStringList{L("N")});
    EXPECT_EQ(column("select distinct DOCUMENTATA from FDPREVC"), QStringList{L("N")});
    EXPECT_EQ(column("select trim(N_DOCUMENTO) from FTORD"), firstOrder);

    // Converted again; Yes deletes the order the question names into its archive, the other stays.
    ASSERT_NO_FATAL_FAILURE(generateOrder());
    const QStringList orders = column("select trim(N_DOCUMENTO) from FTORD order by N_DOCUMENTO");
    ASSERT_EQ(orders.size(), 2);
    QString named;
    inList("Confermati1", [&](QuoteListForm* f) {
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "BBRipristina");
        for (const QString& number : orders)
            if (Messages::shownTexts().value(0).contains(L("Num. ") + number + L(" "))) named = number;
        EXPECT_EQ(rowsOf(f), 0);
    });
    ASSERT_FALSE(named.isEmpty()) << Messages::shownTexts().join(L(" // ")).toStdString();
    EXPECT_EQ(column("select trim(N_DOCUMENTO) from ATORD"), QStringList{named});
    QStringList kept = orders;
    kept.removeAll(named);
    EXPECT_EQ(column("select trim(N_DOCUMENTO) from FTORD"), kept);
    EXPECT_EQ(column("select DOCUMENTATA from FTPREVC"), QStringList{L("N")});

    // Cancelled after its two questions: into the archive tables.
    inList("Nonconfermati1", [](QuoteListForm* f) {
        ASSERT_EQ(rowsOf(f), 1);
        Messages::clear();
        Messages::setNextAnswer(Messages::Answer::Yes);
        Messages::setNextAnswer(Messages::Answer::Yes);
        click(f, "BBAnnullaPrev");
        EXPECT_EQ(
            Messages::shownTexts().value(1),
            U(" Il Preventivo N° 1 del 10.03.2026 sta  per essere annullato!!!\r\nConfermare l'annullamento "
              "del documento."));
        EXPECT_EQ(Messages::lastText(), L("Operazione di Annullamento preventivo avvenuta correttamente"));
        EXPECT_EQ(rowsOf(f), 0);
    });
    EXPECT_TRUE(column("select * from FTPREVC").isEmpty());
    EXPECT_TRUE(column("select * from FDPREVC").isEmpty());
    EXPECT_EQ(column("select trim(N_DOCUMENTO) from ATPREVC"), QStringList{L("1")});
    EXPECT_EQ(column("select count(*) from ADPREVC"), QStringList{L("1")});
}

// "&Genera Ordine " on the open quote: the order type ticked, its lines chosen, the order dated;
// the customer order is written and opened in its editor, the quote is confirmed.
TEST_F(QuoteListRoad, GeneraOrdineWritesTheCustomerOrderAndConfirmsTheQuote) {
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
    ASSERT_NO_FATAL_FAILURE(generateOrder());
    EXPECT_EQ(column("select trim(TIPO) || '/' || trim(C_CLIFOR) from FTORD"), QStringList{L("OC/C1")});
    EXPECT_EQ(column("select trim(CODART) || ' ' || cast(QTA as integer) || ' ' || trim(TIPORD) from FDORD"),
              QStringList{L("A100 2 PRV")});
    EXPECT_EQ(column("select DOCUMENTATA from FTPREVC"), QStringList{L("S")});
    inList("Nonconfermati1", [](QuoteListForm* f) { EXPECT_EQ(rowsOf(f), 0); });
}

// A quote holding an assembly (its header line of quantity 0 and its components), a descriptive
// line and a line moved to the top becomes, as offered, a customer order of all its lines in their
// order, numbered from 1; the head keeps one package and its own number as TRANSNUM, the lines name
// the quote in TRANSNUM and the conversion's stock transaction in MOVITRANS.
TEST_F(QuoteListRoad, AnAssemblyADescriptiveAndAMovedLineAllReachTheCustomerOrder) {
    seed(
        {"insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
         "('A200', 'VITE M8', 'C', 'PZ', 'A1', 2.5)",
         "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE) values "
         "('GR1', 'GRUPPO STAFFA', 'P', 'PZ', 'A1', 0)",
         "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values ('GR1', 'A100', 1)",
         "insert into DISBASE (DB_CODICE_PADRE, DB_CODICE_FIGLIO, DB_QTA_UTILIZZO) values ('GR1', 'A200', "
         "2)"});
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote([](QuoteEditor* f) {
        ModalSteps<DocumentLineDialog> lines(
            {articleLine("A100", "2"),
             [](DocumentLineDialog* d) {
                 QTest::mouseClick(part<QRadioButton>(d, "rbDescrizione"), Qt::LeftButton);
                 auto* memo = part<QPlainTextEdit>(d, "memodescri");
                 memo->setFocus();
                 QTest::keyClicks(memo, L("CONSEGNA IN CANTIERE"));
                 QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
             },
             articleLine("A200", "5"),
             [](DocumentLineDialog* d) {
                 QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
             }});
        QTest::keyClick(f, Qt::Key_Insert);
        whenModal<DocumentLineDialog>(articleLine("GR1", "1"));
        click(f, "BBassieme");
        auto* grid = part<QTableWidget>(f, "linesGrid");
        ASSERT_EQ(grid->rowCount(), 6) << Messages::shownTexts().join(L(" // ")).toStdString();
        // A200 x 5 (line 3) moved to the top.
        const auto goTo = [f, grid](int number) {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (f->session().lineNumberAt(r) == number) grid->setCurrentCell(r, 0);
        };
        goTo(3);
        part<QAction>(f, "moveLineAction")->trigger();
        goTo(1);
        click(f, "BBMOVEoK");
    }));
    ASSERT_EQ(column("select trim(PROGRESSIVO) || ':' || coalesce(nullif(trim(CODART), ''), trim(DESCART)) "
                     "from FDPREVC "
                     "where N_DOCUMENTO = '1' order by PROGRESSIVO"),
              (QStringList{L("1:A200"), L("2:A100"), L("3:CONSEGNA IN CANTIERE...."), L("5:GR1"), L("6:A100"),
                           L("7:A200")}));

    // With no order type ticked the list says so and goes no further.
    inList("Nonconfermati1", [](QuoteListForm* f) {
        Messages::clear();
        click(f, "BBGEneraOrd");
        EXPECT_EQ(Messages::lastText(), L("Nessun Tipo Ordine Selezionato"));
        EXPECT_EQ(rowsOf(f), 1);
    });
    EXPECT_TRUE(column("select * from FTORD").isEmpty());

    ASSERT_NO_FATAL_FAILURE(generateOrder());
    EXPECT_EQ(column("select trim(PROGRESSIVO) || ':' || coalesce(nullif(trim(CODART), ''), '-') || ':' || "
                     "cast(QTA as numeric(18,2)) || ':' || trim(RIGORD) from FDORD order by PROGRESSIVO"),
              (QStringList{L("1:A200:5.00:1"), L("2:A100:2.00:2"), L("3:-:0.00:3"), L("4:GR1:0.00:5"),
                           L("5:A100:1.00:6"), L("6:A200:2.00:7")}));
    const QStringList staged = column("select distinct TRANSNUM from FDOCAP");
    ASSERT_EQ(staged.size(), 1);
    EXPECT_EQ(column("select distinct trim(TRANSNUM) || '/' || cast(MOVITRANS as integer) from FDORD"),
              QStringList{L("1/") + staged[0]});
    EXPECT_EQ(column("select cast(N_COLLI as integer) || ':' || iif(TRANSNUM = N_DOCUMENTO, 'ok', TRANSNUM) "
                     "from FTORD"),
              QStringList{L("1:ok")});
    EXPECT_EQ(column("select distinct DOCUMENTATA from FDPREVC"), QStringList{L("S")});
}

// A type printed through the quote report: the confirmed quote reprinted from its list opens the
// preview, is saved as a PDF under its own key and mailed, first to an address typed because the
// customer has none, then to the customer's quote address.
TEST_F(QuoteListRoad, TheQuoteReportSavesThePdfUnderTheQuotesKeyAndMailsItToTheQuoteAddress) {
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
    convertedIntoOrder("0");
    // The supervisor's change in the type's card.
    run(L("update FTIPDOC set TIPOSTAMPA = 'R', REPORT = 'OFFERTA' where CODICE = 'PRV'"));
    const QString pdf = QuotePdfPath({L("PRV"), L("C1"), QDate(2026, 3, 10), L("1"), L("1")});
    ASSERT_TRUE(QFile::remove(pdf)) << pdf.toStdString();
    struct Mailing {
        const char* name;
        const char* quoteAddress; // FCLIMAIL's, null: none
        bool typed;
        const char* recipient;
    };
    for (const Mailing& m :
         {Mailing{"no address: one is typed", nullptr, true, "mario@rossi.it"},
          Mailing{"the quote address", "preventivi@rossi.it", false, "preventivi@rossi.it"}}) {
        SCOPED_TRACE(m.name);
        if (m.quoteAddress)
            run(L("insert into FCLIMAIL (C_CLIFOR, ABILITATO, PRVABIL, MAILPRV) values ('C1', 1, 1, '") +
                L(m.quoteAddress) + L("')"));
        bool previewed = false;
        inList("Confermati1", [&](QuoteListForm* f) {
            whenModal<QuoteReportPreview>([&](QuoteReportPreview* p) {
                previewed = true;
                EXPECT_EQ(p->windowTitle(), L("Anteprima di stampa"));
                Messages::setNextFileName(pdf);
                click(p, "pdfButton");
                EXPECT_TRUE(QFileInfo::exists(pdf)) << Messages::shownTexts().join(L(" // ")).toStdString();
                Messages::clear();
                if (m.typed) Messages::setNextInput(L(m.recipient));
                QString to, attachment;
                whenModal<MailComposeForm>([&](MailComposeForm* c) {
                    to = part<QLineEdit>(c, "toEdit")->text();
                    attachment = part<QLineEdit>(c, "attachmentEdit")->text();
                    c->reject();
                });
                click(p, "mailButton");
                EXPECT_EQ(Messages::shownTexts().join(L(" ")).contains(L("non ha un indirizzo e-mail")),
                          m.typed);
                EXPECT_EQ(to, L(m.recipient));
                EXPECT_EQ(attachment, pdf);
                click(p, "closeButton");
            });
            click(f, "BBRistampa");
        });
        EXPECT_TRUE(previewed);
    }
    EXPECT_EQ(QFileInfo(pdf).fileName(), QFileInfo(opened.value(0)).fileName())
        << "named as the quote's own PDF";
    EXPECT_EQ(column("select DOCUMENTATA from FTPREVC"), QStringList{L("S")})
        << "the reprint changes nothing";
}

// The customer list's "Preventivi" lists the current customer's quotes, open or confirmed.
TEST_F(QuoteListRoad, TheCustomerListOpensTheQuotesOfItsCurrentCustomer) {
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
    QAction* customers = item("AnagraficaClienti1");
    ASSERT_TRUE(customers);
    QStringList seen;
    whenModal<PartnerList>([&](PartnerList* list) {
        EXPECT_TRUE(part<QMenu>(list, "quotesMenu")->menuAction()->isVisible());
        for (const char* action : {"openQuotesAction", "confirmedQuotesAction"}) {
            whenModal<QuoteListForm>([&](QuoteListForm* f) {
                seen << f->windowTitle() + L(":") + QString::number(rowsOf(f));
                EXPECT_EQ(part<QLabel>(f, "EditRagioneSociale")->text(), L("ROSSI SRL"));
                f->reject();
            });
            part<QAction>(list, action)->trigger();
        }
        list->reject();
    });
    customers->trigger();
    EXPECT_EQ(seen, (QStringList{L("LISTA PROPOSTE D'ORDINE PER CLIENTE:ROSSI SRL (C1):1"),
                                 L("LISTA PROPOSTE D'ORDINE PER CLIENTE:ROSSI SRL (C1):0")}));
}

// "Per cliente": the customers are picked one after another, each one's quotes listed, until the
// pick is left.
TEST_F(QuoteListRoad, PerClienteListsThePickedCustomersQuotesUntilThePickIsLeft) {
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
    int picks = 0;
    QString shown;
    whenModal<PartnerList>([&](PartnerList* picker) {
        ++picks;
        whenModal<QuoteListForm>([&](QuoteListForm* f) {
            shown = f->windowTitle() + L(":") + QString::number(rowsOf(f));
            whenModal<PartnerList>([&](PartnerList* again) {
                ++picks;
                again->reject();
            });
            f->reject();
        });
        QTest::mouseClick(part<QPushButton>(picker, "selectButton"), Qt::LeftButton);
    });
    QAction* perCliente = item("Nonconfermati2");
    ASSERT_TRUE(perCliente);
    perCliente->trigger();
    EXPECT_EQ(picks, 2);
    EXPECT_EQ(shown, L("LISTA PROPOSTE D'ORDINE PER CLIENTE:ROSSI SRL (C1):1"));
}

// What the list refuses, or the operator declines, changes nothing.
TEST_F(QuoteListRoad, RefusedOrDeclinedCommandsWriteNothing) {
    ASSERT_NO_FATAL_FAILURE(enterAndPrintQuote());
    struct Case {
        const char* name;
        const char* delivered; // of the order made from the quote; null: no order, the quote open
        const char* menuItem;
        const char* button;
        std::vector<Messages::Answer> answers;
        QString told;
    };
    const std::vector<Case> cases{
        {"reopening a quote whose order was delivered",
         "2",
         "Confermati1",
         "BBRipristina",
         {},
         U("Il Preventivo N° 1 del 10/03/2026 non può essere ripristinato:\r\nl'ordine Tipo  OC  Num. 10 del "
           "10/03/2026 fatto dal preventivo è già stato evaso.")},
        {"reopening left with Annulla", "0", "Confermati1", "BBRipristina", {Messages::Answer::Cancel}, {}},
        {"cancelling declined at the second question",
         nullptr,
         "Nonconfermati1",
         "BBAnnullaPrev",
         {Messages::Answer::Yes, Messages::Answer::No},
         {}},
    };
    const auto everything = [this] {
        QStringList out;
        for (const char* t : {"FTPREVC", "FDPREVC", "ATPREVC", "ADPREVC", "FTORD", "FDORD", "ATORD", "ADORD"})
            out << column((std::string("select list(trim(N_DOCUMENTO) || DOCUMENTATA) from ") + t).c_str());
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(L("delete from FDORD"));
        run(L("delete from FTORD"));
        run(L("update FTPREVC set DOCUMENTATA = 'N'"));
        run(L("update FDPREVC set DOCUMENTATA = 'N'"));
        if (c.delivered) convertedIntoOrder(c.delivered);
        const QStringList before = everything();
        inList(c.menuItem, [&c](QuoteListForm* f) {
            ASSERT_EQ(rowsOf(f), 1);
            Messages::clear();
            for (Messages::Answer a : c.answers)
                Messages::setNextAnswer(a);
            click(f, c.button);
            if (!c.told.isEmpty()) {
                EXPECT_EQ(Messages::lastText(), c.told);
            }
            EXPECT_EQ(rowsOf(f), 1);
        });
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(dm->InTransaction());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
