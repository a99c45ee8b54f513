/*
 * Builds the boxes for one CLASSIPROD record and moves that record between them and the database.
 * ShowClasse and InsertClasse first fill the row with setRow and then call run with a mode, which
 * save() later reads to decide between update and insert. The column names given to the boxes are
 * also the keys used with row() and boxText(), so they must agree with the record's fields.
 */
#include "articles/forms/ProductClassCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ShownRead.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ProductClasses.h"

#include <QLineEdit>

namespace quarvo {

ProductClassCard::ProductClassCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMClassiProd"));
    setWindowTitle(QStringLiteral("Classe prodotto"));
    codeEdit = addTextBox(QStringLiteral("CODICE"), QStringLiteral("Codice"), 11, BoxRole::Key);
    descriptionEdit = addTextBox(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 50);
    addTextBox(QStringLiteral("NOTES"), QStringLiteral("Note (S/N)"), 2);
    addTextBox(QStringLiteral("MOVIMENTA"), QStringLiteral("Movimenta (S/N)"), 2);
    addTextBox(QStringLiteral("TIPO"), QStringLiteral("Tipo"), 2);
    addTextBox(QStringLiteral("CODSOT"), QStringLiteral("Cod. sottoclasse"), 11);
    addDateTimeBox(QStringLiteral("DATAREG"), QStringLiteral("Data registrazione"));
    addTextBox(QStringLiteral("UTENTE"), QStringLiteral("Utente"), 5);
}

// Turns the record into the row form that setRow takes. It serves both the first display and the
// later re-read for a change, so both report a failed read with the same text.
std::optional<db::Row> ProductClassCard::readClass(const QString& code) {
    const std::optional<TClassiProdRecord> rec =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                     [&] { return GetClasse(*DataModule::instance(), code); });
    if (!rec) return std::nullopt;
    return records::rowOf(*rec);
}

bool ProductClassCard::ShowClasse(const QString& code) {
    const std::optional<db::Row> row = readClass(code);
    if (!row) return false;
    setRow(*row);
    return run(CodeTableCardMode::View);
}

bool ProductClassCard::InsertClasse() {
    TClassiProdRecord rec;
    // Type and subclass code start as one space, not as empty text.
    rec.Tipo = QStringLiteral(" ");
    rec.CodSot = QStringLiteral(" ");
    rec.DataReg = Clock::now();
    rec.Utente = QStringLiteral("USER");
    setRow(records::rowOf(rec));
    return run(CodeTableCardMode::Insert);
}

// Trimmed like the code in save(), so a box holding " 10 " yields "10", the key that was written.
QString ProductClassCard::savedCode() const {
    return row().text(QStringLiteral("CODICE")).trimmed();
}

// Reads the class again by the code of the shown row, so a change starts from the present record
// and not from the one read when the card opened.
std::optional<db::Row> ProductClassCard::rowForModify() {
    return readClass(row().text(QStringLiteral("CODICE")));
}

void ProductClassCard::validate(const db::Row& /*changed*/) {
    // Both required boxes are tested after trimming, so one that holds only spaces counts as
    // empty.
    if (boxText(QStringLiteral("CODICE")).trimmed().isEmpty())
        fail(QStringLiteral(" Codice errato !"), codeEdit);
    if (boxText(QStringLiteral("DESCRIZIONE")).trimmed().isEmpty())
        fail(QStringLiteral(" Descrizione errato !"), descriptionEdit);
}

QString ProductClassCard::save(const db::Row& row) {
    TClassiProdRecord rec;
    records::readRecord(row, rec);
    rec.Codice = rec.Codice.trimmed();
    DataModule& dm = *DataModule::instance();
    // The qualifier is needed because the member InsertClasse hides the function of the same name
    // that writes the record.
    return mode() == CodeTableCardMode::Modify ? UpdateClasse(dm, rec) : quarvo::InsertClasse(dm, rec);
}

} // namespace quarvo
