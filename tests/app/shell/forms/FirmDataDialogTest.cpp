/*
 * Drives the firm-data form through its own fields and buttons, as an operator would, and checks
 * the outcome in the table, in the shared firm record and in the last message shown. The form is
 * one global instance, made by CreateFFDITT, reached through FFDITT and destroyed by
 * ReleaseFFDITT; OpenFirm then loads the firm. With no firm stored it opens as a new one in modify
 * mode, while a stored firm is shown read-only until the modify button is pressed. Confirming runs
 * the checks, and only if they pass does it save and accept the dialog. Lookups are modal, so
 * their handlers are set up before the key that opens them.
 */
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include "app/shell/FirmData.h"
#include "app/shell/forms/FirmDataDialog.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/LookupForm.h"

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class FirmDataDialogTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The firm record is shared by the whole process. Clearing it keeps values saved by one
        // test from satisfying the checks of the next.
        DittaRec() = TFDITTRecord();
        // A fatal failure here makes the test framework skip the test body, so no test runs with f
        // still null.
        ASSERT_TRUE(CreateFFDITT());
        f = FFDITT();
    }
    void TearDown() override {
        // The form goes before the base fixture is torn down, so it does not outlive the data
        // module it was opened on.
        ReleaseFFDITT();
        // The hook is static and would otherwise stay in place for later tests.
        MainWindow::setFirmDataFormHook({});
        DataModuleTest::TearDown();
    }
    // Assigns the text directly, without key events. Tests about what happens while typing use
    // QTest::keyClicks instead.
    void set(const char* column, const char* value) {
        f->edit(QString::fromLatin1(column))->setText(QString::fromUtf8(value));
    }
    // Counts through tdb, so a row shows up once it is committed; 0 after a refused confirmation
    // means that nothing was saved.
    int firmRows() {
        return static_cast<int>(tdb->query(QStringLiteral("select count(*) as n from fditt"))
                                    .front()
                                    .integer(QStringLiteral("n")));
    }
    // Not owned by the fixture: the pointer is good only until ReleaseFFDITT and must be fetched
    // again after a new CreateFFDITT.
    FirmDataDialog* f = nullptr;
};

TEST_F(FirmDataDialogTest, NewFirmOpensInModifyModeAndSavesOnlyWhenTheChecksPass) {
    ASSERT_TRUE(f->OpenFirm());
    EXPECT_TRUE(f->isNewFirm());
    EXPECT_TRUE(f->isEditing());
    // Confirm and modify exclude each other: in modify mode only confirm is enabled, in view mode
    // confirm is shut.
    EXPECT_TRUE(f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->isEnabled());
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("modifyButton"))->isEnabled());
    // The name and the VAT number can be typed only for a new firm; for a stored one they stay
    // locked even in modify mode.
    EXPECT_TRUE(f->edit(QStringLiteral("RAGIONESOCIALE"))->isEnabled());
    EXPECT_FALSE(f->edit(QStringLiteral("PIVA"))->isReadOnly());
    // A new row takes the defaults.
    EXPECT_EQ(f->edit(QStringLiteral("NAZIONE"))->text(), QStringLiteral("IT"));
    EXPECT_EQ(f->edit(QStringLiteral("VALUTA"))->text(), QStringLiteral("EU"));
    EXPECT_EQ(f->edit(QStringLiteral("NDECIMALIU"))->text(), QStringLiteral("5"));
    EXPECT_EQ(f->edit(QStringLiteral("NDECIMALIT"))->text(), QStringLiteral("2"));

    set("RAGIONESOCIALE", "ROSSI SRL");
    set("INDIRIZZO", "VIA ROMA 1");
    set("CAP", "60100");
    set("LOCALITA", "ANCONA");
    set("PROVINCIA", "AN");
    set("CFISCALE", "12345678903"); // a firm's numeric code, equal to its VAT number
    set("PIVA", "12345678903");
    set("REGIMEFISCALE", "RF01");
    set("CODICEDESTI", "ABC123");
    // The other fields are filled in acceptably, so the recipient code is what stops the saving:
    // ABC123 has six characters where seven are required.
    f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    EXPECT_EQ(Messages::lastText(),
              QStringLiteral("Codice destinatario errato: Numero di caratteri non corretto (=7 chr)!"));
    EXPECT_EQ(firmRows(), 0);
    EXPECT_NE(f->result(), QDialog::Accepted);

    set("CODICEDESTI", "");
    set("EMAILPEC", "rossi@pec.it"); // PEC only passes
    // With the recipient code emptied, the certified mail address alone is enough for the check to
    // pass.
    f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    ASSERT_EQ(firmRows(), 1);
    // Confirming also refreshes the shared firm record, so the rest of the program sees the new
    // name without reading the table again.
    EXPECT_EQ(DittaRec().RagioneSociale, QStringLiteral("ROSSI SRL"));
    EXPECT_EQ(DittaRec().Passwd, QString());
}

