/*
 * Works through a customer's price list as an operator would: adding an article, generating and
 * deleting the list, comparing prices with the row editor and searching by typing.
 * ShowListinoCliente blocks while the form is open, so the steps are queued with whenModal
 * beforehand, and editors and password prompts are queued in the same way before the click that
 * opens them. The form's messages are read from the shared Messages log, which tests clear before
 * a step whose silence they check. The fixtures give two customers and two articles, and the
 * longer one adds 300 articles for a list read in parts.
 */
#include "partners/forms/CustomerPriceList.h"

#include "app/data/CurrencyService.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Messages.h"
#include "partners/BillingMonths.h"
#include "partners/CustomerPrices.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

class CustomerPriceListTest : public test::DataModuleTest {
protected:
    void SetUp() override {
        test::DataModuleTest::SetUp();
        // The firm's row comes before InitCompanyCurrency because it holds the currency that the
        // price rows are then kept in.
        tdb->exec(QStringLiteral("insert into FDITT (CODDITTA, VALUTA) values (1, 'EU')"));
        CurrencyService(*dm).InitCompanyCurrency(FirmCode);
        tdb->exec(
            QStringLiteral("insert into FCTCI (CTCI_EIVA, CTCI_TICO, CTCI_RIVA) values ('22', 'AL', 22)"));
        // SCONTI 'B' ties both customers to the B1 discount of an article. With A1 at 5 and B1 at
        // 7.5 below, a first discount of 7.5 in the tests shows that the right column was taken.
        for (const char* code : {"C1", "C2"}) {
            tdb->exec(
                QStringLiteral(
                    "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, SCONTI) values (?, 'ROSSI SRL', 'B')"),
                {QString::fromLatin1(code)});
            // A failed ASSERT in SetUp keeps the test body from running, so no test works on a
            // customer without billing months.
            ASSERT_TRUE(InsertDefaultInFanmf(*dm, QString::fromLatin1(code)));
        }
        for (const char* code : {"A1", "A2"})
            tdb->exec(
                QStringLiteral("insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA, PRODUZ_PROPRIA, "
                               "PZ_IMPONIBILE, A1, B1) values (?, 'VITE', 'N.', '22', 'C', 40, 5, 7.5)"),
                {QString::fromLatin1(code)});
    }
    // Counts straight from FART4, whatever the form is showing or filtering at the moment.
    int rowCount(const char* customer) const {
        return static_cast<int>(tdb->query(QStringLiteral("select * from FART4 where COD_GEN = ?"),
                                           {QString::fromLatin1(customer)})
                                    .size());
    }
};

void click(QWidget* form, const char* name) {
    QTest::mouseClick(part<QPushButton>(form, name), Qt::LeftButton);
}

void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// Answers the next password prompt.
void answerPassword(const QString& password) {
    // Only queues the answer, so it has to be called before the click that asks for the password.
    // The password is captured by copy because this function has returned by the time the prompt
    // appears.
    whenModal<PasswordDialog>([password](PasswordDialog* dlg) {
        type(dlg, "passwordEdit", password);
        click(dlg, "confirmButton");
    });
}

// What the form said, questions and picture-file notices aside.
QStringList notices() {
    QStringList out;
    for (const auto& m : Messages::shown())
        if (m.kind != Messages::Kind::Question &&
            !m.text.startsWith(QStringLiteral("Impossibile aprire il file")))
            out << m.text;
    return out;
}

// The names come out in the fixed order of the loop, whatever their place on the form, so expected
// lists must follow that order. The lookup is by QWidget, the common base, and so does not depend
// on the kind of button.
QStringList enabledButtons(QWidget* form) {
    QStringList out;
    for (const char* name :
         {"addButton", "deleteRowButton", "modifyButton", "generateButton", "deleteListButton", "gridButton"})
        if (part<QWidget>(form, name)->isEnabled()) out << QString::fromLatin1(name);
    return out;
}

