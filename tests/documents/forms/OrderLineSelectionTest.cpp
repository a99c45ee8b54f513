/*
 * Drives the modal dialog in which an operator ticks staged order lines and sets their quantities,
 * and checks both the stored rows and the list of orders it returns. The fixture stages rows in
 * FDOCAP; each test registers its steps with whenModal() and then calls SelectStagedRows(), which
 * runs them while the dialog is open. Changes stay in the grid until a sort or a confirm writes
 * them, so the tests compare cells with stored values at chosen moments. The last test does the
 * same inside a transaction that the caller opened.
 */
#include "documents/forms/OrderLineSelection.h"

#include "app/util/Messages.h"
#include "documents/SelectedDocumentList.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// The order must match the model's columns, as these values are used directly as column indexes.
// The list of titles checked in the first test runs in the same order.
enum Col { Consegna, VsRif, CodArt, QtaRich, Qta, Seleziona, SaldoForzato, DescArt };

// Two orders of one customer staged under transaction number 77: order O1 with rows 1 (ART-C,
// delivery 10/04) and 2 (ART-A, 20/04), order O2 with row 1 (ART-B, 15/04). A row already taken
// and a row of another document being generated are not offered.
class OrderLineSelectionTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Customer and document type exist just for their names, which the dialog shows beside the
        // codes.
        tdb->exec(QStringLiteral("insert into FANAC (C_CLIFOR, RAGIONESOCIALE) values ('C1', 'ROSSI SRL')"));
        tdb->exec(
            QStringLiteral("insert into FTIPDOC (CODICE, DESCRIZIONE) values ('OC', 'ORDINE CLIENTE')"));
        order("O1", QDate(2024, 3, 1), "RIF-A", "NS-A");
        order("O2", QDate(2024, 3, 5), "RIF-B", "NS-B");
        // The delivery dates decide the opening order: 10/04, 15/04 and 20/04 give ART-C, ART-B,
        // ART-A, which is neither article order nor insertion order.
        orderLine("O1", QDate(2024, 3, 1), 1, QDate(2024, 4, 10));
        orderLine("O1", QDate(2024, 3, 1), 2, QDate(2024, 4, 20));
        orderLine("O2", QDate(2024, 3, 5), 1, QDate(2024, 4, 15));
        // Has the earliest delivery of all, so it would come first if its taken row were offered
        // by mistake.
        orderLine("O2", QDate(2024, 3, 5), 2, QDate(2024, 4, 1));
        stage(77, "O1", QDate(2024, 3, 1), 1, "ART-C", 10, 0);
        stage(77, "O1", QDate(2024, 3, 1), 2, "ART-A", 5, 0);
        stage(77, "O2", QDate(2024, 3, 5), 1, "ART-B", 8, 0);
        stage(77, "O2", QDate(2024, 3, 5), 2, "ART-D", 3, 1);
        // The same order line as in 77, under another transaction number. It shows whether a write
        // reaches beyond its own number.
        stage(78, "O2", QDate(2024, 3, 5), 1, "ART-B", 8, 0);
    }

    void order(const char* number, const QDate& day, const char* vsRif, const char* nsRif) {
        tdb->exec(
            QStringLiteral("insert into FTORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, VS_RIFERIMENTO, "
                           "NS_RIFERIMENTO) values ('OC', 'C1', ?, ?, ?, ?)"),
            {day, QString::fromLatin1(number), QString::fromLatin1(vsRif), QString::fromLatin1(nsRif)});
    }
    void orderLine(const char* number, const QDate& day, int line, const QDate& delivery) {
        tdb->exec(QStringLiteral("insert into FDORD (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, PROGRESSIVO, "
                                 "DATACONSEGNA) values ('OC', 'C1', ?, ?, ?, ?)"),
                  {day, QString::fromLatin1(number), line, delivery});
    }
    // Shared by stage() and by the last test, which runs it through dm. The eight placeholders are
    // transaction number, date, order number, line, article, requested quantity, quantity and
    // taken flag; rows start ticked and not forced.
    static QString stageSql() {
        return QStringLiteral(
            "insert into FDOCAP (TRANSNUM, TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO, "
            "DOCUMENTATA, PROGRESSIVO, CODART, DESCART, QTARICH, QTA, SELEZIONA, "
            "SALDOFORZATO, CARICATO) values (?, 'OC', 'C1', ?, ?, 'N', ?, ?, 'ARTICOLO', ?, ?, "
            "'S', 'N', ?)");
    }
    // The quantity is bound twice, so the quantity to take starts equal to the one requested.
    void stage(int transNum, const char* number, const QDate& day, int line, const char* article, int qta,
               int taken) {
        tdb->exec(stageSql(), {transNum, day, QString::fromLatin1(number), line, QString::fromLatin1(article),
                               qta, qta, taken});
    }

    // The staged row of an order line: QTA, SELEZIONA, SALDOFORZATO as stored.
    QString stored(int transNum, const char* number, int line) {
        const auto rows = tdb->query(QStringLiteral("select QTA, SELEZIONA, SALDOFORZATO from FDOCAP where "
                                                    "TRANSNUM = ? and N_DOCUMENTO = ? and PROGRESSIVO = ?"),
                                     {transNum, QString::fromLatin1(number), line});
        // No row and several rows both give "missing", so a wrong key fails as a readable
        // comparison and not as a bad index.
        if (rows.size() != 1) return QStringLiteral("missing");
        // Trailing zeros are dropped before printing. A quantity of 2.5 on a ticked row with the
        // balance forced reads "2.5 SS".
        return rows[0].decimal(QStringLiteral("QTA")).normalized().toString() + QLatin1Char(' ') +
               rows[0].text(QStringLiteral("SELEZIONA")) + rows[0].text(QStringLiteral("SALDOFORZATO"));
    }

    // Returns after the dialog has closed, so the whenModal() steps must be registered first. True
    // means confirmed, false cancelled.
    bool run(SelectedDocumentList& list, int transNum = 77) {
        return SelectStagedRows(QuantityTitle::Residual, transNum, QStringLiteral("C1"),
                                QStringLiteral("ROSSI SRL"), QStringLiteral("ordini"), list);
    }
};