TEST_F(FirmDataDialogTest, ExistingFirmIsShownReadOnlyAndModifyKeepsItsIdentity) {
    // A German firm with an empty fiscal code and a VAT number that is not Italian: both would
    // matter for nation IT and must not hinder saving here.
    tdb->exec(QStringLiteral(
        "insert into fditt (codditta, ragionesociale, indirizzo, cap, localita, provincia, nazione, "
        "piva, cfiscale, valuta, ndecimaliu, ndecimalit, regimefiscale, codicedesti, sociounico) "
        "values (1, 'MEIER GMBH', 'HAUPTSTR 1', '80331', 'MUENCHEN', 'AN', 'DE', 'DE999', '', 'EU', 5, 2, "
        "'RF01', 'XXXXXXX', 'SU')"));
    ASSERT_TRUE(f->OpenFirm());
    EXPECT_FALSE(f->isNewFirm());
    EXPECT_FALSE(f->isEditing());
    EXPECT_FALSE(f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->isEnabled());
    EXPECT_FALSE(f->edit(QStringLiteral("RAGIONESOCIALE"))->isEnabled());
    EXPECT_TRUE(f->edit(QStringLiteral("CAP"))->isReadOnly());
    // The table holds only the code AN; its description is looked up when the firm is loaded.
    EXPECT_EQ(f->description(QStringLiteral("PROVINCIA"))->text(), QStringLiteral("ANCONA"));
    // The stored code SU is shown in words.
    EXPECT_EQ(f->findChild<QComboBox*>(QStringLiteral("soleShareholderCombo"))->currentText(),
              QStringLiteral("socio unico"));

    f->findChild<QPushButton*>(QStringLiteral("modifyButton"))->click();
    EXPECT_TRUE(f->isEditing());
    // Pressing modify opens ordinary fields such as the telephone, but the company name remains
    // disabled.
    EXPECT_FALSE(f->edit(QStringLiteral("RAGIONESOCIALE"))->isEnabled());
    EXPECT_FALSE(f->edit(QStringLiteral("TELEFONO"))->isReadOnly());
    f->findChild<QComboBox*>(QStringLiteral("liquidationCombo"))
        ->setCurrentText(QStringLiteral("in liquidazione"));
    set("TELEFONO", "089 1");
    // Nation DE: neither the empty fiscal code nor the foreign VAT number is checked.
    f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    EXPECT_EQ(f->result(), QDialog::Accepted) << Messages::lastText().toStdString();
    const auto row =
        tdb->query(QStringLiteral("select telefono, statoliqui, ragionesociale from fditt")).front();
    EXPECT_EQ(row.text(QStringLiteral("telefono")), QStringLiteral("089 1"));
    // The words chosen in the list are stored as their code, here LS.
    EXPECT_EQ(row.text(QStringLiteral("statoliqui")), QStringLiteral("LS"));
    // The update must leave the locked name as it was.
    EXPECT_EQ(row.text(QStringLiteral("ragionesociale")), QStringLiteral("MEIER GMBH"));
}

