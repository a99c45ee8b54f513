/*
 * Shows which parent articles use a component on today's date, and lets the user walk up from
 * parent to parent and back down again. The form keeps the component on show in code_ and
 * description_, and those it climbed from on stack_. Moving either way sets the component first
 * and reloads after, because the query is built from code_. The free functions at the end are the
 * ways in, and the form itself is run modally by ShowImplosione.
 */
#include "articles/forms/BomWhereUsedList.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/BomPrint.h"
#include "articles/BomWhereUsed.h"
#include "articles/forms/ArticlePicker.h"
#include "articles/forms/BomFormGuard.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

GridColumn column(const char* name, const char* caption, int width, ColFormat format = ColFormat::Auto) {
    GridColumn c{QLatin1String(name), QString::fromUtf8(caption), width};
    c.format = format;
    return c;
}

} // namespace

BomWhereUsedList::BomWhereUsedList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fimplodis"));
    setWindowTitle(QStringLiteral("Implosione Distinta Base"));
    resize(900, 550);
    auto* layout = new QVBoxLayout(this);
    captionLabel = new QLabel(this);
    captionLabel->setObjectName(QStringLiteral("captionLabel"));
    layout->addWidget(captionLabel);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("linesGrid"));
    GridColumn description = column("DESCRIZIONE", "Descrizione", 300);
    grid->setColumns({column("DB_CODICE_PADRE", "Codice Padre", 150), description,
                      column("DB_QTA_UTILIZZO", "Qta Util.", 90), column("DB_SEQUENZA", "Seq.", 50),
                      column("DB_DATA_INI_VAL", "Data Ini. Val.", 110, ColFormat::Date),
                      column("DB_DATA_FIN_VAL", "Data  Fine Val.", 110, ColFormat::Date)});
    grid->setIncrementalSearch(true);
    layout->addWidget(grid, 1);

    auto* bar = new QHBoxLayout;
    layout->addLayout(bar);
    climbButton = AddBarButton(this, bar, QStringLiteral("climbButton"), QStringLiteral("&Implodi"));
    backButton = AddBarButton(this, bar, QStringLiteral("backButton"), QStringLiteral("&Esplodi"));
    printButton = AddBarButton(this, bar, QStringLiteral("printButton"), QStringLiteral("&Stampa"));
    bar->addWidget(AddGridButton(this, grid));
    bar->addStretch(1);
    exitButton = AddBarButton(this, bar, QStringLiteral("exitButton"), QStringLiteral("&Esci  (ALT-F4)"));

    connect(climbButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { climb(); }); });
    connect(backButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { back(); }); });
    connect(printButton, &QPushButton::clicked, this, [this] { RunBomFormStep([this] { print(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString BomWhereUsedList::bandCaption() const {
    return captionLabel->text();
}

// The trimmed values go into the fields, for the query and the stack, while the caption shows the
// texts as they were passed in.
void BomWhereUsedList::setComponent(const QString& code, const QString& description) {
    code_ = code.trimmed();
    description_ = description.trimmed();
    captionLabel->setText(QStringLiteral("IMPLOSIONE DISTINTA COMPONENTE :") + description +
                          QStringLiteral("   (") + code + QStringLiteral(") "));
}

// Emptying the stack first keeps back() from returning to a component of an earlier call.
void BomWhereUsedList::prepare(const QString& code, const QString& description) {
    stack_.clear();
    setComponent(code, description);
    LoadImplosione();
    grid->view()->setFocus();
}

// After a failed read the grid is closed before the message is shown, so no lines of the previous
// component stay under the new caption; climb, back and print then stop at their isOpen test.
void BomWhereUsedList::LoadImplosione() {
    const db::SqlFragment sql = ImplosioneQuery(code_, Clock::today());
    const QString error = grid->open(sql.sql, sql.params);
    if (!error.isEmpty()) {
        grid->close();
        Messages::error(QStringLiteral("Archivio non disponibile:") + error);
    }
}

void BomWhereUsedList::climb() {
    if (!grid->isOpen()) return;
    const db::Row* row = grid->currentRecord();
    if (!row) return;
    // The component on show is pushed before setComponent overwrites it. Climbing from A to its
    // parent B leaves A on the stack and B on show, and back() then pops A. When the push is
    // refused the form stays where it is.
    if (!stack_.push(code_, description_)) {
        Messages::error(QStringLiteral("Explosion stack overflow !"));
        return;
    }
    // Both texts are taken out of the row before LoadImplosione opens the grid again, since the
    // row belongs to the result being replaced.
    setComponent(rtrim(row->text(QStringLiteral("DB_CODICE_PADRE"))),
                 rtrim(row->text(QStringLiteral("DESCRIZIONE"))));
    LoadImplosione();
    grid->view()->setFocus();
}

void BomWhereUsedList::back() {
    if (!grid->isOpen()) return;
    const auto entry = stack_.pop();
    // An empty stack means the starting component is on show, and nothing happens.
    if (!entry) return;
    setComponent(entry->code, entry->description);
    LoadImplosione();
    grid->view()->setFocus();
}

void BomWhereUsedList::print() {
    if (!grid->isOpen() || grid->model()->rowCount() == 0) return;
    (void)PrintImplosione(DM1(), code_);
}

// Every way of closing a QDialog with a result passes through here, so the grid is closed before
// exec() returns.
void BomWhereUsedList::done(int r) {
    grid->close();
    QDialog::done(r);
}

void ShowImplosione(const QString& code, const QString& description, QWidget* parent) {
    BomWhereUsedList form(parent);
    form.prepare(code, description);
    form.exec();
}

void OpenImplosione(const QString& code, QWidget* parent) {
    QString description;
    try {
        // An article that is not found gives an empty description and the form still opens; only a
        // database error stops it.
        description = GetDescArt(DM1(), code.trimmed()).value_or(QString()).trimmed();
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Articoli non disponibile:") + e.message());
        return;
    }
    ShowImplosione(code, description, parent);
}

void ImplosioneDistinta(QWidget* parent) {
    // Each form is modal, so the picker comes back once it is closed; leaving the picker without
    // an article ends the loop.
    while (const auto article = ArticlePicker::SelectArticolo(parent))
        ShowImplosione(rtrim(article->CODART), rtrim(article->DESCART), parent);
}

} // namespace quarvo