TEST_F(CustomerPriceListTest, ACustomerWithoutRowsIsToldSoAndSeesEveryArticleExcluded) {
    whenModal<CustomerPriceList>([](CustomerPriceList* form) {
        // Already told when the form comes up, before any step has been taken on it.
        EXPECT_TRUE(notices().contains(QStringLiteral("Listino per cliente/articolo non presente!")));
        EXPECT_EQ(part<QLineEdit>(form, "customerCodeEdit")->text(), QStringLiteral("C1"));
        // With nothing listed there is no row to change or delete, which leaves adding and
        // generating.
        EXPECT_EQ(enabledButtons(form),
                  (QStringList{QStringLiteral("addButton"), QStringLiteral("generateButton")}));
        part<QRadioButton>(form, "excludedRadio")->click();
        // Neither A1 nor A2 has a price for C1, so both are listed as excluded.
        EXPECT_EQ(part<DataGrid>(form, "pricesGrid")->visibleRowCount(), 2);
        EXPECT_EQ(enabledButtons(form),
                  (QStringList{QStringLiteral("addButton"), QStringLiteral("gridButton")}));
        click(form, "exitButton");
    });
    // The code is passed with blanks around it and must arrive in the form as C1.
    ShowListinoCliente(QStringLiteral(" C1 "), QStringLiteral("ROSSI SRL"));
}

