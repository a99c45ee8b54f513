/*
 * Drives the customer list through its windows, keys and clicks against a test database, then
 * checks what reached the tables. The list runs as a modal window, so a test first hands its steps
 * to whenModal and then opens the list, a call that blocks until those steps close it. Windows
 * that the list opens in turn are met the same way, through CardSteps, otherWindowDuring or a
 * nested whenModal set up before the key or click. Values needed after the list has closed are
 * copied into local variables inside the steps. The last test opens no window and checks a
 * migration.
 */
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"
#include "partners/forms/BillingDataCard.h"
#include "partners/forms/DestinationList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PartnersCommands.h"
#include "partners/forms/VatExemptionCard.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace quarvo {
namespace {
namespace QUARVO_TEST_FILE {

using test::part;
using test::whenModal;

DataGrid* grid(const QWidget* list) {
    return part<DataGrid>(list, "partnersGrid");
}

// Callers count rows from the top of the grid while the model has its own numbering, so the shown
// row is translated before its text is read. Columns go by position: 0 is the code, 1 the name, 3
// the town.
QString shownText(DataGrid* g, int shownRow, int column) {
    return g->model()->text(g->sourceRowAt(shownRow), column);
}

// The names come from top to bottom, so comparing the result with a list checks the order as well
// as the content.
QStringList shownNames(DataGrid* g) {
    QStringList names;
    for (int r = 0; r < g->visibleRowCount(); ++r)
        names << shownText(g, r, 1);
    return names;
}

// Whatever modal window or popup other than `list` comes up while `step` runs is closed at once
// (a card left with Annulla); the answer tells whether one came up.
bool otherWindowDuring(QWidget* list, const std::function<void()>& step) {
    // Shared by reference between the timer and the modal step. Both live inside this function, so
    // neither can write to it after the return.
    bool seen = false;
    QTimer popups; // a popup menu runs a loop of its own, where this looks for it
    // A menu that runs its own loop keeps step() from returning until it closes. Timer events are
    // still delivered inside that loop, so the poll every 2 ms finds the popup and closes it, and
    // step() can go on.
    QObject::connect(&popups, &QTimer::timeout, [&seen] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            seen = true;
            popup->close();
        }
    });
    popups.start(2);
    {
        // A modal dialog holds up step() in the same way. Rejecting it leaves the card
        // unconfirmed, and the comparison makes sure that the window counted as another one is not
        // the list itself.
        test::ModalSteps<QDialog> modal({[list, &seen](QDialog* d) {
            EXPECT_NE(d, list);
            seen = true;
            d->done(QDialog::Rejected);
        }});
        step();
        // Lets what step() merely queued happen while the modal step is still in place; after this
        // block a late dialog would find nobody to answer it.
        QCoreApplication::processEvents();
    }
    return seen;
}

void rightClick(DataGrid* g) {
    // A scrolling view gets its context menu events through its viewport, and the event carries
    // the same point in local and in screen coordinates. sendEvent returns once the handler has
    // finished, so where that handler runs a menu loop the caller must have arranged beforehand
    // for the menu to be closed.
    QWidget* port = g->view()->viewport();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), port->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(port, &e);
}

// Drives each customer card as it comes up, one step per card in turn; a card that comes up
// with no step left, or a step still waiting at the end, fails the test.
class CardSteps {
public:
    // count_ is declared before steps_ and is therefore initialised first, while the vector still
    // holds its steps. With the two members swapped, the size would be taken after the move.
    explicit CardSteps(std::vector<std::function<void(QDialog*)>> steps)
        : count_(steps.size()), steps_(std::move(steps), QStringLiteral("TFMFANAC")) {}
    // Runs at the end of the enclosing block, which is why the tests open a block just for the
    // cards: the count is checked before the list is examined, and no step stays behind to catch a
    // later window.
    ~CardSteps() { EXPECT_EQ(steps_.answered(), count_) << "cards that never came up"; }

private:
    size_t count_;
    test::ModalSteps<QDialog> steps_;
};

void typeInto(QDialog* card, const char* name, const QString& text) {
    // Replaces what the field holds by way of the keyboard. Delete is a key press of its own, so
    // an empty text, which sends no further keys, still leaves the field empty.
    auto* e = part<QLineEdit>(card, name);
    if (!e) return;
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
}

