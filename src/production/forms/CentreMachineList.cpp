/*
 * Configures a record list of the machines numbered within one work centre. Inserting and
 * modifying go through a CentreMachineCard made for that call, while deletion calls the database
 * function directly. The centre is trimmed once and captured by each command, so the rows contain
 * only the number as their key.
 */
#include "production/forms/CentreMachineList.h"

#include "app/data/DataModule.h"
#include "production/Machines.h"
#include "production/forms/CentreMachineCard.h"

namespace quarvo {

namespace {

const QString Number = QStringLiteral("MC_NUM_MAK");

RecordListConfig centreMachineConfig(const QString& centre) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFMAKXCENTRO");
    c.caption = QStringLiteral("Macchine per Centro");
    c.table = QStringLiteral("FCLMAK");
    // The inner join drops a row whose machine code has no match in FMAKKINE.
    c.sql = {QStringLiteral("select C.*, M.MK_DESCRI from FCLMAK C join FMAKKINE M on M.MK_CODICE = C.MC_MAK "
                            "where C.MC_CENTRO_M = ? "),
             {centre}};
    c.columns = {{Number, QStringLiteral("N.Macchina"), 80},
                 {QStringLiteral("MC_MAK"), QStringLiteral("Macchina"), 120},
                 {QStringLiteral("MK_DESCRI"), QStringLiteral("Descrizione Macchina"), 260}};
    // The number is unique only within a centre; it suffices here because the query fixes the
    // centre.
    c.keyColumns = {Number};
    c.defaultSortColumn = Number;
    c.insertKeyAdds = true;
    c.insertRepeats = true;
    c.gridButton = true;
    c.gridCaption = QStringLiteral("Macchine per Centro di Lavoro ") + centre;
    c.texts.close = QStringLiteral("&Esci (Alt-f4)");
    c.texts.insert = QStringLiteral("&Nuovo (INS o F8 )");
    c.texts.modify = QStringLiteral("&Modifica (F9)");
    c.texts.remove = QStringLiteral("&Elimina ");
    c.texts.openFailed = QStringLiteral("Archivio Macchine per Centro non disponibile:");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione riga ?");
    c.texts.deleteFailed = QStringLiteral("Errore in cancellazione record:\n");
    c.insertWithCard = [centre](RecordListForm& list) -> std::optional<db::Params> {
        CentreMachineCard card(&list);
        const auto number = card.InsertCentreMachine(centre);
        // A cancelled or failed card adds nothing; otherwise the saved number, which may differ
        // from the one proposed, is the key the list uses to find the new row.
        if (!number) return std::nullopt;
        return db::Params{*number};
    };
    c.modifyWithCard = [centre](RecordListForm& list, const db::Row& row) {
        CentreMachineCard card(&list);
        // True only when the card saved, so a row merely looked at counts as unchanged.
        return card.ShowCentreMachine(centre, static_cast<int>(row.integer(Number)));
    };
    c.deleteRow = [centre](RecordListForm&, const db::Row& row) {
        // The deletion reports by error text, which fromError turns into the list's result.
        return RowDeletion::fromError(
            DeleteCentreMachine(*DataModule::instance(), centre, static_cast<int>(row.integer(Number))));
    };
    return c;
}

} // namespace

CentreMachineList::CentreMachineList(const QString& centre, QWidget* parent)
    : RecordListForm(centreMachineConfig(centre.trimmed()), nullptr, parent) {}

// The list lives on the stack: exec blocks until it is closed, and only then is it destroyed.
void ShowCentreMachines(const QString& centre, QWidget* parent) {
    CentreMachineList list(centre, parent);
    list.exec();
}

} // namespace quarvo
