// The configurator's forms as the operator drives them: the families' upkeep with its own
// transaction, a root answer with its path, the answer card's checks and a coding.

#include "articles/forms/ConfiguratorAnswerCard.h"
#include "articles/forms/ConfiguratorAnswerList.h"
#include "articles/forms/ConfiguratorCodingDialog.h"
#include "articles/forms/ConfiguratorFamilyCard.h"
#include "articles/forms/ConfiguratorFamilyList.h"
#include "articles/forms/ConfiguratorPathEditor.h"
#include "articles/forms/ConfiguratorQuestionCard.h"
#include "articles/forms/ConfiguratorQuestionList.h"
#include "articles/forms/ConfiguratorRootAnswerCard.h"
#include "articles/forms/ConfiguratorRootAnswerList.h"

#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/VatCodes.h"
#include "support/FormDriver.h"
#include "support/TestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace quarvo;
using namespace quarvo::test;

namespace {
namespace QUARVO_TEST_FILE {

// Sends real key events after emptying the field, so whatever the field does on typing takes part
// in the test. An ASSERT leaves only this helper: a missing field is recorded as a failure, but
// the caller carries on with its next step.
void type(QWidget* form, const char* name, const QString& text) {
    auto* e = part<QLineEdit>(form, name);
    ASSERT_NE(e, nullptr);
    e->setFocus();
    e->clear();
    QTest::keyClicks(e, text);
}

class ConfiguratorFormsTest : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        // Both browse states are reached through functions and outlive a single test, so they are
        // reset here. Otherwise a list could open with what an earlier test left behind.
        FamilyBrowseState() = {};
        QuestionBrowseState() = {};
    }
    // The statement has to name its result N and return at least one row, since the first row is
    // read unchecked. A plain count(*) does, even on an empty table.
    qint64 count(const QString& sql) const { return tdb->query(sql).front().integer("N"); }
    // Inserts a question under the next free code and returns that code for use in paths and
    // answers. The insert is checked with EXPECT because gtest's ASSERT cannot be used in a
    // function that returns a value.
    int question(const char* text) {
        TDOMANDERecord q = NewDomanda(NextQuestionCode(*dm), QDateTime::currentDateTime());
        q.do_descri_dom = QString::fromLatin1(text);
        EXPECT_EQ(InsertDomanda(*dm, q), "");
        return q.do_codi_domanda;
    }
};

// Runs the family list twice with the same data and leaves it by its two different buttons, so the
// only thing that decides whether the rows survive is the way out. A third call covers a
// transaction that is already open.
TEST_F(ConfiguratorFormsTest, UpkeepEsciRollsBackAndConfermaKeeps) {
    // The card opens inside the F8 key press and is closed before that press returns. Its script
    // therefore has to be registered first, and the grid can be checked straight after the call.
    auto addFamily = [](ConfiguratorFamilyList* list, const char* description) {
        whenModal<ConfiguratorFamilyCard>([description](ConfiguratorFamilyCard* card) {
            type(card, "MF_DESCRI_FAM", QString::fromLatin1(description));
            press(card, Qt::Key_F9);
        });
        press(list, Qt::Key_F8);
    };
    whenModal<ConfiguratorFamilyList>([&](ConfiguratorFamilyList* list) {
        addFamily(list, "PORTE");
        addFamily(list, "FINESTRE");
        EXPECT_EQ(list->grid()->visibleRowCount(), 2);
        // The answer has to be waiting before the click, because the question is put and answered
        // while the click is still being handled.
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(list, "closeButton")->click();
    });
    BrowseFamiglie();
    // The grid showed two families a moment ago, yet none may be left in the table. The
    // transaction the list worked in must be closed as well, or the next call would be refused.
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("select count(*) as N from MOTOFAM"), 0);

    whenModal<ConfiguratorFamilyList>([&](ConfiguratorFamilyList* list) {
        addFamily(list, "PORTE");
        part<QPushButton>(list, "selectButton")->click();
    });
    BrowseFamiglie();
    // The text is trimmed so that padding in the stored column does not decide the comparison.
    EXPECT_EQ(tdb->query("select MF_CODI_FAMIGLIA, MF_DESCRI_FAM from MOTOFAM")
                  .front()
                  .text("MF_DESCRI_FAM")
                  .trimmed(),
              "PORTE");

    // Another transaction open: the upkeep does not start.
    ASSERT_EQ(dm->BeginDbTransaction(), "");
    // Clears what the two earlier runs may have shown, so the count of one below stands for the
    // refusal alone.
    Messages::clear();
    // No script is registered for a list here, as the call is expected to return after its message
    // without opening one.
    BrowseFamiglie();
    EXPECT_EQ(Messages::shownTexts().size(), 1);
    // The refused upkeep must leave the caller's transaction as it found it, neither committed nor
    // rolled back.
    EXPECT_TRUE(dm->InTransaction());
    (void)dm->RollbackDbTransaction();
}

