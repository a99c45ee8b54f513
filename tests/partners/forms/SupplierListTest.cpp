/*
 * Opens the modal partner lists on a test database and works them with simulated clicks and keys,
 * checking what they show, pick and store. Each test inserts its parties first, then registers
 * with whenModal what is to happen in the dialog, and only then makes the call that opens it,
 * because that call returns only once the dialog has closed. Results needed afterwards are copied
 * into locals captured by reference, since the dialog's widgets are not used after the call. A
 * list opened inside a step follows the same order one level deeper.
 */
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "partners/forms/DestinationList.h"
#include "partners/forms/PartnerList.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

// The grid is looked up by its object name, so renaming it in the list form breaks every test that
// reads rows through here.
DataGrid* grid(const QWidget* list) {
    return part<DataGrid>(list, "partnersGrid");
}

// Names in the order the user sees them: each visible position is mapped to its model row by
// sourceRowAt, so the result follows the grid's sorting and filtering, not the order of insertion.
QStringList shownNames(DataGrid* g) {
    QStringList names;
    for (int r = 0; r < g->visibleRowCount(); ++r)
        names << g->model()->text(g->sourceRowAt(r), 1);
    return names;
}

// Runs each step on the next party card that comes up, in turn.
class CardSteps {
public:
    explicit CardSteps(std::vector<std::function<void(QDialog*)>> steps)
        : count_(steps.size()), steps_(std::move(steps), QStringLiteral("TFMFANAF")) {}
    // The check runs when the object goes out of scope, so the action that brings up the cards
    // must come inside the same block. Cards that appear later are not counted.
    ~CardSteps() { EXPECT_EQ(steps_.answered(), count_) << "cards that never came up"; }

private:
    // Must stay declared before steps_: members are initialised in this order, and the size has to
    // be read before the vector is moved away.
    size_t count_;
    test::ModalSteps<QDialog> steps_;
};

// Fixture whose parties become visible in a list through their classification row: 10 puts them
// among the suppliers, 11 among the agents and 12 among the carriers.
class SupplierListTest : public test::DataModuleTest {
protected:
    // A party of FANAF with its classification row of the personal type (none when empty).
    void party(const QString& code, const QString& name, const QString& type) {
        // The town is the same for all parties, so tests can tell them apart only by code and
        // name.
        tdb->exec(
            QStringLiteral("insert into FANAF (C_CLIFOR, RAGIONESOCIALE, CITTA) values (?, ?, 'BERGAMO')"),
            {code, name});
        // An empty type leaves the party in FANAF alone, which is how a test gets a party that
        // belongs to none of the three lists.
        if (!type.isEmpty())
            tdb->exec(
                QStringLiteral(
                    "insert into FCTAN (CTAN_NCLIFOR, CTAN_CCLIFOR, CTAN_TP_PERSONAL) values (?, ?, ?)"),
                {++classified, code, type});
    }
    // Gives the classification rows the numbers 1, 2, 3 and so on. The count starts again for each
    // test, as every test has its own fixture object.
    int classified = 0;
};

