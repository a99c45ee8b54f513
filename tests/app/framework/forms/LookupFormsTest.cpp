/*
 * Runs the lookup lists against a seeded database and checks what they query, show, sort, filter
 * and hand back. A description such as customerLookup() is given to a LookupForm, whose query runs
 * when the form is shown; the tests then read the result through the DataGrid inside it. The Zoom
 * functions open the same forms modally and wait, so whenShown() has to register what to do before
 * the call, and the chosen row comes back as an optional. Widgets and actions are reached by
 * object name, so renaming one in a form breaks the tests that use it.
 */
#include "support/ModalDriver.h"
#include "support/TestDatabase.h"

#include "accounting/forms/ChartAccountLookup.h"
#include "accounting/forms/VatDocTypeLookup.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "partners/forms/CustomerLookup.h"
#include "partners/forms/PartnerExtensionLookup.h"
#include "partners/forms/SupplierLookup.h"
#include "support/TestValues.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <functional>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

using quarvo::test::V;

// Gathers the ways to read and drive a lookup form, so that a test speaks of column names and
// values and not of widgets. The helpers use what they find without a null check, so they need a
// form that has these widgets.
class LookupFormsTest : public DataModuleTest {
protected:
    static DataGrid* grid(const LookupForm& f) { return f.findChild<DataGrid*>(QStringLiteral("grid")); }
    static QString rowCount(const LookupForm& f) {
        return f.findChild<QLabel*>(QStringLiteral("rowCountLabel"))->text();
    }
    static void trigger(LookupForm& f, const char* action) {
        f.findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
    // The values of a column in the order the list shows them.
    static QStringList column(const LookupForm& f, const char* name) {
        QStringList out;
        DataGrid* g = grid(f);
        // Walks the visible rows and maps each to its model row, so the grid's own order and
        // filter are respected.
        for (int r = 0; r < g->visibleRowCount(); ++r)
            out << g->model()->row(g->sourceRowAt(r)).text(QString::fromLatin1(name));
        return out;
    }
    // The values of a column as the database returned them, before the grid shows them.
    static QStringList fetched(const LookupForm& f, const char* name) {
        QStringList out;
        QueryTableModel* m = grid(f)->model();
        // Counts only the rows loaded so far and skips the mapping to visible rows, so a filter
        // applied by the grid alone would not show here.
        for (int r = 0; r < m->rowCountLoaded(); ++r)
            out << m->row(r).text(QString::fromLatin1(name));
        return out;
    }
    static int columnOf(const LookupForm& f, const char* name) {
        return grid(f)->model()->columnIndex(QString::fromLatin1(name));
    }
    // Emits the header's signal instead of simulating a mouse click, so neither the width nor the
    // position of the column matters.
    static void clickHeader(LookupForm& f, const char* name) {
        emit grid(f)->view()->horizontalHeader()->sectionClicked(columnOf(f, name));
    }
    // Makes the row whose column holds the value current.
    static void choose(LookupForm& f, const char* name, const QString& value) {
        DataGrid* g = grid(f);
        for (int r = 0; r < g->model()->rowCountLoaded(); ++r)
            if (g->model()->row(r).text(QString::fromLatin1(name)) == value) g->setCurrentRow(r);
    }
    // Runs `act` on the lookup `objectName` once it is up.
    static void whenShown(const char* objectName, std::function<void(LookupForm&)> act) {
        whenModal<LookupForm>([objectName, act](LookupForm* f) {
            EXPECT_EQ(f->objectName(), QLatin1String(objectName));
            act(*f);
        });
    }

    // Seeds three accounts, three customers, one supplier and four extensions. Extensions 1 and 2
    // belong to customers C1 and C2, 3 to supplier F1, and 4 to the bank account alone. Customer
    // C3 has no extension, so it appears in the customer list but not in the extension list.
    void seedParties() {
        tdb->exec(QStringLiteral(
            "insert into fcdgm (cdgm_conc, cdgm_desc, cdgm_cmat) values (100, 'CLIENTI ITALIA', 'C01')"));
        tdb->exec(QStringLiteral(
            "insert into fcdgm (cdgm_conc, cdgm_desc, cdgm_cmat) values (200, 'FORNITORI', 'F01')"));
        tdb->exec(QStringLiteral(
            "insert into fcdgm (cdgm_conc, cdgm_desc, cdgm_cmat) values (300, 'BANCA SELLA', 'B01')"));
        tdb->exec(QStringLiteral(
            "insert into fanac (c_clifor, ragionesociale, partita_iva) values ('C1', 'ZETA SPA', '111')"));
        tdb->exec(QStringLiteral(
            "insert into fanac (c_clifor, ragionesociale, partita_iva) values ('C2', 'ALFA SRL', '222')"));
        // The doubled quote is SQL's way to store O'BRIEN; the filter test searches for that
        // apostrophe.
        tdb->exec(
            QStringLiteral("insert into fanac (c_clifor, ragionesociale) values ('C3', 'O''BRIEN LTD')"));
        tdb->exec(QStringLiteral("insert into fanaf (c_clifor, ragionesociale) values ('F1', 'MEDIA SNC')"));
        const char* ext =
            "insert into fctan (ctan_nclifor, ctan_cclifor, ctan_conto, ctan_clifor, ctan_tp_personal, "
            "ctan_tp_causale, ctan_dini_val, ctan_dfin_val) values (?, ?, ?, ?, ?, 'T', ?, ?)";
        // A validity wide enough to hold the current day whenever the tests are run.
        const QDate from(2000, 1, 1), to(2099, 12, 31);
        tdb->exec(QString::fromLatin1(ext),
                  {1, QStringLiteral("C1"), 100, QStringLiteral("C"), QStringLiteral("20"), from, to});
        tdb->exec(QString::fromLatin1(ext),
                  {2, QStringLiteral("C2"), 100, QStringLiteral("C"), QStringLiteral("20"), from, to});
        tdb->exec(QString::fromLatin1(ext),
                  {3, QStringLiteral("F1"), 200, QStringLiteral("F"), QStringLiteral("10"), from, to});
        // No partner code here, so the name shown for this row, BANCA SELLA, is the description of
        // account 300.
        tdb->exec(QString::fromLatin1(ext), {4, QString(), 300, QStringLiteral("B"), QString(), from, to});
    }
};

TEST_F(LookupFormsTest, UnionLookupHasNoCountSortsByPositionAndCyclesTheOrder) {
    seedParties();
    LookupForm f(
        partnerExtensionLookup(QStringLiteral("T"), QString(), QStringLiteral("clienti"), {}, {}, QString()));
    f.show();
    EXPECT_EQ(f.objectName(), QStringLiteral("TFrmZoomCGctan"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ESTENSIONI ANAGRAFICHE [clienti]"));
    // This lookup builds no count query, so the label under the list has nothing to show.
    EXPECT_TRUE(rowCount(f).isEmpty());
    EXPECT_TRUE(f.lastQuery().count.isEmpty());
    // RAGSOCIALE follows the FCTAN columns in the select list.
    const QStringList names = LookupResultColumns(DM1().IBDB1(), f.lastQuery().unordered);
    // SQL counts select columns from 1 while indexOf() counts from 0. A missing name would give
    // position 0 and fail the check below.
    const int pos = static_cast<int>(names.indexOf(QStringLiteral("RAGSOCIALE"))) + 1;
    EXPECT_TRUE(f.lastQuery().select.sql.contains(QStringLiteral(" order by  %1 ").arg(pos)))
        << f.lastQuery().select.sql.toStdString();
    // Customers, the supplier and the bank account stand in one alphabetical list, whichever table
    // the name came from.
    EXPECT_EQ(column(f, "RAGSOCIALE"), (QStringList{"ALFA SRL", "BANCA SELLA", "MEDIA SNC", "ZETA SPA"}));

    // The initial " ragsociale " differs from the column's name: the first click ascends.
    clickHeader(f, "RAGSOCIALE");
    EXPECT_EQ(f.sortMode(), QStringLiteral(" ASC "));
    EXPECT_EQ(column(f, "RAGSOCIALE").first(), QStringLiteral("ALFA SRL"));
    clickHeader(f, "RAGSOCIALE");
    EXPECT_EQ(f.sortMode(), QStringLiteral(" DESC "));
    EXPECT_EQ(column(f, "RAGSOCIALE").first(), QStringLiteral("ZETA SPA"));
    clickHeader(f, "RAGSOCIALE");
    EXPECT_EQ(f.sortMode(), QStringLiteral(" ASC "));
    EXPECT_EQ(column(f, "RAGSOCIALE").first(), QStringLiteral("ALFA SRL"));
    f.close();
}

TEST_F(LookupFormsTest, ExtensionPickerReadsTheChosenRowBackByItsKind) {
    seedParties();
    // One row of each kind: a supplier, a bank account and a customer. The kind decides where the
    // description is read from, and the number must be the extension's own.
    for (const auto& [value, number, name] :
         {std::tuple{"MEDIA SNC", 3, "MEDIA SNC"}, std::tuple{"BANCA SELLA", 4, "BANCA SELLA"},
          std::tuple{"ZETA SPA", 1, "ZETA SPA"}}) {
        // Registered again on every pass, because each call below opens a new form. The name is
        // turned into a QString and captured by value, as the handler runs later.
        whenShown("TFrmZoomCGctan", [value = QString::fromLatin1(value)](LookupForm& f) {
            choose(f, "RAGSOCIALE", value);
            trigger(f, "selectAction");
        });
        // Waits in the modal form until the handler above triggers the selection.
        const auto got = ZoomFctanExtension(QString(), QString(), QStringLiteral("X"), {}, {}, QString());
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(got->number, number);
        EXPECT_EQ(got->description, QString::fromLatin1(name));
    }
    // Leaving by cancel gives an empty optional, which tells "nothing chosen" apart from any
    // number.
    whenShown("TFrmZoomCGctan", [](LookupForm& f) { trigger(f, "cancelAction"); });
    EXPECT_FALSE(ZoomFctanExtensionNumber(QString(), QString(), QString(), {}, {}, QString()).has_value());
}

TEST_F(LookupFormsTest, VatLookupByRate) {
    // Every code gets 0 for ctci_rind, which is checked at the end as nonDeductible.
    const char* sql = "insert into fctci (ctci_eiva, ctci_tico, ctci_riva, ctci_rind, ctci_desc, "
                      "ctci_clat06) values (?, ?, ?, 0, ?, ?)";
    tdb->exec(QString::fromLatin1(sql),
              {QStringLiteral("22"), QStringLiteral("AL"), V("22"), QStringLiteral("IVA 22"), QString()});
    tdb->exec(QString::fromLatin1(sql), {QStringLiteral("22A"), QStringLiteral("AL"), V("22"),
                                         QStringLiteral("IVA 22 AGR"), QString()});
    tdb->exec(QString::fromLatin1(sql),
              {QStringLiteral("10"), QStringLiteral("AL"), V("10"), QStringLiteral("IVA 10"), QString()});
    tdb->exec(QString::fromLatin1(sql),
              {QStringLiteral("X0"), QStringLiteral("AL"), V("0"), QStringLiteral("ZERO AL"), QString()});
    tdb->exec(QString::fromLatin1(sql), {QStringLiteral("N2"), QStringLiteral("ES"), V("0"),
                                         QStringLiteral("NON SOGG"), QStringLiteral("N2.2")});
    tdb->exec(QString::fromLatin1(sql), {QStringLiteral("E8"), QStringLiteral("ES"), V("0"),
                                         QStringLiteral("ART 8"), QStringLiteral("N9")});

    // For rate 0 only the ES codes are listed: X0 has rate 0 as well but is of type AL. For rate
    // 22 both codes with that rate come. With `all` set the rate no longer restricts anything and
    // the six codes appear in code order. The exemption panel belongs to the first case only.
    struct Case {
        const char* rate;
        bool all;
        QStringList codes;
        bool panel;
    } cases[] = {
        {"0", false, {"E8", "N2"}, true},
        {"22", false, {"22", "22A"}, false},
        {"22", true, {"10", "22", "22A", "E8", "N2", "X0"}, false},
    };
    for (const Case& c : cases) {
        VatCodeLookup f(Decimal::fromString(QString::fromLatin1(c.rate)), c.all);
        f.show();
        EXPECT_EQ(column(f, "CTCI_EIVA"), c.codes) << c.rate;
        EXPECT_EQ(f.findChild<QWidget*>(QStringLiteral("exemptionPanel"))->isVisible(), c.panel);
        // The rate column is worth showing only when the list mixes rates; otherwise each row
        // would repeat the rate asked for.
        EXPECT_EQ(grid(f)->view()->isColumnHidden(columnOf(f, "CTCI_RIVA")), !c.all);
        if (c.panel) {
            auto* natureCode = f.findChild<QLineEdit*>(QStringLiteral("natureCodeEdit"));
            // Moving the current row is enough to fill the nature boxes; nothing has to be
            // selected first. The description comes from the nature code N2.2, not from the row's
            // own text NON SOGG.
            choose(f, "CTCI_EIVA", QStringLiteral("N2"));
            EXPECT_EQ(natureCode->text(), QStringLiteral("N2.2"));
            EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("natureDescriptionEdit"))->text(),
                      QStringLiteral("NON SOGGETTE - ALTRI CASI"));
            choose(f, "CTCI_EIVA", QStringLiteral("E8")); // not in the table: the boxes stay empty
            EXPECT_TRUE(natureCode->text().isEmpty());
        }
        f.close();
    }

    // The title shows [22] although the rate is passed as 22.0000: trailing zeros are dropped.
    whenShown("TFrmZoomCGctci", [](LookupForm& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("CODICI IVA PER ALIQUOTA AL [22]"));
        choose(f, "CTCI_EIVA", QStringLiteral("22A"));
        trigger(f, "selectAction");
    });
    const auto got = ZoomFctciVatCode(Decimal::fromString(QStringLiteral("22.0000")), false);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->code, QStringLiteral("22A"));
    EXPECT_EQ(got->description, QStringLiteral("IVA 22 AGR"));
    EXPECT_EQ(got->rate, Decimal(22));
    EXPECT_EQ(got->nonDeductible, Decimal(0));
}

