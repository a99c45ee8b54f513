/*
 * Configures the generic record list for the machines table and opens it either for upkeep or for
 * picking one machine. The configuration holds the query, columns, key and texts, and three
 * callbacks through which the list adds and modifies by way of a MachineCard and deletes through
 * DeleteMachine. Both uses share it and differ in the mode passed; a pick copies three columns of
 * the chosen row into a plain struct.
 */
#include "production/forms/MachineList.h"

#include "app/data/DataModule.h"
#include "production/Machines.h"
#include "production/forms/ListStart.h"
#include "production/forms/MachineCard.h"

namespace quarvo {

namespace {

const QString MachineCode = QStringLiteral("MK_CODICE");

RecordListConfig machineConfig(BrowseMode mode) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFMAKKINE");
    c.caption = QStringLiteral("Macchine");
    c.table = QStringLiteral("FMAKKINE");
    // The always-true condition keeps the where clause open, so further conditions can be added
    // with "and".
    c.sql = {QStringLiteral("select * from FMAKKINE where 1=1 "), {}};
    c.columns = {{MachineCode, QStringLiteral("Macchina"), 120},
                 {QStringLiteral("MK_DESCRI"), QStringLiteral("Descrizione Macchina"), 260},
                 {QStringLiteral("MK_T_PAUSA"), QStringLiteral("T.Pausa"), 70, ColFormat::Decimal},
                 {QStringLiteral("MK_T_RIALL"), QStringLiteral("T.Riallest."), 70, ColFormat::Decimal},
                 {QStringLiteral("MK_MAX_LAV"), QStringLiteral("Max Lavor."), 70, ColFormat::Decimal},
                 {QStringLiteral("MK_GG_MANUT"), QStringLiteral("GG Manut."), 70, ColFormat::Decimal},
                 {QStringLiteral("MK_ATTIVO"), QStringLiteral("Attiva"), 50},
                 {QStringLiteral("MK_SHORT"), QStringLiteral("SHORT"), 50}};
    c.keyColumns = {MachineCode};
    c.defaultSortColumn = MachineCode;
    c.insertKeyAdds = true;
    c.insertRepeats = true;
    c.upperCaseSearch = true;
    c.gridButton = true;
    c.gridCaption = QStringLiteral("Gestione Macchine");
    c.mode = mode;
    c.texts.close = QStringLiteral("&Esci (Alt-f4)");
    c.texts.select = QStringLiteral("&Seleziona  (INVIO)");
    c.texts.insert = QStringLiteral("&Nuovo (INS o F8 )");
    c.texts.modify = QStringLiteral("&Modifica (F9)");
    c.texts.remove = QStringLiteral("&Elimina ");
    c.texts.openFailed = QStringLiteral("Archivio Macchine non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione riga ?");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione record:\n");
    // The new code is handed back as the row's key, one value for the single entry of keyColumns;
    // nullopt means that no code came back from the card.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        MachineCard card(&list);
        const auto code = card.InsertMachine();
        if (!code) return std::nullopt;
        return db::Params{*code};
    };
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        MachineCard card(&list);
        return card.ShowMachine(row.text(MachineCode).trimmed());
    };
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        return RowDeletion::fromError(DeleteMachine(*DataModule::instance(), row.text(MachineCode)));
    };
    return c;
}

} // namespace

MachineList::MachineList(BrowseMode mode, QWidget* parent)
    : RecordListForm(machineConfig(mode), nullptr, parent) {}

void ShowMachines(QWidget* parent) {
    MachineList list(BrowseMode::Browse, parent);
    list.exec();
}

std::optional<PickedMachine> SelectMachineFrom(const QString& start, QWidget* parent) {
    MachineList list(BrowseMode::Select, parent);
    // This has to come before exec(): it connects to the signal of the loaded list, and a
    // connection made after the loading would miss it.
    StartListOn(list, start);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    const db::Row& r = list.picked();
    // The values are copied out trimmed because the list is local and ends with this function.
    return PickedMachine{r.text(MachineCode).trimmed(), r.text(QStringLiteral("MK_DESCRI")).trimmed(),
                         r.text(QStringLiteral("MK_SHORT")).trimmed()};
}

std::optional<PickedMachine> SelectMachine(QWidget* parent) {
    // With an empty start StartListOn returns at once and connects nothing.
    return SelectMachineFrom(QString(), parent);
}

} // namespace quarvo