// One party of each type, one without a type and a second supplier go in together, so a list that
// ignored the type would show too many names. ALFA FORNITURE is entered last and expected first,
// which also pins the sorting by name.
TEST_F(SupplierListTest, EachListShowsThePartiesOfItsPersonalTypeOnly) {
    party(QStringLiteral("S1"), QStringLiteral("FORNITORE UNO"), QStringLiteral("10"));
    party(QStringLiteral("V1"), QStringLiteral("VETTORE UNO"), QStringLiteral("12"));
    party(QStringLiteral("A1"), QStringLiteral("AGENTE UNO"), QStringLiteral("11"));
    party(QStringLiteral("X1"), QStringLiteral("SENZA CLASSE"), QString());
    party(QStringLiteral("S2"), QStringLiteral("ALFA FORNITURE"), QStringLiteral("10"));
    struct Case {
        void (*open)(QWidget*);
        const char* caption;
        QStringList names;
        bool supplierEntries; // destinations, supplied articles, issued documents, print
    };
    // The same form serves the three lists, so each case carries what differs between them:
    // caption, rows and the entries meant for suppliers only.
    const Case cases[] = {
        {BrowseFornitori,
         "ANAGRAFICA FORNITORI",
         {QStringLiteral("ALFA FORNITURE"), QStringLiteral("FORNITORE UNO")},
         true},
        {BrowseVettori, "ANAGRAFICA VETTORI", {QStringLiteral("VETTORE UNO")}, false},
        {BrowseAgenti, "ANAGRAFICA AGENTI", {QStringLiteral("AGENTE UNO")}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // The step reads c by reference, which holds because the list is opened and closed within
        // the same turn of the loop.
        whenModal<PartnerList>([&](PartnerList* list) {
            EXPECT_EQ(list->objectName(), QStringLiteral("TFFANAF"));
            EXPECT_EQ(grid(list)->caption(), QString::fromLatin1(c.caption));
            EXPECT_EQ(shownNames(grid(list)), c.names);
            EXPECT_EQ(part<QPushButton>(list, "modifyButton")->text(), QStringLiteral("Modifica (INVIO)"));
            // Browsing has nothing to pick, so the select button exists but stays hidden.
            EXPECT_FALSE(part<QPushButton>(list, "selectButton")->isVisible());
            // findChild gives null for a child that does not exist, so this asks for the button to
            // be absent, not merely hidden.
            EXPECT_EQ(list->findChild<QPushButton*>(QStringLiteral("exemptionsButton")), nullptr);
            for (const char* entry :
                 {"destinationsAction", "suppliedArticlesAction", "issuedDocumentsAction"})
                EXPECT_EQ(part<QAction>(list, entry)->isVisible(), c.supplierEntries) << entry;
            // The print menu differs from the three actions above: outside the supplier list it is
            // not there at all, so it is tested for existence and not for visibility.
            EXPECT_EQ(list->findChild<QMenu*>(QStringLiteral("printMenu")) != nullptr, c.supplierEntries);
            // SwProposteAcquisto is off at start.
            EXPECT_FALSE(part<QMenu>(list, "purchaseProposalsMenu")->menuAction()->isVisible());
            // Without this click the list would stay open and the call below would never return.
            QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
        });
        c.open(nullptr);
    }
}

// Return has two outcomes in the picker: with no row it must leave the list open, with a row it
// picks that row and closes the list.
TEST_F(SupplierListTest, PickerOnAnEmptyListPicksNothingThenPicksTheSupplierOfItsRow) {
    // A carrier is stored, yet the supplier picker is empty, because its type 12 is not the
    // suppliers' 10.
    party(QStringLiteral("V1"), QStringLiteral("VETTORE UNO"), QStringLiteral("12"));
    QString destinations;
    whenModal<PartnerList>([&](PartnerList* list) {
        EXPECT_EQ(grid(list)->visibleRowCount(), 0);
        QTest::keyClick(grid(list)->view(), Qt::Key_Return);
        EXPECT_TRUE(list->isVisible());
        // The destinations entry does not look at the list: an empty code.
        whenModal<DestinationList>([&](DestinationList* d) {
            // Copied out before the dialog is rejected, and compared after the picker has
            // returned. With an empty code the caption carries no supplier.
            destinations = part<DataGrid>(d, "browseGrid")->caption();
            d->reject();
        });
        part<QAction>(list, "destinationsAction")->trigger();
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    // Leaving through the exit button gives an empty result.
    EXPECT_FALSE(SelectFornitore());
    EXPECT_EQ(destinations, QStringLiteral("DESTINAZIONI ALTERNATIVE"));

    party(QStringLiteral("S1"), QStringLiteral("FORNITORE UNO"), QStringLiteral("10"));
    whenModal<PartnerList>([&](PartnerList* list) {
        // In the picker Return selects, so the button drops the "(INVIO)" hint that it has when
        // browsing.
        EXPECT_EQ(part<QPushButton>(list, "modifyButton")->text(), QStringLiteral("Modifica"));
        EXPECT_TRUE(part<QPushButton>(list, "selectButton")->isDefault());
        // No exit click follows: picking the row closes the list by itself.
        QTest::keyClick(grid(list)->view(), Qt::Key_Return);
    });
    const auto chosen = SelectFornitore();
    // Must be an ASSERT, as the lines below read through the result.
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, QStringLiteral("S1"));
    EXPECT_EQ(chosen->name, QStringLiteral("FORNITORE UNO"));
    // Suppliers have no billing months.
    EXPECT_TRUE(tdb->query(QStringLiteral("select * from FANMF")).empty());
}

// Confirming a new carrier brings up another empty card at once, so entry goes on until a card is
// cancelled. The list must then stand on the last carrier stored, not on the row it started from.
TEST_F(SupplierListTest, CarriersAreEnteredOneAfterTheOtherAndTheListStopsOnTheLast) {
    party(QStringLiteral("V0"), QStringLiteral("ALFA TRASPORTI"), QStringLiteral("12"));
    QString current;
    QStringList names;
    whenModal<PartnerList>([&](PartnerList* list) {
        {
            // Two cards are expected: the first is filled in and confirmed, the second is only
            // cancelled, which ends the series.
            CardSteps cards({[](QDialog* card) {
                                 for (const auto& [name, text] : {std::pair{"codeEdit", "v1"},
                                                                  {"nameEdit", "gialli trasporti"},
                                                                  {"vatNumberEdit", "01112223332"}}) {
                                     // Real keystrokes with focus, not setText, so that the fields
                                     // treat the text as typed: "v1" and "gialli trasporti" are
                                     // expected in capitals below.
                                     auto* e = part<QLineEdit>(card, name);
                                     e->setFocus();
                                     e->clear();
                                     QTest::keyClicks(e, QString::fromLatin1(text));
                                 }
                                 QTest::keyClick(card, Qt::Key_F9);
                             },
                             [](QDialog* card) { card->done(QDialog::Rejected); }});
            // Returns only after both cards are closed. The block then ends and the destructor of
            // cards checks that both came up.
            QTest::keyClick(grid(list)->view(), Qt::Key_Insert);
        }
        current = grid(list)->currentValue(QStringLiteral("C_CLIFOR")).toString();
        names = shownNames(grid(list));
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseVettori();
    // V1 is the code from the confirmed card; the cancelled one leaves no trace in the position.
    EXPECT_EQ(current, QStringLiteral("V1"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("ALFA TRASPORTI"), QStringLiteral("GIALLI TRASPORTI")}));
    EXPECT_FALSE(dm->InTransaction());
    // The card is never told the type by the test: opening it from the carrier list is what gives
    // the new party its 12.
    EXPECT_EQ(tdb->query(QStringLiteral(
                             "select * from FCTAN where CTAN_CCLIFOR = 'V1' and CTAN_TP_PERSONAL = '12'"))
                  .size(),
              1u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// The action is triggered twice, first on a list without rows and then on one with S1. Only the
// second may reach the browser, so one entry in opened proves both halves.
TEST_F(SupplierListTest, SuppliedArticlesOpenTheLinksOfTheCurrentSupplierWhenTheListHasRows) {
    QStringList opened;
    // The browser is set on the class, not on one list, so it has to be in place before a list
    // opens and it outlasts each of them.
    PartnerList::setSuppliedArticlesBrowser([&](const QString& supplier, QWidget*) { opened << supplier; });
    whenModal<PartnerList>([&](PartnerList* list) {
        part<QAction>(list, "suppliedArticlesAction")->trigger();
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseFornitori(nullptr);
    party(QStringLiteral("S1"), QStringLiteral("FORNITORE UNO"), QStringLiteral("10"));
    whenModal<PartnerList>([&](PartnerList* list) {
        EXPECT_TRUE(part<QAction>(list, "suppliedArticlesAction")->isEnabled());
        part<QAction>(list, "suppliedArticlesAction")->trigger();
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseFornitori(nullptr);
    // The stored function refers to the local opened, so it must be taken out before the test
    // ends.
    PartnerList::setSuppliedArticlesBrowser({});
    EXPECT_EQ(opened, QStringList{QStringLiteral("S1")});
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

// Collects what Qt writes as warnings while it lives.
class QtWarnings {
public:
    // The message handler belongs to the whole process, so the former one is kept and put back by
    // the destructor.
    QtWarnings() { previous_ = qInstallMessageHandler(&QtWarnings::collect); }
    ~QtWarnings() { qInstallMessageHandler(previous_); }
    // Keeps the texts that contain "QLayout"; other warnings are collected but do not count.
    QStringList layoutWarnings() const { return texts().filter(QStringLiteral("QLayout")); }

private:
    // Static because Qt takes a plain function as handler, with no object to pass along. The texts
    // therefore outlive the object that collected them.
    static QStringList& texts() {
        static QStringList t;
        return t;
    }
    // Nothing is handed on to the previous handler, so debug and info texts are dropped while an
    // object of this class lives.
    static void collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg || type == QtCriticalMsg) texts() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_F(SupplierListTest, EveryPartnerListOpensWithoutALayoutWarning) {
    party(QStringLiteral("S1"), QStringLiteral("FORNITORE UNO"), QStringLiteral("10"));
    // Created before the first list opens, so that warnings given while a form is being built are
    // caught too.
    QtWarnings warnings;
    // Casting the picks to void is deliberate: these cases care about the opening, not about the
    // choice.
    const std::pair<const char*, std::function<void()>> opens[] = {
        {"fornitori", [] { BrowseFornitori(); }},
        {"vettori", [] { BrowseVettori(); }},
        {"agenti", [] { BrowseAgenti(); }},
        {"scelta fornitore", [] { (void)SelectFornitore(); }},
        {"clienti", [] { BrowseClienti(); }},
        {"scelta cliente", [] { (void)SelectCliente(); }},
        {"scelta cliente in sola lettura", [] { (void)SelectClienteReadOnly(); }},
    };
    for (const auto& [name, open] : opens) {
        SCOPED_TRACE(name);
        // Guards against an empty success: if a call never brought up its list, there would be no
        // warnings either.
        bool shown = false;
        whenModal<PartnerList>([&](PartnerList* list) {
            shown = true;
            QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
        });
        open();
        EXPECT_TRUE(shown);
        // The texts add up over the loop, so one warning also fails the cases after it. The first
        // trace that fails names the list to blame.
        EXPECT_EQ(warnings.layoutWarnings(), QStringList());
    }
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
