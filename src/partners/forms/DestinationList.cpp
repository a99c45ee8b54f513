/*
 * Lists the alternative destinations of one party, or of the whole table when the party code is
 * empty. One function turns party kind, code and mode into a configuration holding the query, the
 * columns and the callbacks, and the base list form works from that. Adding and modifying go
 * through DestinationCard, while deleting calls the database function directly. The free functions
 * at the end run the list modally, either to return a picked destination or just to browse.
 */
#include "partners/forms/DestinationList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/DestinationCard.h"

#include <QPushButton>
#include <QShowEvent>

namespace quarvo {

namespace {

const QString PartyColumn = QStringLiteral("CODCLI");
const QString DestinationCode = QStringLiteral("CODDEST");

// Gives an empty string when the party is not found, so callers can use the result in captions
// without a test.
QString partyName(PartyKind kind, QString code) {
    DataModule& dm = *DataModule::instance();
    const auto name = kind == PartyKind::Customer ? customers::GetRagioneSociale(dm, code)
                                                  : suppliers::GetRagioneSociale(dm, code);
    return name.value_or(QString());
}

// Only the table name depends on the kind; the column names are the same for customers and
// suppliers.
RecordListConfig destinationConfig(PartyKind kind, const QString& partyCode, DestinationListMode mode) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFLUDE");
    c.caption = QStringLiteral("Destinazioni alternative");
    c.table = destinationTable(kind);
    // The party code is passed as a bound parameter, not joined into the SQL, so quotes in it
    // cannot break the statement. The table name cannot be bound and is concatenated.
    if (partyCode.isEmpty())
        c.sql = {QStringLiteral("select * from ") + c.table + QStringLiteral(" where 1=1 "), {}};
    else
        c.sql = {QStringLiteral("select * from ") + c.table + QStringLiteral(" where CODCLI = ? "),
                 {partyCode}};
    c.columns = {{PartyColumn, QStringLiteral("Cod.Cli."), 90, ColFormat::Auto, -1, true, false},
                 {DestinationCode, QStringLiteral("C.Dest."), 60},
                 {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 220},
                 {QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"), 180},
                 {QStringLiteral("CAP"), QStringLiteral("Cap"), 50},
                 {QStringLiteral("CITTA"), QStringLiteral("Citta"), 150},
                 {QStringLiteral("PROVINCIA"), QStringLiteral("PR"), 30}};
    // The key is the pair of party and destination code, in this order; insertWithCard returns its
    // parameters in the same order, so a change here must be made there too.
    c.keyColumns = {PartyColumn, DestinationCode};
    c.defaultSortColumn = DestinationCode;
    c.movesSortedColumn = false;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.insertKeyAdds = true;
    // The two flags cover the four modes: Pick only picks, Browse only edits, PickAndEdit does
    // both and Look neither.
    const bool picks = mode == DestinationListMode::Pick || mode == DestinationListMode::PickAndEdit;
    const bool edits = mode == DestinationListMode::PickAndEdit || mode == DestinationListMode::Browse;
    c.mode = picks ? BrowseMode::Select : BrowseMode::Browse;
    c.texts.select = QStringLiteral("&Seleziona (INVIO)");
    c.texts.modify = QStringLiteral("&Modifica");
    c.texts.insert = QStringLiteral("&Nuovo (INS)");
    c.texts.remove = QStringLiteral("&Elimina");
    c.texts.close = QStringLiteral("&Esci (ALT-F4)");
    c.texts.openFailed = QStringLiteral("Archivio Destinazioni non disponibile:");
    c.texts.deleteQuestion =
        QStringLiteral(" Confermare cancellazione destinazione alternativa per Cliente?");
    c.texts.deleteFailed.clear();
    // The party comes from the row itself, not from the list's filter, so deletion also works on a
    // list opened without a party code.
    c.deleteRow = [kind](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteDestination(*DataModule::instance(), kind, row.text(PartyColumn),
                                                        row.text(DestinationCode)));
    };
    // Pick and Look stop here, so their configuration has no card callbacks and no action of its
    // own on an activated row.
    if (!edits) return c;
    // While picking, one destination; otherwise one after the other until Annulla, the list
    // staying on the row it was on.
    c.insertRepeats = true;
    c.insertReturnsToRow = true;
    c.insertWithCard = [kind, partyCode](RecordListForm& list) -> std::optional<db::Params> {
        DestinationCard card(&list);
        const QString code = card.InsertDestinazione(kind, partyCode, partyName(kind, partyCode));
        // An empty code means the card was cancelled; nullopt tells the list that nothing was
        // added. Otherwise the key of the new row is returned.
        if (code.isEmpty()) return std::nullopt;
        return db::Params{partyCode, code};
    };
    c.modifyWithCard = [kind, partyCode](RecordListForm& list, const db::Row& row) {
        DestinationCard card(&list);
        return card.ShowDestinazione(kind, partyCode, row.text(DestinationCode).trimmed(),
                                     partyName(kind, partyCode));
    };
    c.activated = [](RecordListForm& list) { list.modifyRow(); };
    return c;
}

} // namespace

