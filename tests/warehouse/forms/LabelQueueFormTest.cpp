// The label queue form and its row form: what reaches the label printer's serial line (a
// pseudo-terminal pair joined by socat), which rows a confirmed print deletes or shortens, and the
// refusals of the row form and of the terminal's readings.
#include "warehouse/forms/LabelQueueForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "warehouse/LabelQueue.h"
#include "warehouse/forms/LabelPort.h"
#include "warehouse/forms/LabelRowDialog.h"

#include "LabelPty.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// The quantity records of the commands received, in order.
QStringList quantities(const QByteArray& received) {
    // Splits at the carriage return that ends a record: "\x02L\rH07\rQ0010\r" gives "\x02L", "H07"
    // and "Q0010", and the last alone is kept. The printed texts of both layouts sit in records
    // that begin with a digit, so an article whose text has a Q in it does not disturb the list.
    QStringList out;
    for (const QByteArray& record : received.split('\r'))
        if (record.startsWith('Q')) out << QString::fromLatin1(record);
    return out;
}

// Runs with COM1 pointing at the pseudo-terminal and two articles in the master, so the forms
// print through their usual port setting while the test reads the other end. The helpers queue
// rows and read the queue back from the database, not from the grid, so a check on queued() is
// about what is stored.
class LabelQueueFormTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        ASSERT_TRUE(pty.ok());
        // The settings outlive a single test, so the port is kept here before it is replaced, and
        // TearDown puts it back.
        savedPort = Settings().LabelPortCom1;
        Settings().LabelPortCom1 = pty.slavePath();
        addArticle("VITE-M6", "VITE TESTA ESAGONALE M6X20 ZINCATA", "12.5");
        addArticle("DADO-M6", "DADO M6", "0.4");
        // VITE-M6 alone gets an internal barcode. It must turn up in the barcode record of the
        // label and lead the row form back to the article.
        tdb->exec("insert into FBARCODES (BC_CODART, BC_INTERNO) values ('VITE-M6', '000042')");
        Messages::clear();
    }
    void TearDown() override {
        Settings().LabelPortCom1 = savedPort;
        // The reader is static and would outlive the form and the test that set it.
        LabelQueueForm::setTerminalReader({});
        Clock::reset();
        DataModuleTest::TearDown();
    }
    void addArticle(const char* code, const char* description, const char* price) {
        // A fixed creation time keeps the article rows the same on whatever day the tests run.
        records::TFART2Record a = NewArticleRow(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
        a.CODART = QLatin1String(code);
        a.DESCART = QLatin1String(description);
        a.PZ_LISTINO = Decimal::fromString(price);
        ASSERT_EQ(InsertArticleRow(*dm, a), QString());
    }
    LabelQueueKey queue(const char* article, int pieces) {
        const LabelQueueAddition added = AddToQueue(*dm, QLatin1String(article), pieces);
        // EXPECT and not ASSERT: the fatal form needs a function that returns void, and this one
        // hands back the key of the new row.
        EXPECT_EQ(added.error, QString());
        return added.key;
    }
    // The queue's articles and counts, in order.
    QStringList queued() {
        QStringList out;
        // A row of 23 labels for VITE-M6 reads "VITE-M6x23", so one comparison covers article,
        // count and order.
        for (const QueuedLabel& q : ReadLabelQueue(*dm))
            out << q.row.article + QLatin1Char('x') + QString::number(q.row.pieces);
        return out;
    }
    void click(QWidget* form, const char* button) {
        auto* b = part<QPushButton>(form, button);
        // QPushButton::click() does nothing on a disabled button. Without this check a disabled
        // button would show up only later, as commands that never came.
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }

    LabelPty pty;
    QString savedPort;
};