TEST_F(LookupFormsTest, GenericTableAtDateCountsAndFiltersOnlyAfter1900) {
    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (7, 'ZONE')"));
    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (8, 'ALTRA')"));
    // Of the rows in table 7, N is valid through 2020 and S has no dates at all. The row of table
    // 8 must not turn up under ZONE.
    tdb->exec(QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione, dk_date1, dk_date2) "
                             "values (7, 'N', 'NORD', '2020-01-01', '2020-12-31')"));
    tdb->exec(
        QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (7, 'S', 'SUD')"));
    tdb->exec(
        QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (8, 'X', 'ALTRO')"));
    // The first date, 1900-01-01, means no date check, so both rows come. A date in 2020 finds N
    // but not S, whose missing dates do not satisfy the condition. In 2021 N has expired and the
    // list is empty.
    struct Case {
        QDate date;
        QStringList codes;
    } cases[] = {{QDate(1900, 1, 1), {"N", "S"}}, {QDate(2020, 6, 1), {"N"}}, {QDate(2021, 6, 1), {}}};
    for (const Case& c : cases) {
        // The blanks around " Zone " do not reach the window title.
        LookupForm f(genericTableLookup(QStringLiteral("ZONE"), QStringLiteral(" Zone "), QString(), c.date));
        f.show();
        EXPECT_EQ(f.windowTitle(), QStringLiteral("TABELLE GENERICHE [Zone]"));
        EXPECT_EQ(column(f, "DK_CODALF"), c.codes) << c.date.toString().toStdString();
        // The list is read in a single chunk as large as its count: 2, 1 and, for the empty list,
        // 1 again, since a chunk cannot be smaller than one row.
        EXPECT_EQ(grid(f)->model()->chunkSize(), std::max<int>(1, static_cast<int>(c.codes.size())));
        // One count under the list, the lookup's own.
        QStringList counts;
        // Looks at each visible label, so the grid's own "Righe" footer would be caught if it
        // showed next to the lookup's count.
        for (const QLabel* l : f.findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(QLatin1String("Righe"))) counts << l->text();
        EXPECT_EQ(counts, QStringList{QStringLiteral("Num.Righe=%1").arg(c.codes.size())});
        f.close();
    }
    whenShown("TFrmZoomCGdtbki", [](LookupForm& f) {
        choose(f, "DK_CODALF", QStringLiteral("S"));
        trigger(f, "selectAction");
    });
    // A date before 1900 also switches the date check off; that is why S, which has no validity
    // dates, can be chosen.
    const auto got = ZoomGenericTableAtDate(QStringLiteral("ZONE"), QString(), QDate(1899, 1, 1));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->code, QStringLiteral("S"));
    EXPECT_EQ(got->description, QStringLiteral("SUD"));
}

