/*
 * Shows one TECAU row in labelled boxes and carries it between the database and the base class
 * CodeTableCard. To view, readCausal turns the stored record into a row, setRow fills the card and
 * run shows it; a new causal takes its row from NewCausale instead. On saving, validate tests the
 * code box, then save turns the row back into a record and chooses between insert and update by
 * the card's mode.
 */
#include "warehouse/forms/CausalCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ShownRead.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "warehouse/StockCausals.h"
#include "warehouse/forms/CausalRows.h"

#include <QLineEdit>

namespace quarvo {

namespace {

const QString Code = QStringLiteral("TE_CODICE_CAUSALE");

} // namespace

CausalCard::CausalCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMtecau"));
    setWindowTitle(QStringLiteral("Causale di magazzino"));
    codeEdit = addTextBox(Code, QStringLiteral("Codice causale"), 5, BoxRole::Key);
    addTextBox(QStringLiteral("TE_DESCRI_CAUSALE"), QStringLiteral("Descrizione causale"), 35);
    addTextBox(QStringLiteral("TE_TIPO_CAUSALE"), QStringLiteral("Tipo causale"), 2);
    addTextBox(QStringLiteral("TE_FORM"), QStringLiteral("Modulo"), 12);
    addTextBox(QStringLiteral("TE_STABILIMENTO"), QStringLiteral("Stabilimento"), 12);
    addTextBox(QStringLiteral("TE_FLAG1"), QStringLiteral("Opzione 1"), 2);
    addTextBox(QStringLiteral("TE_FLAG2"), QStringLiteral("Opzione 2"), 2);
    addTextBox(QStringLiteral("TE_FLAG3"), QStringLiteral("Opzione 3"), 2);
    addTextBox(QStringLiteral("TE_FLAG4"), QStringLiteral("Opzione 4"), 5);
    addIntegerBox(QStringLiteral("TE_DITTA"), QStringLiteral("Ditta"));
    addDateTimeBox(QStringLiteral("TE_DATA_INS"), QStringLiteral("Data inserimento"));
    addDateTimeBox(QStringLiteral("TE_DATA_VAR"), QStringLiteral("Data variazione"));
    addTextBox(QStringLiteral("TE_OPERATORE"), QStringLiteral("Operatore"), 10);
}

// Used both to show a causal and to read it again for a change. An empty result means that there
// is no row to show, and ShowCausale then returns false before run.
std::optional<db::Row> CausalCard::readCausal(const QString& code) {
    const std::optional<records::TTECAURecord> rec =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return GetCausale(*DataModule::instance(), code); });
    if (!rec) return std::nullopt;
    return records::rowOf(*rec);
}

bool CausalCard::ShowCausale(const QString& code) {
    const std::optional<db::Row> row = readCausal(code);
    if (!row) return false;
    setRow(*row);
    return run(CodeTableCardMode::View);
}

bool CausalCard::InsertCausale() {
    setRow(records::rowOf(NewCausale()));
    return run(CodeTableCardMode::Insert);
}

// Trimmed as save trims the code it stores, so the text returned matches the key in TECAU even if
// the row still carries blanks.
QString CausalCard::savedCode() const {
    return row().text(Code).trimmed();
}

// Reads the causal again by its code, so the change starts from what is stored now and not from
// what the card read when it opened.
std::optional<db::Row> CausalCard::rowForModify() {
    return readCausal(row().text(Code));
}

void CausalCard::validate(const db::Row& /*changed*/) {
    // A new causal starts with one blank as its code, so the text is trimmed before the test: " "
    // is refused like an empty box.
    if (boxText(Code).trimmed().isEmpty()) fail(QStringLiteral(" te_codice_causa errato !"), codeEdit);
}

QString CausalCard::save(const db::Row& row) {
    records::TTECAURecord rec;
    records::ReadTECAURecord(row, rec);
    rec.TE_CODICE_CAUSALE = rec.TE_CODICE_CAUSALE.trimmed();
    DataModule& dm = *DataModule::instance();
    // Anything but Modify inserts. The error text goes back as it is, empty on success.
    return mode() == CodeTableCardMode::Modify ? UpdateCausaleRow(dm, rec) : InsertCausaleRow(dm, rec);
}

} // namespace quarvo
