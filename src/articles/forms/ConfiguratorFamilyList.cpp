/*
 * Lists the configurator's families and serves two uses with one form. BrowseFamiglie opens a
 * transaction, shows the list for upkeep and ends the transaction by the dialog's result, so what
 * is added, changed, deleted or defined meanwhile stands or falls together. SelectFamiglia shows
 * the same list as a pick and hands back the chosen record. Both share one browse state, which the
 * upkeep resets and the pick takes as it finds it.
 */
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

RecordListConfig familyConfig() {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFTBmotofam");
    c.caption = QStringLiteral("FAMIGLIE");
    c.table = QStringLiteral("MOTOFAM");
    c.sql = {QStringLiteral("select * from motofam  where 1=1 "), {}};
    GridColumn code{FamilyCode, FamilyCode, 60};
    code.visible = false;
    c.columns = {{FamilyDescription, QStringLiteral("Descrizione"), 400}, code};
    c.keyColumns = {FamilyCode};
    c.underlinedColumns = {FamilyCode};
    c.closeButtonCloses = false;
    c.mode = BrowseMode::Select;
    c.texts.close = QStringLiteral("&Esci (ALT-F4)");
    c.texts.deleteQuestion.clear();
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione:\r\n");
    // A card left without saving gives code 0, which becomes nullopt; a saved code such as 12
    // becomes the one-value key {12}, matching keyColumns.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        ConfiguratorFamilyCard card(&list);
        const int code = card.InsertFamiglia();
        if (code <= 0) return std::nullopt;
        return db::Params{code};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        ConfiguratorFamilyCard card(&list);
        return card.EditFamiglia(static_cast<int>(row.integer(FamilyCode)));
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(
            DeleteFamiglia(*DataModule::instance(), static_cast<int>(row.integer(FamilyCode))));
    };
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
    : RecordListForm(familyConfig(), &FamilyBrowseState(), parent), upkeep_(upkeep) {
    auto* defineButton = new QPushButton(QStringLiteral("&Definisci"), sidePanel());
    defineButton->setObjectName(QStringLiteral("defineButton"));
    auto* side = new QVBoxLayout(sidePanel());
    side->addWidget(defineButton);
    side->addStretch();
    connect(defineButton, &QPushButton::clicked, this, [this] { define(); });
    // leave() decides whether the dialog closes, hence closeButtonCloses = false in
    // familyConfig().
    connect(closeButton(), &QPushButton::clicked, this, [this] { leave(); });
    if (upkeep_) {
        selectButton()->setText(QStringLiteral("Conferma"));
        // Conferma keeps the work also when the list is empty.
        disconnect(selectButton(), &QPushButton::clicked, this, nullptr);
        connect(selectButton(), &QPushButton::clicked, this, [this] { confirmUpkeep(); });
    }
}

// pick() needs a row, so an empty list skips it. The result() test then accepts the dialog if the
// pick has not done so, because BrowseFamiglie commits on Accepted alone.
void ConfiguratorFamilyList::confirmUpkeep() {
    if (hasRows()) pick();
    if (result() != QDialog::Accepted) accept();
}

// A pick leaves at once; the upkeep asks first, since reject() makes BrowseFamiglie roll back.
void ConfiguratorFamilyList::leave() {
    if (upkeep_ && !Messages::confirm(QStringLiteral("Conferma uscita e annullamento eventuali modifiche ?")))
        return;
    reject();
}

// The row's code and description are taken before the modal form opens; `row` must not be used
// after loadList(), which reads the records again.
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
    // Reset before the list is built on this state: each upkeep starts unfiltered and sorted by
    // code, whatever an earlier list left behind.
    FamilyBrowseState() = {};
    FamilyBrowseState().sortColumn = FamilyCode;
    ConfiguratorFamilyList list(true, parent);
    const bool keep = list.exec() == QDialog::Accepted;
    const QString end = EndConfiguratorUpkeep(dm(), keep);
    if (!end.isEmpty()) Messages::error(end);
}

// An accepted dialog whose picked row has no columns also counts as no pick, so readRecord() never
// runs on an empty row.
std::optional<TMOTOFAMRecord> SelectFamiglia(QWidget* parent) {
    ConfiguratorFamilyList list(false, parent);
    if (list.exec() != QDialog::Accepted || list.picked().columnCount() == 0) return std::nullopt;
    TMOTOFAMRecord rec;
    records::readRecord(list.picked(), rec);
    return rec;
}

} // namespace quarvo