// The base class is built before the members, so the configuration is made from the constructor's
// parameters; kind_, partyCode_ and mode_ are not yet set at that point.
DestinationList::DestinationList(PartyKind kind, const QString& partyCode, DestinationListMode mode,
                                 QWidget* parent)
    : RecordListForm(destinationConfig(kind, partyCode, mode), nullptr, parent), kind_(kind),
      partyCode_(partyCode), mode_(mode) {}

void DestinationList::showEvent(QShowEvent* e) {
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. The caption and the name lookup behind it are needed only when the program itself
    // shows the list.
    if (!e->spontaneous()) {
        const QString caption = QStringLiteral("DESTINAZIONI ALTERNATIVE");
        RunGuarded([this, &caption] {
            grid()->setCaption(partyCode_.isEmpty() ? caption
                                                    : caption + QStringLiteral(" PER ") +
                                                          partyName(kind_, partyCode_).trimmed());
        });
    }
    RecordListForm::showEvent(e);
    if (e->spontaneous()) return;
    // Focus is set after the base handler so that this choice comes last. PickAndEdit starts on
    // the select button, the other modes on the insert button if it is showing.
    if (mode_ == DestinationListMode::PickAndEdit)
        selectButton()->setFocus();
    else if (insertButton()->isVisible())
        insertButton()->setFocus();
}

// Needs both an accepted dialog and a picked row with columns; a cancelled list or an empty row
// gives nullopt. The row is read into a record first, as the display text is built from the
// record.
std::optional<DestinationChoice> DestinationList::choice() const {
    if (result() != QDialog::Accepted || picked().columnCount() == 0) return std::nullopt;
    records::TFLUDERecord d;
    records::ReadFLUDERecord(picked(), d);
    return DestinationChoice{d.CODDEST.trimmed(), DestinationPickText(d)};
}

namespace {

// The list object must outlive exec(), since choice() reads the picked row from it afterwards.
std::optional<DestinationChoice> pick(PartyKind kind, const QString& code, QWidget* parent) {
    DestinationList list(kind, code, DestinationListMode::PickAndEdit, parent);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.choice();
}

} // namespace

std::optional<DestinationChoice> SelectDestinazioneCliente(const QString& customerCode, QWidget* parent) {
    return pick(PartyKind::Customer, customerCode, parent);
}

std::optional<DestinationChoice> SelectDestinazioneFornitore(const QString& supplierCode, QWidget* parent) {
    return pick(PartyKind::Supplier, supplierCode, parent);
}

// The result of exec() is ignored: additions, changes and deletions are written by the callbacks
// while the list is open, so nothing is left to do on closing.
void BrowseDestinazioniCliente(const QString& customerCode, QWidget* parent) {
    DestinationList list(PartyKind::Customer, customerCode, DestinationListMode::Browse, parent);
    list.exec();
}

void BrowseDestinazioniFornitore(const QString& supplierCode, QWidget* parent) {
    DestinationList list(PartyKind::Supplier, supplierCode, DestinationListMode::Browse, parent);
    list.exec();
}

} // namespace quarvo
