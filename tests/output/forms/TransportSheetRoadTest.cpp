// The transport sheet as an office reaches it in a new installation: the sheets turned on in
// "Sistema" > "Impostazioni", the carrier and the customer typed on their cards, three delivery
// notes of May carried by that carrier typed in their editor, then "Documenti" > "Stampa schede
// di Trasporto": the carrier chosen from its list, the notes listed with the delivery-note types
// ticked, two of them picked, the sheet's notes typed, the sheet previewed and printed to a PDF
// with the goods by class.
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"
#include "app/framework/report/ReportOutput.h"
#include "app/shell/StartUp.h"
#include "app/shell/forms/SettingsForm.h"
#include "documents/forms/DeliveryNoteEditor.h"
#include "documents/forms/DocumentLineDialog.h"
#include "output/forms/PrintConfirmDialog.h"
#include "output/forms/TransportSheetForm.h"
#include "output/forms/TransportSheetNotesDialog.h"
#include "partners/forms/PartnerList.h"

#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/Patience.h"
#include "support/ProgramRoad.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The password prompts that come one after the other, answered with these texts.
void answerPasswords(const std::vector<QString>& answers) {
    // Each answer gets its own handler before any prompt is open, so the number of answers must
    // equal the number of prompts the step raises: two when the password is set, one when the
    // settings are opened.
    for (const QString& answer : answers)
        whenModalNamed<QDialog>(QStringLiteral("TTFgetPwd"), [answer](QDialog* d) {
            auto* e = part<QLineEdit>(d, "passwordEdit");
            e->setFocus();
            QTest::keyClicks(e, answer);
            QTest::keyClick(e, Qt::Key_Return);
            // Return may already have closed the prompt. It is accepted by hand only when still
            // visible, because an open modal would keep the menu action from returning.
            if (d->isVisible()) d->accept();
        });
}

// A date typed into a date box from its day, the box left with Tab.
void typeDate(QWidget* form, const char* name, const QDate& date) {
    auto* box = part<QDateEdit>(form, name);
    ASSERT_NE(box, nullptr);
    box->setFocus();
    // With the day section selected first, the typed digits run on through day, month and year:
    // "01/05/2026" gives 1 May. From another section the same keys would land in the wrong place.
    box->setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(box, date.toString(QStringLiteral("dd/MM/yyyy")));
    QTest::keyClick(box, Qt::Key_Tab);
    // An ASSERT returns from this helper only. The caller wraps the call in
    // ASSERT_NO_FATAL_FAILURE so that a wrong date stops its own steps too.
    ASSERT_EQ(box->date(), date) << name;
}

// Reads the PDF back through pdftotext: "-" sends the text to standard output and "-layout" keeps
// the columns of a table row on one line, which the check of the goods relies on. A timeout, a
// failed start or a non-zero exit gives an empty string, and the checks on the text then fail.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(kPatienceMs) || p.exitCode() != 0) return QString();
    // The KC form replaces compatibility characters with plain ones. A ligature such as "fi" drawn
    // as one glyph becomes two letters again, so a search for the typed words finds them.
    return QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
}

// Holds the steps of the road as helpers. They depend on one another: the sheets must be turned on
// before their menu entry can be used, and carrier and customer must have cards before a note can
// name them.
class TransportSheetRoad : public ProgramRoadTest {
protected:
    // The start is 4 May 2026 at 09:00, the same moment addDeliveryNote later sets for the first
    // note.
    TransportSheetRoad() : ProgramRoadTest(QDateTime(QDate(2026, 5, 4), QTime(9, 0))) {}