// What the e-invoice header needs of the register: the two choices read in words and are kept as
// the header's codes; a registration is asked for whole.
TEST_F(FirmDataDialogTest, RegisterDataAreAskedWholeWithTheChoicesInWords) {
    ASSERT_TRUE(f->OpenFirm());
    f->show();
    auto* sole = f->findChild<QComboBox*>(QStringLiteral("soleShareholderCombo"));
    auto* liquidation = f->findChild<QComboBox*>(QStringLiteral("liquidationCombo"));
    // Collects the texts in list order, so that the comparisons below check the order of the
    // choices as well as their wording.
    const auto items = [](QComboBox* c) {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    };
    EXPECT_EQ(items(sole), (QStringList{QStringLiteral("non indicato"), QStringLiteral("socio unico"),
                                        QStringLiteral("più soci")}));
    EXPECT_EQ(items(liquidation),
              (QStringList{QStringLiteral("non in liquidazione"), QStringLiteral("in liquidazione")}));
    // A new firm is not in liquidation.
    EXPECT_EQ(liquidation->currentText(), QStringLiteral("non in liquidazione"));
    EXPECT_EQ(sole->currentText(), QStringLiteral("non indicato"));

    set("RAGIONESOCIALE", "ROSSI SRL");
    set("INDIRIZZO", "VIA ROMA 1");
    set("CAP", "60100");
    set("LOCALITA", "ANCONA");
    set("PROVINCIA", "AN");
    set("CFISCALE", "12345678903");
    set("PIVA", "12345678903");
    set("REGIMEFISCALE", "RF01");
    set("CODICEDESTI", "ABC1234");
    set("REAPR", "AN");
    set("CAPITALESOC", "10.000,00");
    sole->setCurrentText(QStringLiteral("più soci"));
    // Cleared so that the text checked next can only come from this confirmation.
    Messages::clear();
    f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    // REAPR was filled in and REANO left empty. A registration given by half is refused, and the
    // focus goes to the field still missing.
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Numero REA mancante!"));
    EXPECT_EQ(f->focusWidget(), f->edit(QStringLiteral("REANO")));
    EXPECT_EQ(firmRows(), 0);

    set("REANO", "123456");
    f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << Messages::lastText().toStdString();
    const auto row =
        tdb->query(QStringLiteral("select reapr, reano, sociounico, statoliqui from fditt")).front();
    EXPECT_EQ(row.text(QStringLiteral("reano")), QStringLiteral("123456"));
    // "più soci" is stored as SM. The liquidation list was never touched, yet its initial choice
    // is written out as LN rather than left empty.
    EXPECT_EQ(row.text(QStringLiteral("sociounico")), QStringLiteral("SM"));
    EXPECT_EQ(row.text(QStringLiteral("statoliqui")), QStringLiteral("LN"));
}

TEST_F(FirmDataDialogTest, CapitalIsTypedTheItalianWayAndAnythingElseKeepsTheFormOpen) {
    ASSERT_TRUE(f->OpenFirm());
    // The form has to be shown, because the loop below uses isVisible to prove that a refused
    // amount does not close it.
    f->show();
    set("RAGIONESOCIALE", "ROSSI SRL");
    set("INDIRIZZO", "VIA ROMA 1");
    set("CAP", "60100");
    set("LOCALITA", "ANCONA");
    set("PROVINCIA", "AN");
    set("CFISCALE", "12345678903");
    set("PIVA", "12345678903");
    set("REGIMEFISCALE", "RF01");
    set("CODICEDESTI", "ABC1234");
    QLineEdit* capital = f->edit(QStringLiteral("CAPITALESOC"));
    // The second text is a number with the separators the other way round. It must be refused, not
    // read as some other amount.
    for (const char* wrong : {"abc", "50,000.00"}) {
        // keyClicks adds to the text already there, so the field is emptied before each attempt.
        capital->clear();
        QTest::keyClicks(capital, QString::fromLatin1(wrong));
        // Both rounds expect the same message. Without clearing, the second would pass on the text
        // left by the first.
        Messages::clear();
        f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Capitale sociale errato: scrivere l'importo come 50.000,00!"))
            << wrong;
        EXPECT_TRUE(f->isVisible()) << wrong;
        EXPECT_EQ(f->focusWidget(), capital) << wrong;
        EXPECT_EQ(firmRows(), 0) << wrong;
    }
    capital->clear();
    // Points group the thousands and the comma starts the decimals, so 50.000,00 is stored as
    // 50000.
    QTest::keyClicks(capital, QStringLiteral("50.000,00"));
    f->findChild<QPushButton*>(QStringLiteral("confirmButton"))->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << Messages::lastText().toStdString();
    EXPECT_EQ(tdb->query(QStringLiteral("select capitalesoc from fditt"))
                  .front()
                  .decimal(QStringLiteral("capitalesoc")),
              Decimal(50000));

    // Shown again as it was typed.
    ReleaseFFDITT();
    // A fresh form must build the text from the stored number, which the old field's own content
    // could not prove. The release destroyed the form f pointed to, so f is fetched again.
    ASSERT_TRUE(CreateFFDITT());
    f = FFDITT();
    ASSERT_TRUE(f->OpenFirm());
    EXPECT_EQ(f->edit(QStringLiteral("CAPITALESOC"))->text(), QStringLiteral("50.000,00"));
}

