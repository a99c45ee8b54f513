/*
 * Shows and edits one reference document of a customer through a row of texts. The two entry
 * points fill that row, from a new record or from the stored one, show the descriptions beside
 * type and destination, and hand control to the base card's run(). The overrides then supply the
 * steps particular to this table: reading the row again for modification, placing the focus,
 * checking and saving. rowOf and recordOf translate between database record and texts, and both
 * validate and save use recordOf, so the values checked are built in the same way as the values
 * written.
 */
#include "einvoice/forms/RefDocumentCard.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <memory>

namespace quarvo {

namespace {

const QString DateFormat = S("dd/MM/yyyy");
// The order is that of the values listed in rowOf, which are matched to these names by position. A
// column added or moved here must be added or moved there too; note that CODICECUP comes before
// CODICECIG, the reverse of the boxes on the card.
const QStringList Columns{S("C_CLIFOR"),       S("CODDEST"),     S("TIPO"),     S("DATA_INI_VAL"),
                          S("RIFNUMRIGA"),     S("IDDOCUMENTO"), S("DATA"),     S("NUMITEM"),
                          S("CODICECOMMCONV"), S("CODICECUP"),   S("CODICECIG")};

// Empty text and impossible days such as 31/02/2024 give an invalid QDate, so callers test
// isValid() to tell a date from no date.
QDate parseDate(const QString& text) {
    return QDate::fromString(text.trimmed(), DateFormat);
}

DataModule& dm() {
    return *DataModule::instance();
}

} // namespace

// The customer is fixed for the life of the card: it is shown as a description, has no box of its
// own, and recordOf takes it from customer_. The description labels are created before the boxes
// because addTextBox receives them.
RefDocumentCard::RefDocumentCard(const QString& customer, const QString& name, QWidget* parent)
    : CodeTableCard(parent), customer_(customer.trimmed()) {
    setObjectName(S("TFMFANAC_DATXDOC"));
    setWindowTitle(S("Inserimento/Modifica documenti di riferimento per fatture"));
    auto* party = newDescription(S("STCliente"));
    party->setText(customer_ + S(" ") + name.trimmed());
    typeText_ = newDescription(S("EDescTipoDoc"));
    destinationText_ = newDescription(S("EDescDest"));
    typeEdit_ = addTextBox(S("TIPO"), S("Tipo documento"), 5, BoxRole::Key, typeText_);
    typeEdit_->setObjectName(S("DBETIPO"));
    destinationEdit_ = addTextBox(S("CODDEST"), S("Destinazione"), 5, BoxRole::Key, destinationText_);
    destinationEdit_->setObjectName(S("DBECODDEST"));
    validFromEdit_ = addTextBox(S("DATA_INI_VAL"), S("Data inizio validità"), 10, BoxRole::Key, party);
    validFromEdit_->setObjectName(S("DBEDATA_INI_VAL"));
    numberEdit_ = addTextBox(S("IDDOCUMENTO"), S("Num.Documento"), 20);
    numberEdit_->setObjectName(S("DBEIDDOCUMENTO"));
    dateEdit_ = addTextBox(S("DATA"), S("Data"), 10);
    dateEdit_->setObjectName(S("DBEDATA"));
    addTextBox(S("NUMITEM"), S("Riga"), 20)->setObjectName(S("DBENUMITEM"));
    addTextBox(S("CODICECIG"), S("Codice CIG"), 15)->setObjectName(S("DBECODICECIG"));
    addTextBox(S("CODICECUP"), S("Codice CUP"), 15)->setObjectName(S("DBECODICECUP"));
    addTextBox(S("CODICECOMMCONV"), S("Codice commessa  convenzione"), 50)
        ->setObjectName(S("DBECODICECOMMCONV"));
    // editingFinished also comes when focus merely leaves the box, so isModified() avoids a lookup
    // when nothing was typed. QLineEdit::setText clears that flag, which is why code that fills
    // the boxes refreshes the descriptions itself.
    connect(typeEdit_, &QLineEdit::editingFinished, this, [this] {
        if (typeEdit_->isModified()) ShowRefTypeDescription();
    });
    connect(destinationEdit_, &QLineEdit::editingFinished, this, [this] {
        if (destinationEdit_->isModified()) ShowDestinationAddress();
    });
}

db::Row RefDocumentCard::rowOf(const records::TFANAC_DATXDOCRecord& r) const {
    const QDate date = r.DATA.date();
    // The values follow the order of Columns. A DATA that is invalid or not later than BlankDate()
    // becomes empty text, and recordOf turns empty text back into BlankDate(), so a missing date
    // survives the round trip.
    return db::Row(std::make_shared<db::Columns>(Columns),
                   {r.C_CLIFOR.trimmed(), r.CODDEST.trimmed(), r.TIPO.trimmed(),
                    DateText(r.DATA_INI_VAL.date()), r.RIFNUMRIGA.trimmed(), r.IDDOCUMENTO.trimmed(),
                    date.isValid() && date > BlankDate() ? date.toString(DateFormat) : QString(),
                    r.NUMITEM.trimmed(), r.CODICECOMMCONV.trimmed(), r.CODICECUP.trimmed(),
                    r.CODICECIG.trimmed()});
}

// Builds the record from trimmed texts, with the customer taken from the card and not from the
// row. RIFNUMRIGA has no box here, so its value is whatever the row carries. Unreadable dates
// raise no error at this point; validate looks at the typed texts for that reason.
records::TFANAC_DATXDOCRecord RefDocumentCard::recordOf(const db::Row& row) const {
    records::TFANAC_DATXDOCRecord r;
    const auto text = [&](const char* c) { return row.text(S(c)).trimmed(); };
    r.C_CLIFOR = customer_;
    r.CODDEST = text("CODDEST");
    r.TIPO = text("TIPO");
    r.DATA_INI_VAL = QDateTime(parseDate(text("DATA_INI_VAL")), QTime(0, 0));
    r.RIFNUMRIGA = text("RIFNUMRIGA");
    r.IDDOCUMENTO = text("IDDOCUMENTO");
    const QDate date = parseDate(text("DATA"));
    // Text that does not parse is stored as BlankDate(), exactly like an empty box.
    r.DATA = QDateTime(date.isValid() ? date : BlankDate(), QTime(0, 0));
    r.NUMITEM = text("NUMITEM");
    r.CODICECOMMCONV = text("CODICECOMMCONV");
    r.CODICECUP = text("CODICECUP");
    r.CODICECIG = text("CODICECIG");
    return r;
}

std::optional<RefDocumentKey> RefDocumentCard::NewRefDocument(const QString& destination) {
    key_ = {};
    setRow(rowOf(NewRefDocumentRecord(customer_, destination, Clock::today())));
    ShowRefTypeDescription();
    ShowDestinationAddress();
    if (!run(CodeTableCardMode::Insert)) return std::nullopt;
    // The key is computed after run() because destination, type and validity are typed by the
    // user; the destination passed in is just the initial proposal.
    return KeyOf(recordOf(row()));
}

bool RefDocumentCard::EditRefDocument(const RefDocumentKey& key) {
    // Kept for rowForModify, which reads the same record again when modification starts.
    key_ = key;
    std::optional<records::TFANAC_DATXDOCRecord> r;
    try {
        r = ReadRefDocument(dm(), key);
    } catch (const db::DbError&) {
        // A failed read and a row that no longer exists end the same way, with the message below
        // and no card shown.
        r.reset();
    }
    if (!r) {
        Messages::error(S("Errore di riposizionamento 01"));
        return false;
    }
    setRow(rowOf(*r));
    ShowRefTypeDescription();
    ShowDestinationAddress();
    return run(CodeTableCardMode::View);
}

// Reads the record again by key_ instead of reusing the row on display, so modification starts
// from the values stored at that moment. If the record is gone or unreadable the user is told and
// no row is returned.
std::optional<db::Row> RefDocumentCard::rowForModify() {
    std::optional<records::TFANAC_DATXDOCRecord> r;
    try {
        r = ReadRefDocument(dm(), key_);
    } catch (const db::DbError&) {
        r.reset();
    }
    if (!r) {
        Messages::error(S("Errore di riposizionamento 01"));
        return std::nullopt;
    }
    return rowOf(*r);
}

// A new document starts at the destination, the first part of the key left to fill. In
// modification the key stays as it is, so the focus goes to the document number.
void RefDocumentCard::modeApplied() {
    if (mode() == CodeTableCardMode::Insert)
        setModeFocus(destinationEdit_);
    else if (mode() == CodeTableCardMode::Modify)
        setModeFocus(numberEdit_);
}

// An empty type skips the lookup and leaves the description empty, which wipes the words of a
// previous type.
void RefDocumentCard::ShowRefTypeDescription() {
    QString description;
    if (!typeEdit_->text().trimmed().isEmpty())
        GetGenericTableDescription(dm(), S("FATDOCRIF"), typeEdit_->text().trimmed(), description);
    typeText_->setText(description.trimmed());
}

// The destination is looked up together with the customer. A database error just blanks the label,
// since the text is an aid and must not stop the editing.
void RefDocumentCard::ShowDestinationAddress() {
    try {
        destinationText_->setText(RefDestinationText(dm(), customer_, destinationEdit_->text()));
    } catch (const db::DbError&) {
        destinationText_->clear();
    }
}

void RefDocumentCard::pickType() {
    if (const auto chosen = ZoomGenericTable(S("FATDOCRIF"), S("TIPI DOCUMENTO DI RIF.PER FATTURE"), this)) {
        // setText neither emits editingFinished nor leaves the box marked as modified, so the
        // description has to be refreshed here. When the choice is cancelled, code and description
        // stay as they were.
        typeEdit_->setText(chosen->code.trimmed());
        ShowRefTypeDescription();
    }
}

void RefDocumentCard::keyPressEvent(QKeyEvent* e) {
    // F2 opens the type table just from the type box; elsewhere the key goes on to the base card.
    if (e->key() == Qt::Key_F2 && typeEdit_->hasFocus() && typeEdit_->isEnabled()) {
        pickType();
        return;
    }
    CodeTableCard::keyPressEvent(e);
}

// Reports the first problem found through fail(), with the box it concerns; returning without that
// call means no problem was found. Typed dates are examined before the record is, because recordOf
// would hide a wrong DATA.
void RefDocumentCard::validate(const db::Row& changed) {
    const records::TFANAC_DATXDOCRecord r = recordOf(changed);
    const QString validFrom = changed.text(S("DATA_INI_VAL")).trimmed();
    // The length test refuses short forms before parsing: 1/2/2024 has 8 characters, not the 10 of
    // 01/02/2024.
    if (validFrom.size() < 10 || !parseDate(validFrom).isValid()) {
        // The destination and type checks come before the validity's.
        records::TFANAC_DATXDOCRecord probe = r;
        // The filler validity and number let the shared check run although the real validity is
        // unusable. Its answer counts if it concerns destination or type; with both a wrong
        // destination and an empty validity, the user hears about the destination first.
        probe.DATA_INI_VAL = QDateTime(QDate(9999, 12, 31), QTime(0, 0));
        probe.IDDOCUMENTO = S("-");
        if (const auto f = ValidateRefDocument(dm(), probe, false);
            f && (f->field == RefDocumentField::Destination || f->field == RefDocumentField::Type)) {
            fail(f->message, f->field == RefDocumentField::Destination ? destinationEdit_ : typeEdit_);
            return;
        }
        fail(S("Data inizio validità errata"), validFromEdit_);
        return;
    }
    const QString dateTextTyped = changed.text(S("DATA")).trimmed();
    // DATA may be left empty. Without this test 31/02/2024 would reach the record as BlankDate()
    // and the typed date would be lost silently.
    if (!dateTextTyped.isEmpty() && !parseDate(dateTextTyped).isValid()) {
        fail(S(" Data errata !"), dateEdit_);
        return;
    }
    const auto f = ValidateRefDocument(dm(), r, mode() == CodeTableCardMode::Insert);
    if (!f) return;
    QWidget* box = typeEdit_;
    switch (f->field) {
    case RefDocumentField::Destination:
        box = destinationEdit_;
        break;
    case RefDocumentField::Type:
        box = typeEdit_;
        break;
    case RefDocumentField::ValidFrom:
        box = validFromEdit_;
        break;
    case RefDocumentField::Number:
        box = numberEdit_;
        break;
    case RefDocumentField::Date:
        box = dateEdit_;
        break;
    }
    fail(f->message, box);
}

// The mode decides between insert and update, and the text returned by either goes back to the
// base card unchanged. Nothing is committed here, as the transaction belongs to the caller.
QString RefDocumentCard::save(const db::Row& row) {
    const records::TFANAC_DATXDOCRecord r = recordOf(row);
    return mode() == CodeTableCardMode::Insert ? InsertRefDocument(dm(), r) : UpdateRefDocument(dm(), r);
}

} // namespace quarvo