// Three windows are nested here: the list opens the card, and confirming the card opens the path
// editor. Each script is registered inside the one before it, ahead of the key or click that opens
// its window.
TEST_F(ConfiguratorFormsTest, NewRootAnswerGetsItsCardAndPath) {
    const int colour = question("COLORE");
    TMOTOFAMRecord family;
    family.mf_descri_fam = QStringLiteral("PORTE");
    // No family code is set on the record, so the insert has to supply it. ManutenzioneFamiglia
    // below takes it from the same record.
    ASSERT_EQ(InsertFamiglia(*dm, family), "");

    whenModal<ConfiguratorRootAnswerList>([&](ConfiguratorRootAnswerList* form) {
        whenModal<ConfiguratorRootAnswerCard>([](ConfiguratorRootAnswerCard* card) {
            // The card does not open ready for typing: the first F9 starts the change and the
            // second one, further down, confirms it.
            press(card, Qt::Key_F9); // to modify
            type(card, "RI_DESCRI_RISP", "BLINDATA");
            // Typed in lower case on purpose; the stored value is checked as PB.
            type(card, "RI_SIGLA_CODICE", "pb");
            whenModal<ConfiguratorPathEditor>([](ConfiguratorPathEditor* path) {
                press(path, Qt::Key_F9);
                // COLORE is the only question in this test and has code 1, so 77 names no
                // question. The editor must refuse it and stay open, and the same slot is then
                // corrected to 1.
                type(path, "slotEdit3", "77");
                Messages::clear();
                press(path, Qt::Key_F9);
                EXPECT_EQ(Messages::lastText(), "  errato !");
                EXPECT_TRUE(path->isVisible());
                type(path, "slotEdit3", "1");
                press(path, Qt::Key_F9);
            });
            press(card, Qt::Key_F9); // confirm; then the path editor opens
        });
        part<QPushButton>(form, "insertButton")->click();
        EXPECT_EQ(form->grid()->rowCount(), 1);
        part<QPushButton>(form, "closeButton")->click();
    });
    ManutenzioneFamiglia(family.mf_codi_famiglia, "PORTE");

    const auto answer = tdb->query("select RI_DESCRI_RISP, RI_SIGLA_CODICE, RI_CODI_DOMANDA from RISPOSTE");
    ASSERT_EQ(answer.size(), 1u);
    EXPECT_EQ(answer[0].text("RI_DESCRI_RISP").trimmed(), "BLINDATA");
    EXPECT_EQ(answer[0].text("RI_SIGLA_CODICE").trimmed(), "PB");
    // A root answer stands under no question, which is stored as question code 0.
    EXPECT_EQ(answer[0].integer("RI_CODI_DOMANDA"), 0);
    // Family and root answer are both the first of their kind here, hence code 1 on each side of
    // the link.
    EXPECT_EQ(count("select count(*) as N from BLOCFAM where BM_CODI_FAMIGLIA = 1 and BM_CODI_RISP0 = 1"), 1);
    // The value typed in slotEdit3 has to arrive in PS_DOM3, so the editor's slot number and the
    // column number must agree.
    EXPECT_EQ(tdb->query("select PS_DOM3 from PERCORSI where PS_COD_RISP0 = 1").front().integer("PS_DOM3"),
              colour);
}