TEST_F(FirmDataDialogTest, CodeFieldsTakeCapitalsAsTyped) {
    ASSERT_TRUE(f->OpenFirm());
    f->show();
    for (const char* column : {"PROVINCIA", "NAZIONE", "VALUTA", "REGIMEFISCALE", "CCIAAPR", "REAPR"}) {
        QLineEdit* e = f->edit(QString::fromLatin1(column));
        e->clear();
        // Typed through key events, because the set helper would assign the text directly. Whether
        // "rf" is a valid code for the column does not matter, as nothing is confirmed here.
        QTest::keyClicks(e, QStringLiteral("rf"));
        EXPECT_EQ(e->text(), QStringLiteral("RF")) << column;
    }
}

TEST_F(FirmDataDialogTest, ViewModeShowsTheFieldsReadOnlyAndItsLookupsStayShut) {
    tdb->exec(QStringLiteral(
        "insert into fditt (codditta, ragionesociale, indirizzo, cap, localita, provincia, nazione, "
        "piva, cfiscale, valuta, ndecimaliu, ndecimalit, regimefiscale, codicedesti) "
        "values (1, 'ROSSI SRL', 'VIA ROMA 1', '60100', 'ANCONA', 'AN', 'IT', '12345678903', "
        "'12345678903', 'EU', 5, 2, 'RF01', 'ABC1234')"));
    ASSERT_TRUE(f->OpenFirm());
    f->show();
    // Fields that can be changed are expected in the palette's Base colour, read-only ones in its
    // Window colour.
    const QColor editable = QApplication::palette().color(QPalette::Base);
    const QColor readOnly = QApplication::palette().color(QPalette::Window);
    // Under a palette where the two colours are equal the comparisons below would prove nothing.
    ASSERT_NE(editable, readOnly);
    const QList<QLineEdit*> edits = f->findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^DBE")));
    // Guards the loop: if the name pattern stopped matching, an empty list would pass without a
    // single check.
    ASSERT_GE(edits.size(), 20);
    for (QLineEdit* e : edits) {
        EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
        EXPECT_EQ(e->palette().color(QPalette::Base), readOnly) << e->objectName().toStdString();
    }
    for (const char* button : {"BTNPROVINCIA", "BTNNAZIONE", "BTNVALUTA", "BTNREGIMEFISCALE"})
        EXPECT_FALSE(f->findChild<QToolButton*>(QString::fromLatin1(button))->isEnabled()) << button;

    // F2 on a code that cannot be changed opens nothing.
    bool opened = false;
    {
        // Should a lookup open after all, this step records it and closes it, so the test fails on
        // the flag instead of waiting in a modal window.
        ModalSteps<LookupForm> lookup({[&opened](LookupForm* w) {
            opened = true;
            w->close();
        }});
        QTest::keyClick(f->edit(QStringLiteral("PROVINCIA")), Qt::Key_F2);
        // Gives a lookup whose opening was only queued the chance to appear before the handler
        // goes out of scope.
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(f->edit(QStringLiteral("PROVINCIA"))->text(), QStringLiteral("AN"));

    f->findChild<QPushButton*>(QStringLiteral("modifyButton"))->click();
    // Leaving view mode must change both the read-only state and the colour, since the operator
    // sees only the latter.
    for (const char* column : {"PROVINCIA", "TELEFONO", "CAPITALESOC"}) {
        QLineEdit* e = f->edit(QString::fromLatin1(column));
        EXPECT_FALSE(e->isReadOnly()) << column;
        EXPECT_EQ(e->palette().color(QPalette::Base), editable) << column;
    }
    EXPECT_TRUE(f->findChild<QToolButton*>(QStringLiteral("BTNPROVINCIA"))->isEnabled());
    // The firm's identity stays locked.
    EXPECT_FALSE(f->edit(QStringLiteral("PIVA"))->isEnabled());
    // A field that stays locked keeps the read-only colour in modify mode too.
    EXPECT_EQ(f->edit(QStringLiteral("PIVA"))->palette().color(QPalette::Base), readOnly);
}

TEST_F(FirmDataDialogTest, FitsASmallScreenWithItsButtonsInSightAndResizes) {
    ASSERT_TRUE(f->OpenFirm());
    f->show();
    QCoreApplication::processEvents();
    // Meant for a screen of 1366 by 768: with 80 pixels set aside the form may be at most 688
    // high.
    EXPECT_LE(f->width(), 1366);
    EXPECT_LE(f->height(), 768 - 80); // a taskbar and the title bar
    // Maps each button into the form's coordinates and requires its whole rectangle inside.
    // isVisible alone is not enough, as it is also true for a widget that lies outside its
    // parent's area.
    auto buttonsInSight = [this] {
        for (QPushButton* b : {f->findChild<QPushButton*>(QStringLiteral("modifyButton")),
                               f->findChild<QPushButton*>(QStringLiteral("confirmButton")),
                               f->findChild<QPushButton*>(QStringLiteral("exitButton"))}) {
            const QRect r(b->mapTo(f, QPoint(0, 0)), b->size());
            if (!b->isVisible() || !f->rect().contains(r)) return false;
        }
        return true;
    };
    EXPECT_TRUE(buttonsInSight());
    // 320 pixels are too few for all the fields. The form must really take that height, not be
    // held back by a larger minimum, and the buttons must stay in sight.
    f->resize(f->width() + 100, 320);
    QCoreApplication::processEvents();
    EXPECT_EQ(f->height(), 320);
    EXPECT_TRUE(buttonsInSight());
    // The fields scroll to the last one.
    QLineEdit* last = f->edit(QStringLiteral("EMAILPEC"));
    last->setFocus();
    auto* area = f->findChild<QScrollArea*>(QStringLiteral("fieldsArea"));
    // Scrolls the area far enough to show the field; the check below then wants the whole field
    // inside the viewport, not just an edge of it.
    area->ensureWidgetVisible(last);
    QCoreApplication::processEvents();
    EXPECT_TRUE(
        area->viewport()->rect().contains(QRect(last->mapTo(area->viewport(), QPoint(0, 0)), last->size())));
}

TEST_F(FirmDataDialogTest, F2OnACodeFieldPicksFromItsGenericTable) {
    // The expected number of rows is read from the generic tables, so the test does not depend on
    // how many provinces the database holds.
    const auto provinces =
        tdb->query(QStringLiteral("select count(*) as n from fdtbki d join fttbki t on "
                                  "t.tk_codtab = d.dk_codtab where t.tk_codalf = 'ISOPRV'"))
            .front()
            .integer(QStringLiteral("n"));
    ASSERT_TRUE(f->OpenFirm());
    // Registered before F2 is pressed, because the key click returns only once the modal lookup
    // has been closed.
    whenModal<LookupForm>([provinces](LookupForm* z) {
        EXPECT_EQ(z->objectName(), QStringLiteral("TFrmZoomCGdtbki"));
        EXPECT_EQ(z->windowTitle(), QStringLiteral("TABELLE GENERICHE [Province]"));
        auto* grid = z->findChild<DataGrid*>(QStringLiteral("grid"));
        // An equal count shows that the lookup is limited to the field's own table; entries of
        // other generic tables would raise it.
        EXPECT_EQ(grid->visibleRowCount(), provinces); // only the provinces
        // Searches only the rows the grid has loaded so far. If MC were not among them, the
        // current row would stay where it was and the check on the field would fail.
        for (int r = 0; r < grid->model()->rowCountLoaded(); ++r)
            if (grid->model()->row(r).text(QStringLiteral("DK_CODALF")) == QLatin1String("MC"))
                grid->setCurrentRow(r);
        z->findChild<QAction*>(QStringLiteral("selectAction"))->trigger();
    });
    QTest::keyClick(f->edit(QStringLiteral("PROVINCIA")), Qt::Key_F2);
    EXPECT_EQ(f->edit(QStringLiteral("PROVINCIA"))->text(), QStringLiteral("MC"));
    // The description must follow the code that was picked, without leaving the field or saving.
    EXPECT_EQ(f->description(QStringLiteral("PROVINCIA"))->text(), QStringLiteral("MACERATA"));
}

TEST_F(FirmDataDialogTest, MainWindowForcesTheFormThroughItsHook) {
    // The fixture's instance has to go first, since the form is a single global one and
    // RunFirmDataForm brings up its own.
    ReleaseFFDITT();
    // A row with nothing but the firm code still counts as a new firm, as the handler below checks
    // with isNewFirm.
    tdb->exec(QStringLiteral("insert into fditt (codditta) values (1)"));
    MainWindow w;
    RegisterFirmDataForm(w);
    EXPECT_TRUE(w.menuItem(QStringLiteral("DatidibasediTta1"))->isEnabled());
    // Left without confirming: the firm-data form answers false.
    whenModal<FirmDataDialog>([](FirmDataDialog* form) {
        EXPECT_TRUE(form->isNewFirm());
        form->findChild<QPushButton*>(QStringLiteral("exitButton"))->click();
    });
    // Blocks until the handler above has pressed exit. An answer without a value is distinct from
    // false, so the test first makes sure that there was an answer at all.
    const std::optional<bool> answer = RunFirmDataForm(&w);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    // Once the run is over the global instance must be gone, whatever the answer was.
    EXPECT_EQ(FFDITT(), nullptr);
    w.forceClose();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
