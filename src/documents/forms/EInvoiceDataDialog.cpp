/*
 * Builds and runs the modal dialog that edits one document's e-invoice data and hands the values
 * back without storing them. The constructor copies the input and fills the fields from its
 * record, then from the customer's valid reference when a new public-administration document has
 * not been confirmed yet. Confirming goes through accept, which lets checksPass judge the fields
 * and only then raises accepted_; result reads the widgets when that flag is up and otherwise
 * answers the input values. Esc and the close box arrive at reject, which leads into accept, so
 * they meet the same checks.
 */
#include "documents/forms/EInvoiceDataDialog.h"

#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/EInvoiceData.h"
#include "partners/Destinations.h"
#include "partners/RefDocuments.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// A date edit cannot be empty, so this date stands for "no date". It is also the lowest date
// docDate_ accepts, and records with an invalid date are shown with it.
const QDate NoDate = BlankDate();
const QString RefTable = S("FATDOCRIF");

// One picker shared by all the dialogs. The function-local static is built at the first call, so
// installing it does not depend on the initialization order of other files. It starts empty, which
// PickRefDocType tests before calling it.
EInvoiceDataDialog::RefDocumentPicker& refDocumentPicker() {
    static EInvoiceDataDialog::RefDocumentPicker picker;
    return picker;
}

} // namespace

// Takes effect for dialogs already open too, since they ask for the picker at the moment of the
// pick.
void EInvoiceDataDialog::setRefDocumentPicker(RefDocumentPicker picker) {
    refDocumentPicker() = std::move(picker);
}

