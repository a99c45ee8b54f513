/*
 * Lays out one FTIPDOC row as boxes, with decoded texts beside the coded ones, and runs the card
 * to insert, modify or delete it. ShowTipoDoc, InsertTipoDoc and DeleteTipoDoc each place a row
 * with setRow before calling run with the mode. The overrides supply the steps particular to this
 * table: the fresh read before a change, the check, the write and the deletion. The decoded labels
 * are worked out from what the boxes hold, not from the stored row, so they have to be refreshed
 * whenever a box is filled by code.
 */
#include "documents/forms/DocumentTypeCard.h"

#include "accounting/forms/VatDocTypeLookup.h"
#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/ShownRead.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/records/FirmRecords.h"
#include "app/records/RecordFields.h"
#include "app/util/Messages.h"
#include "documents/DocumentTypeRows.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/SupplierLookup.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace quarvo {

namespace {

const QString Codice = QStringLiteral("CODICE");

// A blank code gives an empty name without touching the database. An unknown supplier and a
// database error also end as an empty name, so a failed lookup leaves the label blank instead of
// interrupting the typing.
QString supplierName(const QString& code) {
    if (code.trimmed().isEmpty()) return QString();
    try {
        QString c = code.trimmed();
        return suppliers::GetRagioneSociale(*DataModule::instance(), c).value_or(QString()).trimmed();
    } catch (const db::DbError&) {
        return QString();
    }
}

// Text that is not a whole number gives an empty description; " 12 " is trimmed and looked up as
// 12. The result of the lookup is ignored on purpose: the description starts empty and stays so
// unless the call fills it.
QString vatDocTypeName(const QString& code) {
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok) return QString();
    QString description;
    (void)GetVatDocTypeDescription(*DataModule::instance(), n, description);
    return description;
}

} // namespace