TEST_F(LookupFormsTest, GridFilterRerunsTheQueryWithBoundValues) {
    seedParties();
    LookupForm f(customerLookup(QStringLiteral("Clienti")));
    GridFilter filter;
    // The column can be looked up before the form is shown, so its columns are known before any
    // query runs. The value is in small letters and holds an apostrophe: it must match O'BRIEN LTD
    // without upsetting the SQL.
    filter.conditions.push_back({columnOf(f, "ragionesociale"), FilterOp::Contains, QStringLiteral("o'b")});
    // Before the first query nothing runs.
    grid(f)->setFilter(filter);
    EXPECT_FALSE(f.queryBuilt());
    EXPECT_TRUE(f.lastQuery().select.sql.isEmpty());
    // Removed again so that the first query, run by show(), returns all three customers.
    grid(f)->clearFilter();
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("ANAGRAFICA CLIENTI [Clienti]"));
    EXPECT_EQ(rowCount(f), QStringLiteral("Num.Righe=3"));
    grid(f)->setFilter(filter);
    EXPECT_FALSE(f.filterText().isEmpty());
    EXPECT_EQ(rowCount(f), QStringLiteral("Num.Righe=1"));
    EXPECT_EQ(column(f, "C_CLIFOR"), QStringList{QStringLiteral("C3")});
    // The typed value must not appear in the SQL text, because it travels as a bound parameter.
    EXPECT_FALSE(f.lastQuery().select.sql.contains(QStringLiteral("'b"), Qt::CaseInsensitive));
    grid(f)->clearFilter();
    EXPECT_TRUE(f.filterText().isEmpty());
    EXPECT_EQ(rowCount(f), QStringLiteral("Num.Righe=3"));

    // F6 from the last visible column goes round to the first.
    ASSERT_EQ(grid(f)->focusedColumn(), columnOf(f, "ragionesociale"));
    trigger(f, "sortNextAction");
    // The sort column keeps the spelling of the lookup's description, C_clifor, not the upper case
    // used to read the rows.
    EXPECT_EQ(f.sortColumn(), QStringLiteral("C_clifor"));
    EXPECT_EQ(f.sortMode(), QStringLiteral(" ASC "));
    EXPECT_EQ(column(f, "C_CLIFOR"), (QStringList{"C1", "C2", "C3"}));
    f.close();
}

