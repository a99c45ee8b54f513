/*
 * Lets the user pick one VAT code, from all codes or from those matching a rate. ZoomFctciVatCode
 * creates the form, calls Init, shows it and copies the chosen row to the caller. Init must come
 * before ShowZoom, because BuildSqlExec takes caption and filter from the rate_ and all_ it
 * stores. When exemptions are listed, a panel follows the current row with its nature and stamp.
 */
#include "articles/forms/VatCodeLookup.h"

#include "app/data/Lookups.h"
#include "app/framework/LookupSql.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// showRates is the visibility of the two percentage columns. CTCI_TICO has the same flag fixed at
// false, so the kind is in the set but not on screen.
GridColumns ctciColumns(bool showRates) {
    return {{QStringLiteral("CTCI_EIVA"), QStringLiteral("Cod.Iva/Esenz."), 90},
            {QStringLiteral("CTCI_RIVA"), QStringLiteral("Aliquota"), 70, ColFormat::Decimal, 2, true, showRates},
            {QStringLiteral("CTCI_RIND"), QStringLiteral("% Indetr."), 70, ColFormat::Decimal, 2, true, showRates},
            {QStringLiteral("CTCI_DERI"), QStringLiteral("Aliquota/Rif.Esenzione"), 140},
            {QStringLiteral("CTCI_DESC"), QStringLiteral("Descrizione"), 300},
            {QStringLiteral("CTCI_CLAT06"), QStringLiteral("Natura Es."), 70},
            {QStringLiteral("CTCI_CLAT07"), QStringLiteral("Bollo"), 50},
            {QStringLiteral("CTCI_TICO"), QString(), 40, ColFormat::Auto, -1, true, false}};
}

} // namespace

VatCodeLookup::VatCodeLookup(QWidget* parent) : LookupForm(parent) {
    setObjectName(QStringLiteral("TFrmZoomCGctci"));
    sqlStr = {zoomsql::FctciList(), {}};
    SqlRead = {zoomsql::FctciRead(), {}};
    sOrder = QStringLiteral(" ctci_eiva ");
    TabKeys = QStringLiteral("ctci_eiva;ctci_tico;");
    cxGrid1->setColumns(ctciColumns(true));

    PnlEsenzione = new QWidget(this);
    PnlEsenzione->setObjectName(QStringLiteral("PnlEsenzione"));
    auto* g = new QGridLayout(PnlEsenzione);
    auto box = [this](const char* name, int width) {
        auto* e = new QLineEdit(PnlEsenzione);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        if (width > 0) e->setMaximumWidth(width);
        return e;
    };
    EdNaturaCod = box("EdNaturaCod", 80);
    EdNaturaDes = box("EdNaturaDes", 0);
    EdBolloCod = box("EdBolloCod", 80);
    EdBolloDes = box("EdBolloDes", 0);
    g->addWidget(new QLabel(QStringLiteral("Natura esenzione"), PnlEsenzione), 0, 0);
    g->addWidget(EdNaturaCod, 0, 1);
    g->addWidget(EdNaturaDes, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Bollo"), PnlEsenzione), 1, 0);
    g->addWidget(EdBolloCod, 1, 1);
    g->addWidget(EdBolloDes, 1, 2);
    // The cast is unchecked: it relies on LookupForm having a QVBoxLayout as its layout, and
    // position 2 on the order of the widgets placed there.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, PnlEsenzione);
    PnlEsenzione->setVisible(false);

    // A reload can change the data without moving the current row, so the panel listens to the
    // model as well as to the grid.
    connect(cxGrid1, &DataGrid::currentRowChanged, this, [this](int) { onRowChanged(); });
    connect(cxGrid1->model(), &QueryTableModel::reloaded, this, [this] { onRowChanged(); });
}

// With allCodes the percentages are shown and the panel is hidden, whatever the rate. Without it
// the percentages are hidden, and the panel appears for rate 0 but not for 22.
void VatCodeLookup::Init(const Decimal& rate, bool allCodes) {
    rate_ = rate;
    all_ = allCodes;
    cxGrid1->setColumns(ctciColumns(allCodes));
    PnlEsenzione->setVisible(!allCodes && rate.isZero());
}

// The base goes first because it prepares the statement in which $FILTRO is then replaced.
void VatCodeLookup::BuildSqlExec() {
    LookupForm::BuildSqlExec();
    setWindowTitle(zoomsql::FctciCaption(all_, rate_));
    replaceInExec(QStringLiteral("$FILTRO"), zoomsql::FctciFilter(all_, rate_));
}

// Empties the boxes before anything else, so no row or a failed lookup leaves them blank. d is
// shared by both lookups, but is read only after one has succeeded.
void VatCodeLookup::onRowChanged() {
    EdNaturaCod->clear();
    EdNaturaDes->clear();
    EdBolloCod->clear();
    EdBolloDes->clear();
    const db::Row* row = currentRow();
    if (!row) return;
    QString d;
    const QString natura = row->text(QStringLiteral("CTCI_CLAT06")).trimmed();
    if (!natura.isEmpty() && GetGenericTableDescription(DM1(), QStringLiteral("FANATURAES"), natura, d)) {
        EdNaturaCod->setText(natura);
        EdNaturaDes->setText(d);
    }
    const QString bollo = row->text(QStringLiteral("CTCI_CLAT07")).trimmed();
    if (!bollo.isEmpty() && GetGenericTableDescription(DM1(), QStringLiteral("FABOLLI"), bollo, d)) {
        EdBolloCod->setText(bollo);
        EdBolloDes->setText(d);
    }
}

// rate works both ways: on entry it limits the list unless allCodes is set, on a choice it becomes
// the chosen row's rate. On a cancel rate and nonDeductible keep the caller's values, while code
// and description are already empty.
bool ZoomFctciVatCode(Decimal& rate, Decimal& nonDeductible, QString& code, QString& description, bool allCodes,
                      QWidget* parent) {
    code.clear();
    description.clear();
    VatCodeLookup f(parent);
    f.Init(rate, allCodes);
    if (!f.ShowZoom()) return false;
    const db::Row& r = f.ZResult();
    rate = r.decimal(QStringLiteral("ctci_riva"));
    nonDeductible = r.decimal(QStringLiteral("ctci_rind"));
    code = r.text(QStringLiteral("ctci_eiva"));
    description = r.text(QStringLiteral("ctci_desc"));
    return true;
}

} // namespace quarvo