DocumentTypeCard::DocumentTypeCard(QWidget* parent) : CodeTableCard(parent) {
    setObjectName(QStringLiteral("TFMFTIPDOC"));
    setWindowTitle(QStringLiteral("Tipo documento"));
    setBoxColumns(3);
    // These labels must exist before the boxes below are added, because addChoice and
    // addIntegerBox receive the pointers by value.
    notaText = newDescription(QStringLiteral("notaText"));
    inContoText = newDescription(QStringLiteral("inContoText"));
    gestAgeText = newDescription(QStringLiteral("gestAgeText"));
    payerText = newDescription(QStringLiteral("payerText"));

    addTextBox(Codice, TipoDocCaption(Codice), 3, BoxRole::Key);
    addText("DESCRIZIONE", 50);
    addChoice("TIPOEFF", 2);
    addChoice("TIPOSHORT", 4);
    addChoice("TIPOFORM", 6);
    addChoice("MENU", 2);
    addIntegerBox(QStringLiteral("MENORD"), TipoDocCaption(QStringLiteral("MENORD")));
    addChoice("INCONTO", 2, inContoText);
    addChoice("CF", 2);
    addChoice("MOVISCAD", 2);
    addChoice("MOVIMAG", 2);
    addText("CAUSALE", 5);
    addChoice("DOCUMENTATO", 1);
    addText("DOCUMENTA", 3);
    addText("COLLEGATO", 3);
    addText("COLLEGATO1", 3);
    addText("COLLEGATO2", 3);
    addChoice("CONTRSOR", 2);
    addChoice("IVA", 1);
    addChoice("PREZZI", 1);
    addChoice("PZDEF", 2);
    addChoice("REPORT", 50);
    addChoice("TIPOSTAMPA", 1);
    addText("NIM", 2);
    addText("UTENTE", 5);
    addDateTimeBox(QStringLiteral("DATAREG"), TipoDocCaption(QStringLiteral("DATAREG")));
    addText("NUME", 50);
    for (const char* column : {"RIGACONAI", "AGGIORNAVENDUTO", "LEGGEPROD"})
        addChoice(column, 1);
    for (const char* column : {"CQ", "CQIN", "SEGUEFATTURA", "ENTRATA", "USCITA", "BOLLE", "FATTURA",
                               "ORDINE", "CLAVORO", "PREVENTIVO", "APERTO", "DAPROD", "RESO"})
        addChoice(column, 2);
    addChoice("NOTA", 2, notaText);

    vatDocTypeField = new LookupField(this);
    vatDocTypeField->setObjectNames(QStringLiteral("TIPDOC_IVA"), QStringLiteral("vatDocTypeButton"),
                                    QStringLiteral("vatDocTypeText"));
    // Nine digits at most: the largest entry, 999999999, still fits the int that vatDocTypeName
    // converts to, while ten digits could overflow it. An empty box is accepted and means no VAT
    // document type.
    vatDocTypeField->codeEdit()->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,9}")), vatDocTypeField->codeEdit()));
    // Leaving the list without a choice is passed on as an empty optional. A choice is narrowed to
    // the plain LookupChoice that the field's picker returns.
    vatDocTypeField->setPicker([this]() -> std::optional<LookupChoice> {
        std::optional<NumberedChoice> chosen = ZoomFctdiVatDocType(this);
        if (!chosen) return std::nullopt;
        return static_cast<LookupChoice>(*chosen);
    });
    vatDocTypeField->setDescriber([](const QString& code) { return vatDocTypeName(code); });
    auto* vatBox = new QWidget(this);
    auto* vatLayout = new QHBoxLayout(vatBox);
    vatLayout->setContentsMargins(0, 0, 0, 0);
    vatLayout->addWidget(vatDocTypeField, 1);
    auto* clearVat = new QPushButton(QStringLiteral("Clear"), vatBox);
    clearVat->setObjectName(QStringLiteral("clearVatDocTypeButton"));
    // Push buttons in a QDialog are auto-default, so without this Enter in a box could press Clear
    // and wipe the code.
    clearVat->setAutoDefault(false);
    vatLayout->addWidget(clearVat);
    addFieldBox(QStringLiteral("TIPDOC_IVA"), TipoDocCaption(QStringLiteral("TIPDOC_IVA")), BoxKind::Integer,
                BoxRole::Other, vatDocTypeField->codeEdit(), vatBox);
    // Clearing a line edit by code emits neither textEdited nor editingFinished, so the
    // description is refreshed explicitly.
    connect(clearVat, &QPushButton::clicked, this, [this] {
        vatDocTypeField->codeEdit()->clear();
        vatDocTypeField->refreshDescription();
    });

    addChoice("GEST_AGE", 2, gestAgeText);
    addChoice("CONTROPARTITA", 2);
    QLineEdit* payer =
        addIntegerBox(QStringLiteral("FLGINT1"), TipoDocCaption(QStringLiteral("FLGINT1")), payerText);
    addIntegerBox(QStringLiteral("FLGINT2"), TipoDocCaption(QStringLiteral("FLGINT2")));

    supplierField = new LookupField(this);
    supplierField->setObjectNames(QStringLiteral("FLGCHAR1"), QStringLiteral("supplierButton"),
                                  QStringLiteral("supplierText"));
    supplierField->codeEdit()->setMaxLength(30);
    supplierField->setPicker(
        [this] { return ZoomFanafSupplier(QString(), QStringLiteral("Fornitori"), this); });
    supplierField->setDescriber([](const QString& code) { return supplierName(code); });
    addFieldBox(QStringLiteral("FLGCHAR1"), TipoDocCaption(QStringLiteral("FLGCHAR1")), BoxKind::Text,
                BoxRole::Other, supplierField->codeEdit(), supplierField);
    addText("FLGCHAR2", 30);
    for (const char* column : {"FLGDATA1", "FLGDATA2"})
        addDateTimeBox(QLatin1String(column), TipoDocCaption(QLatin1String(column)));
    for (const char* column : {"FLGFLOAT1", "FLGFLOAT2"})
        addDecimalBox(QLatin1String(column), TipoDocCaption(QLatin1String(column)));

    // What the codes mean, where a column has codes.
    for (const QString& column : records::layoutColumns<records::TFTIPDOCRecord>())
        if (QWidget* box = boxOf(column)) box->setToolTip(TipoDocHint(column));

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    layout()->addWidget(statusLabel);

    // Codes typed in capitals, as the other boxes.
    for (LookupField* f : {supplierField}) {
        QLineEdit* edit = f->codeEdit();
        // textEdited fires for typing only, so the setText inside does not call the handler again.
        // setText also moves the cursor to the end: with "b" typed between A and C the cursor
        // stands at 2, would jump to 3 after "ABC" is set, and is put back to 2.
        connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
            const int pos = edit->cursorPosition();
            edit->setText(t.toUpper());
            edit->setCursorPosition(pos);
        });
    }
    for (const char* column : {"NOTA", "INCONTO", "GEST_AGE"}) {
        // Two signals are needed: activated covers a code picked from the list, editingFinished
        // one typed by hand. Neither fires when code fills the box, which is why modeApplied
        // refreshes the texts too.
        auto* combo = qobject_cast<QComboBox*>(boxOf(QLatin1String(column)));
        connect(combo, &QComboBox::activated, this, [this] { refreshDecodedTexts(); });
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, [this] { refreshDecodedTexts(); });
    }
    connect(payer, &QLineEdit::editingFinished, this, [this] { checkPayer(); });
    auto* printMode = qobject_cast<QComboBox*>(boxOf(QStringLiteral("TIPOSTAMPA")));
    // Unlike activated, currentTextChanged also fires when code changes the text, so the report
    // box follows the print mode in that case as well.
    connect(printMode, &QComboBox::currentTextChanged, this, [this] { allowFreeReport(); });
    // The application's signal goes to the label, which it outlives: nothing of the card is
    // touched once the card's destructor has run (focus moves while its children go).
    const QWidget* supplierEdit = supplierField->codeEdit();
    const QWidget* vatDocTypeEdit = vatDocTypeField->codeEdit();
    QLabel* status = statusLabel;
    // The two edits are captured as plain pointers and only compared with the newly focused
    // widget, never dereferenced. Focus on another widget, or on none, empties the hint.
    connect(qApp, &QApplication::focusChanged, statusLabel,
            [status, supplierEdit, vatDocTypeEdit](QWidget*, QWidget* now) {
                const bool list = now && (now == supplierEdit || now == vatDocTypeEdit);
                status->setText(list ? QStringLiteral(">>>>>F2=LISTA") : QString());
            });
}

