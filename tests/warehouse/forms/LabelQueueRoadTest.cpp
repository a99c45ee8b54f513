// The label queue as an operator reaches it on a database the program has just made: the
// supervisor shows the labels menu, an article is queued with "&Nuovo" from "Marca Articolo",
// the queue is printed to the serial label printer and emptied by the confirmed print.
#include "app/data/DataModule.h"
#include "app/data/PasswordHash.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/FirmData.h"
#include "app/shell/forms/MainWindow.h"
#include "app/shell/forms/SettingsForm.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleCard.h"
#include "warehouse/LabelQueue.h"
#include "warehouse/forms/LabelQueueForm.h"
#include "warehouse/forms/LabelRowDialog.h"

#include "LabelPty.h"
#include "support/FormDriver.h"
#include "support/ModalDriver.h"
#include "support/ProgramRoad.h"
#include "support/TestDatabase.h"
#include "support/WindowWaits.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace quarvo::test {
namespace {
namespace QUARVO_TEST_FILE {

class LabelQueueRoad : public ProgramWindowTest {
protected:
    void beforeWindow() override { SetPasswordHashCost(PasswordHashCost::Minimum); }
};

TEST_F(LabelQueueRoad, AnArticleIsQueuedPrintedAndLeavesTheQueue) {
    LabelPty pty;
    ASSERT_TRUE(pty.ok());
    // This workstation's COM1 is the pseudo-terminal.
    const QString savedPort = Settings().LabelPortCom1;
    Settings().LabelPortCom1 = pty.slavePath();

    EXPECT_FALSE(w->submenu(QStringLiteral("Etichette1"))->menuAction()->isVisible());
    {
        SettingsForm form;
        part<QCheckBox>(&form, "SwEtichette")->setChecked(true);
        form.show();
        QTest::mouseClick(part<QPushButton>(&form, "confirmButton"), Qt::LeftButton);
        ASSERT_EQ(form.result(), QDialog::Accepted)
            << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
    EXPECT_TRUE(w->submenu(QStringLiteral("Etichette1"))->menuAction()->isVisible());

    records::TFART2Record article = NewArticleRow(Clock::now());
    article.CODART = QStringLiteral("VITE-M6");
    article.DESCART = QStringLiteral("VITE M6 ZINCATA");
    article.PZ_LISTINO = Decimal::fromString("0.35");
    ASSERT_EQ(InsertArticleRow(*dm, article), QString());

    // The row dialog, as the operator fills it: the article typed, its description shown, the
    // number of labels.
    const auto queueRow = [](const QString& labels) {
        whenModal<LabelRowDialog>([labels](LabelRowDialog* d) {
            auto* code = part<QLineEdit>(d, "articleEdit");
            code->setFocus();
            QTest::keyClicks(code, QStringLiteral("vite-m6"));
            auto* count = part<QLineEdit>(d, "countEdit");
            count->setFocus();
            EXPECT_EQ(part<QLineEdit>(d, "descriptionEdit")->text(), QStringLiteral("VITE M6 ZINCATA"));
            count->setText(labels);
            part<QPushButton>(d, "confirmButton")->click();
        });
    };
    QByteArray sent;
    bool seen = false;
    whenModal<LabelQueueForm>([&](LabelQueueForm* f) {
        seen = true;
        EXPECT_EQ(f->grid()->visibleRowCount(), 0);
        queueRow(QStringLiteral("12"));
        part<QPushButton>(f, "insertButton")->click();
        EXPECT_EQ(f->grid()->visibleRowCount(), 1);
        part<QLineEdit>(f, "delayEdit")->setText(QStringLiteral("0"));
        Messages::setNextAnswer(Messages::Answer::Yes);
        part<QPushButton>(f, "printAllButton")->click();
        sent = pty.readCommands(2);
        EXPECT_EQ(f->grid()->visibleRowCount(), 0);
        part<QPushButton>(f, "closeButton")->click();
    });
    w->menuItem(QStringLiteral("marcaPosto1"))->trigger();
    EXPECT_TRUE(seen);

    EXPECT_EQ(sent.count("\rQ0010\r"), 1);
    EXPECT_EQ(sent.count("\rQ0002\r"), 1);
    EXPECT_TRUE(sent.contains("\r1911A0600290006VITE-M6     \r"));
    EXPECT_EQ(Messages::lastText(), QStringLiteral("Stampa effettuata correttamente ?"));
    EXPECT_TRUE(ReadLabelQueue(*dm).empty());

    // A printer that holds the line: the window stays alive, the operator is told which printer
    // it waits for and stops the print; the row stays queued for the next one.
    pty.freeze();
    {
        WindowWaits waits(300);
        QString told;
        ModalSteps<DatabaseWaitDialog> stop({[&](DatabaseWaitDialog* d) {
                                                told = WindowWaits::text(d);
                                                WindowWaits::interrupt(d);
                                            }},
                                            QStringLiteral("OutsideWaitDialog"));
        Messages::clear();
        whenModal<LabelQueueForm>([&](LabelQueueForm* f) {
            queueRow(QStringLiteral("3"));
            part<QPushButton>(f, "insertButton")->click();
            part<QLineEdit>(f, "delayEdit")->setText(QStringLiteral("0"));
            part<QPushButton>(f, "printAllButton")->click();
            EXPECT_EQ(f->grid()->visibleRowCount(), 1);
            part<QPushButton>(f, "closeButton")->click();
        });
        w->menuItem(QStringLiteral("marcaPosto1"))->trigger();
        EXPECT_EQ(stop.answered(), 1u);
        EXPECT_TRUE(
            told.startsWith(QStringLiteral("Si attende la stampante delle etichette \"") + pty.slavePath()))
            << told.toStdString();
        EXPECT_TRUE(Messages::shownTexts().contains(
            QStringLiteral(
                "Errore scrittura dispositivo !\nStampa interrotta dall'operatore: la stampante delle "
                "etichette \"") +
            pty.slavePath() + QStringLiteral("\" non riceveva i dati.")))
            << Messages::shownTexts().join(QLatin1Char('|')).toStdString();
    }
    pty.thaw();
    EXPECT_EQ(ReadLabelQueue(*dm).size(), 1u);
    Settings().LabelPortCom1 = savedPort;
}

} // namespace QUARVO_TEST_FILE
} // namespace
} // namespace quarvo::test
