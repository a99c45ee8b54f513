#include "documents/forms/EInvoiceDataDialog.h"

#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "documents/EInvoiceData.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

} // namespace

EInvoiceDataDialog::EInvoiceDataDialog(DataModule& dm, const EInvoiceDialogInput& input, QWidget* parent)
    : QDialog(parent), input_(input) {
    setObjectName(S("FMCDEM_FE"));
    setWindowTitle(S("Dati fattura elettronica"));
    auto* v = new QVBoxLayout(this);
    auto* caption = new QLabel(input.caption, this);
    caption->setObjectName(S("lblCaption"));
    v->addWidget(caption);
    auto* party = new QLabel(input.partyCode + S(" ") + input.partyName, this);
    party->setObjectName(S("lblCliente"));
    v->addWidget(party);

    auto* form = new QFormLayout;
    sdiType_ = new QComboBox(this);
    sdiType_->setObjectName(S("cbTipoDocumento"));
    sdiType_->addItem(QString(), QString());
    try {
        for (const EInvoiceDocType& t : EInvoiceDocTypesAt(dm, input.documentDate))
            sdiType_->addItem(t.code + S(" ") + t.description, t.code);
    } catch (const db::DbError&) {
        Messages::error(S("Tabella tipologie documento SDI non disponibile"));
    }
    const int at = sdiType_->findData(input.sdiCode);
    sdiType_->setCurrentIndex(at < 0 ? 0 : at);
    form->addRow(S("Tipo documento SDI"), sdiType_);
    recipient_ = addEdit(S("editCodDesti"), input.recipientCode, 7);
    form->addRow(S("Codice destinatario"), recipient_);
    mail_ = addEdit(S("editEmailPec"), input.certifiedMail, 70);
    form->addRow(S("PEC"), mail_);
    const records::TFTESS_DEXTRecord& r = input.record;
    auto* dest = addEdit(S("editCodDest"), r.coddest, 5);
    dest->setReadOnly(true);
    form->addRow(S("Destinazione"), dest);
    docType_ = addEdit(S("editTipoDocRif"), r.tipodocrif, 5);
    form->addRow(S("Tipo doc. riferimento"), docType_);
    docId_ = addEdit(S("editIdDocumento"), r.iddocumento, 20);
    form->addRow(S("N. doc. riferimento"), docId_);
    docDate_ = new QDateEdit(this);
    docDate_->setObjectName(S("editData"));
    docDate_->setDisplayFormat(S("dd/MM/yyyy"));
    docDate_->setMinimumDate(QDate(1900, 1, 1));
    docDate_->setDate(r.data.date().isValid() ? r.data.date() : QDate(1900, 1, 1));
    form->addRow(S("Data doc. riferimento"), docDate_);
    lineRef_ = addEdit(S("editRifNumRiga"), r.rifnumriga, 4);
    form->addRow(S("Rif. riga fattura"), lineRef_);
    item_ = addEdit(S("editNumItem"), r.numitem, 20);
    form->addRow(S("Riga doc. riferimento"), item_);
    agreement_ = addEdit(S("editCodiceCommConv"), r.codicecommconv, 50);
    form->addRow(S("Codice commessa/convenzione"), agreement_);
    cig_ = addEdit(S("editCodiceCig"), r.codicecig, 15);
    form->addRow(S("Codice CIG"), cig_);
    cup_ = addEdit(S("editCodiceCup"), r.codicecup, 15);
    form->addRow(S("Codice CUP"), cup_);
    v->addLayout(form);
    const auto bar = AddConfirmCancelBar(this, v, S("&Conferma"), S("&Annulla"), S("BBok"), S("BBcancel"));
    if (input.readOnly) {
        for (QWidget* w : std::initializer_list<QWidget*>{sdiType_, recipient_, mail_, docType_, docId_,
                                                          docDate_, lineRef_, item_, agreement_, cig_, cup_})
            w->setEnabled(false);
        bar.confirm->setEnabled(false);
    }
}

QLineEdit* EInvoiceDataDialog::addEdit(const QString& name, const QString& text, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setText(text.trimmed());
    return e;
}

void EInvoiceDataDialog::accept() {
    accepted_ = true;
    QDialog::accept();
}

EInvoiceDialogResult EInvoiceDataDialog::result() const {
    EInvoiceDialogResult out;
    out.record = input_.record;
    out.sdiCode = input_.sdiCode;
    out.edited = input_.edited;
    out.recipientCode = input_.recipientCode;
    out.certifiedMail = input_.certifiedMail;
    if (!accepted_) return out;
    out.sdiCode = sdiType_->currentData().toString();
    out.edited = input_.edited + 1;
    out.recipientCode = recipient_->text().trimmed();
    out.certifiedMail = mail_->text().trimmed();
    out.record.tipodocrif = docType_->text().trimmed();
    out.record.iddocumento = docId_->text().trimmed();
    out.record.data = QDateTime(docDate_->date(), QTime(0, 0));
    out.record.rifnumriga = lineRef_->text().trimmed();
    out.record.numitem = item_->text().trimmed();
    out.record.codicecommconv = agreement_->text().trimmed();
    out.record.codicecig = cig_->text().trimmed();
    out.record.codicecup = cup_->text().trimmed();
    return out;
}

EInvoiceDialogResult EInvoiceDataDialog::EditDocumentData(DataModule& dm, const EInvoiceDialogInput& input,
                                                          QWidget* parent) {
    EInvoiceDataDialog dialog(dm, input, parent);
    dialog.exec();
    return dialog.result();
}

} // namespace quarvo