TEST_F(CustomerPriceListTest, AnArticleAddedIsGoneWhenItsPriceEditorIsLeftAndKeptWhenConfirmed) {
    whenModal<CustomerPriceList>([this](CustomerPriceList* form) {
        part<QRadioButton>(form, "excludedRadio")->click();
        // The editor is queued before the add button is clicked, as that click does not return
        // until the editor has closed.
        whenModal<QDialog>([](QDialog* editor) {
            EXPECT_EQ(editor->objectName(), QStringLiteral("Form5"));
            click(editor, "cancelButton");
        });
        click(form, "addButton");
        // Leaving the editor must undo the whole addition: not even a row with the proposed price
        // may stay.
        EXPECT_EQ(rowCount("C1"), 0);

        whenModal<QDialog>([](QDialog* editor) {
            EXPECT_EQ(editor->windowTitle(), QStringLiteral("Listino cliente: ROSSI SRL"));
            // Proposed from the article: its price of 40 and, for a customer with SCONTI 'B', the
            // discount of 7.5.
            EXPECT_EQ(part<QLineEdit>(editor, "priceEdit")->text(), QStringLiteral("40"));
            EXPECT_EQ(part<QLineEdit>(editor, "discount1Edit")->text(), QStringLiteral("7.5"));
            // A price of 0 is refused and the editor stays.
            type(editor, "priceEdit", QStringLiteral("0"));
            click(editor, "confirmButton");
            EXPECT_TRUE(editor->isVisible());
            type(editor, "priceEdit", QStringLiteral("36,5"));
            type(editor, "discount2Edit", QStringLiteral("10"));
            // 36.5 less 7.5% is 33.7625, and less 10% is 30.38625. The second discount applies to
            // what the first one leaves; the two are not added up.
            EXPECT_EQ(part<QLineEdit>(editor, "netPriceBox")->text(), QStringLiteral("30.38625"));
            click(editor, "confirmButton");
        });
        click(form, "addButton");
        // The excluded view now lists only the other article.
        EXPECT_EQ(part<DataGrid>(form, "pricesGrid")->visibleRowCount(), 1);
        click(form, "exitButton");
    });
    ShowListinoCliente(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    const auto row = ReadCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("A1"), QStringLiteral("EU"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->PREZZO, Decimal::fromString(QStringLiteral("36.5")));
    EXPECT_EQ(row->SCONTO1, Decimal::fromString(QStringLiteral("7.5")));
    EXPECT_EQ(row->SCONTO2, Decimal(10));
    EXPECT_EQ(rowCount("C1"), 1);
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(CustomerPriceListTest, TheWholeListIsGeneratedAndDeletedOnlyBehindThePassword) {
    // A row for the other customer, so that the last check can show that deleting C1's list leaves
    // it alone.
    ASSERT_TRUE(InserisciRigaListino(*dm, QStringLiteral("C2"), QStringLiteral("A1"), QStringLiteral("EU"),
                                     Decimal(40), Decimal(0))
                    .isEmpty());
    whenModal<CustomerPriceList>([this](CustomerPriceList* form) {
        auto* grid = part<DataGrid>(form, "pricesGrid");
        Messages::clear();
        // A wrong password must stop the generation silently: no notice and no row.
        answerPassword(QStringLiteral("sbagliata"));
        click(form, "generateButton");
        EXPECT_EQ(notices(), QStringList());
        EXPECT_EQ(rowCount("C1"), 0);

        answerPassword(QStringLiteral("ganvut"));
        click(form, "generateButton");
        EXPECT_EQ(Messages::lastText(),
                  QStringLiteral("Generazione/aggiornamento listino per cliente avvenuto correttamente!"));
        // One row for each of the two articles, carrying the first discount that adding by hand
        // would propose.
        EXPECT_EQ(grid->visibleRowCount(), 2);
        EXPECT_EQ(grid->currentValue(QStringLiteral("SCONTO1")).value<Decimal>(),
                  Decimal::fromString(QStringLiteral("7.5")));
        // Six is the full set that enabledButtons looks at: once the list has rows, nothing stays
        // disabled.
        EXPECT_EQ(enabledButtons(form).size(), 6);

        // One article, after its question.
        grid->first();
        click(form, "deleteRowButton");
        // The last text shown is the question itself, so deleting a row adds no notice after it.
        EXPECT_TRUE(
            Messages::lastText().startsWith(QStringLiteral("Cancellazione articolo: A1 dal listino")));
        EXPECT_EQ(grid->visibleRowCount(), 1);

        // The generation left its notice in the log, which has to go before the silence after a
        // wrong password can be checked.
        Messages::clear();
        answerPassword(QStringLiteral("nessuna"));
        click(form, "deleteListButton");
        EXPECT_EQ(notices(), QStringList());
        EXPECT_EQ(rowCount("C1"), 1);
        // Here the password is in capitals and above, for the generation, in small letters; both
        // go through.
        answerPassword(QStringLiteral("GANVUT")); // the firm's password
        click(form, "deleteListButton");
        EXPECT_EQ(grid->visibleRowCount(), 0);
        click(form, "exitButton");
    });
    ShowListinoCliente(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    EXPECT_EQ(rowCount("C1"), 0);
    EXPECT_EQ(rowCount("C2"), 1);
}

// Prices up to what the editor takes are listed with the others, and each row's net price is the
// one its editor shows: the exact price less its discounts rounded once, never a step at a time.
TEST_F(CustomerPriceListTest, EveryRowIsListedWithTheNetPriceItsEditorShows) {
    struct Case {
        const char* article;
        const char* price;
        const char* discounts[4];
        const char* net;     // as the list shows it
        const char* withVat; // at 22%, rounded once to the list's 2 decimals
    };
    // P2 tells one rounding from several. Computed exactly, 61937.721 less its three discounts is
    // 18063.438395 and shows as 18,063.43839; rounding to five decimals after each discount would
    // end at 18,063.43840. P5 goes up to the largest price: less 0.5% it comes to 995,000,000,000.
    const Case cases[] = {
        {"P1", "63.733", {"44.21", "42.47", "28.17", "0"}, "14.69335", "17.93"},
        {"P2", "61937.721", {"11.07", "16.02", "60.95", "0"}, "18,063.43839", "22,037.39"},
        {"P3", "63660.271", {"49.88", "45.37", "60.43", "0"}, "6,897.26315", "8,414.66"},
        {"P4", "9300000", {"0", "0", "0", "0"}, "9,300,000.00000", "11,346,000.00"},
        {"P5",
         "999999999999.999999",
         {"0", "0", "0", "0.5"},
         "995,000,000,000.00000",
         "1,213,900,000,000.00"},
    };
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.article);
        tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA, PRODUZ_PROPRIA, "
                                 "PZ_IMPONIBILE) values (?, 'VITE', 'N.', '22', 'C', 1)"),
                  {code});
        // As the price editor writes the row it was added with.
        ASSERT_EQ(InserisciRigaListino(*dm, QStringLiteral("C1"), code, QStringLiteral("EU"), Decimal(1),
                                       Decimal(0)),
                  QString());
        auto row = ReadCustomerPrice(*dm, QStringLiteral("C1"), code, QStringLiteral("EU"));
        ASSERT_TRUE(row);
        row->PREZZO = Decimal::fromString(QString::fromLatin1(c.price));
        // Pointers to the four fields let one loop fill them in the order of the table above.
        Decimal* discounts[] = {&row->SCONTO1, &row->SCONTO2, &row->SCONTO3, &row->SCONTO4};
        for (int k = 0; k < 4; ++k)
            *discounts[k] = Decimal::fromString(QString::fromLatin1(c.discounts[k]));
        // Makes sure that the row is one the editor would accept, so that the comparison with its
        // net price is a fair one.
        ASSERT_FALSE(CheckCustomerPrice(*row).has_value());
        ASSERT_EQ(UpdateCustomerPrice(*dm, *row), QString());
    }
    whenModal<CustomerPriceList>([&](CustomerPriceList* form) {
        auto* grid = part<DataGrid>(form, "pricesGrid");
        QueryTableModel* model = grid->model();
        // The articles A1 and A2 have no price for C1, so the list must hold the rows of the table
        // and no others.
        ASSERT_EQ(grid->visibleRowCount(), static_cast<int>(std::size(cases)))
            << Messages::shownTexts().join(QStringLiteral(" // ")).toStdString();
        const int net = model->columnIndex(QStringLiteral("PZ_NETCLI"));
        const int withVat = model->columnIndex(QStringLiteral("PZ_LISTCLI"));
        for (int shown = 0; shown < grid->visibleRowCount(); ++shown) {
            // Model calls and setCurrentRow take the model's row number, so the shown position is
            // translated first. Cases are then found by article code, which keeps the loop
            // independent of the order shown.
            const int r = grid->sourceRowAt(shown);
            const QString code = model->row(r).text(QStringLiteral("CODART")).trimmed();
            const auto c = std::find_if(std::begin(cases), std::end(cases),
                                        [&](const Case& k) { return code == QLatin1String(k.article); });
            ASSERT_NE(c, std::end(cases)) << code.toStdString();
            EXPECT_EQ(model->text(r, net), QString::fromLatin1(c->net)) << c->article;
            EXPECT_EQ(model->text(r, withVat), QString::fromLatin1(c->withVat)) << c->article;
            QString editorNet;
            // Queued before the click on modify. Cancelling leaves the row as it was, so later
            // rows and the ordering below see the same prices.
            whenModal<QDialog>([&](QDialog* editor) {
                editorNet = part<QLineEdit>(editor, "netPriceBox")->text();
                click(editor, "cancelButton");
            });
            ASSERT_TRUE(grid->setCurrentRow(r));
            click(form, "modifyButton");
            // Compared as numbers, since the list's own text has separators between thousands.
            EXPECT_EQ(Decimal::fromString(editorNet), model->raw(r, net).value<Decimal>()) << c->article;
        }
        // The net price is the program's: ordering by it reads the list whole and sorts it here,
        // even when the list is read a chunk at a time.
        model->setChunkSize(2);
        part<QRadioButton>(form, "customerRowsRadio")->click();
        grid->sortByColumn(net, Qt::DescendingOrder);
        QStringList order;
        for (int shown = 0; shown < grid->visibleRowCount(); ++shown)
            order << model->row(grid->sourceRowAt(shown)).text(QStringLiteral("CODART")).trimmed();
        // Highest net price first. P2 before P3 shows that numbers are compared: as text, 6,897
        // would come before 18,063.
        EXPECT_EQ(order, (QStringList{QStringLiteral("P5"), QStringLiteral("P4"), QStringLiteral("P2"),
                                      QStringLiteral("P3"), QStringLiteral("P1")}));
        click(form, "exitButton");
    });
    ShowListinoCliente(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    EXPECT_EQ(notices(), QStringList());
}

