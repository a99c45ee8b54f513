/*
 * Prints the schedule, the first notes, the bank receipt list and the pre-printed receipt form to
 * a text file and compares the bytes or lines found there. The fixture points the printer setting
 * at a file in the test database's folder and sets the firm's currency, heading and page margins.
 * Settings, currency and firm data are global, and TearDown puts them back. Expected pages are put
 * together by small helpers for lines, page starts and movements. A list driven directly goes in a
 * fixed order: Init, the period and opening balance, the rows, then EndList, after which the file
 * is read.
 */
#include "app/util/TextOutput.h"
#include "output/AccountingTextLists.h"
#include "output/text/AccountTextLists.h"
#include "output/text/BankReceiptTextList.h"
#include "output/text/RibaTextForm.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/shell/FirmData.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "support/TestDatabase.h"
#include "support/TestValues.h"

#include <QFile>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::D;
using quarvo::test::L;

// Gaps between columns are written as counts of blanks, so the expected texts can be checked
// against column numbers.
QString sp(int n) {
    return QString(n, QLatin1Char(' '));
}

class AccountTextListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // The globals are copied after the base fixture has set itself up and before the lines
        // below change them, so TearDown gives back what the base left.
        saved_ = Settings();
        savedCurrency_ = CompanyCurrency();
        savedFirm_ = FirmData();
        CompanyCurrency().ValutaDitta = L("EU");
        CompanyCurrency().UnitDecimals = 5;
        CompanyCurrency().TotalDecimals = 2;
        CompanyCurrency().CurrencyInitialised = true;
        Settings().TextPrinter = outPath();
        // The heading holds its own line break, so one entry in pageStart makes two lines of
        // paper, the second continued by the title of the list.
        FirmData().HeadingTwoLines = L("BIANCHI SRL\r\nVIA ROMA 1   20100 MILANO (MI) ");
        FirmData().DittaRec.RagioneSociale = L("BIANCHI SRL");
        FirmData().DittaRec.Indirizzo = L("VIA ROMA 1");
        FirmData().DittaRec.Cap = L("20100");
        FirmData().DittaRec.Localita = L("MILANO");
        FirmData().DittaRec.Provincia = L("MI");
        // Both margins count in the page break of the schedule test: changing one can move the
        // movement that opens page 2.
        text::TextPrint().TopMargin = 3;
        text::TextPrint().BottomMargin = 5;
        // C1 is the customer that row() gives to each movement; its name, address and tax number
        // come back in the expected lines.
        tdb->exec(
            L("insert into FANAC (C_CLIFOR, RAGIONESOCIALE, INDIRIZZO, CAP, CITTA, PROVINCIA, PARTITA_IVA) "
              "values ('C1', 'ROSSI SRL', 'VIA PO 1', '20100', 'MILANO', 'MI', '01234567890')"));
        Messages::clear();
    }
    void TearDown() override {
        // The output is closed first, while the settings and the folder it was opened with are
        // still in place.
        text::ClosePrinterPort();
        Settings() = saved_;
        CompanyCurrency() = savedCurrency_;
        FirmData() = savedFirm_;
        DataModuleTest::TearDown();
    }

    QString outPath() const { return tdb->programFolder() + L("stampa.txt"); }
    // A file that cannot be opened reads as empty, so a print that did not happen shows up as a
    // difference in the comparison.
    QByteArray printed() const {
        QFile f(outPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Each text becomes a line ended by CR LF; an empty text is a blank line that still takes its
    // place on the page.
    static QByteArray lines(const QStringList& l) {
        QByteArray out;
        for (const QString& s : l)
            out += s.toLatin1() + "\r\n";
        return out;
    }
    // Latin-1 gives each byte a character of its own, so no byte is lost in the conversion and a
    // failure shows readable text.
    static void expectBytes(const QByteArray& expected, const QByteArray& actual) {
        EXPECT_EQ(QString::fromLatin1(expected).toStdString(), QString::fromLatin1(actual).toStdString());
    }

    // attivo is also used as the document's total, so a movement that has just a passivo shows a
    // total of 0,00.
    static text::AccountTextRow row(const char* conto, const char* sotto, QDate date, const char* doc,
                                    const char* attivo, const char* passivo, const char* valuta = "EU") {
        text::AccountTextRow r;
        r.date = date;
        r.conto = L(conto);
        r.sottoconto = L(sotto);
        r.cliente = L("C1");
        r.nDocumento = L(doc);
        r.dataDocumento = QDate(2026, 12, 1);
        r.tDocumento = D(attivo);
        r.attivo = D(attivo);
        r.passivo = D(passivo);
        r.descrizione1 = L("FATTURA ") + L(doc);
        r.valuta = L(valuta);
        return r;
    }

    // The page start: the page length command on the first page, a form feed on the next, then
    // the top margin, the heading and the balance carried.
    static QByteArray pageStart(bool first, const QString& title, int page, const QString& balance) {
        // The command is split into two literals because C is a hexadecimal digit: joined, \x1BC
        // would be read as a single escape. The last byte, 0x48, is the length of 72 lines.
        QByteArray out = first ? QByteArray("\x1B"
                                            "C\x48")
                               : QByteArray("\f");
        // Three blank lines make the top margin of 3. The page number is right-aligned in four
        // places and the balance in 14; the balance is the one reached before the first movement
        // of this page.
        out += lines({L(""), L(""), L(""),
                      L("BIANCHI SRL\r\nVIA ROMA 1   20100 MILANO (MI) ") + title + L(" Pag.") +
                          QString::number(page).rightJustified(4),
                      L(""), sp(88) + L("       Totale SALDO PRECEDENTE: ") + balance.rightJustified(14),
                      L("")});
        return out;
    }
    static QByteArray movement(const QString& date, const char* doc, const QString& attivo,
                               const QString& passivo, const QString& totA, const QString& totP,
                               const QString& diff, const QString& saldo) {
        // A movement takes five lines, the last one blank. The amount stands twice on the second
        // line, as document total and as attivo. The third line has the running totals and their
        // difference, the fourth the balance, which unlike the difference includes the amount
        // carried in.
        return lines({date + L(" Cli/For: C1        ") + L("ROSSI SRL").leftJustified(48) + sp(10) +
                          L("Attivo________  Passivo_______  Saldo_________"),
                      L("           Rif.Doc: ") + L(doc).rightJustified(10) + L(" 01/12/2026 ") +
                          attivo.rightJustified(11) + sp(35) + attivo.rightJustified(14) + L("  ") +
                          passivo.rightJustified(14),
                      L("           Desc1/2: ") + (L("FATTURA ") + L(doc)).leftJustified(48) + sp(20) +
                          totA.rightJustified(14) + L("  ") + totP.rightJustified(14) + L("  ") +
                          diff.rightJustified(14),
                      sp(20) + sp(48) + sp(50) + L("  ") + saldo.rightJustified(14), L("")});
    }

    ProgramSettings saved_;
    CompanyCurrencyValues savedCurrency_;
    FirmDataValues savedFirm_;
};

// The schedule keeps running totals from the balance carried; a page full up to the bottom
// margin and the two footer lines breaks with a form feed and repeats the balance so far.
TEST_F(AccountTextListTest, TheScheduleCarriesItsBalanceOntoEveryPage) {
    text::ScheduleTextList list(*dm);
    // The start string is expected ahead of the page length command and the stop string after the
    // last movement.
    ASSERT_TRUE(list.Init(QByteArray("\x1B@"), QByteArray("\x12"), {}, true, false));
    list.SetPeriod(L("01/12/2026"), L("31/12/2026"));
    // The opening amount enters the balance but not the totals: after the first 122 the total is
    // 122,00 and the balance 222,00.
    list.SetSaldoPrecedente(D("100"));
    // 72 lines less 5 of bottom margin and 2 of footer: 3 + 4 of heading and 12 movements of 5.
    for (int i = 1; i <= 13; ++i)
        ASSERT_TRUE(list.PrintRow(row("BANCA", "1", QDate(2026, 12, i), "1", "122", "0")));
    // An old lire row enters in euro.
    ASSERT_TRUE(list.PrintRow(row("BANCA", "1", QDate(2026, 12, 14), "2", "0", "193627", "LT")));
    // The file is read below without a call to ClosePrinterPort, so EndList must have brought the
    // whole text into it.
    ASSERT_TRUE(list.EndList());
    EXPECT_FALSE(text::TextPrint().TextPrintError);

    const QString title = L("          SCADENZARIO          01/12/2026-31/12/2026   ");
    QByteArray expected("\x1B@");
    expected += pageStart(true, title, 1, L("100,00"));
    // Width 0 leaves the padding to pageStart and movement; 1564 gives 1.564,00.
    auto it = [](int v) { return FormatNumberIt(Decimal(v), 0, 2); };
    for (int i = 1; i <= 13; ++i) {
        // Twelve movements go on page 1. The thirteenth opens page 2, with 100 + 12 x 122 = 1564
        // carried into its heading.
        if (i == 13) expected += pageStart(false, title, 2, it(100 + 122 * 12));
        expected += movement(QDate(2026, 12, i).toString(L("dd/MM/yyyy")), "1", L("122,00"), L("0,00"),
                             it(122 * i), L("0,00"), it(122 * i), it(100 + 122 * i));
    }
    // 193627 lire at 1936,27 to the euro are 100,00. They go to the passivo total, so the
    // difference falls to 1586 - 100 = 1486 and the balance to 100 + 1586 - 100 = 1586.
    expected += movement(L("14/12/2026"), "2", L("0,00"), L("100,00"), it(122 * 13), L("100,00"),
                         it(122 * 13 - 100), it(122 * 13));
    expected += "\x12";
    expectBytes(expected, printed());
    EXPECT_EQ(list.balance(), Decimal(122 * 13));
}

// The schedule's rows of the period name their customer or supplier (a party of FANAF only as a
// supplier of personal type "10"); the rows due outside the period are left out.
TEST_F(AccountTextListTest, TheScheduleNamesTheCustomersAndSuppliersOfItsRows) {
    // F1 and V1 differ in their personal type, 10 against 12, so just the first may show its name.
    // C2 has a name that must not appear, its row being due in January 2027.
    for (const char* sql :
         {"insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('F1', 'TORNERIA VERDI')",
          "insert into FANAF (C_CLIFOR, RAGIONESOCIALE) values ('V1', 'TRASPORTI NERI')",
          "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (1, 'F1', '10')",
          "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (2, 'V1', '12')",
          "insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C2', 'FUORI PERIODO SPA')"})
        tdb->exec(L(sql));
    // Each row names one party and leaves the other blank. The movement and document dates lie in
    // November, outside the period, so a filter on the wrong date would drop rows that the test
    // expects.
    const auto due = [this](int id, const char* day, const char* customer, const char* supplier) {
        tdb->exec(L("insert into FSCAD (N_PROGRESSIVO, CONTO, C_SOTTOCONTO, D_SCADENZA, DATA_MOVIMENTO, "
                    "C_CLIENTE, C_FORNITORE, N_DOCUMENTO, DATA_DOCUMENTO, T_DOCUMENTO, IMPORTO_ATTIVO, "
                    "IMPORTO_PASSIVO, VALUTA) values (?, 'BANCA', '01', ?, ?, ?, ?, ?, ?, 10, 10, 0, 'EU')"),
                  {id, QDate::fromString(L(day), Qt::ISODate), QDate(2026, 11, 1), L(customer), L(supplier),
                   QString::number(id), QDate(2026, 11, 1)});
    };
    due(1, "2026-12-02", "C1", " ");
    due(2, "2026-12-03", " ", "F1");
    due(3, "2026-12-04", " ", "V1");
    due(4, "2027-01-10", "C2", " ");
    db::SqlFragment query;
    // The query returns the four rows; leaving out the one of January is up to the print.
    query.add(L("select * from FSCAD order by D_SCADENZA"));
    ASSERT_EQ(PrintScheduleTextList(*dm, query, Decimal(), QDate(2026, 12, 1), QDate(2026, 12, 31)),
              QString());
    QStringList named;
    // The date takes columns 0 to 9. From column 11 come 9 characters of label, 10 of code and 48
    // of name, so a cut of 68 ends before the column titles. simplified() closes up the padding,
    // which leaves V1 with its bare code.
    for (const QString& line : QString::fromLatin1(printed()).split(L("\r\n")))
        if (line.contains(L("Cli/For:"))) named << line.mid(11, 68).simplified();
    EXPECT_EQ(named,
              (QStringList{L("Cli/For: C1 ROSSI SRL"), L("Cli/For: F1 TORNERIA VERDI"), L("Cli/For: V1")}));
}

// The first notes start a page with the account in its heading at each new account; the totals
// run on across accounts.
TEST_F(AccountTextListTest, FirstNotesStartAPagePerAccountWithoutResettingTheTotals) {
    // No opening balance is set, so the first page carries 0,00.
    text::FirstNoteTextList list(*dm);
    ASSERT_TRUE(list.Init({}, {}, {}, true, false));
    list.SetPeriod(L("01/12/2026"), L("31/12/2026"));
    ASSERT_TRUE(list.PrintRow(row("BANCA", "1", QDate(2026, 12, 2), "7", "50", "0")));
    // Two movements are far from filling a page: the break between them comes from the change of
    // account.
    ASSERT_TRUE(list.PrintRow(row("CASSA", "2", QDate(2026, 12, 3), "8", "0", "20")));
    ASSERT_TRUE(list.EndList());

    QByteArray expected =
        pageStart(true, L("   PRIMA NOTA  BANCA=1          01/12/2026-31/12/2026  "), 1, L("0,00"));
    expected +=
        movement(L("02/12/2026"), "7", L("50,00"), L("0,00"), L("50,00"), L("0,00"), L("50,00"), L("50,00"));
    // Page 2 carries the 50,00 of the other account; with the passivo of 20 the totals become 50
    // and 20 and the balance 30.
    expected += pageStart(false, L("   PRIMA NOTA  CASSA=2          01/12/2026-31/12/2026  "), 2, L("50,00"));
    expected +=
        movement(L("03/12/2026"), "8", L("0,00"), L("20,00"), L("50,00"), L("20,00"), L("30,00"), L("30,00"));
    expectBytes(expected, printed());
}

// A receipt list in old lire prints euro unless it is shown in its own currency; it has no
// balance line, and an unknown customer stops it with its message.
TEST_F(AccountTextListTest, BankReceiptsInLirePrintEuroUnlessShownInTheirCurrency) {
    records::TFSCADRecord r;
    r.C_CLIENTE = L("C1");
    r.C_SOTTOCONTO = L("01");
    r.D_SCADENZA = QDateTime(QDate(2001, 6, 30), QTime(0, 0));
    r.DATA_DOCUMENTO = QDateTime(QDate(2001, 5, 31), QTime(0, 0));
    r.N_DOCUMENTO = L("12");
    // 193627 and 387254 lire are 100,00 and 200,00 euro, round amounts that make a wrong
    // conversion easy to see.
    r.IMPORTO_ATTIVO = D("193627");
    r.T_DOCUMENTO = D("387254");
    r.VALUTA = L("LT");
    const QString address = L(" ") + sp(10) + L(" ") + L("VIA PO 1").leftJustified(30) + L(" 20100 ") +
                            L("MILANO").leftJustified(30) + L(" MI") + sp(3);
    const int lireDecimals = CurrencyService(*dm).GetDecimals(L("LT"), L("T"));
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        text::BankReceiptTextList list(*dm);
        ASSERT_TRUE(list.Init({}, {}, {}, true, false));
        list.SetPeriod(L("01/06/2001"), L("30/06/2001"));
        // Set after Init and before the first row, the switch changes both the currency code and
        // the amounts on the address line.
        list.ShowInListCurrency = own;
        ASSERT_TRUE(list.PrintRow(r));
        ASSERT_TRUE(list.EndList());
        const QString out = QString::fromLatin1(printed());
        EXPECT_TRUE(out.contains(L("    01/06/2001 - 30/06/2001 RICEVUTE BANCARIE-01         Pag.  1\r\n")))
            << out.toStdString();
        EXPECT_FALSE(out.contains(L("SALDO PRECEDENTE")));
        EXPECT_TRUE(out.contains(L(" 30/06/2001 ") + L("ROSSI SRL").leftJustified(40) + L("     P.Iva: ") +
                                 L("01234567890").leftJustified(40) + L("\r\n")));
        const QString amounts = own ? L("LT ") + FormatNumberIt(D("193627"), 11, lireDecimals) +
                                          L("         12 31/05/2001 ") +
                                          FormatNumberIt(D("387254"), 11, lireDecimals)
                                    : L("EU      100,00         12 31/05/2001      200,00");
        EXPECT_TRUE(out.contains(address + amounts + L("   \r\n"))) << out.toStdString();
    }

    r.C_CLIENTE = L("ZZ");
    text::BankReceiptTextList list(*dm);
    ASSERT_TRUE(list.Init({}, {}, {}, true, false));
    EXPECT_FALSE(list.PrintRow(r));
    EXPECT_EQ(Messages::shownTexts().join(L("|")), L("Errore: Cliente ZZ SCONOSCIUTO !!"));
    list.EndList();
}