// Tries a range that ends one position too far, then corrects only its end and expects the answer
// to be stored.
TEST_F(ConfiguratorFormsTest, AnswerCardRefusesPositionsOutsideThePartialCode) {
    const int colour = question("COLORE");
    whenModal<ConfiguratorAnswerList>([](ConfiguratorAnswerList* list) {
        whenModal<ConfiguratorAnswerCard>([](ConfiguratorAnswerCard* card) {
            type(card, "RI_DESCRI_RISP", "ROSSO");
            type(card, "PARZIALE1", "RO");
            // With 25 to 27 the end passes the limit of 26. With 25 to 26 the range is accepted
            // and is exactly as long as the two letters RO.
            type(card, "PARZ1DA", "25");
            type(card, "PARZ1A", "27");
            // Cleared so that the text checked next can only come from this F9.
            Messages::clear();
            press(card, Qt::Key_F9);
            EXPECT_EQ(Messages::lastText(), "Parziale1: posizioni da 1 a 26 !");
            EXPECT_TRUE(card->isVisible());
            type(card, "PARZ1A", "26");
            press(card, Qt::Key_F9);
        });
        press(list, Qt::Key_F8);
        EXPECT_EQ(list->grid()->visibleRowCount(), 1);
        list->reject();
    });
    BrowseRisposte(colour, "COLORE");
    const auto rows = tdb->query("select RI_CODI_DOMANDA, PARZ1DA, PARZ1A, RI_FLAG_RICERCA from RISPOSTE");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].integer("RI_CODI_DOMANDA"), colour);
    EXPECT_EQ(rows[0].integer("PARZ1A"), 26);
    // The flag is not typed in this test, so A is the value a new answer receives by itself.
    EXPECT_EQ(rows[0].text("RI_FLAG_RICERCA"), "A");
}

// Answers can be entered while their question is still unsaved. Leaving the question card without
// confirming must then take them away too, or they would remain under a code that has no question.
TEST_F(ConfiguratorFormsTest, AnswersOfANewQuestionGoWithItWhenItsCardIsLeft) {
    int drawn = 0;
    whenModal<ConfiguratorQuestionList>([&](ConfiguratorQuestionList* list) {
        whenModal<ConfiguratorQuestionCard>([&](ConfiguratorQuestionCard* card) {
            // The code is already fixed when the card opens, before anything is saved, which is
            // what lets the answers refer to it. In an empty table it is 1.
            drawn = card->questionCode();
            type(card, "DO_DESCRI_DOM", "COLORE");
            whenModal<ConfiguratorAnswerList>([](ConfiguratorAnswerList* answers) {
                whenModal<ConfiguratorAnswerCard>([](ConfiguratorAnswerCard* answer) {
                    type(answer, "RI_DESCRI_RISP", "ROSSO");
                    press(answer, Qt::Key_F9);
                });
                press(answers, Qt::Key_F8);
                EXPECT_EQ(answers->grid()->visibleRowCount(), 1);
                answers->reject();
            });
            part<QPushButton>(card, "answersButton")->click();
            // Leaves by the exit button, so the description typed above is never confirmed.
            part<QPushButton>(card, "exitButton")->click();
        });
        press(list, Qt::Key_F8);
        list->reject();
    });
    // The list is left with reject, so no question counts as chosen and the call returns false.
    EXPECT_FALSE(SelectDomanda("PORTE"));
    EXPECT_EQ(drawn, 1);
    EXPECT_FALSE(dm->InTransaction());
    EXPECT_EQ(count("select count(*) as N from RISPOSTE"), 0);
    EXPECT_EQ(count("select count(*) as N from DOMANDE"), 0);
}