TEST_F(LookupFormsTest, ValidityOfExtensionsAndSuppliers) {
    // Today is pinned to 15 June 2024, so the limits around "today" do not depend on when the test
    // runs. The fixed clock is shared state and is released at the end of the test.
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    const QDate today = Clock::today();
    tdb->exec(QStringLiteral("insert into fcdgm (cdgm_conc, cdgm_desc) values (200, 'FORNITORI')"));
    tdb->exec(QStringLiteral("insert into fanaf (c_clifor, ragionesociale) values ('V1', 'VETTORE UNO')"));
    tdb->exec(QStringLiteral("insert into fanaf (c_clifor, ragionesociale) values ('V2', 'VETTORE DUE')"));
    const char* ext =
        "insert into fctan (ctan_nclifor, ctan_cclifor, ctan_conto, ctan_clifor, ctan_tp_personal, "
        "ctan_dini_val, ctan_dfin_val) values (?, ?, 200, 'F', '12', ?, ?)";
    tdb->exec(QString::fromLatin1(ext), {1, QStringLiteral("V1"), QDate(2020, 1, 1), QDate(2099, 12, 31)});
    tdb->exec(QString::fromLatin1(ext), {2, QStringLiteral("V1"), QDate(2024, 1, 1), QDate(2030, 12, 31)});
    // Ended yesterday, on 14 June 2024: the only one of the three extensions no longer valid.
    tdb->exec(QString::fromLatin1(ext), {3, QStringLiteral("V2"), QDate(2020, 1, 1), today.addDays(-1)});

    // Mode O takes a range for the end date: extension 3 ended on the 14th, the last day of the
    // range. Mode F takes one day and finds what is valid on it. With no mode and no dates all
    // three extensions come.
    struct Case {
        const char* mode;
        QDate d1, d2;
        QStringList numbers;
    } cases[] = {
        {"O", QDate(1900, 1, 1), today.addDays(-1), {"3"}}, // closed before today
        {"F", today, QDate(), {"1", "2"}},                  // valid today
        {"", QDate(), QDate(), {"1", "2", "3"}},
    };
    for (const Case& c : cases) {
        LookupForm f(partnerExtensionLookup(QString(), QStringLiteral("12"), QString(), c.d1, c.d2,
                                            QString::fromLatin1(c.mode)));
        f.show();
        QStringList got = column(f, "CTAN_NCLIFOR");
        // The list is ordered by name and V1 owns two extensions, so the order of their numbers is
        // not fixed; sorting makes the comparison stable.
        got.sort();
        EXPECT_EQ(got, c.numbers) << c.mode;
        f.close();
    }

    // A carrier is listed once for each extension valid after today.
    LookupForm s(supplierLookup(QStringLiteral("12"), QStringLiteral("ANAGRAFICA VETTORI")));
    s.show();
    EXPECT_EQ(s.windowTitle(), QStringLiteral("ANAGRAFICA VETTORI"));
    // V1 appears twice for extensions 1 and 2, which run to 2099 and 2030. V2 is missing because
    // its only extension ended the day before.
    EXPECT_EQ(column(s, "C_CLIFOR"), (QStringList{"V1", "V1"}));
    s.close();
    Clock::reset();
}