// The column name selects the box, its caption and its list of codes together. `beside` is the
// label for the decoded text, null where the column has none.
QComboBox* DocumentTypeCard::addChoice(const char* column, int maxLength, QLabel* beside) {
    const QString name = QLatin1String(column);
    return addChoiceBox(name, TipoDocCaption(name), TipoDocChoices(name), true, maxLength, beside);
}

void DocumentTypeCard::addText(const char* column, int maxLength) {
    const QString name = QLatin1String(column);
    addTextBox(name, TipoDocCaption(name), maxLength);
}

void DocumentTypeCard::allowFreeReport() {
    // The layout is one of the list, or any name while the print mode is "R".
    auto* report = qobject_cast<QComboBox*>(boxOf(QStringLiteral("REPORT")));
    // Read-only stops typing but not picking from the list. The comparison is trimmed and
    // case-sensitive: "R " allows a free name, "r" does not. A name already typed stays in the box
    // when the mode changes.
    report->lineEdit()->setReadOnly(boxText(QStringLiteral("TIPOSTAMPA")).trimmed() != QLatin1String("R"));
}

// An unknown payer shows question marks without a message here, since this also runs when the card
// is filled; checkPayer is the one that warns.
void DocumentTypeCard::refreshDecodedTexts() {
    notaText->setText(NotaText(boxText(QStringLiteral("NOTA"))));
    inContoText->setText(InContoText(boxText(QStringLiteral("INCONTO"))));
    gestAgeText->setText(GestAgeText(boxText(QStringLiteral("GEST_AGE"))));
    payerText->setText(PayerText(boxText(QStringLiteral("FLGINT1"))).value_or(QStringLiteral("????????")));
    supplierField->refreshDescription();
    vatDocTypeField->refreshDescription();
}

