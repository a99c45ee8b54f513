/*
 * Passes typed or loaded SQL text to the database helpers and shows what comes back.
 * statementsEdit is the one source for both paths: runStatements() hands its whole text to
 * RunSqlBatch() and reports the status, while showQuery() checks the text and opens it in
 * resultGrid. The texts are cleared when the dialog is shown, and the grid is closed when it ends.
 */
#include "app/shell/forms/DirectCommandsForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/shell/DbCommands.h"
#include "app/util/Messages.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace quarvo {

DirectCommandsForm::DirectCommandsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDBMAN"));
    setWindowTitle(QStringLiteral("Comandi diretti DB"));
    resize(800, 600);
    auto* v = new QVBoxLayout(this);
    warningLabel = new QLabel(
        QStringLiteral("Attenzione utilizzare solo sotto controllo dell'assistenza tecnica !!!!!!!!"), this);
    warningLabel->setObjectName(QStringLiteral("warningLabel"));
    warningLabel->hide();
    v->addWidget(warningLabel);
    auto* fileRow = new QHBoxLayout;
    fileEdit = new QLineEdit(this);
    fileEdit->setObjectName(QStringLiteral("fileEdit"));
    fileEdit->setReadOnly(true);
    openFileButton = new QPushButton(QStringLiteral("?"), this);
    openFileButton->setObjectName(QStringLiteral("openFileButton"));
    // Buttons in a QDialog are auto-default, so without this Enter in a line edit could press "?"
    // and open the file dialog.
    openFileButton->setAutoDefault(false);
    fileRow->addWidget(fileEdit);
    fileRow->addWidget(openFileButton);
    v->addLayout(fileRow);
    auto* split = new QSplitter(Qt::Vertical, this);
    statementsEdit = new QPlainTextEdit(split);
    statementsEdit->setObjectName(QStringLiteral("statementsEdit"));
    resultGrid = new DataGrid(split);
    resultGrid->setObjectName(QStringLiteral("resultGrid"));
    // The stretch of 1 gives the splitter the height the window gains; the rows above and below
    // keep theirs.
    v->addWidget(split, 1);
    auto* bar = new QHBoxLayout;
    auto mk = [&](const QString& name, const QString& caption) {
        return AddBarButton(this, bar, name, caption);
    };
    clearButton = mk(QStringLiteral("clearButton"), QStringLiteral("C&Lear"));
    bar->addStretch();
    runButton = mk(QStringLiteral("runButton"), QStringLiteral("&Esegui"));
    showButton = mk(QStringLiteral("showButton"), QStringLiteral("&Visualizza"));
    closeButton = mk(QStringLiteral("closeButton"), QStringLiteral("&Chiudi"));
    LoadGlyphConferma(runButton);
    LoadGlyphAbort(showButton);
    LoadGlyphAnnulla(closeButton);
    v->addLayout(bar);
    connect(openFileButton, &QPushButton::clicked, this, &DirectCommandsForm::openFile);
    connect(clearButton, &QPushButton::clicked, this, &DirectCommandsForm::clearStatements);
    connect(runButton, &QPushButton::clicked, this, &DirectCommandsForm::runStatements);
    connect(showButton, &QPushButton::clicked, this, &DirectCommandsForm::showQuery);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void DirectCommandsForm::showEvent(QShowEvent* e) {
    fileEdit->clear();
    statementsEdit->clear();
    QDialog::showEvent(e);
}

// QDialog::accept() and reject() both end here, so the close button and Esc alike close the grid
// before the dialog goes away.
void DirectCommandsForm::done(int r) {
    resultGrid->close();
    QDialog::done(r);
}

void DirectCommandsForm::openFile() {
    const QString name = Messages::openFileName(QStringLiteral("Apri"), QDir::currentPath(),
                                                QStringLiteral("text file (*.txt);;any file (*)"));
    // An empty name means the user cancelled.
    if (name.isEmpty()) return;
    QString text;
    // The text goes to a local first: when reading fails, the file name and statements already on
    // the form stay as they were.
    if (const QString err = ReadSqlFile(name, text); !err.isEmpty()) {
        Messages::error(err);
        return;
    }
    fileEdit->setText(name);
    statementsEdit->setPlainText(text);
}

// Leaves the file name and the result grid alone.
void DirectCommandsForm::clearStatements() {
    statementsEdit->clear();
}

void DirectCommandsForm::runStatements() {
    const SqlBatchResult res = RunSqlBatch(DM1(), statementsEdit->toPlainText());
    // The statements stay in the edit after each outcome, so a failed batch can be corrected and
    // run again. There is no default case: a status added later shows no message until it gets a
    // case here.
    switch (res.status) {
    case SqlBatchResult::Empty:
        Messages::warning(res.message);
        return;
    case SqlBatchResult::Done:
        Messages::info(res.message);
        return;
    case SqlBatchResult::Refused:
        Messages::warning(res.message);
        return;
    case SqlBatchResult::Failed:
        Messages::error(res.message);
        return;
    }
}

void DirectCommandsForm::showQuery() {
    // The former result and its columns go before the new text is checked, so a refused or failed
    // query leaves no old rows that could be taken for its answer.
    resultGrid->close();
    resultGrid->setColumns({});
    const QString text = statementsEdit->toPlainText();
    // An empty text means there is no objection; only then does the text reach the grid.
    if (const QString problem = DirectCommandProblem(text); !problem.isEmpty()) {
        Messages::warning(problem);
        return;
    }
    if (const QString err = resultGrid->open(DM1().DB1(), text); !err.isEmpty())
        Messages::error(SelectErrorMessage(text, err));
}

void DirectCommandsForm::ShowDbCommands(QWidget* parent) {
    DirectCommandsForm dlg(parent);
    dlg.exec();
}

} // namespace quarvo