// Builds the smallest data a coding needs: a VAT code, one question with two answers, and a family
// whose root answer leads to that question. It then drives the choice from the family to the
// finished article.
TEST_F(ConfiguratorFormsTest, CodingFromTheFamilyPickToTheArticle) {
    VatCode v = NewVatCode(QDateTime::currentDateTime());
    // The coding is not told a VAT code anywhere in this test, yet the article must end up with
    // A1.
    v.CTCI_EIVA = QStringLiteral("A1");
    v.CTCI_RIVA = Decimal(22);
    v.CTCI_DERI = v.CTCI_DESB = v.CTCI_DESC = QStringLiteral("IVA 22");
    ASSERT_EQ(InsertVatCode(*dm, v), "");
    const int colour = question("COLORE");
    for (const char* c : {"ROSSO", "BIANCO"}) {
        TRISPOSTERecord a = NewRisposta(*dm, colour, QDateTime::currentDateTime());
        a.RI_DESCRI_RISP = QString::fromLatin1(c);
        // The dash belongs to the answer's own code part: ROSSO gives -RO and BIANCO gives -BI, so
        // the parts can be joined without a separator.
        a.RI_SIGLA_CODICE = QStringLiteral("-") + QString::fromLatin1(c).left(2);
        a.RI_SIGLA_DESCR = QString::fromLatin1(c);
        ASSERT_EQ(InsertRisposta(*dm, a), "");
    }
    TMOTOFAMRecord family;
    family.mf_descri_fam = QStringLiteral("PORTE");
    ASSERT_EQ(InsertFamiglia(*dm, family), "");
    // The root answer is created first and exists without texts of its own. It is then read back,
    // filled in and updated under the same code.
    const RootAnswerCreation root = CreateRootAnswer(*dm, family.mf_codi_famiglia);
    TRISPOSTERecord r = *GetRisposta(*dm, root.code);
    r.RI_DESCRI_RISP = QStringLiteral("BLINDATA");
    r.RI_SIGLA_CODICE = QStringLiteral("PB");
    r.RI_SIGLA_DESCR = QStringLiteral("PORTA");
    ASSERT_EQ(UpdateRisposta(*dm, r), "");
    // The slots start at zero and only the first is filled, so COLORE is the one question that
    // follows the root answer.
    PathSlots path{};
    path[0] = colour;
    ASSERT_EQ(SavePercorso(*dm, root.code, path), "");

    whenModal<ConfiguratorFamilyList>([](ConfiguratorFamilyList* list) {
        whenModal<ConfiguratorCodingDialog>([](ConfiguratorCodingDialog* d) {
            // The first step shows the family's name in place of a question, and choosing there
            // takes the root answer. Only then does COLORE appear.
            EXPECT_EQ(part<QLineEdit>(d, "questionEdit")->text(), "PORTE");
            part<QPushButton>(d, "selectButton")->click();
            EXPECT_EQ(part<QLineEdit>(d, "questionEdit")->text(), "COLORE");
            // Answers by description: BIANCO first; the search box finds ROSSO.
            QTest::keyClicks(part<QLineEdit>(d, "searchEdit"), "ro");
            // Row 1 is the second row, ROSSO, after BIANCO in row 0. The search was typed in lower
            // case, so case must not matter.
            EXPECT_EQ(part<QTableWidget>(d, "answersGrid")->currentRow(), 1);
            // COLORE is the last question of the path, so this selection finishes the coding. The
            // Yes is for what is asked during it.
            Messages::setNextAnswer(Messages::Answer::Yes);
            part<QPushButton>(d, "selectButton")->click();
        });
        part<QPushButton>(list, "selectButton")->click();
    });
    const CodingResult result = CodificaArticolo();
    EXPECT_TRUE(result.ok);
    // PB from the root answer and -RO from the colour are joined directly. The descriptions PORTA
    // and ROSSO, checked below, are joined with a space.
    EXPECT_EQ(result.code, "PB-RO");
    const auto article = tdb->query("select DESCART, COD_IVA from FART2 where CODART = 'PB-RO'");
    ASSERT_EQ(article.size(), 1u);
    EXPECT_EQ(article[0].text("DESCART").trimmed(), "PORTA ROSSO");
    EXPECT_EQ(article[0].text("COD_IVA").trimmed(), "A1");
}

} // namespace QUARVO_TEST_FILE
} // namespace
