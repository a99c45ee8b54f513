// The terminal-reading dialog with the terminal played on a pseudo-terminal pair: rows read,
// refused and looked up, "Leggi (F6)" starting over, closing while the device works, the line
// dropping, what the caller gets back, and the reader's settings.
#include "warehouse/forms/TerminalReadDialog.h"

#include "app/data/DataModule.h"
#include "app/util/IniFile.h"
#include "app/util/Messages.h"

#include "LabelPty.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/SerialPty.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

// Exercises the terminal-reading dialog from two sides. The first fixture writes a setup file that
// points the dialog at a pseudo-terminal, so bytes sent by a test travel through the real port,
// the row parser and the article lookup before they reach the grid or a message. Since that path
// is asynchronous, tests pump events until a row or a message appears and only then check the
// state. The second fixture swaps the device for a fake through the control factory, to reach
// states and call counts that a real line cannot produce on demand. Both override static hooks of
// the dialog and reset them in teardown.
QString S(const char* text) {
    return QString::fromLatin1(text);
}

class TerminalReadTest : public DataModuleTest {
protected:
    // The setup file and its folder must be ready before a dialog is shown, because showing it
    // already opens the port named there.
    void SetUp() override {
        DataModuleTest::SetUp();
        ASSERT_TRUE(pty.ok());
        ASSERT_TRUE(folder.isValid());
        writeSetup(S("Porta=") + pty.slaveName() + S("\r\nBaud=9600\r\n"));
        TerminalReadDialog::setSetupFolder(folder.path());
        tdb->exec(S("insert into FART2 (CODART, DESCART, PZ_LISTINO, PZ_IMPONIBILE) values "
                    "('VITE', 'VITE 6X20', 1.5, 1.2)"));
        tdb->exec(S("insert into FART2 (CODART, DESCART, PZ_LISTINO, PZ_IMPONIBILE) values "
                    "('BULLONE', 'BULLONE M8', 0.8, 0.7)"));
        // Both barcodes lead to VITE. The second has 24 characters, over the limit of 20, so its
        // lookup succeeds and the refusal comes from storing the row.
        for (const char* code : {"8001234567890", "123456789012345678901234"})
            tdb->exec(S("insert into FBARCOFOR (BF_CODART, BF_CODFOR, BF_BARCO) values ('VITE', 'F001', ?)"),
                      {S(code)});
        Messages::clear();
    }
    void TearDown() override {
        TerminalReadDialog::setSetupFolder(QString());
        DataModuleTest::TearDown();
    }
    // Truncating drops the previous settings, so a key left out of the new text is really absent
    // and falls back to its default.
    void writeSetup(const QString& text) {
        QFile f(folder.filePath(TerminalDevice::SetupFileName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    static QString state(const QDialog& d) { return part<QLineEdit>(&d, "EdStato")->text(); }
    static QString actionText(const QDialog& d) { return part<QLineEdit>(&d, "EdAction")->text(); }
    static QAction* act(const QDialog& d, const char* name) { return part<QAction>(&d, name); }
    static bool shown(const QString& text) { return Messages::shownTexts().contains(text); }

    SerialPty pty;
    QTemporaryDir folder;
};

TEST_F(TerminalReadTest, RowsAreParsedLookedUpOrRefusedAndTheEndOfOutputCompletesTheReading) {
    TerminalReadDialog d(*dm);
    d.show();
    EXPECT_EQ(state(d), S(" In attesa"));
    EXPECT_TRUE(act(d, "ActStop")->isEnabled());
    // Line ends are mixed on purpose: CR LF, LF alone and CR alone each have to close a row. A
    // valid row has a fourth bar after the quantity, and what follows that bar, such as LOTTO 7,
    // is not an error.
    pty.send("01|T1| 8001234567890 |2.5|LOTTO 7\r\n" // supplier barcode, blanks round it
             "01|T1|bullone|1|\n"                    // an article code, as typed
             "01|T1|VITE|3\r\n"                      // three bars
             "01|T1|VITE|2,5|\r\n"                   // decimal comma
             "01|T1|NESSUNO|1|\r"                    // known nowhere
             "01|T1|123456789012345678901234|1|\n"); // found, but too long to keep
    // The message of the last row is the signal to go on: rows are handled in the order sent, so
    // by then the five before it have been dealt with.
    ASSERT_TRUE(handleEventsUntil([] {
        return shown(S("Errore in memorizzazione riga:barcode oltre 20 caratteri"));
    })) << Messages::shownTexts().join(S(" / ")).toStdString();
    // Four of the six rows are refused, each with one message, and a refusal does not stop the
    // rows after it.
    EXPECT_EQ(
        Messages::shownTexts(),
        QStringList({S("Errore in lettura riga:01|T1|VITE|3"), S("Errore in lettura riga:01|T1|VITE|2,5|"),
                     S("ERRORE in ricerca Barcode:NESSUNO:"),
                     S("Errore in memorizzazione riga:barcode oltre 20 caratteri")}));
    // The output is under way: nothing to confirm or cancel until it ends.
    EXPECT_EQ(state(d), S(" Working..."));
    EXPECT_FALSE(act(d, "ActConferma")->isEnabled());
    EXPECT_FALSE(act(d, "ActAnnulla")->isEnabled());

    ASSERT_EQ(d.rows().size(), 2u);
    const TerminalRow& first = d.rows()[0];
    EXPECT_EQ(first.barcode, S("8001234567890"));
    EXPECT_EQ(first.article, S("VITE"));
    EXPECT_EQ(first.description, S("VITE 6X20"));
    EXPECT_EQ(first.quantity, Decimal::fromString(S("2.5")));
    // The price depends on how the row was found. Through a supplier barcode VITE takes
    // PZ_IMPONIBILE, 1.2 rather than 1.5; through its article code BULLONE takes PZ_LISTINO, 0.8
    // rather than 0.7.
    EXPECT_EQ(first.price, Decimal::fromString(S("1.2")));
    const TerminalRow& second = d.rows()[1];
    // The text read is kept as it came, while the article takes the code as the database writes
    // it.
    EXPECT_EQ(second.barcode, S("bullone"));
    EXPECT_EQ(second.article, S("BULLONE"));
    EXPECT_EQ(second.price, Decimal::fromString(S("0.8")));

    // The byte 0x04 marks the end of the output. Without it the dialog stays in the working state
    // and confirming remains disabled.
    pty.send("\x04");
    ASSERT_TRUE(handleEventsUntil([] { return Messages::lastText() == S("Lettura completata."); }));
    EXPECT_EQ(state(d), S(" Non attivo"));
    EXPECT_TRUE(act(d, "ActConferma")->isEnabled());
    EXPECT_FALSE(act(d, "ActStop")->isEnabled());
    auto* grid = part<QTableWidget>(&d, "DBGrid1");
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, 1)->text(), S("BULLONE"));
    EXPECT_EQ(grid->item(0, 3)->text(), S("2.5"));
    // Columns 4 to 6 exist in the grid but are kept from the operator.
    for (int hidden = 4; hidden < 7; ++hidden)
        EXPECT_TRUE(grid->isColumnHidden(hidden));
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST_F(TerminalReadTest, ReadDropsEveryRowReadSoFarAndAddsNoneOfItsOwn) {
    TerminalReadDialog d(*dm);
    d.show();
    pty.send("01|T1|VITE|4|\n01|T1|BULLONE|2|\n\x04");
    ASSERT_TRUE(handleEventsUntil([] { return Messages::lastText() == S("Lettura completata."); }));
    ASSERT_EQ(d.rows().size(), 2u);
    // F6 clears at once, before anything new arrives, so the empty list can be checked without
    // pumping events.
    QTest::keyClick(&d, Qt::Key_F6);
    EXPECT_TRUE(d.rows().empty());
    EXPECT_EQ(part<QTableWidget>(&d, "DBGrid1")->rowCount(), 0);
    // An empty list can still be confirmed; what blocks confirming is output under way, not the
    // lack of rows.
    EXPECT_TRUE(act(d, "ActConferma")->isEnabled());
}

TEST_F(TerminalReadTest, ClosingWhileTheDeviceWorksWaitsForItsEndAndIsRefusedAfterStop) {
    {
        TerminalReadDialog d(*dm);
        d.show();
        pty.send("01|T1|VITE|1|\n");
        ASSERT_TRUE(handleEventsUntil([&d] { return d.rows().size() == 1; }));
        ASSERT_EQ(state(d), S(" Working..."));
        // "Stop" pressed while the close waits: the dialog stays.
        QString during;
        // Queued before reject, which waits inside its own event loop: the timer fires during that
        // wait, and it is the one place from which the test can look at the dialog and press
        // "Stop".
        QTimer::singleShot(0, &d, [&] {
            during = actionText(d);
            act(d, "ActStop")->trigger();
        });
        d.reject();
        EXPECT_EQ(during, S("Attesa completamento operazione.."));
        // "Stop" ends the operation but also cancels the close that was waiting, so the operator
        // has to close again.
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.stopped());
        EXPECT_EQ(state(d), S(" Non attivo"));
        // The device is idle now: the next close goes at once.
        d.reject();
        EXPECT_FALSE(d.isVisible());
    }
    TerminalReadDialog d(*dm);
    d.show();
    ASSERT_EQ(state(d), S(" In attesa"));
    pty.send("01|T1|VITE|1|\n");
    ASSERT_TRUE(handleEventsUntil([&d] { return d.rows().size() == 1; }));
    // Without "Stop" the close waits for the end of the output, then goes.
    QTimer::singleShot(0, &d, [this] { pty.send("\x04"); });
    // This returns only after the timer has sent the end of output, so the completion message is
    // already there when it is checked.
    d.reject();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(shown(S("Lettura completata.")));
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(TerminalReadTest, TheCallerGetsTheRowsOnlyWhenConfirmed) {
    // Both outcomes run on the same input, so the answer given to the dialog is the only
    // difference.
    for (const bool confirm : {false, true}) {
        whenModalNamed(S("frmReadTerminal"), [this, confirm](QDialog* d) {
            pty.send("01|T1|8001234567890|2|\r\n01|T1|BULLONE|5|\r\n\x04");
            ASSERT_TRUE(handleEventsUntil([] { return Messages::lastText() == S("Lettura completata."); }));
            if (confirm)
                QTest::keyClick(d, Qt::Key_F9);
            else
                act(*d, "ActAnnulla")->trigger();
        });
        Messages::clear();
        // Starts with one blank row to show that the caller's list is replaced: cancelling must
        // leave 0 rows, not 1, and confirming 2, not 3.
        std::vector<TerminalRow> rows{TerminalRow{}};
        EXPECT_EQ(TerminalReadDialog::Execute(nullptr, *dm, rows), confirm);
        ASSERT_EQ(rows.size(), confirm ? 2u : 0u);
        if (confirm) {
            EXPECT_EQ(rows[0].article, S("VITE"));
            EXPECT_EQ(rows[1].quantity, Decimal(5));
        }
    }
}

TEST_F(TerminalReadTest, TheSetupIsWrittenWhenMissingAndChangedThroughTheSetupDialog) {
    // Values that make no sense keep the defaults.
    const TerminalSetup odd = ReadTerminalSetup("porta=/dev/ttyS1\nBaud=123\nBitDati=9\nParita=x\n");
    // The key is written in lower case and is still recognised. The other three values are refused
    // one by one, so a bad baud rate does not cost the valid port name.
    EXPECT_EQ(odd.portName, S("/dev/ttyS1"));
    EXPECT_EQ(odd.baudRate, 9600);
    EXPECT_EQ(odd.dataBits, 8);
    EXPECT_EQ(odd.parity, S("N"));

    const QString file = folder.filePath(TerminalDevice::SetupFileName);
    {
        // With no file present, showing the dialog has to create one holding the default port.
        QFile::remove(file);
        TerminalReadDialog d(*dm);
        d.show();
        const auto ini = IniFile::load(file);
        ASSERT_TRUE(ini);
        EXPECT_EQ(ini->value(S("Porta"), QString()), S("/dev/ttyUSB0"));
        d.device().EndOperation();
    }
    // A port that cannot be opened: the error, and the reader stays inactive to be set up.
    writeSetup(S("Porta=/nonexistent/quarvo-terminal\n"));
    Messages::clear();
    TerminalReadDialog d(*dm);
    d.show();
    ASSERT_FALSE(Messages::shownTexts().isEmpty());
    EXPECT_TRUE(Messages::shownTexts().front().startsWith(S("Error:")));
    EXPECT_EQ(state(d), S(" Non attivo"));
    ASSERT_TRUE(act(d, "ActConfig")->isEnabled());
    // The dialog is found by its object name and opened by Shift+F1 below, so the handler has to
    // be queued first.
    whenModalNamed(S("TerminalSetupDialog"), [this](QDialog* s) {
        part<QLineEdit>(s, "portEdit")->setText(pty.slaveName());
        auto* baud = part<QComboBox>(s, "baudBox");
        baud->setCurrentIndex(baud->findText(S("19200")));
        part<QDialogButtonBox>(s, "buttons")->button(QDialogButtonBox::Ok)->click();
    });
    QTest::keyClick(&d, Qt::Key_F1, Qt::ShiftModifier);
    // Confirming the setup both saves it and opens the new port, with no need to press F6.
    EXPECT_EQ(state(d), S(" In attesa"));
    const auto ini = IniFile::load(file);
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->value(S("Porta"), QString()), pty.slaveName());
    EXPECT_EQ(ini->value(S("Baud"), QString()), S("19200"));
    // A row arriving proves that the port now open is the pseudo-terminal, not just that the file
    // was changed.
    pty.send("01|T1|VITE|1|\n");
    ASSERT_TRUE(handleEventsUntil([&d] { return d.rows().size() == 1; }));
}

// The terminal unplugged while the dialog listens: the port is closed at the first error, the
// operator is told once, and "Leggi (F6)" listens again once the terminal is back.
TEST_F(TerminalReadTest, ADroppedLineIsSaidOnceAndReadingStartsAgain) {
    LabelPty line;
    ASSERT_TRUE(line.ok());
    // Only the port is given; speed, bits and parity come from the defaults.
    writeSetup(S("Porta=") + line.slavePath() + S("\r\n"));
    TerminalReadDialog d(*dm);
    d.show();
    ASSERT_EQ(state(d), S(" In attesa"));
    ASSERT_TRUE(line.send("01|T1|VITE|1|\n"));
    ASSERT_TRUE(handleEventsUntil([&d] { return d.rows().size() == 1; }));

    // Emptied before the hang-up, so the exact list compared below holds what the lost line caused
    // and nothing older.
    Messages::clear();
    line.hangUp();
    const QString told = S("Terminale scollegato: lettura interrotta. Ricollegarlo e premere \"Leggi (F6)\" "
                           "per leggere di nuovo.");
    ASSERT_TRUE(handleEventsUntil([&told] { return shown(told); }))
        << Messages::shownTexts().join(S(" / ")).toStdString();
    EXPECT_EQ(state(d), S(" Non attivo"));
    EXPECT_TRUE(act(d, "ActLeggi")->isEnabled());
    // Whatever the line had still pending is let through: the closed port says nothing more.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // Compared as a whole list, so a repeated notice or an extra port error would fail here.
    EXPECT_EQ(Messages::shownTexts(), QStringList{told});
    EXPECT_EQ(d.rows().size(), 1u) << "what was read stays";

    // The setup file is not written again, so the restarted line has to be reachable under the
    // path already configured.
    line.start();
    ASSERT_TRUE(line.ok());
    QTest::keyClick(&d, Qt::Key_F6);
    EXPECT_EQ(state(d), S(" In attesa"));
    // The row kept through the disconnection goes now, because F6 starts a new reading.
    EXPECT_TRUE(d.rows().empty());
    ASSERT_TRUE(line.send("01|T1|BULLONE|3|\n\x04"));
    ASSERT_TRUE(handleEventsUntil([] { return Messages::lastText() == S("Lettura completata."); }));
    ASSERT_EQ(d.rows().size(), 1u);
    EXPECT_EQ(d.rows()[0].article, S("BULLONE"));
}

// A terminal control that is only its state: the dialog's side of the control, alone.
class FakeTerminal : public TerminalControl {
public:
    int State() const override { return state; }
    const QString& DeviceData() const override { return data; }
    // Counts the calls and goes inactive without emitting the status event, so a dialog learns of
    // the change only by asking for the state.
    int EndOperation() override {
        ++ends;
        state = TerminalNotActive;
        return 0;
    }
    void SetupDialog(QWidget*) override {}
    int LoadSetup(const QString&) override { return 0; }
    int SaveSetup(const QString&) override { return 0; }
    // The state is set before the signal, since the event carries 0 and the listener has to read
    // the new state from the control.
    void become(int s) {
        state = s;
        emit StatusUpdateEvent(0);
    }

