/*
 * Lets the quantity and document number of one stock movement be changed. EditMovement keeps the
 * movement's key, reads it, fills the fields and runs the dialog modally. accept then reads the
 * typed quantity, asks for confirmation when it differs from the one read, and passes key,
 * quantity and number to ChangeMovement. key_ and oldQuantity_ carry the state between the two, so
 * the dialog has to be opened through EditMovement and not by a bare exec.
 */
#include "warehouse/forms/MovementChangeDialog.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/ShownRead.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "warehouse/StockLimits.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QLabel* valueLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

MovementChangeDialog::MovementChangeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFMOVI"));
    setWindowTitle(QStringLiteral("Modifica Movimento"));
    documentTypeLabel = valueLabel(this, "documentTypeLabel");
    numberEdit = new QLineEdit(this);
    numberEdit->setObjectName(QStringLiteral("numberEdit"));
    numberEdit->setMaxLength(32);
    // Tab passes over the number, so keyboard entry stays on the quantity; changing the number
    // takes a click.
    numberEdit->setFocusPolicy(Qt::ClickFocus);
    dateLabel = valueLabel(this, "dateLabel");
    partyLabel = valueLabel(this, "partyLabel");
    articleLabel = valueLabel(this, "articleLabel");
    quantityEdit = new QLineEdit(this);
    quantityEdit->setObjectName(QStringLiteral("quantityEdit"));
    warehouseLabel = valueLabel(this, "warehouseLabel");
    registrationLabel = valueLabel(this, "registrationLabel");
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Tipo Documento "), documentTypeLabel);
    form->addRow(QStringLiteral("Numero"), numberEdit);
    form->addRow(QStringLiteral("Data "), dateLabel);
    form->addRow(QStringLiteral("Cliente/Fornitore"), partyLabel);
    form->addRow(QStringLiteral("Codice Articolo"), articleLabel);
    form->addRow(QStringLiteral("Nuova Qta"), quantityEdit);
    form->addRow(QStringLiteral("Codice Magazzino"), warehouseLabel);
    form->addRow(QStringLiteral("Data Reg."), registrationLabel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla (ALT-F4)"));
    resize(520, 320);
}

// True means the dialog was closed through accept, not that something was written: declining the
// quantity warning also closes it as accepted. A caller that shows the movement should therefore
// read it again.
bool MovementChangeDialog::EditMovement(int transaction, int sequence, int causalStep) {
    key_ = {transaction, sequence, causalStep};
    DataModule& dm = *DataModule::instance();
    const std::optional<db::Row> m =
        ReadShownRow(QStringLiteral("Errore di riposizionamento 01"), [&] { return ReadMovement(dm, key_); });
    // Leaves before exec, so the dialog is not shown without a movement behind it.
    if (!m) return false;
    const QString docType = m->text(QStringLiteral("DM_TIPO_DOC")).trimmed();
    // A type that is not found is no error: its code is shown without a description.
    const auto type = GetTipoDoc(dm, docType);
    documentTypeLabel->setText(docType + QStringLiteral("  ") +
                               (type ? type->DESCRIZIONE.trimmed() : QString()));
    numberEdit->setText(m->text(QStringLiteral("DM_NUM_DOC")).trimmed());
    dateLabel->setText(m->date(QStringLiteral("DM_DATA_DOC")).toString(QStringLiteral("dd/MM/yyyy")));
    partyLabel->setText(m->text(QStringLiteral("DM_CODICE_CLIFOR")).trimmed());
    const QString article = m->text(QStringLiteral("DM_CODICE_ART")).trimmed();
    const std::optional<QString> description = GetDescArt(dm, article);
    // The backslashes before the question marks keep the compiler from reading two of them and the
    // dash as a trigraph, which would turn the marker into another character.
    articleLabel->setText(article + QStringLiteral("  ") +
                          (description ? description->trimmed() : QStringLiteral("-?\?\?-")));
    // Kept for accept, which compares the typed quantity with it. For a movement of 10, confirming
    // 10 with a new document number is written without a question, while 12 brings up the warning
    // first.
    oldQuantity_ = m->decimal(QStringLiteral("DM_QTA"));
    quantityEdit->setText(oldQuantity_.toString());
    warehouseLabel->setText(m->text(QStringLiteral("DM_CODICE_MAG")).trimmed());
    registrationLabel->setText(m->date(QStringLiteral("DM_DATA_REG")).toString(QStringLiteral("dd/MM/yyyy")));
    quantityEdit->setFocus();
    quantityEdit->selectAll();
    return exec() == QDialog::Accepted;
}

void MovementChangeDialog::accept() {
    // An exception from the write ends up in the guard before QDialog::accept is reached, so the
    // dialog stays open with what was typed.
    RunGuarded([this] {
        // Text that cannot be read as a quantity is refused before any question or write, and the
        // cursor goes back to the field.
        const std::optional<Decimal> quantity = ReadTypedQuantity(quantityEdit->text());
        if (!quantity) {
            Messages::warning(QStringLiteral("Errore in Conversione valore:") + quantityEdit->text());
            quantityEdit->setFocus();
            return;
        }
        if (*quantity != oldQuantity_ &&
            !Messages::confirm(QStringLiteral(" *************** ATTENZIONE ***********************\r\n"
                                              "La quantita' del movimento verra' cambiata.\r\n"
                                              "Riportare la modifica anche sul documento di \r\n"
                                              "origine se non e' stato gia' fatto.\r\n"))) {
            // Declined: nothing is written, and the dialog closes as the old one did.
            QDialog::accept();
            return;
        }
        // Reached with an unchanged quantity too, since the document number may be what changed.
        // An empty text means success; otherwise the message is shown and the dialog stays open
        // for another try.
        const QString error =
            ChangeMovement(*DataModule::instance(), key_, *quantity, numberEdit->text().trimmed());
        if (!error.isEmpty()) {
            Messages::error(error);
            return;
        }
        QDialog::accept();
    });
}

} // namespace quarvo