TEST_F(LabelQueueFormTest, OneCommandArrivesOnTheSerialLineAsBuilt) {
    LabelData data;
    data.article = QStringLiteral("VITE-M6");
    data.description = QStringLiteral("VITE M6");
    data.count = 2;
    data.priceText = QStringLiteral("12.50");
    const QByteArray command = BuildLabelMn4(data, 2, QStringLiteral("CALPENORO"));
    // An empty string means the command was sent; a failure comes back as the text to show. The
    // same convention holds for the queue functions used in these tests.
    ASSERT_EQ(SendLabelCommand(LabelPortDevice(QStringLiteral("COM1")), command), QString());
    // A terminal line can rewrite carriage returns on the way. Equality with the built bytes shows
    // that the port is opened so that nothing is altered.
    EXPECT_EQ(pty.readCommands(1), command);

    EXPECT_EQ(SendLabelCommand(QStringLiteral("/nessuna/porta"), command),
              QStringLiteral("Errore apertura dispositivo !"));
}

// One command of the label A100 ("VITE TESTA ESAGONALE ZINCATA M6X20": its 21st character is a
// blank; no internal barcode) as it must reach the printer.
QByteArray marcaArticolo(const char* count) {
    // The count must come with its four digits, as "0010". The description breaks after "VITE
    // TESTA ESAGONALE" (20 characters), the blank is dropped, and "ZINCATA M6X20" (13) is filled
    // with 7 blanks to 20; the article code is filled to 12. The barcode record stays although it
    // has no data, and so does the price record, with blanks after "E.".
    return QByteArray("\x02L\rH07\rQ") + count +
           "\rD12\r"
           "1911A0600730010000040931226\rD22\r"
           "1911A0600730075Calpenoro\rA2\r"
           "1a2103000460008\rA1\r"
           "1911A0600290006A100        \rD11\r"
           "1911A0600070006VITE TESTA ESAGONALE\r"
           "1911A0600000006ZINCATA M6X20       \rD22\r"
           "1911A0800000096E.      \r"
           "D22\rE\r";
}

QByteArray segnaPrezzo(const char* count) {
    // The description breaks at the same blank as in the other layout, but here the second half is
    // not filled up with blanks. The price 12.5 is written with two decimals, and "PB" is the
    // speed record, which comes before "H07".
    return QByteArray("\x02L\rPB\rH07\rQ") + count +
           "\rD11\r"
           "191100301200005CALPENORO         A100\r"
           "1a0003000900015\r"
           "191100300720005VITE TESTA ESAGONALE\r"
           "191100300540005ZINCATA M6X20\r"
           "191100700190005Eu. 12.50\r"
           "E\r";
}