// A new customer typed into its card and confirmed with F9; the province comes from its list.
std::function<void(QDialog*)> newCustomer(const QString& code, const QString& name,
                                          const QString& vatNumber) {
    // The texts are captured by copy because the card comes up after this function has returned.
    // The VAT numbers passed by the tests carry a correct check digit. In 07654321004 the odd
    // places before the last add up to 12 and the even ones, doubled and less 9 when above 9, to
    // 14; the final 4 brings 26 to 30.
    return [code, name, vatNumber](QDialog* card) {
        typeInto(card, "codeEdit", code);
        typeInto(card, "nameEdit", name);
        typeInto(card, "addressEdit", QStringLiteral("via roma 1"));
        typeInto(card, "townEdit", QStringLiteral("bergamo"));
        typeInto(card, "postCodeEdit", QStringLiteral("24100"));
        part<QLineEdit>(card, "provinceEdit")->setText(QStringLiteral("BG"));
        typeInto(card, "vatNumberEdit", vatNumber);
        typeInto(card, "certifiedMailEdit", code.toLower() + QStringLiteral("@pec.it"));
        QTest::keyClick(card, Qt::Key_F9);
    };
}

// Ends a run of cards: while browsing, the list offers a new card after each one saved, so a
// sequence needs this as its last step.
void leaveCard(QDialog* card) {
    card->done(QDialog::Rejected);
}

class CustomerListTest : public test::DataModuleTest {
protected:
    // Writes the FANAC row alone and nothing in FANMF, so a customer made here starts without
    // billing months. The test on modifying and selecting depends on that.
    void customer(const QString& code, const QString& name, const QString& town = QString()) {
        tdb->exec(
            QStringLiteral(
                "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CITTA, PROVINCIA) values (?, ?, ?, 'BG')"),
            {code, name, town});
    }
    bool hasBillingMonths(const QString& code) {
        return !tdb->query(QStringLiteral("select * from FANMF where A_C_CLIFOR = ?"), {code}).empty();
    }
};