QTableView* grid(QWidget* d) {
    return part<QTableView>(d, "rowsGrid");
}

QString cell(QWidget* d, int row, int column) {
    return grid(d)->model()->index(row, column).data().toString();
}

// Follows the model's current row order, so it also shows the result of a sort.
QStringList column(QWidget* d, int c) {
    QStringList out;
    for (int r = 0; r < grid(d)->model()->rowCount(); ++r)
        out << cell(d, r, c);
    return out;
}

// A double click as the mouse makes it: a click, then the second press.
void doubleClick(QWidget* d, const QModelIndex& index) {
    // The point is relative to the viewport, which is where the events are sent. The cell must be
    // scrolled into view first.
    const QPoint at = grid(d)->visualRect(index).center();
    QTest::mouseClick(grid(d)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid(d)->viewport(), Qt::LeftButton, {}, at);
}

void click(QWidget* d, const char* button) {
    QTest::mouseClick(part<QPushButton>(d, button), Qt::LeftButton);
}

// Lands on the article column by default. The focus is needed so that later key presses reach the
// grid.
void goTo(QWidget* d, int row, int c = CodArt) {
    grid(d)->setCurrentIndex(grid(d)->model()->index(row, c));
    grid(d)->setFocus();
}

// Aims just inside the title's left edge; sectionViewportPosition() allows for horizontal
// scrolling.
void clickTitle(QWidget* d, int c) {
    QHeaderView* h = grid(d)->horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(c) + 5, 5));
}

// Types a quantity into the grid's editor and posts it with Enter.
void typeQuantity(QWidget* d, int row, const QString& text) {
    const QModelIndex index = grid(d)->model()->index(row, Qta);
    grid(d)->setCurrentIndex(index);
    // The editor that opens takes the focus, and that is how it is found on the next line.
    grid(d)->edit(index);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // A failure leaves this helper only; the calling steps carry on.
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the grid posts the editor from its event queue
}