TEST_F(LabelQueueFormTest, BothLayoutsReachThePrinterByteForByteInCommandsOfTen) {
    // With the clock fixed, the expected bytes cannot depend on the day of the run.
    Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(10, 0)));
    records::TFART2Record a = NewArticleRow(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    a.CODART = QStringLiteral("A100");
    a.DESCART = QStringLiteral("VITE TESTA ESAGONALE ZINCATA M6X20");
    a.PZ_LISTINO = Decimal::fromString("12.5");
    a.PZ_STD = Decimal::fromString("7.12");
    ASSERT_EQ(InsertArticleRow(*dm, a), QString());
    // 23 labels must leave as 10, 10 and 3, which shows both the full commands and the remainder.
    queue("A100", 23);

    LabelQueueForm form(LabelQueueForm::Mode::MarcaArticolo);
    form.show();
    part<QLineEdit>(&form, "delayEdit")->setText(QStringLiteral("0"));
    // "Marca Articolo" opens on "Senza Prezzo"; speed 0 sends no speed record.
    EXPECT_TRUE(part<QRadioButton>(&form, "withoutPrice")->isChecked());
    part<QSlider>(&form, "speedSlider")->setValue(0);
    // The answer has to be set before the click: the click returns only after the print and its
    // question are over.
    Messages::setNextAnswer(Messages::Answer::No);
    click(&form, "printAllButton");
    EXPECT_EQ(pty.readCommands(3), marcaArticolo("0010") + marcaArticolo("0010") + marcaArticolo("0003"));
    // The No keeps the whole row although all its labels were sent, and that lets the second
    // layout print the same 23.
    EXPECT_EQ(queued(), QStringList({"A100x23"}));

    // "Segna Prezzo" at the default speed (2, "PB") always prints the price.
    part<QRadioButton>(&form, "typeMn4")->setChecked(true);
    part<QSlider>(&form, "speedSlider")->setValue(2);
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printAllButton");
    EXPECT_EQ(pty.readCommands(3), segnaPrezzo("0010") + segnaPrezzo("0010") + segnaPrezzo("0003"));
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(LabelQueueFormTest, PrintingAllSendsTensAndDeletesOnlyThePrintedRowsOnceConfirmed) {
    queue("VITE-M6", 23);
    queue("DADO-M6", 1);
    const LabelQueueKey none = queue("DADO-M6", 1);
    // The row is queued with one label and then lowered to zero, so the print meets a row that has
    // nothing to send.
    ASSERT_EQ(SetLabelCount(*dm, none, 0), QString());
    // An article no longer in the master is passed over.
    LabelQueueRow gone;
    gone.article = QStringLiteral("SPARITO");
    gone.pieces = 4;
    // Appending straight to the queue does not look for the article in the master, so the row can
    // name one that is not there.
    ASSERT_EQ(AppendLabelRow(*dm, gone), QString());

    LabelQueueForm form(LabelQueueForm::Mode::SegnaPrezzo);
    form.show();
    ASSERT_EQ(form.grid()->visibleRowCount(), 4);
    EXPECT_TRUE(part<QRadioButton>(&form, "typeMn4")->isChecked());
    // The price choice is hidden because this layout prints the price in any case. isVisible()
    // tells something only after show(), since a child of a hidden form is never visible.
    EXPECT_FALSE(part<QWidget>(&form, "priceBox")->isVisible());
    part<QLineEdit>(&form, "delayEdit")->setText(QStringLiteral("0"));

    // Answered No: everything stays.
    Messages::setNextAnswer(Messages::Answer::No);
    click(&form, "printAllButton");
    const QByteArray first = pty.readCommands(4);
    // 23 gives 10, 10 and 3, and the single label gives 1. The row at zero and the missing article
    // add no command, so four are all there is to read.
    EXPECT_EQ(quantities(first), QStringList({"Q0010", "Q0010", "Q0003", "Q0001"}));
    // The speed record must stand in each command, not just in the first one of the print.
    EXPECT_EQ(first.count("\x02L\rPB\rH07\r"), 4);
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Stampa effettuata correttamente ?"));
    EXPECT_EQ(queued().size(), 4);

    // Answered Yes: the printed rows go, the row without labels and the missing article stay.
    part<QSlider>(&form, "speedSlider")->setValue(0);
    // A delay that is not a number does not stop the print: the operator is told that 1 is assumed
    // and the commands still go out.
    part<QLineEdit>(&form, "delayEdit")->setText(QStringLiteral("subito"));
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printAllButton");
    const QByteArray second = pty.readCommands(4);
    EXPECT_EQ(quantities(second).size(), 4);
    EXPECT_FALSE(second.contains("\rPB\r"));
    EXPECT_TRUE(Messages::shownTexts().contains(QStringLiteral("Ritardo errato, assunto 1")));
    EXPECT_EQ(queued(), QStringList({"DADO-M6x0", "SPARITOx4"}));
    // The form reads the queue again after the deletion; otherwise the grid would go on showing
    // the printed rows.
    EXPECT_EQ(form.grid()->visibleRowCount(), 2);
}

TEST_F(LabelQueueFormTest, TheLoadOrderHeaderRereadsTheQueueInItsOrder) {
    queue("VITE-M6", 2);
    LabelQueueForm form(LabelQueueForm::Mode::MarcaArticolo);
    form.show();
    ASSERT_EQ(form.grid()->visibleRowCount(), 1);
    queue("DADO-M6", 3); // queued meanwhile, as by another workstation
    form.grid()->sortByColumn(2, Qt::DescendingOrder);
    // The signal is emitted directly, in place of a click on the first header. It must both bring
    // in the row queued since and drop the sort by column 2; a sort column of -1 means that no
    // sort is active.
    emit form.grid()->headerClicked(0);
    ASSERT_EQ(form.grid()->visibleRowCount(), 2);
    EXPECT_EQ(form.grid()->sortColumn(), -1);
}

TEST_F(LabelQueueFormTest, PrintingAllFollowsTheGridsOrderAndLeavesRowsQueuedSince) {
    queue("VITE-M6", 2);
    queue("DADO-M6", 3);
    LabelQueueForm form(LabelQueueForm::Mode::SegnaPrezzo);
    form.show();
    part<QLineEdit>(&form, "delayEdit")->setText(QStringLiteral("0"));
    form.grid()->sortByColumn(3, Qt::DescendingOrder); // by count, the most first
    // Same article as a row about to be printed, on purpose: a deletion by article code would take
    // this one too.
    queue("VITE-M6", 1);                               // after the grid was read
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printAllButton");
    // The queue holds 2 and then 3, the grid shows 3 and then 2, and the commands follow the grid.
    EXPECT_EQ(quantities(pty.readCommands(2)), QStringList({"Q0003", "Q0002"}));
    // The Yes deletes the rows that the grid held and printed, one by one, so the later row of the
    // same article is still there.
    EXPECT_EQ(queued(), QStringList({"VITE-M6x1"}));
}

TEST_F(LabelQueueFormTest, PrintingTheSelectedRowSendsItsWholeCountInOneCommand) {
    queue("VITE-M6", 23);
    queue("DADO-M6", 2);
    LabelQueueForm form(LabelQueueForm::Mode::MarcaArticolo);
    form.show();
    EXPECT_TRUE(part<QRadioButton>(&form, "type45x25")->isChecked());
    EXPECT_TRUE(part<QRadioButton>(&form, "withoutPrice")->isChecked());
    // The form opens on the first row of the queue, which is the one the button prints. The code
    // is trimmed because the field may come padded with blanks.
    ASSERT_EQ(form.currentRecord()->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("VITE-M6"));

    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printSelectedButton");
    const QByteArray sent = pty.readCommands(1);
    // One command for all 23 labels: the split into tens belongs to the print of the whole queue.
    EXPECT_EQ(quantities(sent), QStringList({"Q0023"}));
    // "Senza Prezzo": the price record keeps its place, blank.
    EXPECT_TRUE(sent.contains("\r1911A0800000096E.      \r"));
    EXPECT_TRUE(sent.contains("\r1a2103000460008000042\r"));
    EXPECT_EQ(queued(), QStringList({"DADO-M6x2"}));

    // The port that does not open: said, and the row stays without a question.
    Settings().LabelPortCom1 = QStringLiteral("/nessuna/porta");
    Messages::clear();
    click(&form, "printSelectedButton");
    // Comparing the whole list of messages also proves that no question followed the error.
    // Nothing was sent, so there is nothing to confirm.
    EXPECT_EQ(Messages::shownTexts(), QStringList({"Errore apertura dispositivo !"}));
    EXPECT_EQ(queued(), QStringList({"DADO-M6x2"}));
}

// Counts beyond the four digits of a command go in commands of at most 9999; a row whose line
// drops after its first command keeps, once the print is confirmed, the labels still to print.
TEST_F(LabelQueueFormTest, LargeCountsGoInCommandsOf9999AndARowStoppedPartWayKeepsTheRest) {
    queue("VITE-M6", 10000);
    queue("DADO-M6", 10005);
    LabelQueueForm form(LabelQueueForm::Mode::MarcaArticolo);
    form.show();
    // A delay other than zero gives the event loop a pause between two commands, and the
    // unplugging below needs that pause.
    part<QLineEdit>(&form, "delayEdit")->setText(QStringLiteral("50"));
    ASSERT_EQ(form.currentRecord()->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("VITE-M6"));
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printSelectedButton");
    // 10000 is one more than a command can carry, so it goes as 9999 and 1.
    EXPECT_EQ(quantities(pty.readCommands(2)), QStringList({"Q9999", "Q0001"}));
    EXPECT_EQ(queued(), QStringList({"DADO-M6x10005"}));

    // The printer's line drops while the program waits before the second command.
    ASSERT_EQ(form.currentRecord()->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("DADO-M6"));
    // The click blocks until the print is over, so the line can be cut only from within the event
    // loop. A timer of zero fires as soon as the loop runs, which is in the wait after the first
    // command; it stops itself because it would otherwise repeat.
    QTimer unplug;
    QObject::connect(&unplug, &QTimer::timeout, [&] {
        unplug.stop();
        pty.hangUp();
    });
    unplug.start(0);
    Messages::clear();
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printSelectedButton");
    // The question is still asked after the error, because 9999 labels did leave. The order
    // matters: the operator reads what was sent before being asked whether it printed well.
    EXPECT_EQ(
        Messages::shownTexts(),
        QStringList({"Errore apertura dispositivo !",
                     "Stampa interrotta per l'articolo DADO-M6: inviate 9999 etichette su 10005, in coda "
                     "ne restano 6.",
                     "Stampa effettuata correttamente ?"}));
    // The confirmed part comes off the count: 10005 - 9999 = 6. The row is shortened and not
    // deleted.
    EXPECT_EQ(queued(), QStringList({"DADO-M6x6"}));
}

TEST_F(LabelQueueFormTest, TheQueueOfOneArticleStandsOnItsRowAndPrintsOnlyItsRows) {
    queue("VITE-M6", 3);
    queue("DADO-M6", 2);
    queue("VITE-M6", 5);
    LabelQueueForm form(LabelQueueForm::Mode::ArticleRow, QStringLiteral("VITE-M6"),
                        QStringLiteral("VITE TESTA ESAGONALE M6X20 ZINCATA"), 5);
    form.show();
    ASSERT_EQ(form.grid()->visibleRowCount(), 2);
    // The form stands on the row whose count was handed to it, 5, and not on the first row of the
    // article, which has 3.
    EXPECT_EQ(form.currentRecord()->integer(QStringLiteral("PEZZI")), 5);
    EXPECT_TRUE(part<QRadioButton>(&form, "typeMn4")->isChecked());
    for (const char* disabled :
         {"printSelectedButton", "emptyButton", "terminalButton", "portCombo", "delayEdit"})
        EXPECT_FALSE(part<QWidget>(&form, disabled)->isEnabled()) << disabled;

    // setText() works on a disabled field too, so the test can shorten the delay where an operator
    // could not.
    part<QLineEdit>(&form, "delayEdit")->setText(QStringLiteral("1"));
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "printAllButton");
    // Both rows of the article are printed, not just the current one, and the row of DADO-M6 is
    // neither sent nor deleted.
    EXPECT_EQ(quantities(pty.readCommands(2)), QStringList({"Q0003", "Q0005"}));
    EXPECT_EQ(queued(), QStringList({"DADO-M6x2"}));
}