TEST_F(CustomerListTest, MainMenuOpensTheListOfTheCustomersByName) {
    // The later name is inserted first, so a list left in the order of insertion would fail the
    // check on the names below.
    customer(QStringLiteral("C2"), QStringLiteral("ROSSI SRL"), QStringLiteral("BERGAMO"));
    customer(QStringLiteral("C1"), QStringLiteral("BIANCHI SPA"), QStringLiteral("MILANO"));
    // DittaRec() gives access to a record that outlives a single test. It is reset before the
    // window is built, so that switches set elsewhere do not decide which menu items appear.
    DittaRec() = TFDITTRecord();
    MainWindow w;
    RegisterPartnersCommands(w.commands(), &w);
    w.show();
    // Pending events are worked off after showing the window and again after FinishStartUp, so the
    // menu is looked at once both steps have settled.
    QCoreApplication::processEvents();
    w.FinishStartUp();
    QCoreApplication::processEvents();
    for (const char* item : {"AnagraficaClienti1", "AnagraficaFornitori1", "AnagraficaVettori1"})
        EXPECT_TRUE(w.menuItem(QString::fromLatin1(item))->isEnabled()) << item;
    // Agents come with their switch, off at start.
    EXPECT_FALSE(w.menuItem(QStringLiteral("AnagraficaAgenti1"))->isVisible());

    QStringList names;
    QString caption, town;
    whenModal<PartnerList>([&](PartnerList* list) {
        caption = grid(list)->caption();
        names = shownNames(grid(list));
        town = shownText(grid(list), 0, 3);
        // Browsing has nobody to hand a choice to, hence no select button, while new customers can
        // still be entered.
        EXPECT_FALSE(part<QPushButton>(list, "selectButton")->isVisible());
        EXPECT_TRUE(part<QPushButton>(list, "newButton")->isVisible());
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    // Returns after the steps above have clicked the exit button, so the three variables are
    // filled by the time they are compared.
    w.menuItem(QStringLiteral("AnagraficaClienti1"))->trigger();
    EXPECT_EQ(caption, QStringLiteral("ANAGRAFICA CLIENTI"));
    EXPECT_EQ(names, (QStringList{QStringLiteral("BIANCHI SPA"), QStringLiteral("ROSSI SRL")}));
    // Read from the first shown row, this must be the town of BIANCHI SPA; it ties the town column
    // to the same row as the name.
    EXPECT_EQ(town, QStringLiteral("MILANO"));
    // The test's program folder has no button pictures; nothing else is reported.
    for (const Messages::Shown& m : Messages::shown())
        EXPECT_TRUE(m.kind != Messages::Kind::Error || m.text.contains(QStringLiteral("glyps/")))
            << m.text.toStdString();
    w.forceClose();
}

TEST_F(CustomerListTest, BrowsingEntersCustomersOneAfterTheOtherUntilACardIsLeft) {
    customer(QStringLiteral("C0"), QStringLiteral("ALFA SNC"));
    QString current;
    whenModal<PartnerList>([&](PartnerList* list) {
        {
            // One Insert leads to three cards: two are saved and the third is left, which ends the
            // run. keyClick returns after that, so the block closes with the steps used up.
            CardSteps cards({newCustomer(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"),
                                         QStringLiteral("07654321004")),
                             newCustomer(QStringLiteral("C2"), QStringLiteral("BIANCHI SPA"),
                                         QStringLiteral("01112223332")),
                             leaveCard});
            QTest::keyClick(grid(list)->view(), Qt::Key_Insert);
        }
        // C2 was saved last but stands in the middle by name, between ALFA and ROSSI. The current
        // row must therefore follow the customer just saved and not a position in the list.
        current = grid(list)->currentValue(QStringLiteral("C_CLIFOR")).toString();
        EXPECT_EQ(shownNames(grid(list)),
                  (QStringList{QStringLiteral("ALFA SNC"), QStringLiteral("BIANCHI SPA"),
                               QStringLiteral("ROSSI SRL")}));
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseClienti();
    // Each saved customer in a transaction of its own, committed.
    EXPECT_EQ(current, QStringLiteral("C2"));
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(tdb->query(QStringLiteral("select * from FANAC where C_CLIFOR in ('C1', 'C2')")).size(), 2u);
}

TEST_F(CustomerListTest, NewCustomerPickedInsideTheCallersTransactionGoesWithIt) {
    customer(QStringLiteral("C0"), QStringLiteral("ALFA SNC"));
    // BeginDbTransaction answers with an error text, and an empty one means that the transaction
    // is open. Without it the rollback below would prove nothing, so the test stops here on
    // failure.
    ASSERT_EQ(dm->BeginDbTransaction(), QString());
    whenModal<PartnerList>([&](PartnerList* list) {
        {
            // While picking, one card only: the new customer is then on the list, to be picked.
            CardSteps cards({newCustomer(QStringLiteral("C9"), QStringLiteral("ZETA SRL"),
                                         QStringLiteral("02223334448"))});
            QTest::mouseClick(part<QPushButton>(list, "newButton"), Qt::LeftButton);
        }
        EXPECT_TRUE(list->isVisible());
        // The row is not moved after the card closes, so the choice comes out as C9 only if the
        // new customer became the current one.
        QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
    });
    const auto chosen = SelectCliente();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, QStringLiteral("C9"));
    EXPECT_EQ(chosen->name, QStringLiteral("ZETA SRL"));
    // The list must leave the caller's transaction open: a commit on the way would put the new
    // customer beyond the rollback that follows.
    EXPECT_TRUE(dm->InTransaction());
    // The caller gives up its document.
    (void)dm->RollbackDbTransaction();
    // Saving a customer concerns more than FANAC, so the rollback is checked in FANMF and FCTAN as
    // well; a row left there would belong to a customer that no longer exists.
    for (const char* table :
         {"select * from FANAC where C_CLIFOR = 'C9'", "select * from FANMF where A_C_CLIFOR = 'C9'",
          "select * from FCTAN where CTAN_CCLIFOR = 'C9'"})
        EXPECT_TRUE(tdb->query(QString::fromLatin1(table)).empty()) << table;
}

TEST_F(CustomerListTest, ModifyAndSelectGiveTheCustomerItsBillingMonthsEvenWhenTheCardIsLeft) {
    customer(QStringLiteral("C1"), QStringLiteral("BIANCHI SPA"));
    customer(QStringLiteral("C2"), QStringLiteral("ROSSI SRL"));
    whenModal<PartnerList>([&](PartnerList* list) {
        // Enter while browsing modifies: the card comes up and is left.
        otherWindowDuring(list, [&] { QTest::keyClick(grid(list)->view(), Qt::Key_Return); });
        EXPECT_TRUE(list->isVisible());
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseClienti();
    // C1 is first by name and so was the current row when Enter was pressed. It has its months
    // although the card was rejected, while C2, which nobody touched, has none yet.
    EXPECT_TRUE(hasBillingMonths(QStringLiteral("C1")));
    EXPECT_FALSE(hasBillingMonths(QStringLiteral("C2")));

    whenModal<PartnerList>([&](PartnerList* list) {
        // Moves from BIANCHI to ROSSI, so the months found for C2 afterwards come from the
        // selection.
        QTest::keyClick(grid(list)->view(), Qt::Key_Down);
        QTest::mouseClick(part<QPushButton>(list, "selectButton"), Qt::LeftButton);
    });
    const auto chosen = SelectCliente();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->code, QStringLiteral("C2"));
    EXPECT_EQ(chosen->name, QStringLiteral("ROSSI SRL"));
    EXPECT_TRUE(hasBillingMonths(QStringLiteral("C2")));
    // No caller had a transaction open this time, so whatever the selection opened in order to
    // write the months must be closed again.
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(CustomerListTest, ReadOnlyPickHasNoEditingButtonsNorPopupAndItsKeysOpenNothing) {
    customer(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    struct Case {
        bool readOnly;
        bool opens; // the right button, Ins and F4 bring something up
    };
    // Both ways of picking run through the same steps and differ in what they may open. The plain
    // pick goes first and shows that the keys do work, without which the silence of the read-only
    // pick would mean little.
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.readOnly ? "read-only pick" : "pick");
        bool popup = false, exemptions = false, card = false;
        whenModal<PartnerList>([&](PartnerList* list) {
            for (const char* name : {"newButton", "modifyButton", "exemptionsButton"}) {
                EXPECT_EQ(part<QPushButton>(list, name)->isVisible(), !c.readOnly) << name;
                // Checked apart from visibility, since a button that is merely hidden could still
                // be enabled.
                EXPECT_EQ(part<QPushButton>(list, name)->isEnabled(), !c.readOnly) << name;
            }
            EXPECT_TRUE(part<QPushButton>(list, "selectButton")->isVisible());
            popup = otherWindowDuring(list, [&] { rightClick(grid(list)); });
            exemptions = otherWindowDuring(list, [&] { QTest::keyClick(grid(list)->view(), Qt::Key_F4); });
            card = otherWindowDuring(list, [&] { QTest::keyClick(grid(list)->view(), Qt::Key_Insert); });
            // Enter picks the current row in both cases, unlike in browsing, where it opens the
            // card. It comes last because it closes the list.
            QTest::keyClick(grid(list)->view(), Qt::Key_Return);
        });
        const auto chosen = c.readOnly ? SelectClienteReadOnly() : SelectCliente();
        EXPECT_EQ(popup, c.opens);
        EXPECT_EQ(exemptions, c.opens);
        EXPECT_EQ(card, c.opens);
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->code, QStringLiteral("C1"));
        EXPECT_FALSE(dm->InTransaction());
    }
}

TEST_F(CustomerListTest, PopupOpensTheDestinationsAndBillingMonthsOfTheCurrentCustomer) {
    customer(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    QString destinations;
    bool billingShown = false;
    whenModal<PartnerList>([&](PartnerList* list) {
        auto* menu = part<QMenu>(list, "partnersMenu");
        EXPECT_FALSE(part<QAction>(list, "openItemsAction")->isEnabled());
        EXPECT_TRUE(part<QAction>(list, "openItemsAction")->isVisible());
        EXPECT_FALSE(part<QMenu>(list, "quotesMenu")->menuAction()->isVisible()); // SwPreventivi is off
        // The handler has to be in place before the right click, which may not return while the
        // menu is open. Each whenModal inside it likewise precedes the trigger that brings up its
        // window.
        test::whenPopup<QMenu>([&](QMenu* shown) {
            ASSERT_EQ(shown, menu);
            whenModal<DestinationList>([&](DestinationList* d) {
                destinations = part<DataGrid>(d, "browseGrid")->caption();
                d->reject();
            });
            // The menu is closed before its actions are triggered from here, so the destinations
            // and the billing card do not come up beneath an open popup.
            menu->close();
            part<QAction>(list, "destinationsAction")->trigger();
            whenModal<BillingDataCard>([&](BillingDataCard* card) {
                billingShown = card->isVisible();
                card->reject();
            });
            part<QAction>(list, "billingCalendarAction")->trigger();
        });
        rightClick(grid(list));
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseClienti();
    EXPECT_EQ(destinations, QStringLiteral("DESTINAZIONI ALTERNATIVE PER ROSSI SRL"));
    EXPECT_TRUE(billingShown);
}

TEST_F(CustomerListTest, ExemptionsKeyOpensTheCustomersExemptionCard) {
    customer(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    QString shownCode;
    whenModal<PartnerList>([&](PartnerList* list) {
        whenModal<VatExemptionCard>([&](VatExemptionCard* card) {
            shownCode = part<QLineEdit>(card, "customerCodeEdit")->text();
            // The card works inside a transaction that is open while it is shown; the check after
            // BrowseClienti makes sure that leaving the card ended it.
            EXPECT_TRUE(dm->InTransaction());
            card->done(QDialog::Rejected);
        });
        QTest::keyClick(grid(list)->view(), Qt::Key_F4);
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseClienti();
    EXPECT_EQ(shownCode.trimmed(), QStringLiteral("C1"));
    EXPECT_FALSE(dm->InTransaction());
}

TEST_F(CustomerListTest, UnreadableArchiveShowsWhyAndLeavesTheListEmpty) {
    customer(QStringLiteral("C1"), QStringLiteral("ROSSI SRL"));
    // Taking away a column that the list reads makes its query fail, although the table and its
    // row are still there. The database's reason then names PROVINCIA, which the last check looks
    // for in the message.
    tdb->exec(QStringLiteral("alter table FANAC drop PROVINCIA"));
    // Starts at -1 so that the later comparison with 0 also proves that the steps ran.
    int rows = -1;
    whenModal<PartnerList>([&](PartnerList* list) {
        rows = grid(list)->visibleRowCount();
        // Nothing to pick on an empty list.
        QTest::keyClick(grid(list)->view(), Qt::Key_Return);
        EXPECT_TRUE(list->isVisible());
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    EXPECT_FALSE(SelectCliente());
    EXPECT_EQ(rows, 0);
    const QStringList errors =
        Messages::shownTexts().filter(QStringLiteral("Archivio clienti non diponibile:"));
    // Exactly one message: the failure must be told, and not repeated when Enter is pressed on the
    // empty list.
    ASSERT_EQ(errors.size(), 1) << Messages::shownTexts().join(u'\n').toStdString();
    EXPECT_TRUE(errors.front().startsWith(QStringLiteral("Archivio clienti non diponibile:")));
    EXPECT_TRUE(errors.front().contains(QStringLiteral("PROVINCIA"))) << errors.front().toStdString();
}

// A firm's real list: more customers than the list reads at once.
class LongCustomerListTest : public CustomerListTest {
protected:
    static constexpr int Customers = 600;
    // The base set-up comes first because it provides tdb. The rows go in through a connection of
    // their own in one transaction, committed before a test opens the list.
    void SetUp() override {
        CustomerListTest::SetUp();
        auto d = tdb->attach();
        auto tx = d->begin();
        // Steps of 7 through 26 letters reach each letter in turn, so names and codes run in
        // different orders: 0 gives A DITTA 0000, 1 gives H DITTA 0001 and 22 gives Y DITTA 0022,
        // as 22 * 7 = 154 leaves 24. By name, 554 customers come before the first Y and 46 from
        // there on.
        for (int i = 0; i < Customers; ++i)
            d->execute(*tx,
                       QStringLiteral(
                           "insert into FANAC (C_CLIFOR, RAGIONESOCIALE, CITTA) values (?, ?, 'BERGAMO')"),
                       {QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0')),
                        QStringLiteral("%1 DITTA %2")
                            .arg(QChar(u'A' + (i * 7) % 26))
                            .arg(i, 4, 10, QLatin1Char('0'))});
        tx->commit();
    }
};

TEST_F(LongCustomerListTest, TypingFindsByNameOrCodeWithoutReadingTheRowsBefore) {
    std::optional<PartnerChoice> expected;
    whenModal<PartnerList>([&](PartnerList* list) {
        DataGrid* g = grid(list);
        QueryTableModel* m = g->model();
        EXPECT_LT(m->rowCountLoaded(), Customers);
        EXPECT_TRUE(shownText(g, 0, 1).startsWith(QStringLiteral("A DITTA")));

        // Well past the rows read so far.
        QTest::keyClicks(g->view(), QStringLiteral("y d"));
        EXPECT_EQ(g->searchText(), QStringLiteral("Y D"));
        EXPECT_EQ(part<QLabel>(g, "searchLabel")->text(), QStringLiteral("Cerca: Y D"));
        // Remembered so that the refused key below can be shown to leave the very same row
        // current, not just another Y.
        const QString found = g->currentValue(QStringLiteral("RAGIONESOCIALE")).toString();
        EXPECT_TRUE(found.startsWith(QStringLiteral("Y DITTA"))) << found.toStdString();
        // Read from the first "Y" on: nothing before it came into the program.
        for (int r = 0; r < m->rowCountLoaded(); ++r)
            ASSERT_GE(QString::compare(m->text(r, 1), QStringLiteral("Y")), 0) << m->text(r, 1).toStdString();

        // A text no customer begins with is refused and the row stays.
        QTest::keyClick(g->view(), Qt::Key_X);
        EXPECT_EQ(g->searchText(), QStringLiteral("Y D"));
        EXPECT_EQ(g->currentValue(QStringLiteral("RAGIONESOCIALE")).toString(), found);

        // Esc shows the list from its start again.
        QTest::keyClick(g->view(), Qt::Key_Escape);
        // Esc by default closes a Qt dialog. During a search it must be used up by the search and
        // leave the list open.
        EXPECT_TRUE(list->isVisible());
        EXPECT_TRUE(g->searchText().isEmpty());
        EXPECT_TRUE(shownText(g, 0, 1).startsWith(QStringLiteral("A DITTA")));

        // By code: its header makes it the column searched.
        QHeaderView* header = g->view()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
        // Typed in small letters, it still finds C0583. As 583 * 7 = 4081 leaves 25, that customer
        // is Z DITTA 0583, far from the top by name too.
        QTest::keyClicks(g->view(), QStringLiteral("c0583"));
        EXPECT_LT(m->rowCountLoaded(), Customers);
        // Copied before Enter closes the list. The name picked is compared with this one, so code
        // and name must come from the same row.
        expected = PartnerChoice{g->currentValue(QStringLiteral("C_CLIFOR")).toString(),
                                 g->currentValue(QStringLiteral("RAGIONESOCIALE")).toString()};
        QTest::keyClick(g->view(), Qt::Key_Return);
    });
    const auto chosen = SelectCliente();
    ASSERT_TRUE(chosen && expected);
    EXPECT_EQ(chosen->code, QStringLiteral("C0583"));
    EXPECT_EQ(chosen->name, expected->name);
}

TEST_F(LongCustomerListTest, ANewCustomerFarDownTheListIsShownWithoutReadingTheRowsBefore) {
    QString current;
    int read = 0;
    whenModal<PartnerList>([&](PartnerList* list) {
        {
            CardSteps cards({newCustomer(QStringLiteral("N1"), QStringLiteral("ZZ NUOVA SRL"),
                                         QStringLiteral("07654321004")),
                             leaveCard});
            QTest::keyClick(grid(list)->view(), Qt::Key_Insert);
        }
        current = grid(list)->currentValue(QStringLiteral("RAGIONESOCIALE")).toString();
        // With the new customer the table holds 601 rows. Reading on from the top as far as ZZ
        // NUOVA SRL would pass the 600 others, so a smaller count shows that the list was read
        // from near the new row.
        read = grid(list)->model()->rowCountLoaded();
        QTest::mouseClick(part<QPushButton>(list, "exitButton"), Qt::LeftButton);
    });
    BrowseClienti();
    EXPECT_EQ(current, QStringLiteral("ZZ NUOVA SRL"));
    EXPECT_LT(read, Customers);
}

// A new test database already has both indexes. Dropping them recreates the earlier state, and the
// migration must then put back the two names in Firebird's own index table.
TEST(CustomerListSchema, EarlierDatabaseGainsTheNameIndexes) {
    test::TestDatabase tdb;
    tdb.exec(QStringLiteral("drop index FANAC_RAGIONESOCIALE"));
    tdb.exec(QStringLiteral("drop index FANAF_RAGIONESOCIALE"));
    tdb.applyMigration(QStringLiteral("0012_partner_name_indexes.sql"));
    EXPECT_EQ(tdb.query(QStringLiteral("select * from RDB$INDICES where RDB$INDEX_NAME in "
                                       "('FANAC_RAGIONESOCIALE', 'FANAF_RAGIONESOCIALE')"))
                  .size(),
              2u);
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo
