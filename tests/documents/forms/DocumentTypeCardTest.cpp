// The document types browse and card: the checks of a type, its decoded texts, and the
// numbering series a new type brings with it.

#include "documents/forms/DocumentTypeCard.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/CommandTable.h"
#include "app/shell/MainMenuModel.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "documents/forms/DocumentTypeList.h"
#include "documents/forms/DocumentsCommands.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Exercises the document types from the keyboard: the browse opens a card with F8 for a new type,
// F9 to change and Shift+F12 to delete, and F9 in the card confirms. The helpers fill fields and
// emit editingFinished, on which the card refreshes its decoded texts. Card handlers are
// registered before the key that opens the card, and the results are then read from the tables.
// One test calls the type checks directly on rows, without a window, and the last follows a saved
// type into the main window's menus.
void type(QWidget* form, const char* name, const char* text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr);
    e->clear();
    QTest::keyClicks(e, QString::fromLatin1(text));
    emit e->editingFinished();
}

// Sets the text of an editable box instead of picking an item, so a test can also enter an empty
// value or one outside the list.
void choose(QWidget* form, const char* name, const char* text) {
    auto* c = part<QComboBox>(form, name);
    ASSERT_NE(c, nullptr);
    c->setEditText(QString::fromLatin1(text));
    emit c->lineEdit()->editingFinished();
}

QString label(QWidget* form, const char* name) {
    return part<QLabel>(form, name)->text();
}

// Holds the browse for the length of a test and reads FTIPDOC and FNUMDOC directly, so that the
// expectations rest on stored rows and not on what the card displays.
class DocumentTypeCardTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Makes 2 a known VAT document type. The tests use 99 as the unknown one, so it must not
        // be added here.
        tdb->exec("insert into FCTDI (CTDI_TDI1, CTDI_DESC) values (2, 'FATTURA DI VENDITA')");
        // A series already in use, with prefix B and counters 7 and 3. Saving a type that names it
        // must not reset them.
        tdb->exec(
            "insert into FNUMDOC (ND_CODICE, ND_PREFISSO, ND_PROGRESSIVO, ND_FITTIZIO) values ('BOLLE', 'B', "
            "7, 3)");
    }
    void TearDown() override {
        // The browse has to go before the base class takes down the database it works on.
        if (list) list->hide();
        list.reset();
        DataModuleTest::TearDown();
    }
    // The browse belongs to the fixture; the reference is good until TearDown or the next call. It
    // is shown as the active window because the tests send it keys and look at the focus.
    DocumentTypeList& open() {
        list = std::make_unique<DocumentTypeList>();
        showActive(list.get());
        return *list;
    }
    // Returns no rows when the code does not exist, so callers check the size or use at(0), which
    // throws rather than reading past the end.
    std::vector<db::Row> docType(const char* code) const {
        return tdb->query("select * from FTIPDOC where CODICE = ?", {QString::fromLatin1(code)});
    }
    // Prefix (padding dropped, NULL shown as such) and the two counters.
    QString series(const char* code) const {
        const auto r = tdb->query("select * from FNUMDOC where ND_CODICE = ?", {QString::fromLatin1(code)});
        if (r.empty()) return QStringLiteral("<none>");
        return QStringLiteral("'%1' %2 %3")
            .arg(r[0].isNull("ND_PREFISSO") ? QStringLiteral("<null>") : r[0].text("ND_PREFISSO").trimmed())
            .arg(r[0].integer("ND_PROGRESSIVO"))
            .arg(r[0].integer("ND_FITTIZIO"));
    }
    std::unique_ptr<DocumentTypeList> list;
};