TEST_F(LabelQueueFormTest, TerminalReadingsQueueWholeLabelsOrNothing) {
    LabelQueueForm::setTerminalReader([](QWidget*) {
        return std::optional<std::vector<TerminalLabelRead>>(
            {{QStringLiteral("VITE-M6"), Decimal::fromString("2.9")},
             {QStringLiteral("DADO-M6"), Decimal(1)}});
    });
    LabelQueueForm form(LabelQueueForm::Mode::MarcaArticolo);
    form.show();
    click(&form, "terminalButton");
    // 2.9 is cut down to 2 and not rounded to 3: a started label does not count.
    EXPECT_EQ(queued(), QStringList({"VITE-M6x2", "DADO-M6x1"}));
    // After the reading the form stands on the last row it queued.
    EXPECT_EQ(form.currentRecord()->text(QStringLiteral("CODART")).trimmed(), QStringLiteral("DADO-M6"));

    // A quantity that makes no label (none, less than one, below zero) is refused as the row form
    // refuses it, and none of the reading is queued.
    for (const char* read : {"-4", "0", ".5"}) {
        SCOPED_TRACE(read);
        // A good reading comes first on purpose. If rows were stored one at a time, its 4 labels
        // would be left in the queue when the second one is refused.
        LabelQueueForm::setTerminalReader([read](QWidget*) {
            return std::optional<std::vector<TerminalLabelRead>>(
                {{QStringLiteral("DADO-M6"), Decimal(4)},
                 {QStringLiteral("VITE-M6"), Decimal::fromString(read)}});
        });
        Messages::clear();
        click(&form, "terminalButton");
        EXPECT_EQ(Messages::shownTexts(),
                  QStringList({"Errore inserimento Nuova Riga etichetta:Qta' errata !",
                               "Errore inserimento in coda di stampa !"}));
        EXPECT_EQ(queued(), QStringList({"VITE-M6x2", "DADO-M6x1"}));
    }

    // One unknown article: none of the reading is queued.
    LabelQueueForm::setTerminalReader([](QWidget*) {
        return std::optional<std::vector<TerminalLabelRead>>(
            {{QStringLiteral("DADO-M6"), Decimal(4)}, {QStringLiteral("NESSUNO"), Decimal(1)}});
    });
    Messages::clear();
    click(&form, "terminalButton");
    EXPECT_EQ(Messages::shownTexts(),
              QStringList({"Errore inserimento Nuova Riga etichetta:Articolo inesistente !",
                           "Errore inserimento in coda di stampa !"}));
    EXPECT_EQ(queued(), QStringList({"VITE-M6x2", "DADO-M6x1"}));

    // Emptying asks first.
    Messages::setNextAnswer(Messages::Answer::Yes);
    click(&form, "emptyButton");
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Conferma svuotamento coda ?"));
    EXPECT_TRUE(queued().isEmpty());
}