// A customer's list longer than the list reads at once, its last row priced 988.41699.
class LongCustomerPriceListTest : public CustomerPriceListTest {
protected:
    static constexpr int Articles = 300;
    void SetUp() override {
        CustomerPriceListTest::SetUp();
        // Prices rise with the article number, from 2.37 for L0001 (100 + 137 = 237 hundredths) to
        // 412.00 for L0300. B1 stays unset, so these articles propose no discount.
        for (int i = 1; i <= Articles; ++i)
            tdb->exec(QStringLiteral("insert into FART2 (CODART, DESCART, UNMISURA, COD_IVA, PRODUZ_PROPRIA, "
                                     "PZ_IMPONIBILE) values (?, 'DADO', 'N.', '22', 'C', ?)"),
                      {QStringLiteral("L%1").arg(i, 4, 10, QLatin1Char('0')),
                       QVariant::fromValue(Decimal::fromUnits(100 + i * 137, 2))});
        // Generating gives C1 a row for each article, the 300 made here and the A1 and A2 of the
        // base set-up.
        ASSERT_TRUE(GenerateCustomerPriceList(*dm, QStringLiteral("C1")));
        auto last =
            ReadCustomerPrice(*dm, QStringLiteral("C1"), QStringLiteral("L0300"), QStringLiteral("EU"));
        ASSERT_TRUE(last);
        // Raises L0300 above the other prices, the highest of which is then 409.63... a typed
        // search has to reach the far end of the list to find it.
        last->PREZZO = Decimal::fromString(QStringLiteral("988.41699"));
        ASSERT_EQ(UpdateCustomerPrice(*dm, *last), QString());
        // Drops what set-up may have reported, so that notices() in the test holds the form's own
        // messages.
        Messages::clear();
    }
};