TEST_F(DocumentTypeCardTest, UnknownVatDocTypeBlocksInvoicesOnlyAndANewSeriesComesWithTheType) {
    DocumentTypeList& b = open();
    EXPECT_EQ(b.grid()->visibleRowCount(), 0); // a new database has no types

    whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
        EXPECT_EQ(card->windowTitle(), "Tipo documento");
        EXPECT_EQ(part<QComboBox>(card, "GEST_AGE")->currentText(), "N");
        EXPECT_EQ(label(card, "inContoText"), "- NON DEFINITO -");
        // Typed in small letters on purpose: code, description and series are expected in capitals
        // in the tables.
        type(card, "CODICE", "ddt");
        type(card, "DESCRIZIONE", "ddt a cliente");
        // With BOL the unknown type 99 is accepted and stored. The second card below enters the
        // same 99 with FAT and is refused.
        choose(card, "TIPOSHORT", "BOL");
        type(card, "TIPDOC_IVA", "99");
        type(card, "NUME", "bolle");
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F8);
    ASSERT_EQ(docType("DDT").size(), 1u);
    const db::Row ddt = docType("DDT").at(0);
    EXPECT_EQ(ddt.integer("TIPDOC_IVA"), 99);
    EXPECT_EQ(ddt.text("DESCRIZIONE").trimmed(), "DDT A CLIENTE");
    // INCONTO, CF, MENORD, GEST_AGE and FLGINT1 were not touched on the card, so these are the
    // values a new type is given.
    EXPECT_EQ(ddt.text("INCONTO").trimmed(), "XX");
    EXPECT_EQ(ddt.text("CF").trimmed(), "C");
    EXPECT_EQ(ddt.integer("MENORD"), 100);
    EXPECT_EQ(ddt.text("GEST_AGE").trimmed(), "N");
    EXPECT_EQ(ddt.integer("FLGINT1"), 2);  // the customer pays
    EXPECT_EQ(series("BOLLE"), "'B' 7 3"); // already there: left alone
    EXPECT_EQ(b.grid()->currentValue("CODICE").toString().trimmed(), "DDT");

    whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
        type(card, "CODICE", "fac");
        type(card, "DESCRIZIONE", "fattura accompagnatoria");
        choose(card, "TIPOSHORT", "FAT");
        type(card, "TIPDOC_IVA", "99");
        type(card, "NUME", "fatture");
        press(card, Qt::Key_F9);
        // A refused save leaves the card open with the focus on the field at fault. The same card
        // is then corrected to 2 and saved, so the entries made before are not lost.
        EXPECT_EQ(Messages::lastText(), " Tipo Documento Iva errato!");
        EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "TIPDOC_IVA"));
        EXPECT_TRUE(card->isVisible());
        type(card, "TIPDOC_IVA", "2");
        EXPECT_EQ(part<QLabel>(card, "vatDocTypeText")->text(), "FATTURA DI VENDITA");
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F8);
    ASSERT_EQ(docType("FAC").size(), 1u);
    EXPECT_EQ(docType("FAC").at(0).integer("TIPDOC_IVA"), 2);
    // The first type of a series creates it, ready to number.
    EXPECT_EQ(series("FATTURE"), "'' 0 0");
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(DocumentTypeCardTest, AFailedSaveLeavesNeitherTypeNorSeries) {
    // Takes the code DDT beforehand, so that the save below passes the card's checks and fails in
    // the database on the duplicate.
    tdb->exec("insert into FTIPDOC (CODICE, DESCRIZIONE, INCONTO, NOTA, RESO, GEST_AGE) values ('DDT', "
              "'DDT', 'XX', "
              "'N', 'N', 'N')");
    DocumentTypeList& b = open();
    whenModal<DocumentTypeCard>([this](DocumentTypeCard* card) {
        type(card, "CODICE", "DDT");
        type(card, "DESCRIZIONE", "doppione");
        type(card, "NUME", "NUOVA");
        press(card, Qt::Key_F9);
        EXPECT_TRUE(Messages::lastText().startsWith("Errore in POST Update/Insert:"))
            << Messages::lastText().toStdString();
        EXPECT_TRUE(card->isVisible());
        // Inside the browse's transaction, the series of the failed save is gone too.
        EXPECT_TRUE(dm->InTransaction());
        // Read through the program's own connection while its transaction is open, so a series row
        // written but not yet committed would show up here.
        EXPECT_EQ(dm->ReadOne("select 1 from FNUMDOC where ND_CODICE = 'NUOVA'").has_value(), false);
        press(card, Qt::Key_Escape);
    });
    press(&b, Qt::Key_F8);
    // Escape closes the card without saving, and the browse then ends its transaction. The series
    // is still missing and the first DDT keeps its description.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(series("NUOVA"), "<none>");
    EXPECT_EQ(docType("DDT").at(0).text("DESCRIZIONE").trimmed(), "DDT");
}