    void SetUp() override {
        // The tool is looked for before the base SetUp, so a machine without it skips the test
        // before the program is prepared.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // A fatal failure in the base SetUp returns only from that method. Without this wrapper
        // the seeding would go on with a program that is not ready.
        ASSERT_NO_FATAL_FAILURE(ProgramRoadTest::SetUp());
        workInEuro();
        // What the operator entered before: the firm's data, a payment term, two kinds of screws of
        // one class.
        seed(
            {"insert into FPAGA (C_PAGAMENTO, D_PAGAMENTO, TRAMITE_BANCA, RIMESSA_DIRETTA, N_RATE, GG1, P1, "
             "PRIMARATA_F_R, SUCCESSIVE_F_R) values ('RD30', 'RIMESSA DIRETTA 30 GG', 'N', 'S', 1, 30, 100, "
             "'F', 'F')",
             "update FDITT set RAGIONESOCIALE = 'OFFICINE VERDI SRL', INDIRIZZO = 'VIA DEI MILLE 12', "
             "LOCALITA = 'BERGAMO', CAP = '24100', PROVINCIA = 'BG', PIVA = '12345678903' where CODDITTA = 1",
             "insert into CLASSIPROD (CODICE, DESCRIZIONE) values ('VIT', 'VITERIA')",
             "insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values ('VIT', 'M6', 'VITI M6')",
             "insert into SOTTOCLASSI (CATEGORIA, CODICE, DESCRIZIONE) values ('VIT', 'M8', 'VITI M8')",
             "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE, CLASSEPROD, "
             "SOTTOCLASSE) values ('VITE-M6', 'VITE M6 ZINCATA', 'C', 'PZ', 'A1', 0.5, 'VIT', 'M6')",
             "insert into FART2 (CODART, DESCART, PRODUZ_PROPRIA, UMACQ, COD_IVA, PZ_IMPONIBILE, CLASSEPROD, "
             "SOTTOCLASSE) values ('VITE-M8', 'VITE M8 ZINCATA', 'C', 'PZ', 'A1', 0.8, 'VIT', 'M8')"});
        // The firm and currency are loaded after the seed, which changes the firm's row by SQL,
        // and before the main window opens, so the window starts with the seeded data.
        LoadFirmAndCurrency(*dm);
        openMainWindow(true);
        // Messages left by the start are dropped, so said() and lastText() speak only of the steps
        // of the test.
        Messages::clear();
    }

    // Joins the messages shown so far into one text for a failing assertion, so that a refusal by
    // the program appears beside the check that noticed it.
    static std::string said() { return Messages::shownTexts().join(QStringLiteral(" // ")).toStdString(); }

    // A disabled action ignores trigger(), and the test would then fail at some later, unrelated
    // check. Testing the entry here puts the failure on the menu item, by name.
    QAction* item(const char* name) {
        QAction* a = w->menuItem(L(name));
        EXPECT_TRUE(a && a->isVisible() && a->isEnabled()) << name;
        return a;
    }

    // The supervisor's password set first, as a new installation asks, then the sheets ticked.
    void turnSheetsOn() {
        // The entry must be hidden at first. The test finds the same entry again through item(),
        // which demands that it is visible, and so shows that the setting turned it on.
        EXPECT_FALSE(w->menuItem(L("StampaschedediTrasporto1"))->isVisible());
        answerPasswords({L("capo"), L("capo")});
        item("PasswordSistema1")->trigger();
        ASSERT_EQ(Messages::lastText(), L("Password modificata")) << said();
        answerPasswords({L("capo")});
        // The handler is registered before the menu action is triggered, because the dialog runs
        // modally inside trigger() and no line after that call is reached until it closes. The
        // other dialogs here are prepared in the same way.
        whenModal<SettingsForm>([](SettingsForm* form) {
            auto* sheets = part<QCheckBox>(form, "SwSchedeTrasporto");
            ASSERT_TRUE(sheets);
            sheets->setFocus();
            // Space toggles the box, so the check that follows also proves that it started
            // unticked.
            QTest::keyClick(sheets, Qt::Key_Space);
            EXPECT_TRUE(sheets->isChecked());
            QTest::mouseClick(part<QPushButton>(form, "confirmButton"), Qt::LeftButton);
            // A form that accepted the settings has closed itself. One still visible has refused
            // them, so it is rejected by hand to let trigger() return with a reported failure
            // instead of hanging.
            if (form->isVisible()) {
                ADD_FAILURE() << "settings refused: " << Messages::lastText().toStdString();
                form->reject();
            }
        });
        item("Impostazioni1")->trigger();
        // The closed dialog alone proves little, so the setting is read from the program's own
        // settings as well.
        ASSERT_TRUE(Settings().SwSchedeTrasporto) << said();
    }

