/*
 * Puts the documents and the bill-of-materials lines of an article before the operator and returns
 * a yes or no. CheckArticolo() first calls load(), which fills both grids and writes the texts
 * above them, then runs the dialog; the button pressed becomes the answer. Whatever ends the
 * dialog goes through done(), which closes the grids.
 */
#include "articles/forms/ArticleUsageForm.h"

#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Messages.h"
#include "articles/ArticleUsage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

ArticleUsageForm::ArticleUsageForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDOCCHKXART"));
    setWindowTitle(QStringLiteral("Controllo utilizzo articolo"));
    resize(900, 640);

    documentsLabel = new QLabel(this);
    documentsLabel->setObjectName(QStringLiteral("documentsLabel"));
    documentsGrid = new DataGrid(this);
    documentsGrid->setObjectName(QStringLiteral("documentsGrid"));
    documentsGrid->setColumns({{QStringLiteral("TIPO"), QStringLiteral("Tipo Doc."), 60},
                               {QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione Doc."), 220},
                               {QStringLiteral("DATADOC"), QStringLiteral("Data Doc."), 90},
                               {QStringLiteral("NUMDOC"), QStringLiteral("Num.Doc."), 110},
                               {QStringLiteral("CODCLI"), QStringLiteral("Codice Cli."), 100},
                               {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Rag.Sociale"), 260}});
    documentsGrid->setGroupBoxVisible(false);
    bomLabel = new QLabel(this);
    bomLabel->setObjectName(QStringLiteral("bomLabel"));
    bomGrid = new DataGrid(this);
    bomGrid->setObjectName(QStringLiteral("bomGrid"));
    bomGrid->setColumns({{QStringLiteral("DB_CODICE_PADRE"), QStringLiteral("Cod.Padre"), 200},
                         {QStringLiteral("DB_CODICE_FIGLIO"), QStringLiteral("Cod.Figlio"), 200}});
    bomGrid->setGroupBoxVisible(false);

    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Elimina"));
    closeButton = NewBarButton(this, QStringLiteral("closeButton"), QStringLiteral("Chiudi (ALT-F4)"));
    auto* bar = new QHBoxLayout;
    bar->addWidget(deleteButton);
    bar->addWidget(closeButton);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(documentsLabel);
    // The stretch factors 2 and 1 give the documents twice the share of the spare height that the
    // bill-of-materials lines get.
    layout->addWidget(documentsGrid, 2);
    layout->addWidget(bomLabel);
    layout->addWidget(bomGrid, 1);

    // The buttons only set the dialog result; acting on it is left to the caller.
    connect(deleteButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void ArticleUsageForm::load(const QString& code, const QString& description) {
    // Each list is read whole: the texts above them depend on whether they have rows.
    QString error = documentsGrid->open(ArticleDocumentsSql(), {code, code});
    if (error.isEmpty()) {
        documentsGrid->model()->fetchAll();
    } else {
        Messages::error(error);
    }
    documentsGrid->setCaption(ArticleDocumentsCaption(code, description));
    documentsLabel->setText(ArticleDocumentsText(documentsGrid->model()->rowCount() > 0));
    // The code is bound twice, once for each placeholder of the query. This list is read whatever
    // happened to the first, and `error` is overwritten with its own outcome.
    error = bomGrid->open(ArticleBomLinesSql(), {code, code});
    if (error.isEmpty()) {
        bomGrid->model()->fetchAll();
    } else {
        Messages::error(error);
    }
    bomLabel->setText(ArticleBomText(bomGrid->model()->rowCount() > 0));
}

// True only for an accepted dialog: Esc and the window's close button count as a refusal, like
// "Chiudi (ALT-F4)".
bool ArticleUsageForm::CheckArticolo(const QString& code, const QString& description) {
    load(code, description);
    return exec() == QDialog::Accepted;
}

// Qt brings accept(), reject() and the closing of a visible window here, so this one override
// closes both grids on each of those ways out.
void ArticleUsageForm::done(int result) {
    documentsGrid->close();
    bomGrid->close();
    QDialog::done(result);
}

bool CheckArticolo(const QString& code, const QString& description, QWidget* parent) {
    ArticleUsageForm form(parent);
    return form.CheckArticolo(code, description);
}

} // namespace quarvo