// Typed on a price, the last row is found past the rows read; what no row shows is told on the
// search line; the net price, which the program computes, is searched only once the list is read
// whole, and the operator is told so.
TEST_F(LongCustomerPriceListTest, APriceTypedFindsItsRowWhereverItIsOrSaysWhyNot) {
    whenModal<CustomerPriceList>([](CustomerPriceList* form) {
        auto* grid = part<DataGrid>(form, "pricesGrid");
        QueryTableModel* model = grid->model();
        model->setChunkSize(50);
        part<QRadioButton>(form, "customerRowsRadio")->click(); // read again, 50 rows at a time
        ASSERT_FALSE(model->allFetched());
        // Reads the grid anew at each call, so it follows the current row through the steps below.
        const auto current = [grid] {
            return grid->currentValue(QStringLiteral("CODART")).toString().trimmed();
        };

        // The focused column decides what the typed text is searched in, so it has to be set
        // before the keys are sent.
        grid->setFocusedColumn(model->columnIndex(QStringLiteral("PREZZO")));
        QTest::keyClicks(grid->view(), QStringLiteral("988.41699"));
        EXPECT_EQ(current(), QStringLiteral("L0300"));
        EXPECT_EQ(grid->searchText(), QStringLiteral("988.41699"));
        // Read from it on, the highest price: the rows before it never came into the program.
        EXPECT_EQ(model->rowCountLoaded(), 1);

        // The extra 9 makes 988.416999, with which no price begins. The current row stays and the
        // reason goes to the search line, not into a message window.
        QTest::keyClick(grid->view(), Qt::Key_9);
        EXPECT_EQ(current(), QStringLiteral("L0300"));
        EXPECT_EQ(part<QLabel>(grid, "searchLabel")->text(),
                  QStringLiteral("Cerca: 988.41699 - nessuna riga in cui \"Pz.Imponibile\" inizia con "
                                 "\"988.416999\""));
        EXPECT_EQ(notices(), QStringList());

        // Esc shows the list from its first row again, a part of it.
        QTest::keyClick(grid->view(), Qt::Key_Escape);
        // Stops the test if the list happens to be whole again: the refusal checked next applies
        // to a list read in part.
        ASSERT_FALSE(model->allFetched());
        const int net = model->columnIndex(QStringLiteral("PZ_NETCLI"));
        grid->setFocusedColumn(net);
        QTest::keyClick(grid->view(), Qt::Key_9);
        EXPECT_EQ(notices(),
                  QStringList{QStringLiteral(
                      "Non si può cercare in \"Pz.Netto (-%Sc)\": la colonna è calcolata dal programma sulle "
                      "righe lette, e il database non può cercarvi.\nPer cercare in questa colonna ordinare "
                      "prima l'elenco per essa: lo si legge tutto.")});
        // The refusal must not quietly read the remaining rows; that is left to the operator's
        // choice to order by the column.
        EXPECT_FALSE(model->allFetched());

        // Ordered by it, the list is read whole and searched as it shows.
        Messages::clear();
        grid->sortByColumn(net, Qt::AscendingOrder);
        EXPECT_TRUE(model->allFetched());
        // The 300 articles made here plus A1 and A2, 302 rows.
        EXPECT_EQ(model->rowCountLoaded(), Articles + 2);
        // Moves away to the lowest net price, so that L0300, the highest, becomes current again
        // through the search alone.
        grid->first();
        grid->setFocusedColumn(net);
        QTest::keyClicks(grid->view(), QStringLiteral("988.41699"));
        // With no discount the net price of L0300 equals its price, so the same digits find it in
        // this column too.
        EXPECT_EQ(current(), QStringLiteral("L0300"));
        EXPECT_EQ(notices(), QStringList());
        click(form, "exitButton");
    });
    ShowListinoCliente(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