    // A party typed on a new card of its list, saved with F9; the next card offered is left.
    void addParty(const char* menuItem, const std::vector<std::pair<const char*, const char*>>& fields,
                  const char* province) {
        // Three modals are nested here: the list, the card that Insert opens on it, and the next
        // card offered after saving. Capturing `fields` by reference is sound because trigger()
        // runs them all before this method returns.
        whenModal<PartnerList>([&fields, province](PartnerList* list) {
            whenModal<QDialog>([&fields, province](QDialog* card) {
                for (const auto& [name, text] : fields)
                    typeIn(card, name, L(text));
                part<QLineEdit>(card, "provinceEdit")->setText(L(province));
                // Registered before F9, since saving the card is what brings up the next one.
                whenModal<QDialog>([](QDialog* again) { again->done(QDialog::Rejected); });
                QTest::keyClick(card, Qt::Key_F9);
                if (card->isVisible()) {
                    ADD_FAILURE() << "card refused: " << Messages::lastText().toStdString();
                    // The answer is prepared before the card is closed, so that a question raised
                    // by leaving it does not stop the test.
                    Messages::setNextAnswer(Messages::Answer::Yes);
                    card->done(QDialog::Rejected);
                }
            });
            QTest::keyClick(list->findChild<QAbstractItemView*>(), Qt::Key_Insert);
            // The list stays open once the card is done, and closing it is what lets trigger()
            // return.
            QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
        });
        item(menuItem)->trigger();
    }

    // A delivery note of C1 on `day` of May carried by V1, its lines typed one by one; F7 prints
    // and, confirmed, saves it. The next note the editor offers is left.
    void addDeliveryNote(int day, const std::vector<std::pair<const char*, const char*>>& lines) {
        // The note's date is not typed: it follows the clock. Day 12 therefore appears on the
        // sheet as "12/05/26".
        Clock::setFixed(QDateTime(QDate(2026, 5, day), QTime(9, 0)));
        whenModal<DeliveryNoteEditor>([&lines](DeliveryNoteEditor* f) {
            typeIn(f, "EditC_Clifor", L("C1"));
            typeIn(f, "DBCAspettoBeni", L("SCATOLE"));
            typeIn(f, "DBCA_Mezzo", L("V"));
            typeIn(f, "EditC_vettore", L("V1"));
            // The card was typed in small letters as "v1" and "autotrasporti verdi srl". Finding
            // V1 with its name in capitals shows that the card stored both that way.
            EXPECT_EQ(part<QLineEdit>(f, "EDescC_vettore")->text().trimmed(), L("AUTOTRASPORTI VERDI SRL"));
            // There is one step for each line and one more that cancels the dialog offered after
            // the last line. A note with two lines therefore takes three steps, the number checked
            // below.
            std::vector<std::function<void(DocumentLineDialog*)>> steps;
            for (const auto& [article, qty] : lines)
                steps.push_back([article, qty](DocumentLineDialog* d) {
                    typeIn(d, "cxCodArt", L(article));
                    typeIn(d, "cxQta", L(qty));
                    // Insert takes the line and leads on to the next step's dialog. It goes to the
                    // focused widget because typing the quantity may have moved the focus.
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
                });
            steps.push_back([](DocumentLineDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "cancelButton"), Qt::LeftButton);
            });
            {
                // The inner scope ends the handling of the line dialogs before those raised by F7
                // are prepared.
                ModalSteps<DocumentLineDialog> typed(std::move(steps));
                QTest::keyClick(f, Qt::Key_Insert);
                EXPECT_EQ(typed.answered(), lines.size() + 1);
            }
            whenModal<PrintConfirmDialog>([](PrintConfirmDialog* d) {
                QTest::mouseClick(part<QPushButton>(d, "yesButton"), Qt::LeftButton);
            });
            // Saving offers another editor of the same class as the open one. Its handler is
            // registered here, with the first editor already running, and leaves the new one
            // without saving.
            whenModal<DeliveryNoteEditor>([](DeliveryNoteEditor* next) {
                Messages::setNextAnswer(Messages::Answer::Yes);
                next->reject();
            });
            QTest::keyClick(f, Qt::Key_F7);
            // A saved note closes its editor, so one still visible was refused. It is closed by
            // hand so that the menu action can return.
            if (f->isVisible()) {
                ADD_FAILURE() << "delivery note refused: " << said();
                Messages::setNextAnswer(Messages::Answer::Yes);
                f->reject();
            }
        });
        documentItem("Doc_", "DDT")->trigger();
    }

    // Reads the numbers of V1's notes in date order, so index 0 is the note of 4 May, 1 that of 12
    // May and 2 that of 20 May. The order is certain because the three dates differ.
    QStringList noteNumbers() {
        QStringList out;
        for (const db::Row& r : dm->ReadRows(L("select N_DOCUMENTO from FTESS where TIPO = 'DDT' and "
                                               "C_VETTORE = 'V1' order by D_DOCUMENTO")))
            out << r.text(L("N_DOCUMENTO")).trimmed();
        return out;
    }
};