    int state = TerminalNotActive;
    QString data;
    int ends = 0;
};

class FakeTerminalTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The raw pointer is taken before ownership passes to the caller. It is valid as long as
        // that owner keeps the control, and each new control made here replaces it.
        TerminalReadDialog::setControlFactory([this] {
            auto fake = std::make_unique<FakeTerminal>();
            terminal = fake.get();
            return fake;
        });
    }
    void TearDown() override {
        TerminalReadDialog::setControlFactory({});
        DataModuleTest::TearDown();
    }
    FakeTerminal* terminal = nullptr;
};

TEST_F(FakeTerminalTest, AnUnknownStateIsShownAndLeavesTheCommandsAsTheyWere) {
    TerminalReadDialog d(*dm);
    d.show();
    ASSERT_NE(terminal, nullptr);
    // Collects the names of the enabled actions, so that two moments can be compared as plain
    // lists.
    const auto enabled = [&d] {
        QStringList on;
        for (const char* a :
             {"ActStop", "ActLeggi", "ActConfig", "ActStatusRead", "ActConferma", "ActAnnulla"})
            if (part<QAction>(&d, a)->isEnabled()) on << QLatin1String(a);
        return on;
    };
    // Starting from two different states shows that the unknown one keeps whatever was set before,
    // rather than applying a fixed set of its own.
    for (const int before : {TerminalWaiting, TerminalWorking}) {
        terminal->become(before);
        const QStringList on = enabled();
        const QString action = part<QLineEdit>(&d, "EdAction")->text();
        terminal->become(7);
        EXPECT_EQ(part<QLineEdit>(&d, "EdStato")->text(), QStringLiteral(" Stato:7 sconosciuto!"));
        EXPECT_EQ(enabled(), on) << before;
        EXPECT_EQ(part<QLineEdit>(&d, "EdAction")->text(), action) << before;
    }
}

TEST_F(FakeTerminalTest, ClosingAnInactiveTerminalNeverCallsIt) {
    TerminalReadDialog d(*dm);
    d.show();
    ASSERT_NE(terminal, nullptr);
    d.reject();
    EXPECT_FALSE(d.isVisible());
    // The fake starts inactive, so there is no operation to end and the count must stay at 0.
    EXPECT_EQ(terminal->ends, 0);

    // After "Stop" while it works, the close is refused and the operation ended.
    TerminalReadDialog working(*dm);
    working.show();
    // From here the pointer refers to the control of the second dialog, whose count starts again
    // from 0.
    terminal->become(TerminalWorking);
    part<QAction>(&working, "ActStop")->trigger();
    // "Stop" has already made the fake inactive, so it is put back to work; otherwise the close
    // would find nothing running and go through.
    terminal->become(TerminalWorking);
    working.reject();
    EXPECT_TRUE(working.isVisible());
    // One end comes from "Stop" and one from the refused close.
    EXPECT_EQ(terminal->ends, 2);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