// The pre-printed form keeps all twenty lines with or without referred documents; an unknown
// customer is told and prints nothing.
TEST_F(AccountTextListTest, TheReceiptFormPlacesEveryFieldOnItsLine) {
    // The forms are written on the port opened here, which is closed before the file is read.
    ASSERT_TRUE(text::OpenLpt1());
    const QDate today(2026, 12, 15);
    int counter = 0;

    text::RibaReceipt unknown;
    unknown.customer = L("ZZ");
    unknown.dueDate = QDate(2027, 1, 31);
    unknown.amount = D("10");
    // An unknown customer still gives true, but the counter stays at 0, so the first good receipt
    // gets number 1.
    EXPECT_TRUE(text::PrintRibaForm(*dm, unknown, counter, today));
    EXPECT_EQ(Messages::shownTexts().join(L("|")), L("Errore: Cliente ZZ SCONOSCIUTO !!"));
    EXPECT_EQ(counter, 0);

    text::RibaReceipt r;
    r.customer = L("C1");
    r.dueDate = QDate(2027, 1, 31);
    r.amount = D("1220");
    r.documentCount = 2;
    r.documents[0] = {L("1"), QDate(2026, 12, 1), D("1000")};
    r.documents[1] = {L("2"), QDate(2026, 12, 2), D("220")};
    ASSERT_TRUE(text::PrintRibaForm(*dm, r, counter, today));
    // The two documents stay in the array while the count drops to 0, so the second form shows
    // that the count decides what is printed.
    r.documentCount = 0;
    ASSERT_TRUE(text::PrintRibaForm(*dm, r, counter, today));
    text::ClosePrinterPort();
    EXPECT_EQ(counter, 2);

    const QString words = CurrencyService(*dm).AmountInWordsEuro(D("1220"));
    // Where another field follows on the line, a missing document leaves blanks of its own width,
    // so the later columns stay in place; where nothing follows, the line is empty or ends early.
    // The number of lines is the same either way, which keeps the text on the boxes of the form.
    auto form = [&](int n, bool docs) {
        // The number is the day of printing, a slash and the counter after it was raised:
        // 15122026/1 for the first form.
        const QString number = (L("15122026/") + QString::number(n)).leftJustified(15);
        QByteArray out("\x0F");
        out += lines({
            sp(15) + number + sp(43) + number + sp(8) + L("15/12/2026") + sp(22) + L("31/01/2027") + sp(17) +
                L("1.220,00").rightJustified(15),
            L(""),
            L(""),
            sp(6) + L("15/12/2026") + sp(8) + L("31/01/2027") + sp(8) + L(" BIANCHI SRL"),
            sp(99) + words.leftJustified(82),
            sp(10) + L("1.220,00").rightJustified(15),
            sp(42) + L(" VIA ROMA 1"),
            sp(42) + L(" 20100 MILANO MI"),
            sp(125),
            sp(122) +
                (docs ? L("         1") + sp(8) + L("01/12/2026") + sp(12) + L("   1.000,00") : QString()),
            sp(6) + (docs ? L("         1") : sp(10)) + sp(106) +
                (docs ? L("         2") + sp(8) + L("02/12/2026") + sp(12) + L("     220,00") : QString()),
            docs ? sp(6) + L("         2") : QString(),
            sp(10) + (docs ? L("01/12/2026") : sp(10)) + sp(23) + sp(40) + sp(12) +
                L("ROSSI SRL").leftJustified(40),
            docs ? sp(10) + L("02/12/2026") : QString(),
            sp(10) + (docs ? L("1.000,00").rightJustified(15) : sp(15)) + sp(18) + sp(29) + sp(23) +
                L("VIA PO 1").leftJustified(30),
            sp(10) + (docs ? L("220,00").rightJustified(15) : sp(15)) + sp(70) + L("20100 ") +
                L("MILANO").leftJustified(30) + L(" MI"),
            sp(95) + L("P.Iva: 01234567890"),
            L(" "),
            L(" "),
            L("    ") + L("ROSSI SRL").leftJustified(32),
        });
        // The form feed at the end makes the next receipt start on a new sheet.
        return out + "\x12\x0C";
    };
    // The expected bytes begin with form 1, so the receipt of the unknown customer must have left
    // nothing in the output.
    expectBytes(form(1, true) + form(2, false), printed());
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
