/*
 * Lists VAT codes, either the whole table or those of one rate, and returns the picked code with
 * its rate and non-deductible percentage. The description function turns the two arguments into
 * conditions, title and column visibility, and the base form runs the list. For the rate zero the
 * form also shows a panel with the nature and stamp of the current exemption, refreshed when the
 * current row changes or the list reloads. The picker takes its result from the read-back row, not
 * from the list.
 */
#include "app/framework/forms/lookup/VatCodeLookup.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

// With allCodes the rate is ignored and the filter stays empty. Otherwise a rate of 22 binds 22 to
// the placeholder and adds the type 'AL', 0 adds 'ES', and -1 keeps the rate condition without a
// type.
LookupDescription vatCodeLookup(const Decimal& rate, bool allCodes) {
    db::SqlFragment filter;
    if (!allCodes) {
        // A negative rate adds the rate condition alone.
        filter.add(QStringLiteral(" and ctci_riva = ? "), {QVariant::fromValue(rate)});
        if (rate.isZero())
            filter.add(QStringLiteral(" and ctci_tico = 'ES'  "));
        else if (rate.sign() > 0)
            filter.add(QStringLiteral(" and ctci_tico = 'AL'  "));
    }
    const QString title = allCodes ? QStringLiteral("TABELLA CODICI ALIQUOTE/ESENZIONI IVA")
                                   : QStringLiteral("CODICI IVA PER ALIQUOTA AL [") +
                                         rate.normalized().toString().trimmed() + QStringLiteral("]");
    // Rates and non-deductible percentages only when every code is listed.
    const bool rates = allCodes;
    // Where a column entry has a seventh value, it says whether the column is shown. CTCI_TICO is
    // hidden but must stay in the list, because the keys name it and the read-back takes its value
    // from the chosen row.
    return {
        .objectName = QStringLiteral("TFrmZoomCGctci"),
        .title = title,
        .columns = {{QStringLiteral("CTCI_EIVA"), QStringLiteral("Cod.Iva/Esenz."), 90},
                    {QStringLiteral("CTCI_RIVA"), QStringLiteral("Aliquota"), 70, ColFormat::Decimal, 2, true,
                     rates},
                    {QStringLiteral("CTCI_RIND"), QStringLiteral("% Indetr."), 70, ColFormat::Decimal, 2,
                     true, rates},
                    {QStringLiteral("CTCI_DERI"), QStringLiteral("Aliquota/Rif.Esenzione"), 140},
                    {QStringLiteral("CTCI_DESC"), QStringLiteral("Descrizione"), 300},
                    {QStringLiteral("CTCI_CLAT06"), QStringLiteral("Natura Es."), 70},
                    {QStringLiteral("CTCI_CLAT07"), QStringLiteral("Bollo"), 50},
                    {QStringLiteral("CTCI_TICO"), QString(), 40, ColFormat::Auto, -1, true, false}},
        .list = {QStringLiteral(" select FCTCI.ctci_riva,FCTCI.ctci_eiva,        FCTCI.ctci_tico,         "
                                "FCTCI.ctci_rind,         FCTCI.ctci_deri,         FCTCI.ctci_desc,         "
                                "FCTCI.ctci_clat06,         FCTCI.ctci_clat07     from FCTCI             "
                                "where 1=1              $FILTRO  "),
                 {}},
        .filter = filter,
        .read = {QStringLiteral(" select * from FCTCI  where 1=1 $KEYS    "), {}},
        .keys = QStringLiteral("ctci_eiva;ctci_tico;"),
        .order = QStringLiteral(" ctci_eiva ")};
}

VatCodeLookup::VatCodeLookup(const Decimal& rate, bool allCodes, QWidget* parent)
    : LookupForm(vatCodeLookup(rate, allCodes), parent) {
    exemptionPanel_ = new QWidget(this);
    exemptionPanel_->setObjectName(QStringLiteral("exemptionPanel"));
    auto* g = new QGridLayout(exemptionPanel_);
    auto box = [this](const char* name, int width) {
        auto* e = new QLineEdit(exemptionPanel_);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        if (width > 0) e->setMaximumWidth(width);
        return e;
    };
    natureCodeEdit_ = box("natureCodeEdit", 80);
    natureDescriptionEdit_ = box("natureDescriptionEdit", 0);
    stampCodeEdit_ = box("stampCodeEdit", 80);
    stampDescriptionEdit_ = box("stampDescriptionEdit", 0);
    g->addWidget(new QLabel(QStringLiteral("Natura esenzione"), exemptionPanel_), 0, 0);
    g->addWidget(natureCodeEdit_, 0, 1);
    g->addWidget(natureDescriptionEdit_, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Bollo"), exemptionPanel_), 1, 0);
    g->addWidget(stampCodeEdit_, 1, 1);
    g->addWidget(stampDescriptionEdit_, 1, 2);
    insertPanel(exemptionPanel_);
    // The panel is built whatever the arguments are, so onRowChanged() can rely on its edits; it
    // is merely hidden unless the list is one of exemptions.
    exemptionPanel_->setVisible(!allCodes && rate.isZero());

    connect(grid(), &DataGrid::currentRowChanged, this, [this](int) { onRowChanged(); });
    // A reload can bring other rows without a move of the current one, so it is listened to as
    // well. As currentRow() falls back to the first row, the panel can be filled before the user
    // has moved.
    connect(grid()->model(), &QueryTableModel::reloaded, this, [this] { onRowChanged(); });
}

void VatCodeLookup::onRowChanged() {
    // Clearing first means that a row without codes, or no row at all, does not keep the previous
    // row's texts.
    natureCodeEdit_->clear();
    natureDescriptionEdit_->clear();
    stampCodeEdit_->clear();
    stampDescriptionEdit_->clear();
    const db::Row* row = currentRow();
    if (!row) return;
    auto show = [row](const char* column, const QString& table, QLineEdit* code, QLineEdit* description) {
        const QString value = row->text(QLatin1String(column)).trimmed();
        QString d;
        // Code and description appear together or not at all: a blank value, or one the table does
        // not know, leaves both edits empty.
        if (value.isEmpty() || !GetGenericTableDescription(DM1(), table, value, d)) return;
        code->setText(value);
        description->setText(d);
    };
    show("CTCI_CLAT06", QStringLiteral("FANATURAES"), natureCodeEdit_, natureDescriptionEdit_);
    show("CTCI_CLAT07", QStringLiteral("FABOLLI"), stampCodeEdit_, stampDescriptionEdit_);
}

std::optional<VatCodeChoice> ZoomFctciVatCode(const Decimal& rate, bool allCodes, QWidget* parent) {
    // The derived form is created here because the static pick functions build a plain LookupForm,
    // without the panel.
    VatCodeLookup form(rate, allCodes, parent);
    const std::optional<db::Row> row = form.ShowZoom();
    if (!row) return std::nullopt;
    return VatCodeChoice{
        {row->text(QStringLiteral("ctci_eiva")), row->text(QStringLiteral("ctci_desc")), *row},
        row->decimal(QStringLiteral("ctci_riva")),
        row->decimal(QStringLiteral("ctci_rind"))};
}

} // namespace quarvo