// When several values are wrong, a single message comes back, from the check made last. A wrong
// RESO gives way to DOCUMENTATO, that to NUME, that to CODICE and that to DESCRIZIONE: with FAT
// and 99, no code and no description, the description is reported. Changing the order of the
// checks changes these results.
TEST_F(DocumentTypeCardTest, ChecksOfATypeLastFailingWins) {
    struct Case {
        // Values laid over a valid row. An empty list leaves the row as it is and must pass.
        std::vector<std::pair<const char*, QVariant>> set;
        const char* message; // "" passes
        // The column the message belongs to, empty when the row passes.
        const char* column;
    } cases[] = {
        {{}, "", ""},
        {{{"TIPOSHORT", "BOL"}, {"TIPDOC_IVA", 99}}, "", ""},
        {{{"TIPOSHORT", "FAT"}, {"TIPDOC_IVA", 99}}, " Tipo Documento Iva errato!", "TIPDOC_IVA"},
        {{{"TIPOSHORT", "NOT"}, {"TIPDOC_IVA", 99}}, " Tipo Documento Iva errato!", "TIPDOC_IVA"},
        {{{"TIPOSHORT", "FAT"}, {"TIPDOC_IVA", 2}}, "", ""},
        {{{"TIPOSHORT", "FAT"}, {"TIPDOC_IVA", QVariant()}}, "", ""},
        {{{"GEST_AGE", ""}}, " tipo Gestione Agente errato!", "GEST_AGE"},
        {{{"GEST_AGE", "Z"}}, "", ""},
        {{{"INCONTO", "ZZ"}}, " In Conto Errato!", "INCONTO"},
        {{{"INCONTO", ""}}, " In Conto Errato!", "INCONTO"},
        {{{"NOTA", ""}}, " Tipo Nota Errato!", "NOTA"},
        {{{"NOTA", "C"}, {"RESO", "S"}}, "", ""},
        {{{"RESO", "X"}}, " Reso Errato !", "RESO"},
        {{{"DOCUMENTATO", ""}}, " Documentato errato (S o N) !", "DOCUMENTATO"},
        {{{"DOCUMENTATO", "X"}, {"RESO", "X"}}, " Documentato errato (S o N) !", "DOCUMENTATO"},
        {{{"DOCUMENTATO", ""}, {"NUME", ""}}, " Numerazione richiesta !", "NUME"},
        {{{"NUME", " "}, {"CODICE", ""}}, " Codice errato !", "CODICE"},
        {{{"RESO", "X"}, {"CODICE", ""}}, " Codice errato !", "CODICE"},
        {{{"TIPOSHORT", "FAT"}, {"TIPDOC_IVA", 99}, {"CODICE", ""}, {"DESCRIZIONE", ""}},
         " Descrizione errato !",
         "DESCRIZIONE"},
    };
    for (const Case& c : cases) {
        // A new row has no code, description or series from the test's point of view, so the three
        // are filled first; each case then spoils only what it names. For example RESO set to X
        // leaves the rest valid, and " Reso Errato !" can come from that column alone.
        db::Row row = NewTipoDocRow();
        row.set("CODICE", "DDT");
        row.set("DESCRIZIONE", "DDT");
        row.set("NUME", "BOLLE");
        for (const auto& [column, value] : c.set)
            row.set(QString::fromLatin1(column), value);
        const TipoDocCheck check = CheckTipoDoc(*dm, row);
        EXPECT_EQ(check.message, QString::fromUtf8(c.message)) << c.message;
        EXPECT_EQ(check.column, QString::fromLatin1(c.column)) << c.message;
    }
}

