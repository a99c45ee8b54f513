#include "articles/forms/ConfiguratorFamilyList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "articles/forms/ConfiguratorFamilyCard.h"
#include "articles/forms/ConfiguratorRootAnswerList.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

const QString FamilyCode = QStringLiteral("MF_CODI_FAMIGLIA");
const QString FamilyDescription = QStringLiteral("MF_DESCRI_FAM");

CodeTableBrowseConfig familyConfig() {
    CodeTableBrowseConfig c;
    c.objectName = QStringLiteral("TFTBmotofam");
    c.caption = QStringLiteral("FAMIGLIE");
    c.table = QStringLiteral("MOTOFAM");
    c.listSql = QStringLiteral("select * from motofam  where 1=1 ");
    GridColumn code{FamilyCode, FamilyCode, 60};
    code.visible = false;
    c.columns = {{FamilyDescription, QStringLiteral("Descrizione"), 400}, code};
    c.keyColumns = {FamilyCode};
    c.underlinedColumns = {FamilyCode};
    c.closeButtonCloses = false;
    return c;
}

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

BrowseState& FamilyBrowseState() {
    static BrowseState state;
    return state;
}

ConfiguratorFamilyList::ConfiguratorFamilyList(bool upkeep, QWidget* parent)
    : CodeTableBrowse(familyConfig(), &FamilyBrowseState(), parent), upkeep_(upkeep) {
    closeButton()->setText(QStringLiteral("&Esci (ALT-F4)"));
    auto* defineButton = new QPushButton(QStringLiteral("&Definisci"), sidePanel());
    defineButton->setObjectName(QStringLiteral("defineButton"));
    auto* side = new QVBoxLayout(sidePanel());
    side->addWidget(defineButton);
    side->addStretch();
    connect(defineButton, &QPushButton::clicked, this, [this] { define(); });
    connect(closeButton(), &QPushButton::clicked, this, [this] { leave(); });
    setMode(BrowseMode::Select);
    if (upkeep_) {
        selectButton()->setText(QStringLiteral("Conferma"));
        // Conferma keeps the work also when the list is empty.
        disconnect(selectButton(), &QPushButton::clicked, this, nullptr);
        connect(selectButton(), &QPushButton::clicked, this, [this] { confirmUpkeep(); });
    }
}

void ConfiguratorFamilyList::confirmUpkeep() {
    if (hasRows()) pick();
    if (result() != QDialog::Accepted) accept();
}

void ConfiguratorFamilyList::leave() {
    if (upkeep_ && !Messages::confirm(QStringLiteral("Conferma uscita e annullamento eventuali modifiche ?")))
        return;
    reject();
}

void ConfiguratorFamilyList::insertRow() {
    ConfiguratorFamilyCard card(this);
    const int code = card.InsertFamiglia();
    if (code > 0) reloadAt({code});
}

void ConfiguratorFamilyList::modifyRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    ConfiguratorFamilyCard card(this);
    if (card.EditFamiglia(key.front().toInt())) reloadAt(key);
}

void ConfiguratorFamilyList::deleteRow() {
    if (!hasRows()) return;
    const db::Params key = currentKey();
    const QString error = DeleteFamiglia(dm(), key.front().toInt());
    if (!error.isEmpty()) Messages::error(QStringLiteral("Errore in cancellazione:\r\n") + error);
    reloadAt(key);
}

void ConfiguratorFamilyList::define() {
    if (!hasRows()) return;
    const db::Row* row = grid()->currentRecord();
    if (!row) return;
    ManutenzioneFamiglia(static_cast<int>(row->integer(FamilyCode)), row->text(FamilyDescription).trimmed(),
                         this);
    loadList();
}

void BrowseFamiglie(QWidget* parent) {
    const QString error = BeginConfiguratorUpkeep(dm());
    if (!error.isEmpty()) {
        Messages::error(error);
        return;
    }
    FamilyBrowseState() = {};
    FamilyBrowseState().sortColumn = FamilyCode;
    ConfiguratorFamilyList list(true, parent);
    const bool keep = list.exec() == QDialog::Accepted;
    const QString end = EndConfiguratorUpkeep(dm(), keep);
    if (!end.isEmpty()) Messages::error(end);
}

std::optional<TMOTOFAMRecord> SelectFamiglia(QWidget* parent) {
    ConfiguratorFamilyList list(false, parent);
    if (list.exec() != QDialog::Accepted || list.picked().columnCount() == 0) return std::nullopt;
    TMOTOFAMRecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