// With no row to choose, the select action neither closes the form nor reads anything back.
TEST_F(LookupFormsTest, SelectOnAnEmptyListLeavesTheFormOpen) {
    LookupForm f(vatDocTypeLookup());
    f.show();
    EXPECT_EQ(rowCount(f), QStringLiteral("Num.Righe=0"));
    trigger(f, "selectAction");
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(f.readBackRows().empty());
    f.close();
}

TEST_F(LookupFormsTest, GridFilterConditionsOnTwoColumnsMustBothHold) {
    seedParties();
    LookupForm f(customerLookup(QStringLiteral("Clienti")));
    f.show();
    GridFilter filter;
    // An "A" is in ALFA SRL (C2) and ZETA SPA (C1) but not in O'BRIEN LTD, so this condition alone
    // would return two rows.
    filter.conditions.push_back({columnOf(f, "ragionesociale"), FilterOp::Contains, QStringLiteral("A")});
    filter.conditions.push_back({columnOf(f, "C_clifor"), FilterOp::Equals, QStringLiteral("C2")});
    grid(f)->setFilter(filter);
    // The database itself returns only the row that meets both (ZETA SPA has an "A" too).
    EXPECT_EQ(fetched(f, "C_CLIFOR"), QStringList{QStringLiteral("C2")});
    EXPECT_EQ(rowCount(f), QStringLiteral("Num.Righe=1"));
    // Asked for any of them, both rows come.
    filter.orJoin = true;
    grid(f)->setFilter(filter);
    // C2 comes before C1 because the list is ordered by name, ALFA before ZETA.
    EXPECT_EQ(fetched(f, "C_CLIFOR"), (QStringList{"C2", "C1"}));
    f.close();
}