TEST_F(DocumentTypeCardTest, ATypeOpensReadyToChangeWithItsDecodedTextsAndIsDeletedFromItsCard) {
    // The agent value Z is not among the card's choices. It must show as "--?--" and still survive
    // a save that changes other fields.
    tdb->exec("insert into FTIPDOC (CODICE, DESCRIZIONE, INCONTO, NOTA, RESO, GEST_AGE, FLGINT1, "
              "DOCUMENTATO, NUME) "
              "values ('NCC', 'NOTA CREDITO', 'VE', 'C', 'S', 'Z', 2, 'S', 'BOLLE')");
    DocumentTypeList& b = open();
    whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
        // An existing type opens ready to change, but its code is locked, so the focus starts on
        // the description.
        EXPECT_EQ(card->mode(), CodeTableCardMode::Modify);
        EXPECT_FALSE(part<QLineEdit>(card, "CODICE")->isEnabled());
        EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "DESCRIZIONE"));
        EXPECT_EQ(label(card, "inContoText"), "C/VENDITA");
        EXPECT_EQ(label(card, "notaText"), " NOTA CREDITO");
        EXPECT_EQ(label(card, "gestAgeText"), "--?--");
        EXPECT_EQ(label(card, "payerText"), "DESTINATARIO DOCUM.");
        choose(card, "INCONTO", "XX");
        EXPECT_EQ(label(card, "inContoText"), "- NON DEFINITO -");
        // A payer of 5 is refused as soon as the field is left, and its text turns to question
        // marks. The value 1 entered next is the one that reaches the table.
        type(card, "FLGINT1", "5");
        EXPECT_EQ(Messages::lastText(), " Valore Campo non Corretto");
        EXPECT_EQ(label(card, "payerText"), "????????");
        type(card, "FLGINT1", "1");
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F9);
    const db::Row ncc = docType("NCC").at(0);
    EXPECT_EQ(ncc.text("INCONTO").trimmed(), "XX");
    EXPECT_EQ(ncc.text("GEST_AGE").trimmed(), "Z"); // outside the list, yet kept
    EXPECT_EQ(ncc.integer("FLGINT1"), 1);
    EXPECT_FALSE(dm->InTransaction());

    // The same card serves for deletion: the fields are locked and F9 asks first. After No the
    // card stays open, so the second F9 can be answered with Yes.
    whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
        EXPECT_EQ(part<QPushButton>(card, "confirmButton")->text(), "Elimina ![F9]");
        EXPECT_FALSE(part<QLineEdit>(card, "DESCRIZIONE")->isEnabled());
        Messages::setNextAnswer(Messages::Answer::No);
        press(card, Qt::Key_F9);
        EXPECT_TRUE(card->isVisible());
        Messages::setNextAnswer(Messages::Answer::Yes);
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_TRUE(docType("NCC").empty());
    EXPECT_EQ(b.grid()->visibleRowCount(), 0);
}

TEST_F(DocumentTypeCardTest, SupervisorMenuCommandIsRegistered) {
    // The table is built from the names the main menu knows, so an empty list of refused names
    // shows that the documents commands all match one. No window is passed because the commands
    // are registered here but not run.
    CommandTable commands(MainMenuCommandNames());
    RegisterDocumentsCommands(commands, nullptr);
    EXPECT_TRUE(commands.contains(QStringLiteral("documentTypes")));
    EXPECT_TRUE(commands.refusedNames().isEmpty());
}