// The input is copied into input_, so the caller's structure need not outlive the constructor,
// while dm is kept by reference and must outlive the dialog. sdiCode_ is a trimmed working copy;
// input_.sdiCode stays as received, because result returns it when nothing was confirmed.
EInvoiceDataDialog::EInvoiceDataDialog(DataModule& dm, const EInvoiceDialogInput& input, QWidget* parent)
    : QDialog(parent), dm_(dm), input_(input), sdiCode_(input.sdiCode.trimmed()) {
    setObjectName(S("FMCDEM_FE"));
    setWindowTitle(input.caption.isEmpty() ? S("e-Fatture - Informazioni obbligatorie, Altro")
                                           : input.caption);
    auto* v = new QVBoxLayout(this);
    auto* heading = new QLabel(S("e-Fatture - Informazioni obbligatorie, Altro"), this);
    heading->setObjectName(S("lblTitolo"));
    v->addWidget(heading);
    auto* caption = new QLabel(input.caption, this);
    caption->setObjectName(S("lblCaption"));
    v->addWidget(caption);
    auto* party = new QLabel(input.partyCode + S(" ") + input.partyName, this);
    party->setObjectName(S("lblCliente"));
    v->addWidget(party);

    auto* form = new QFormLayout;
    sdiType_ = new QComboBox(this);
    sdiType_->setObjectName(S("cbTipoDocumento"));
    form->addRow(S("Tipo documento SDI"), sdiType_);
    mail_ = addEdit(S("editEmailPec"), input.certifiedMail.toLower(), 70);
    // textEdited is emitted for typing and not for setText, so the handler does not call itself.
    // setText moves the cursor to the end, hence the saved position: without it, a letter typed in
    // the middle would throw the cursor to the end.
    connect(mail_, &QLineEdit::textEdited, mail_, [this](const QString& t) {
        const int at = mail_->cursorPosition();
        mail_->setText(t.toLower());
        mail_->setCursorPosition(at);
    });
    form->addRow(S("PEC"), mail_);
    recipient_ = NewUpperCaseEdit(this, S("editCodDesti"), 7, false);
    recipient_->setText(input.recipientCode.trimmed());
    form->addRow(S("Cod.Destinat."), recipient_);
    // For a public-administration document the mail and the recipient code are shown but cannot be
    // changed here.
    mail_->setEnabled(!input.publicAdministration);
    recipient_->setEnabled(!input.publicAdministration);

    refTitle_ = new QLabel(S("Informazioni ordine di acquisto"), this);
    refTitle_->setObjectName(S("STRifDoc"));
    form->addRow(refTitle_);
    auto* destRow = new QHBoxLayout;
    refDestCode_ = new QLabel(this);
    refDestCode_->setObjectName(S("STRifCDest"));
    refDestText_ = new QLabel(this);
    refDestText_->setObjectName(S("STRifDDest"));
    destRow->addWidget(refDestCode_);
    destRow->addWidget(refDestText_, 1);
    form->addRow(S("Destinazione"), destRow);
    auto* typeRow = new QHBoxLayout;
    docType_ = NewUpperCaseEdit(this, S("editTipoDocRif"), 5, false);
    docTypePick_ = new QPushButton(S("... (F2)"), this);
    docTypePick_->setObjectName(S("BBTipoDocRif"));
    // Push buttons in a dialog are auto-default: with the focus here, Enter would open the pick
    // list instead of pressing the default Conferma button.
    docTypePick_->setAutoDefault(false);
    typeRow->addWidget(docType_);
    typeRow->addWidget(docTypePick_);
    form->addRow(S("Tipo doc. riferimento"), typeRow);
    connect(docTypePick_, &QPushButton::clicked, this, [this] { PickRefDocType(); });
    // editingFinished also comes when the box is left untouched. The modified flag, which setText
    // resets, limits the lookup to text the operator typed; otherwise just passing through an
    // empty type box would clear the destination labels.
    connect(docType_, &QLineEdit::editingFinished, this, [this] {
        if (!docType_->isModified()) return;
        docType_->setModified(false);
        ShowRefDocType();
    });
    docId_ = NewUpperCaseEdit(this, S("editIdDocumento"), 20, false);
    form->addRow(S("Rif. Numero"), docId_);
    docDate_ = new DateEdit(this);
    docDate_->setObjectName(S("editData"));
    docDate_->setMinimumDate(NoDate);
    form->addRow(S("Data"), docDate_);
    item_ = NewUpperCaseEdit(this, S("editNumItem"), 20, false);
    form->addRow(S("Riga (item)"), item_);
    agreement_ = NewUpperCaseEdit(this, S("editCodiceCommConv"), 50, false);
    form->addRow(S("Codice commessa/convenzione"), agreement_);
    cup_ = NewUpperCaseEdit(this, S("editCodiceCup"), 15, false);
    form->addRow(S("Codice CUP"), cup_);
    cig_ = NewUpperCaseEdit(this, S("editCodiceCig"), 15, false);
    form->addRow(S("Codice CIG"), cig_);
    v->addLayout(form);

    confirm_ = new QPushButton(S("Conferma"), this);
    confirm_->setObjectName(S("BBok"));
    confirm_->setDefault(true);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(confirm_);
    v->addLayout(bar);
    connect(confirm_, &QPushButton::clicked, this, &EInvoiceDataDialog::accept);

    // The record as it came, then the destination and the reference panel.
    const records::TFTESS_DEXTRecord& r = input.record;
    refDestCode_->setText(r.coddest.trimmed());
    ShowDestination();
    docType_->setText(r.tipodocrif.trimmed());
    // An empty type must not reach ShowRefDocType here: it would clear the whole panel, including
    // the destination labels filled just above.
    if (!docType_->text().isEmpty()) ShowRefDocType();
    item_->setText(r.numitem.trimmed());
    docId_->setText(r.iddocumento.trimmed());
    docDate_->setDate(r.data.date().isValid() ? r.data.date() : NoDate);
    agreement_->setText(r.codicecommconv.trimmed());
    cup_->setText(r.codicecup.trimmed());
    cig_->setText(r.codicecig.trimmed());
    // A new public-administration document takes the customer's valid reference before its
    // first confirmation.
    if (input.editorMode == 1 && input.edited == 0 && input.publicAdministration &&
        !input.partyCode.isEmpty()) {
        try {
            if (const auto ref =
                    ValidRefDocument(dm_, input.partyCode, input.documentDestination, input.documentDate)) {
                // takeReference also shows the reference's own destination. The two steps after it
                // drop that code and show the document's destination text instead, so result
                // returns a blank coddest unless another reference is picked.
                takeReference(*ref);
                refDestCode_->clear();
                ShowDestination();
            }
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    // With SwDocRifFatture on, the reference comes from the customer's documents and is not typed.
    // docTypePick_ is left out of this list, because the pick is then the way to change these
    // boxes.
    const bool fromCustomer = Settings().SwDocRifFatture;
    for (QWidget* w :
         std::initializer_list<QWidget*>{docType_, docId_, docDate_, item_, agreement_, cup_, cig_})
        w->setEnabled(!fromCustomer);
    loadSdiTypes();

    // Must follow loadSdiTypes, which enables the type combo by itself whenever it has lines; in
    // the opposite order a read-only document would offer an editable type.
    if (input.readOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{sdiType_, recipient_, mail_, docType_, docTypePick_,
                                                          docId_, docDate_, item_, agreement_, cig_, cup_})
            w->setEnabled(false);
    }
    // For a public administration the mail and recipient boxes are disabled, so the focus starts
    // at the reference type. Otherwise it goes to the first empty one of the two: with a mail
    // present and no recipient code it lands on the recipient, with both filled on Conferma.
    if (input.publicAdministration)
        docType_->setFocus();
    else if (mail_->text().trimmed().isEmpty())
        mail_->setFocus();
    else if (recipient_->text().trimmed().isEmpty())
        recipient_->setFocus();
    else
        confirm_->setFocus();
}

// The limit is set before the text, so a longer stored value is cut on entry: a mail of 75
// characters shows its first 70, and confirming returns those 70.
QLineEdit* EInvoiceDataDialog::addEdit(const QString& name, const QString& text, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setText(text.trimmed());
    return e;
}

// Fills the combo with "code description" lines and selects one. With code TD01 on a new document
// never confirmed (mode 1, edited 0) TD01 is merely preselected; once edited is 1, or in another
// mode, it becomes the filter. When the tables cannot be read the list stays empty, the combo ends
// disabled, and checksPass reports that no types were offered.
void EInvoiceDataDialog::loadSdiTypes() {
    // A type once confirmed (or stored on the document) is the only one offered; a new document
    // only preselects the one its type proposes.
    const bool fixed = !sdiCode_.isEmpty() && (input_.edited > 0 || input_.editorMode != 1);
    QStringList items;
    try {
        const QString type = input_.record.tipo.trimmed();
        items = SdiTypesForDocumentType(dm_, type, fixed ? sdiCode_ : QString());
        // A table without any match to the document types offers the types valid at the date.
        if (items.isEmpty() &&
            !dm_.ReadOne(S("select first 1 1 as X from FDTBKI d join FTTBKI t on t.TK_CODTAB = "
                           "d.DK_CODTAB where t.TK_CODALF = 'TPDOCUMENTO' and "
                           "coalesce(trim(d.DK_CHAR12), '') <> ''"))) {
            // This list is asked for by date alone, so the restriction to a fixed code is applied
            // here.
            for (const EInvoiceDocType& t : EInvoiceDocTypesAt(dm_, input_.documentDate))
                if (!fixed || t.code == sdiCode_) items << t.code + S(" ") + t.description;
        }
    } catch (const db::DbError&) {
        Messages::error(S("Tabella tipologie documento SDI non disponibile"));
    }
    sdiType_->clear();
    for (const QString& item : items)
        sdiType_->addItem(item, item.section(QLatin1Char(' '), 0, 0));
    int at = -1;
    // Compares the first four characters of the line with the code: "TD01 Fattura" matches TD01.
    // An empty code matches no line.
    for (int i = 0; i < sdiType_->count(); ++i)
        if (!sdiCode_.isEmpty() && sdiType_->itemText(i).left(4) == sdiCode_) at = i;
    // A single line is taken without asking. With several lines and no match the index stays at
    // -1, which checksPass passes on as "no type chosen".
    if (at < 0 && sdiType_->count() == 1) at = 0;
    sdiType_->setCurrentIndex(at);
    sdiType_->setEnabled(sdiType_->count() > 0);
}

// Shows the address text for input_.documentDestination, not for the code held in refDestCode_. A
// failed read only blanks the text, without a message, because the text is informative and is not
// returned by result.
void EInvoiceDataDialog::ShowDestination() {
    const QString code = input_.documentDestination.trimmed();
    if (code.isEmpty()) {
        refDestText_->clear();
        return;
    }
    try {
        if (const auto d = GetDestinazioneCliente(dm_, input_.partyCode, code)) {
            QStringList parts;
            // Blank parts are left out so that no double spaces appear: with no address the text
            // reads like "DEPOSITO 20100 MILANO MI".
            for (const QString& t : {d->RAGIONESOCIALE, d->INDIRIZZO, d->CAP, d->CITTA, d->PROVINCIA})
                if (!t.trimmed().isEmpty()) parts << t.trimmed();
            refDestText_->setText(parts.join(QLatin1Char(' ')));
        }
    } catch (const db::DbError&) {
        refDestText_->clear();
    }
}

// Empties the reference as a whole, destination included, since the fields describe one single
// order, contract or convention. Programmatic clearing emits no textEdited and leaves the boxes
// unmodified, so no handler starts from it.
void EInvoiceDataDialog::clearReference() {
    docType_->clear();
    item_->clear();
    docId_->clear();
    agreement_->clear();
    cup_->clear();
    cig_->clear();
    docDate_->setDate(NoDate);
    refDestCode_->clear();
    refDestText_->clear();
}

// An unknown type changes only the title; the other boxes keep their content. The callers in this
// file ignore the answer, because checksPass looks the type up again before the dialog can be
// confirmed.
bool EInvoiceDataDialog::ShowRefDocType() {
    const QString type = docType_->text().trimmed();
    if (type.isEmpty()) {
        refTitle_->setText(S("Informazioni ordine di acquisto"));
        clearReference();
        return true;
    }
    QString description;
    const bool known = GetGenericTableDescription(dm_, RefTable, type, description);
    refTitle_->setText(S("Informazioni ") + description.trimmed());
    return known;
}

// Overwrites the whole reference with the given one. The destination is filled after
// ShowRefDocType, because for a blank type that call empties the panel, destination labels
// included.
void EInvoiceDataDialog::takeReference(const records::TFANAC_DATXDOCRecord& r) {
    docType_->setText(r.TIPO.trimmed());
    item_->setText(r.NUMITEM.trimmed());
    docId_->setText(r.IDDOCUMENTO.trimmed());
    docDate_->setDate(r.DATA.date().isValid() ? r.DATA.date() : NoDate);
    agreement_->setText(r.CODICECOMMCONV.trimmed());
    cup_->setText(r.CODICECUP.trimmed());
    cig_->setText(r.CODICECIG.trimmed());
    ShowRefDocType();
    refDestCode_->clear();
    refDestText_->clear();
    const QString dest = r.CODDEST.trimmed();
    if (dest.isEmpty()) return;
    try {
        // The code is shown only together with a destination that was found. If the customer has
        // none with this code both labels stay blank, and a blank code is what result returns.
        if (const auto d = GetDestinazioneCliente(dm_, input_.partyCode, dest)) {
            refDestCode_->setText(dest);
            QStringList parts;
            for (const QString& t : {d->RAGIONESOCIALE, d->INDIRIZZO, d->CAP, d->CITTA, d->PROVINCIA})
                if (!t.trimmed().isEmpty()) parts << t.trimmed();
            refDestText_->setText(parts.join(QLatin1Char(' ')));
        }
    } catch (const db::DbError& e) {
        // The code stays; its text says the destination could not be read.
        refDestCode_->setText(dest);
        refDestText_->setText(QStringLiteral("Destinazione non leggibile: ") + e.message());
    }
}

// Works in two ways: with SwDocRifFatture off it picks only a type from the generic table and the
// rest is typed; with it on, a whole customer document replaces the reference. The read-only test
// stands here as well as on the button, since the method is public.
void EInvoiceDataDialog::PickRefDocType() {
    if (input_.readOnly) return;
    if (!Settings().SwDocRifFatture) {
        if (const auto chosen = ZoomGenericTable(RefTable, S("TIPI DOCUMENTO DI RIF.PER FATTURE"), this)) {
            docType_->setText(chosen->code.trimmed());
            ShowRefDocType();
            refTitle_->setText(S("Informazioni ") + chosen->description.trimmed());
        }
        refDestCode_->clear();
        refDestText_->clear();
        return;
    }
    // Until a picker is installed the button and F2 do nothing in this mode.
    if (!refDocumentPicker()) return;
    if (const auto r = refDocumentPicker()(input_.partyCode, input_.partyName, this)) takeReference(*r);
}

// A line edit does not use F2, so the key travels up to the dialog and is caught here. Other keys
// must go on to QDialog, which turns Enter into the default button and Esc into reject.
void EInvoiceDataDialog::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 && (docType_->hasFocus() || docTypePick_->hasFocus())) {
        PickRefDocType();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Collects what the widgets hold now, lets CheckDocEInvoiceValues judge it, and on a failure shows
// its message and moves the focus to the field it names. It changes no value, so it can be
// repeated until it answers true.
bool EInvoiceDataDialog::checksPass() {
    DocEInvoiceValues v;
    v.certifiedMail = mail_->text();
    v.recipientCode = recipient_->text();
    v.refType = docType_->text();
    v.refNumber = docId_->text();
    v.refItem = item_->text();
    v.refAgreement = agreement_->text();
    v.refCup = cup_->text();
    v.refCig = cig_->text();
    v.refDate = docDate_->date();
    v.refDestination = refDestCode_->text();
    v.documentDestination = input_.documentDestination;
    v.refFromCustomerDocuments = Settings().SwDocRifFatture;
    v.checkDestination = input_.checkDestination;
    v.publicAdministration = input_.publicAdministration;
    // The check gets two separate facts: whether there were lines to choose from, and whether one
    // is chosen.
    v.sdiTypesOffered = sdiType_->count() > 0;
    v.sdiTypeChosen = sdiType_->currentIndex() >= 0;
    const auto failure = CheckDocEInvoiceValues(v, [this](const QString& code) {
        QString description;
        return GetGenericTableDescription(dm_, RefTable, code, description);
    });
    if (!failure) return true;
    Messages::warning(failure->message);
    QWidget* focus = nullptr;
    switch (failure->field) {
    case DocEInvoiceField::Mail:
        focus = mail_;
        break;
    case DocEInvoiceField::Recipient:
        focus = recipient_;
        break;
    case DocEInvoiceField::RefType:
        focus = docType_;
        break;
    case DocEInvoiceField::RefNumber:
        focus = docId_->isEnabled() ? docId_ : docType_;
        break;
    case DocEInvoiceField::RefCig:
        focus = cig_->isEnabled() ? cig_ : docType_;
        break;
    case DocEInvoiceField::SdiType:
        focus = sdiType_;
        break;
    case DocEInvoiceField::None:
        break;
    }
    if (focus) focus->setFocus();
    return false;
}

// The read-only exit names QDialog::reject explicitly. The virtual reject of this class calls
// accept, so an unqualified call would loop without end.
void EInvoiceDataDialog::accept() {
    if (input_.readOnly) {
        QDialog::reject();
        return;
    }
    if (!checksPass()) return;
    const QString text = sdiType_->currentText().trimmed();
    // The code is the part before the first space: "TD01 Fattura" gives TD01. With no choice, or a
    // line without a space, the earlier code stays.
    if (!text.isEmpty() && text.contains(QLatin1Char(' '))) sdiCode_ = text.section(QLatin1Char(' '), 0, 0);
    accepted_ = true;
    QDialog::accept();
}

void EInvoiceDataDialog::reject() {
    // Closing the window is confirming: the data must pass the same checks.
    accept();
}

// Reads the widgets, so it must be called while the dialog exists. Without a confirmation the
// input goes back unchanged, edit count included.
EInvoiceDialogResult EInvoiceDataDialog::result() const {
    EInvoiceDialogResult out;
    out.record = input_.record;
    out.sdiCode = input_.sdiCode;
    out.edited = input_.edited;
    out.recipientCode = input_.recipientCode;
    out.certifiedMail = input_.certifiedMail;
    if (!accepted_) return out;
    out.sdiCode = sdiCode_;
    // The raised count is what makes loadSdiTypes offer only the confirmed type when the dialog is
    // opened again with these values.
    out.edited = input_.edited + 1;
    out.recipientCode = recipient_->text().trimmed();
    out.certifiedMail = mail_->text().trimmed();
    const QString dest = refDestCode_->text().trimmed();
    // An empty code goes back as one blank, not as an empty string; the constructor trims it again
    // when the record returns.
    out.record.coddest = dest.isEmpty() ? S(" ") : dest;
    const QString type = docType_->text().trimmed();
    out.record.tipodocrif = type.isEmpty() ? S(" ") : type;
    out.record.iddocumento = docId_->text();
    // A box showing NoDate goes back as that date at midnight, not as a null date.
    out.record.data = QDateTime(docDate_->date(), QTime(0, 0));
    out.record.numitem = item_->text();
    out.record.codicecommconv = agreement_->text();
    out.record.codicecig = cig_->text();
    out.record.codicecup = cup_->text();
    return out;
}

// The values are taken after exec returns and before the local dialog is destroyed. The return
// code of exec is not needed, because accepted_ already tells result which set to answer.
EInvoiceDialogResult EInvoiceDataDialog::EditDocumentData(DataModule& dm, const EInvoiceDialogInput& input,
                                                          QWidget* parent) {
    EInvoiceDataDialog dialog(dm, input, parent);
    dialog.exec();
    return dialog.result();
}

// The child widgets are destroyed by the QWidget base, when the members of this class are already
// gone. A box reporting its end of editing at that moment would run a handler on them, so the
// connections are cut first.
EInvoiceDataDialog::~EInvoiceDataDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