TEST_F(TransportSheetRoad, TwoOfTheCarriersThreeMayNotesArePickedAndTheirSheetPrintedWithTheGoodsByClass) {
    ASSERT_NO_FATAL_FAILURE(turnSheetsOn());
    ASSERT_NO_FATAL_FAILURE(addParty("AnagraficaVettori1",
                                     {{"codeEdit", "v1"},
                                      {"nameEdit", "autotrasporti verdi srl"},
                                      {"addressEdit", "via roma 2"},
                                      {"townEdit", "treviglio"},
                                      {"postCodeEdit", "24047"},
                                      {"vatNumberEdit", "02345678904"}},
                                     "BG"));
    // The payment "rd30" is the term RD30 written by the seed, typed in small letters like the
    // customer's code.
    ASSERT_NO_FATAL_FAILURE(addParty("AnagraficaClienti1",
                                     {{"codeEdit", "c1"},
                                      {"nameEdit", "ferramenta rossi snc"},
                                      {"addressEdit", "via po 1"},
                                      {"townEdit", "como"},
                                      {"postCodeEdit", "22100"},
                                      {"vatNumberEdit", "07654321004"},
                                      {"certifiedMailEdit", "ferramentarossi@pec.it"},
                                      {"paymentEdit", "rd30"}},
                                     "CO"));
    ASSERT_NO_FATAL_FAILURE(addDeliveryNote(4, {{"VITE-M6", "10"}}));
    ASSERT_NO_FATAL_FAILURE(addDeliveryNote(12, {{"VITE-M8", "4"}, {"VITE-M6", "5"}}));
    ASSERT_NO_FATAL_FAILURE(addDeliveryNote(20, {{"VITE-M6", "7"}}));
    const QStringList notes = noteNumbers();
    ASSERT_EQ(notes.size(), 3) << said();

    // The clock moves past the last note, so all three lie in the past when the sheet is asked
    // for. Only the start of the period, 1 May, is typed.
    Clock::setFixed(QDateTime(QDate(2026, 5, 29), QTime(17, 0)));
    std::vector<report::ReportDocument> previewed;
    const QString pdf = dir.filePath(L("PDFDocs/scheda.pdf"));
    // The preview window is replaced by a function that keeps the report and writes it to a PDF at
    // once. An empty string from WriteReportPdf means that no error occurred.
    report::SetReportPreviewer([&](const report::ReportDocument& doc) {
        previewed.push_back(doc);
        EXPECT_EQ(report::WriteReportPdf(doc, pdf), QString());
    });
    // An ASSERT inside the handler returns from the handler alone. This flag is set only after the
    // print step, so checking it outside shows that none of them cut the steps short.
    bool reached = false;
    whenModal<TransportSheetForm>([&](TransportSheetForm* f) {
        EXPECT_EQ(f->windowTitle(), L("Stampa scheda di trasporto (Lista documenti emessi)"));
        // The delivery notes' types ticked, the invoices' offered unticked.
        auto* types = part<QListWidget>(f, "CLBTipi");
        QStringList ticked, unticked;
        for (int i = 0; i < types->count(); ++i)
            (types->item(i)->checkState() == Qt::Checked ? ticked : unticked) << types->item(i)->text();
        EXPECT_TRUE(ticked.contains(L("DOCUMENTO DI TRASPORTO {DDT}"))) << ticked.join(L("|")).toStdString();
        EXPECT_TRUE(unticked.contains(L("FATTURA DIFFERITA {FTD}"))) << unticked.join(L("|")).toStdString();

        ASSERT_NO_FATAL_FAILURE(typeDate(f, "MeDaData", QDate(2026, 5, 1)));
        typeIn(f, "EditC_Clifor", L("C1"));
        EXPECT_EQ(part<QLabel>(f, "LRagSoc")->text(), L("FERRAMENTA ROSSI SNC"));
        // F2 on the carrier lists the carriers: V1 taken.
        whenModal<LookupForm>([](LookupForm* z) {
            auto* grid = z->findChild<DataGrid*>(QStringLiteral("grid"));
            // Only one carrier was entered, so the list must hold a single row and row 0 is V1.
            ASSERT_EQ(grid->model()->rowCountLoaded(), 1);
            grid->setCurrentRow(0);
            z->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
        });
        QTest::keyClick(part<QLineEdit>(f, "EditC_Vettore"), Qt::Key_F2);
        EXPECT_EQ(part<QLineEdit>(f, "EditC_Vettore")->text().trimmed(), L("V1"));

        click(f, "BBVisualizza");
        // Column 3 holds the document number. Comparing the listed numbers with noteNumbers()
        // checks both which notes are found and that they stand in date order.
        auto* grid = part<QTableWidget>(f, "GrDocumenti");
        ASSERT_EQ(grid->rowCount(), 3) << said();
        QStringList listed;
        for (int r = 0; r < grid->rowCount(); ++r)
            listed << grid->item(r, 3)->text();
        EXPECT_EQ(listed, notes);

        // The second and the third picked with the space bar; the customer is the principal.
        grid->setFocus();
        // Rows count from 0, so 1 and 2 are the notes of 12 and 20 May, and the note of 4 May
        // stays out.
        for (int row : {1, 2}) {
            grid->setCurrentCell(row, 0);
            QTest::keyClick(grid, Qt::Key_Space);
        }
        part<QCheckBox>(f, "CBCommittente")->click();
        whenModal<TransportSheetNotesDialog>([](TransportSheetNotesDialog* d) {
            typeIn(d, "EditLuogoCarico", L("Bergamo, via dei Mille 12"));
            typeIn(d, "EditLuogoScarico", L("Como, via Po 1"));
            typeIn(d, "EditOsservazioni", L("Merce su due bancali"));
            typeIn(d, "EditLuogoData", L("Bergamo, 29/05/2026"));
            typeIn(d, "EditCompilatore", L("Mario Bianchi"));
            QTest::mouseClick(part<QPushButton>(d, "confirmButton"), Qt::LeftButton);
        });
        click(f, "BBStampa");
        reached = true;
        click(f, "BBEsci");
    });
    QMenu* documents = w->submenu(L("Documenti1"));
    ASSERT_TRUE(documents && documents->menuAction()->isEnabled());
    QAction* sheets = item("StampaschedediTrasporto1");
    ASSERT_TRUE(documents->actions().contains(sheets));
    EXPECT_EQ(sheets->text(), L("Stampa schede di Trasporto"));
    sheets->trigger();
    ASSERT_TRUE(reached) << said();
    ASSERT_EQ(previewed.size(), 1u) << said();
    EXPECT_EQ(previewed[0].name, L("STAMPA SCHEDA DI TRASPORTO"));

    const QString text = pdfText(pdf);
    // The reference joins each picked note's number to its date with a two-digit year. The note of
    // 4 May must not be in it.
    const QString refs = L("(Rf.Doc. %1-12/05/26 %2-20/05/26)").arg(notes[1], notes[2]);
    for (const QString& expected :
         {L("SCHEDA DI TRASPORTO"), L("AUTOTRASPORTI VERDI SRL"), L("FERRAMENTA ROSSI SNC"),
          L("OFFICINE VERDI SRL"), refs, L("Bergamo, via dei Mille 12"), L("Como, via Po 1"),
          L("Merce su due bancali"), L("Bergamo, 29/05/2026"), L("Mario Bianchi")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    // The goods by class: 5 + 7 of the M6 screws, 4 of the M8, the first note's 10 left out.
    const QStringList goods = text.split(u'\n').filter(L("VITERIA"));
    // The class name is repeated on each row of goods, so two lines with VITERIA mean two
    // subclasses, M6 first and then M8.
    ASSERT_EQ(goods.size(), 2) << text.toStdString();
    // simplified() shrinks the gaps between columns, which leaves the quantity at the end of the
    // line. Had the first note been counted too, the M6 row would end in "22,00", from 10 + 5 + 7.
    EXPECT_TRUE(goods[0].simplified().endsWith(L("12,00"))) << goods[0].toStdString();
    EXPECT_TRUE(goods[1].simplified().endsWith(L("4,00"))) << goods[1].toStdString();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