// Keeps the order of the list, since the tests also check in which order the documents were added.
QStringList numbers(const SelectedDocumentList& list) {
    QStringList out;
    for (const SelectedDocument& d : list.items())
        out << d.nDocumento;
    return out;
}

// Three passes over the same staged rows, each starting from the ticks that the previous confirm
// stored.
TEST_F(OrderLineSelectionTest, EachOrderWithATickedRowIsListedOnce) {
    SelectedDocumentList list;
    whenModal<OrderLineSelection>([](OrderLineSelection* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Selezione ordini di:ROSSI SRL"));
        // Sorted by delivery date. ART-D, already taken, is absent.
        EXPECT_EQ(column(d, CodArt), QStringList({"ART-C", "ART-B", "ART-A"}));
        EXPECT_EQ(column(d, Seleziona), QStringList({"S", "S", "S"}));
        // Every title in words, none a column's name.
        QStringList titles;
        for (int c = 0; c < grid(d)->model()->columnCount(); ++c)
            titles << grid(d)->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, QStringList({"Consegna", "Rif. Cliente", "Cod.Art", "Qta.Res", "Qta.",
                                       "Selezionata", "Saldo forzato", "Descrizione"}));
        EXPECT_EQ(part<QLineEdit>(d, "customerEdit")->text(), QStringLiteral("C1 ROSSI SRL"));
        EXPECT_EQ(part<QLineEdit>(d, "orderTypeEdit")->text(), QStringLiteral("OC ORDINE CLIENTE"));
        click(d, "confirmButton");
    });
    ASSERT_TRUE(run(list));
    // O1 has two ticked rows but appears once, and it comes first because its ART-C row is at the
    // top.
    EXPECT_EQ(numbers(list), QStringList({"O1", "O2"}));
    EXPECT_EQ(list.at(1).vsRiferimento, QStringLiteral("RIF-B"));
    EXPECT_EQ(list.at(1).nsRiferimento, QStringLiteral("NS-B"));
    EXPECT_EQ(list.at(1).dDocumento.date(), QDate(2024, 3, 5));
    EXPECT_TRUE(list.at(1).spare.isEmpty());

    // Next pass: every row of O1 unticked leaves O1 out.
    list.ClearSelDocs();
    whenModal<OrderLineSelection>([](OrderLineSelection* d) {
        // The current row tells the button which order is meant: row 0 belongs to O1.
        goTo(d, 0);
        click(d, "noOrderRowsButton");
        // Rows 0 and 2, both of O1, lose their tick while the O2 row between them keeps its own.
        EXPECT_EQ(column(d, Seleziona), QStringList({"N", "S", "N"}));
        EXPECT_EQ(grid(d)->currentIndex().row(), 0);
        click(d, "confirmButton");
    });
    ASSERT_TRUE(run(list));
    EXPECT_EQ(numbers(list), QStringList({"O2"}));
    // Unticking leaves the quantity as it was; only the tick changes.
    EXPECT_EQ(stored(77, "O1", 1), QStringLiteral("10 NN"));
    EXPECT_EQ(stored(77, "O1", 2), QStringLiteral("5 NN"));

    // Ticking one row of O1 with Space brings it in once more; a double click on a title toggles nothing.
    list.ClearSelDocs();
    whenModal<OrderLineSelection>([](OrderLineSelection* d) {
        QHeaderView* h = grid(d)->horizontalHeader();
        // Row 2 is the unticked ART-A, so a toggle caused by the title would show up there.
        goTo(d, 2);
        QTest::mouseDClick(h->viewport(), Qt::LeftButton, {},
                           QPoint(h->sectionViewportPosition(QtaRich) + 5, 5));
        EXPECT_EQ(column(d, Seleziona), QStringList({"N", "S", "N"}));
        // The row and the focus are set again after the clicks on the title, so that Space acts on
        // ART-A.
        goTo(d, 2);
        QTest::keyClick(grid(d), Qt::Key_Space);
        EXPECT_EQ(column(d, Seleziona), QStringList({"N", "S", "S"}));
        click(d, "confirmButton");
    });
    ASSERT_TRUE(run(list));
    // O2 now comes first: its row is due 15/04, and the one row of O1 still ticked is due 20/04.
    EXPECT_EQ(numbers(list), QStringList({"O2", "O1"}));
    EXPECT_EQ(stored(77, "O1", 2), QStringLiteral("5 SN"));
    // Rows of other documents being generated were left alone.
    EXPECT_EQ(stored(78, "O2", 1), QStringLiteral("8 SN"));
}

