#include "partners/forms/DiversionList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "partners/DueDateDiversions.h"
#include "partners/forms/DiversionCard.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

DiversionList::DiversionList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFDiroScad"));
    setWindowTitle(QStringLiteral("Dirottamenti Scadenze Pagamenti"));
    newButton = NewBarButton(this, QStringLiteral("newButton"), QStringLiteral("&Nuovo"));
    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Elimina"));
    exitButton = NewBarButton(this, QStringLiteral("exitButton"), QStringLiteral("Esci  (Alt-f4)"));
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {newButton, deleteButton, exitButton})
        top->addWidget(b);
    rulesGrid = new DataGrid(this);
    top->addWidget(AddGridButton(this, rulesGrid));
    top->addStretch();
    rulesGrid->setObjectName(QStringLiteral("rulesGrid"));
    rulesGrid->setCaption(QStringLiteral("DIROTTAMENTO SCADENZE PAGAMENTI"));
    rulesGrid->setColumns({{QStringLiteral("DS_DA_GG"), QStringLiteral("Da Data Scad.(GG)"), 110},
                           {QStringLiteral("MESEDA"), QStringLiteral("Da Data Scad.(MM) "), 110},
                           {QStringLiteral("DS_A_GG"), QStringLiteral("A data Scad.(GG)"), 110},
                           {QStringLiteral("MESEA"), QStringLiteral("A data Scad.(MM)"), 110},
                           {QStringLiteral("DS_GG_DATA_DIR"), QStringLiteral("Nuova Data GG"), 100},
                           {QStringLiteral("MESE"), QStringLiteral("Nuova Data MM"), 100},
                           {QStringLiteral("DS_YY_INC"), QStringLiteral("ANNO CORR. + "), 90}});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(rulesGrid);
    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { newRules(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { deleteRule(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void DiversionList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] { readRules(); });
}

void DiversionList::readRules(int day, int month) {
    // The month columns show the month's name.
    std::vector<db::Row> rows = DataModule::instance()->ReadRows(QStringLiteral(
        "select FDIROSCAD.*, cast('' as varchar(20)) as MESEDA, cast('' as varchar(20)) as MESEA, "
        "cast('' as varchar(20)) as MESE from FDIROSCAD order by DS_DA_MM, DS_DA_GG"));
    int current = rows.empty() ? -1 : 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        db::Row& r = rows[i];
        r.set(QStringLiteral("MESEDA"), MonthNameIt(static_cast<int>(r.integer(QStringLiteral("DS_DA_MM")))));
        r.set(QStringLiteral("MESEA"), MonthNameIt(static_cast<int>(r.integer(QStringLiteral("DS_A_MM")))));
        r.set(QStringLiteral("MESE"),
              MonthNameIt(static_cast<int>(r.integer(QStringLiteral("DS_MM_DATA_DIR")))));
        if (r.integer(QStringLiteral("DS_DA_GG")) == day && r.integer(QStringLiteral("DS_DA_MM")) == month)
            current = static_cast<int>(i);
    }
    rulesGrid->setRows(std::move(rows));
    if (current >= 0) rulesGrid->setCurrentRow(current);
}

void DiversionList::newRules() {
    DataModule& dm = *DataModule::instance();
    DiversionCard card(this);
    std::optional<DiversionKey> last;
    for (;;) {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            break;
        }
        const auto key = card.NewDirottamento();
        if (!key) break; // the scope rolls back what it began
        const QString failure = scope.commit();
        if (!failure.isEmpty()) {
            Messages::error(failure);
            break;
        }
        last = key;
    }
    if (last)
        readRules(last->day, last->month);
    else
        readRules();
}

void DiversionList::deleteRule() {
    const db::Row* row = rulesGrid->currentRecord();
    if (!row) return;
    if (!Messages::confirm(QStringLiteral("Conferma cancellazione record ?"), QString(), true)) return;
    const int day = static_cast<int>(row->integer(QStringLiteral("DS_DA_GG")));
    const int month = static_cast<int>(row->integer(QStringLiteral("DS_DA_MM")));
    const QString failure = DeleteDiversion(*DataModule::instance(), day, month);
    if (failure.isEmpty()) {
        readRules();
        return;
    }
    readRules(day, month);
    Messages::error(QStringLiteral("Errore in cancellazione record:") + failure);
}

void BrowseDirottamenti(QWidget* parent) {
    DiversionList list(parent);
    list.exec();
}

} // namespace quarvo