TEST_F(LookupFormsTest, LookupFieldPicksOnF2OnlyWhileEditableAndDescribesTypedCodes) {
    tdb->exec(QStringLiteral("insert into fttbki (tk_codtab, tk_codalf) values (7, 'ZONE')"));
    tdb->exec(
        QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (7, 'N', 'NORD')"));
    tdb->exec(
        QStringLiteral("insert into fdtbki (dk_codtab, dk_codalf, dk_descrizione) values (7, 'S', 'SUD')"));
    LookupField field;
    int opened = 0;
    // The counter tells how often the picker was opened, which shows later that F2 did nothing on
    // a read-only field.
    field.setPicker([&] {
        ++opened;
        return ZoomGenericTable(QStringLiteral("ZONE"), QStringLiteral("Zone"), &field);
    });
    // Gives the text for a code typed by hand. An unknown code yields an empty string, which the
    // field shows as an empty description.
    field.setDescriber([](const QString& code) {
        QString d;
        return GetGenericTableDescription(DM1(), QStringLiteral("ZONE"), code, d) ? d : QString();
    });
    QLineEdit* code = field.codeEdit();

    whenShown("TFrmZoomCGdtbki", [](LookupForm& f) {
        choose(f, "DK_CODALF", QStringLiteral("S"));
        trigger(f, "selectAction");
    });
    // Returns only after the lookup has closed, so the chosen code and its description can be
    // checked right away.
    QTest::keyClick(code, Qt::Key_F2);
    EXPECT_EQ(code->text(), QStringLiteral("S"));
    EXPECT_EQ(field.descriptionLabel()->text(), QStringLiteral("SUD"));

    code->setReadOnly(true);
    // No handler is waiting for a form this time. The picker must not be called at all, and the
    // counter stays at 1.
    QTest::keyClick(code, Qt::Key_F2);
    EXPECT_EQ(opened, 1);

    code->setText(QStringLiteral("N"));
    // setText() does not emit editingFinished(), so the test emits it to stand for the user
    // leaving the box. The description follows even though the box is read-only.
    emit code->editingFinished();
    EXPECT_EQ(field.descriptionLabel()->text(), QStringLiteral("NORD"));
    // A code not in the table must clear the earlier NORD, or the label would describe a code no
    // longer there.
    code->setText(QStringLiteral("X"));
    emit code->editingFinished();
    EXPECT_TRUE(field.descriptionLabel()->text().isEmpty());
}

TEST(LookupDescriptions, BlankParametersAndEarlyDatesAddNoCondition) {
    // Only the first of the five arguments has content. Two blanks count as empty just like an
    // empty string, so a single value is bound.
    EXPECT_EQ(chartAccountLookup(QStringLiteral("00"), QStringLiteral("  "), QString(), QString(), QString())
                  .filter.params.size(),
              1u);
    // With `all` set the rate is ignored, so no condition is built from the 22.
    EXPECT_TRUE(vatCodeLookup(Decimal(22), true).filter.isEmpty());
    EXPECT_TRUE(supplierLookup(QString(), QString()).filter.isEmpty());
    // The limit itself, 1 January 1900, still counts as "no date", as do earlier dates and a null
    // one. For a real date, as in the check after the loop, the filter binds three values.
    for (const QDate& early : {QDate(1900, 1, 1), QDate(1890, 1, 1), QDate()})
        EXPECT_FALSE(genericTableLookup(QStringLiteral("T"), QString(), QString(), early)
                         .filter.sql.contains(QStringLiteral("dk_date")));
    EXPECT_EQ(
        genericTableLookup(QStringLiteral("T"), QString(), QString(), QDate(2024, 5, 1)).filter.params.size(),
        3u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