// Follows unsaved changes through sorting, which writes them, and through a cancel, which drops
// those made since the last write.
TEST_F(OrderLineSelectionTest, QuantitiesAreCheckedTickTheirRowAndSurviveResorting) {
    SelectedDocumentList list;
    // An entry left from earlier use, there to show that the list is emptied even when the dialog
    // is cancelled.
    list.AddSelDoc(QStringLiteral("OC"), QStringLiteral("C1"), QDateTime(), QStringLiteral("OLD"), {}, {},
                   {});
    whenModal<OrderLineSelection>([this](OrderLineSelection* d) {
        QAbstractItemModel* m = grid(d)->model();
        // Row 1 is O2/1 (ART-B): a double click unticks it.
        const QModelIndex codeCell = m->index(1, CodArt);
        grid(d)->scrollTo(codeCell);
        // The click and the double click together must toggle once: two toggles would leave the
        // row ticked.
        doubleClick(d, codeCell);
        EXPECT_EQ(cell(d, 1, Seleziona), QStringLiteral("N"));

        // Each refused text gives one message and changes nothing: the quantity stays 8 and the
        // row stays unticked.
        for (const char* bad : {"abc", "-1"}) {
            Messages::clear();
            typeQuantity(d, 1, QString::fromLatin1(bad));
            EXPECT_EQ(Messages::shownTexts(), QStringList{QStringLiteral("Qta errata !")}) << bad;
            EXPECT_EQ(cell(d, 1, Qta), QStringLiteral("8"));
            EXPECT_EQ(cell(d, 1, Seleziona), QStringLiteral("N"));
        }
        // The comma is taken as decimal mark and the cell shows 2.5. An accepted quantity also
        // ticks its row, which was N until now.
        typeQuantity(d, 1, QStringLiteral("2,5"));
        EXPECT_EQ(cell(d, 1, Qta), QStringLiteral("2.5"));
        EXPECT_EQ(cell(d, 1, Seleziona), QStringLiteral("S"));
        EXPECT_TRUE(m->setData(m->index(1, SaldoForzato), QStringLiteral("S")));
        EXPECT_EQ(stored(77, "O2", 1), QStringLiteral("8 SN")); // nothing written yet

        // Sorting by article writes the changes first.
        EXPECT_EQ(m->headerData(Consegna, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
                  QColor(Qt::darkGreen));
        clickTitle(d, CodArt);
        EXPECT_EQ(d->sortColumn(), QStringLiteral("CODART"));
        EXPECT_EQ(m->headerData(CodArt, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                  QColor(Qt::yellow));
        EXPECT_NE(m->headerData(Consegna, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
                  QColor(Qt::darkGreen));
        // Quantity, tick and forced balance all arrived with the sort.
        EXPECT_EQ(stored(77, "O2", 1), QStringLiteral("2.5 SS"));
        EXPECT_EQ(column(d, CodArt), QStringList({"ART-A", "ART-B", "ART-C"}));
        // The edited 2.5 moved together with its article.
        EXPECT_EQ(column(d, Qta), QStringList({"5", "2.5", "10"}));

        // Ticked rows first; a second click on that title writes and sorts again.
        goTo(d, 0);
        QTest::keyClick(grid(d), Qt::Key_Space);
        clickTitle(d, Seleziona);
        // The two ticked rows come first and the unticked ART-A goes last.
        EXPECT_EQ(column(d, CodArt), QStringList({"ART-C", "ART-B", "ART-A"}));
        EXPECT_EQ(stored(77, "O1", 2), QStringLiteral("5 NN"));
        // ART-A is in row 2 now. Its new quantity ticks it again, so the next sort stores "1 SN".
        typeQuantity(d, 2, QStringLiteral("1"));
        clickTitle(d, Seleziona);
        EXPECT_EQ(stored(77, "O1", 2), QStringLiteral("1 SN"));
        EXPECT_EQ(column(d, Seleziona), QStringList({"S", "S", "S"}));

        // What is not written yet is lost on Annulla.
        goTo(d, 0);
        click(d, "noRowsButton");
        EXPECT_EQ(column(d, Seleziona), QStringList({"N", "N", "N"}));
        click(d, "cancelButton");
    });
    // Cancelled, so the result is false and the list is empty, without even the OLD entry.
    EXPECT_FALSE(run(list));
    EXPECT_TRUE(list.isEmpty());
    // The rows keep what the last sort wrote. The three ticks removed just before the cancel are
    // still stored as S.
    EXPECT_EQ(stored(77, "O1", 1), QStringLiteral("10 SN"));
    EXPECT_EQ(stored(77, "O1", 2), QStringLiteral("1 SN"));
    EXPECT_EQ(stored(77, "O2", 1), QStringLiteral("2.5 SS"));
    EXPECT_FALSE(dm->InTransaction());
}

// No row is staged under 99. Confirming an empty grid keeps the dialog open, so the steps have to
// leave through cancel.
TEST_F(OrderLineSelectionTest, WithoutRowsOkDoesNothing) {
    SelectedDocumentList list;
    whenModal<OrderLineSelection>([](OrderLineSelection* d) {
        EXPECT_EQ(grid(d)->model()->rowCount(), 0);
        click(d, "confirmButton");
        EXPECT_TRUE(d->isVisible());
        click(d, "cancelButton");
    });
    EXPECT_FALSE(SelectStagedRows(QuantityTitle::Available, 99, QStringLiteral("C1"),
                                  QStringLiteral("ROSSI SRL"), QStringLiteral("ordini"), list));
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(OrderLineSelectionTest, RowsStagedInTheGeneratorsTransactionAreShownAndWrittenThere) {
    // An empty string means success for this call and for ExecSql() below.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    // Staged through dm inside the open transaction, not with stage(), so the row is still
    // uncommitted when the dialog looks for it.
    ASSERT_EQ(dm->ExecSql(QString(), stageSql(),
                          {90, QDate(2024, 3, 1), QStringLiteral("O1"), 1, QStringLiteral("ART-C"), 4, 4, 0}),
              QString());
    SelectedDocumentList list;
    whenModal<OrderLineSelection>([](OrderLineSelection* d) {
        // The title follows the QuantityTitle argument: Available gives "Qta.Disp" where Residual
        // gave "Qta.Res" in the first test.
        EXPECT_EQ(grid(d)->model()->headerData(QtaRich, Qt::Horizontal).toString(),
                  QStringLiteral("Qta.Disp"));
        EXPECT_EQ(column(d, CodArt), QStringList({"ART-C"}));
        click(d, "allRowsButton");
        // Takes 3 of the 4 staged pieces, so the stored value can be told from the original.
        typeQuantity(d, 0, QStringLiteral("3"));
        click(d, "confirmButton");
    });
    ASSERT_TRUE(SelectStagedRows(QuantityTitle::Available, 90, QStringLiteral("C1"),
                                 QStringLiteral("ROSSI SRL"), QStringLiteral("ordini"), list));
    EXPECT_EQ(numbers(list), QStringList({"O1"}));
    // The generator's transaction is still its own to end.
    ASSERT_TRUE(dm->InTransaction());
    // Read through dm, within the same transaction, where the uncommitted change can be seen.
    const auto row = dm->ReadOne(QStringLiteral("select QTA from FDOCAP where TRANSNUM = 90"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->decimal(QStringLiteral("QTA")), Decimal(3));
    // Ends the transaction the test began, which also discards the row staged under 90.
    dm->RollbackDbTransaction();
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