// Runs when the payer box is left or Enter is pressed. The warning does not restore the old value:
// the wrong one stays in the box.
void DocumentTypeCard::checkPayer() {
    const std::optional<QString> payer = PayerText(boxText(QStringLiteral("FLGINT1")));
    payerText->setText(payer.value_or(QStringLiteral("????????")));
    if (!payer) Messages::warning(QStringLiteral(" Valore Campo non Corretto"));
}

// The default has to be set before the texts are refreshed, or the label would not describe the
// "N" just put in. Only a new type gets it; a stored type keeps its own value.
void DocumentTypeCard::modeApplied() {
    if (mode() == CodeTableCardMode::Insert) setBoxText(QStringLiteral("GEST_AGE"), QStringLiteral("N"));
    allowFreeReport();
    refreshDecodedTexts();
}

// False covers both a type that could not be read and a card closed without saving; callers cannot
// tell them apart.
bool DocumentTypeCard::ShowTipoDoc(const QString& code) {
    const std::optional<db::Row> row = ReadShownRow(QStringLiteral("Errore di riposizionamento 01"), [&] {
        return ReadTipoDocRow(*DataModule::instance(), code);
    });
    if (!row) {
        return false;
    }
    setRow(*row);
    // Types are changed straight away: the view step of the card is skipped.
    return run(CodeTableCardMode::Modify);
}

bool DocumentTypeCard::InsertTipoDoc() {
    setRow(NewTipoDocRow());
    return run(CodeTableCardMode::Insert);
}

// A missing type and a database error share one message and one exit. If the read throws, `row`
// stays empty and `failure` holds the database text; for a missing code XYZ the user sees
// "Archivio non disponibile:Tipo documento XYZ non trovato".
bool DocumentTypeCard::DeleteTipoDoc(const QString& code) {
    std::optional<db::Row> row;
    QString failure;
    try {
        row = ReadTipoDocRow(*DataModule::instance(), code);
        if (!row) failure = QStringLiteral("Tipo documento ") + code + QStringLiteral(" non trovato");
    } catch (const db::DbError& e) {
        failure = e.message();
    }
    if (!row) {
        Messages::error(QStringLiteral("Archivio non disponibile:") + failure);
        return false;
    }
    setRow(*row);
    return run(CodeTableCardMode::Delete);
}

// Trimmed exactly as save trims the key, so the caller can find the written row by it.
QString DocumentTypeCard::savedCode() const {
    return row().text(Codice).trimmed();
}

// Reads the type again by the key of the row held, so the change starts from what the table
// contains now.
std::optional<db::Row> DocumentTypeCard::rowForModify() {
    return ReadShownRow(QStringLiteral("Errore di riposizionamento 01"),
                        [&] { return ReadTipoDocRow(*DataModule::instance(), row().text(Codice)); });
}

// An empty message means the row passes. Otherwise the column named by the check picks the box
// handed to fail with the message.
void DocumentTypeCard::validate(const db::Row& changed) {
    const TipoDocCheck check = CheckTipoDoc(*DataModule::instance(), changed);
    if (!check.message.isEmpty()) fail(check.message, boxOf(check.column));
}

// Works on a copy because the key is trimmed before writing. The last argument tells SaveTipoDoc
// whether the row is new.
QString DocumentTypeCard::save(const db::Row& row) {
    db::Row written = row;
    written.set(Codice, row.text(Codice).trimmed());
    return SaveTipoDoc(*DataModule::instance(), written, mode() == CodeTableCardMode::Insert);
}

// Refusing the question or failing to delete returns without closing, so the card stays open. The
// qualified call runs QDialog's own accept, bypassing any override of it, and is reached only
// after the row is gone.
void DocumentTypeCard::confirmDelete() {
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
    const QString error = DeleteTipoDocRow(*DataModule::instance(), row().text(Codice).trimmed());
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in cancellazione :") + error);
        return;
    }
    QDialog::accept();
}

} // namespace quarvo