TEST_F(DocumentTypeCardTest, ANewTypeStartsFromValidChoicesInWordsAndNeedsItsSeries) {
    DocumentTypeList& b = open();
    whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
        // Every coded box starts on one of its own choices.
        for (QComboBox* combo : card->findChildren<QComboBox*>()) {
            QStringList items;
            for (int i = 0; i < combo->count(); ++i)
                items << combo->itemText(i);
            EXPECT_TRUE(items.contains(combo->currentText()))
                << combo->objectName().toStdString() << " starts on '" << combo->currentText().toStdString()
                << "'";
        }
        EXPECT_EQ(part<QComboBox>(card, "TIPOSTAMPA")->currentText(), "P");
        EXPECT_EQ(part<QComboBox>(card, "DOCUMENTATO")->currentText(), "N");
        EXPECT_EQ(label(card, "payerText"), "DESTINATARIO DOCUM.");
        // Captions are words, not column names.
        const QStringList raw{"TIPOEFF",  "TIPOSHORT", "TIPOFORM",  "MOVISCAD", "CONTRSOR",
                              "Flgchar2", "Flgdata1",  "Flgfloat1", "ContQOut", "ContQIn",
                              "Nim",      "Tipo eff.", "Tipo short"};
        QStringList captions;
        for (QLabel* l : card->findChildren<QLabel*>())
            captions << l->text();
        // The captions are compared whole: a label fails if it is exactly one of these names, not
        // if it merely contains one.
        for (const QString& name : raw)
            EXPECT_FALSE(captions.contains(name)) << name.toStdString();
        EXPECT_TRUE(captions.contains("Tipo stampa"));
        EXPECT_TRUE(captions.contains("Numerazione"));

        type(card, "CODICE", "dcl");
        type(card, "DESCRIZIONE", "ddt a cliente");
        // Saved three times on one card: first without a series, then with DOCUMENTATO emptied,
        // then with both in order. Each refusal must leave the card usable for the next attempt.
        press(card, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), " Numerazione richiesta !");
        EXPECT_EQ(card->focusWidget(), part<QLineEdit>(card, "NUME"));
        type(card, "NUME", "bolle");
        choose(card, "DOCUMENTATO", "");
        press(card, Qt::Key_F9);
        EXPECT_EQ(Messages::lastText(), " Documentato errato (S o N) !");
        choose(card, "DOCUMENTATO", "N");
        press(card, Qt::Key_F9);
    });
    press(&b, Qt::Key_F8);
    const db::Row dcl = docType("DCL").at(0);
    // Apart from NUME and DOCUMENTATO, these columns were not entered on the card, so they show
    // what a new type stores by itself.
    const std::pair<const char*, const char*> stored[] = {
        {"TIPOSHORT", "BOL"}, {"TIPOFORM", "BOL"}, {"MENU", "BU"},    {"CF", "C"},
        {"DOCUMENTATO", "N"}, {"TIPOSTAMPA", "P"}, {"REPORT", "DDT"}, {"NUME", "BOLLE"},
    };
    for (const auto& [column, value] : stored)
        EXPECT_EQ(dcl.text(column).trimmed(), value) << column;
}

TEST_F(DocumentTypeCardTest, ASavedTypeIsInTheMenusAtOnce) {
    MainWindow w;
    w.show();
    QCoreApplication::processEvents();
    w.FinishStartUp();
    RegisterDocumentsCommands(w.commands(), &w);
    Messages::clear();
    // Reads the submenu afresh at each call, so it sees a rebuilt menu. Each entry is the action's
    // code, a blank and its text, as in "DCL Consegna   (dcl)"; separators are skipped.
    const auto ddtItems = [&w] {
        QStringList out;
        for (QAction* a : w.submenu("DDT1")->actions())
            if (!a->isSeparator()) out << a->data().toString().trimmed() + " " + a->text();
        return out;
    };
    ASSERT_TRUE(ddtItems().isEmpty());

    whenModal<DocumentTypeList>([&](DocumentTypeList* list) {
        whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
            type(card, "CODICE", "dcl");
            type(card, "DESCRIZIONE", "consegna a cliente");
            type(card, "NUME", "bolle");
            press(card, Qt::Key_F9);
        });
        press(list, Qt::Key_F8);
        // While the browse is still open.
        EXPECT_EQ(ddtItems(), QStringList{"DCL Consegna   (dcl)"});

        // The browse stands on the type just saved, so Shift+F12 opens that one for deletion. The
        // menu must be empty again before the browse closes.
        whenModal<DocumentTypeCard>([](DocumentTypeCard* card) {
            Messages::setNextAnswer(Messages::Answer::Yes);
            press(card, Qt::Key_F9);
        });
        press(list, Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_TRUE(ddtItems().isEmpty());
        list->reject();
    });
    // Calls the registered command directly. It opens the browse, and the handler above runs
    // inside it and closes it with reject, which lets the call return.
    w.commands().handler("documentTypes")();
    w.forceClose();
}

} // namespace QUARVO_TEST_FILE
} // namespace
