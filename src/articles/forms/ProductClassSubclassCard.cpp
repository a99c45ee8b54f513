/*
 * Edits one SOTTOCLASSI row together with its notes, which are read and written beside the record
 * and not as part of it. The class is entered through a LookupField whose picker opens the class
 * browse and whose describer reads the description by code. The public calls fill the row, refresh
 * that description and then run the card in view, insert or insert-into mode. The mode decides
 * whether the class can be edited and whether save() updates or inserts.
 */
#include "articles/forms/ProductClassSubclassCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/ShownRead.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "articles/ProductClasses.h"
#include "articles/forms/ProductClassList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace quarvo {

namespace {

const QString Categoria = QStringLiteral("CATEGORIA");
const QString Codice = QStringLiteral("CODICE");
const QString Notes = QStringLiteral("NOTES");

// The description of a class; empty when the class is missing or cannot be read.
QString classDescription(const QString& code) {
    // A blank code is answered without a query. A database error also gives an empty text, because
    // the description is only an aid and must not interrupt typing with a message.
    if (code.trimmed().isEmpty()) return QString();
    try {
        const std::optional<TClassiProdRecord> rec = GetClasse(*DataModule::instance(), code);
        return rec ? rec->Descrizione.trimmed() : QString();
    } catch (const db::DbError&) {
        return QString();
    }
}

} // namespace

ProductClassSubclassCard::ProductClassSubclassCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMSottoClassi"));
    setWindowTitle(QStringLiteral("Inserimento/Modifica Sottoclassi "));
    classField = new LookupField(this);
    classField->setObjectNames(Categoria, QStringLiteral("classButton"), QStringLiteral("classDescription"));
    classField->codeEdit()->setMaxLength(11);
    // Choosing in the class browse supplies code and description together; leaving it returns
    // nullopt, so no choice is passed to the field.
    classField->setPicker([this]() -> std::optional<LookupChoice> {
        const std::optional<TClassiProdRecord> picked = SelectClasse(this);
        if (!picked) return std::nullopt;
        return LookupChoice{picked->Codice.trimmed(), picked->Descrizione.trimmed(), {}};
    });
    classField->setDescriber([](const QString& code) { return classDescription(code); });
    // The card handles the inner line edit as the value box, while the whole lookup field, button
    // and description included, is what gets placed.
    addFieldBox(Categoria, QStringLiteral("Classe"), BoxKind::Text, BoxRole::Key, classField->codeEdit(),
                classField);
    codeEdit = addTextBox(Codice, QStringLiteral("Sottoclasse"), 11, BoxRole::Key);
    descriptionEdit = addTextBox(QStringLiteral("DESCRIZIONE"), QStringLiteral("Descrizione"), 50);
    notesEdit = addMemoBox(Notes, QStringLiteral("NoteS"));

    // Capitals in the class code as in the other boxes.
    QLineEdit* classEdit = classField->codeEdit();
    connect(classEdit, &QLineEdit::textEdited, classEdit, [classEdit](const QString& t) {
        // setText moves the cursor to the end, so its position is saved and restored: typing x
        // between the letters of "AB" gives "AXB" with the cursor still after the X. setText does
        // not emit textEdited, so the handler does not call itself.
        const int pos = classEdit->cursorPosition();
        classEdit->setText(t.toUpper());
        classEdit->setCursorPosition(pos);
    });
    // Leaving the subclass box, or pressing Enter in it, brings the class description up to date
    // with the class code.
    connect(codeEdit, &QLineEdit::editingFinished, this, [this] { showClassDescription(); });
    connect(classField, &LookupField::chosen, this, [this] { codeEdit->setFocus(); });
}

void ProductClassSubclassCard::showClassDescription() {
    classField->refreshDescription();
}

std::optional<db::Row> ProductClassSubclassCard::readSubclass(const QString& classCode,
                                                              const QString& subclass) {
    // Both reads run inside the one guarded call, so a failure on the notes is handled like a
    // failure on the record and no half-filled row comes back.
    return ReadShownRow(QStringLiteral("Errore di riposizionamento 01"), [&]() -> std::optional<db::Row> {
        DataModule& dm = *DataModule::instance();
        const std::optional<records::TSOTTOCLASSIRecord> rec = GetSottoClasse(dm, classCode, subclass);
        if (!rec) return std::nullopt;
        db::Row row = records::rowOf(*rec, {Notes});
        row.set(Notes, GetSottoClasseNotes(dm, classCode, subclass));
        return row;
    });
}

bool ProductClassSubclassCard::ShowSottoClasse(const QString& classCode, const QString& subclass) {
    const std::optional<db::Row> row = readSubclass(classCode, subclass);
    if (!row) return false;
    setRow(*row);
    // Setting the row fills in the class code; the description beside it is not a column of the
    // row and has to be fetched separately.
    showClassDescription();
    return run(CodeTableCardMode::View);
}

// Shared start of both insert calls. An empty class code gives an empty description, and the row
// gets its registration time and user before the card is run.
bool ProductClassSubclassCard::insertInto(const QString& classCode, CodeTableCardMode mode) {
    records::TSOTTOCLASSIRecord rec;
    rec.Categoria = classCode;
    rec.DataReg = Clock::now();
    rec.Utente = QStringLiteral("USER");
    setRow(records::rowOf(rec, {Notes}));
    showClassDescription();
    return run(mode);
}

bool ProductClassSubclassCard::InsertSottoClasse() {
    return insertInto(QString(), CodeTableCardMode::Insert);
}

std::optional<QString> ProductClassSubclassCard::InsertSottoClasseDi(const QString& classCode) {
    // The class is trimmed here because its box is locked in this mode and the operator could not
    // correct it.
    if (!insertInto(classCode.trimmed(), CodeTableCardMode::InsertInto)) return std::nullopt;
    return savedCode();
}

QString ProductClassSubclassCard::savedClass() const {
    return row().text(Categoria).trimmed();
}

QString ProductClassSubclassCard::savedCode() const {
    return row().text(Codice).trimmed();
}

void ProductClassSubclassCard::modeApplied() {
    // Into a given class: the class stays as it is given.
    if (mode() == CodeTableCardMode::InsertInto) {
        classField->setEnabled(false);
        // A disabled field cannot take the focus, so the typing starts at the subclass code.
        setModeFocus(codeEdit);
    }
}

std::optional<db::Row> ProductClassSubclassCard::rowForModify() {
    // Both key parts are needed to find the row again, since the subclass code alone may occur in
    // several classes.
    return readSubclass(row().text(Categoria), row().text(Codice));
}

void ProductClassSubclassCard::validate(const db::Row& /*changed*/) {
    // A code made of spaces counts as missing.
    if (boxText(Codice).trimmed().isEmpty()) fail(QStringLiteral(" Sottoclasse errato !"), codeEdit);
}

QString ProductClassSubclassCard::save(const db::Row& row) {
    records::TSOTTOCLASSIRecord rec;
    records::readRecord(row, rec);
    // Both key parts are trimmed before writing, in line with savedClass() and savedCode(), which
    // trim what they return.
    rec.Categoria = rec.Categoria.trimmed();
    rec.Codice = rec.Codice.trimmed();
    DataModule& dm = *DataModule::instance();
    const QString notes = row.text(Notes);
    // Insert and InsertInto both end in the insert. The qualifier reaches the database function,
    // which the member of the same name would otherwise hide.
    return mode() == CodeTableCardMode::Modify ? UpdateSottoClasse(dm, rec, notes)
                                               : quarvo::InsertSottoClasse(dm, rec, notes);
}

} // namespace quarvo