TEST_F(LabelQueueFormTest, TheRowFormRefusesWhatIsNotALabelRow) {
    // Text and fractions fail at the conversion, while zero and negative numbers are read and then
    // refused, each with its own message. The last column names the field where the operator must
    // land to correct the entry.
    const struct {
        const char* article;
        const char* count;
        const char* message;
        const char* focus;
    } refused[] = {
        {"NESSUNO", "3", "Articolo inesistente !", "articleEdit"},
        {"", "3", "Articolo inesistente !", "articleEdit"},
        {"VITE-M6", "tre", "Errore conversione Quantità", "countEdit"},
        {"VITE-M6", "2.5", "Errore conversione Quantità", "countEdit"},
        {"VITE-M6", "0", "Numero Etichette  a 0 !!!", "countEdit"},
        {"VITE-M6", "-2", "Qta' errata !", "countEdit"},
    };
    for (const auto& c : refused) {
        // A new dialog for each case, so that neither the result nor the focus of the one before
        // can make a check pass.
        LabelRowDialog dialog;
        dialog.prepare(LabelRowDialog::Entry::Free, QLatin1String(c.article), {}, 0);
        part<QLineEdit>(&dialog, "countEdit")->setText(QString::fromUtf8(c.count));
        // QApplication::focusWidget() answers only for the active window, so the dialog has to be
        // shown and active before the focus can be checked.
        showActive(&dialog);
        Messages::clear();
        dialog.accept();
        EXPECT_EQ(Messages::lastText(), QString::fromUtf8(c.message)) << c.article << " " << c.count;
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(QApplication::focusWidget(), part<QWidget>(&dialog, c.focus)) << c.count;
    }

    // A barcode typed in the article field finds its article; an unknown one is said.
    LabelRowDialog dialog;
    dialog.prepare(LabelRowDialog::Entry::Free, QStringLiteral("000042"), {}, 0);
    // The lookup replaces the barcode 000042 with the code VITE-M6 and fills in the description,
    // so article() later returns the code and not what was typed.
    dialog.lookUpArticle();
    EXPECT_EQ(part<QLineEdit>(&dialog, "articleEdit")->text(), QStringLiteral("VITE-M6"));
    EXPECT_EQ(part<QLineEdit>(&dialog, "descriptionEdit")->text(),
              QStringLiteral("VITE TESTA ESAGONALE M6X20 ZINCATA"));
    part<QLineEdit>(&dialog, "countEdit")->setText(QStringLiteral("4"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.count(), 4);
    EXPECT_EQ(dialog.article(), QStringLiteral("VITE-M6"));

    LabelRowDialog unknown;
    unknown.prepare(LabelRowDialog::Entry::Free, QStringLiteral("999999"), {}, 0);
    unknown.lookUpArticle();
    EXPECT_EQ(Messages::lastText(), QStringLiteral("NESSUN ARTICOLO trovato con il barcode inserito "));
    // The description field itself says that nothing was found, so the form does not go on showing
    // an empty or earlier description.
    EXPECT_EQ(part<QLineEdit>(&unknown, "descriptionEdit")->text(), QStringLiteral("--INESISTENTE---"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
