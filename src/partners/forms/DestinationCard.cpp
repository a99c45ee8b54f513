#include "partners/forms/DestinationCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/util/Messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

DestinationCard::DestinationCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFLUDE"));
    setWindowTitle(QStringLiteral("Destinazione alternativa"));
    EditCodCli = addEdit(QStringLiteral("EditCodCli"), 15);
    EditCodCli->setReadOnly(true);
    EDescC_Clifor = addEdit(QStringLiteral("EDescC_Clifor"), 60);
    EDescC_Clifor->setReadOnly(true);
    EditCodDest = addEdit(QStringLiteral("EditCodDest"), 5);
    EditRagioneSociale = addEdit(QStringLiteral("EditRagioneSociale"), 40);
    EditIndirizzo = addEdit(QStringLiteral("EditIndirizzo"), 30);
    EditCitta = addEdit(QStringLiteral("EditCitta"), 30);
    EditProvincia = addEdit(QStringLiteral("EditProvincia"), 2);
    EditCap = addEdit(QStringLiteral("EditCap"), 5);
    EditResponsabile = addEdit(QStringLiteral("EditResponsabile"), 30);
    EditTelefono = addEdit(QStringLiteral("EditTelefono"), 30);

    auto* grid = new QGridLayout;
    int r = 0;
    auto row = [&](const char* label, QWidget* w, QWidget* beside = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        grid->addWidget(w, r, 1);
        if (beside) grid->addWidget(beside, r, 2);
        ++r;
    };
    row("Cod.Cliente/Fornitore", EditCodCli, EDescC_Clifor);
    row("C.Dest.", EditCodDest);
    row("Ragione Sociale", EditRagioneSociale);
    row("Indirizzo", EditIndirizzo);
    row("Citta", EditCitta);
    row("PR", EditProvincia);
    row("Cap", EditCap);
    row("Responsabile", EditResponsabile);
    row("Telefono", EditTelefono);

    BBConferma = NewBarButton(this, QStringLiteral("BBConferma"), QStringLiteral("&Conferma (INS)"));
    BBModifica = NewBarButton(this, QStringLiteral("BBModifica"), QStringLiteral("&Modifica (INS)"));
    BBAnnulla = NewBarButton(this, QStringLiteral("BBAnnulla"), QStringLiteral("&Annulla  (ALT-F4)"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BBConferma, BBModifica, BBAnnulla})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BBConferma, &QPushButton::clicked, this, &DestinationCard::accept);
    connect(BBModifica, &QPushButton::clicked, this, [this] {
        try {
            modify();
        } catch (const std::exception& e) {
            Messages::internalError(QString::fromUtf8(e.what()));
        }
    });
    connect(BBAnnulla, &QPushButton::clicked, this, &DestinationCard::reject);
}

void DestinationCard::keyPressEvent(QKeyEvent* e) {
    // F9 or Ins from an edit or a button: Modifica while viewing, else Conferma.
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F9 || e->key() == Qt::Key_Insert)) {
        confirmKey();
        return;
    }
    QDialog::keyPressEvent(e);
}

QLineEdit* DestinationCard::addEdit(const QString& name, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    // What is typed becomes capitals.
    connect(e, &QLineEdit::textEdited, e, [e](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = e->cursorPosition();
        e->setText(upper);
        e->setCursorPosition(pos);
    });
    return e;
}

void DestinationCard::setMode(Mode m) {
    mode_ = m;
    const bool editing = m != View;
    for (QLineEdit* e : {EditRagioneSociale, EditIndirizzo, EditCitta, EditProvincia, EditCap,
                         EditResponsabile, EditTelefono})
        e->setEnabled(editing);
    EditCodDest->setEnabled(m == New);
    EditCodDest->setReadOnly(m != New);
    BBConferma->setEnabled(editing);
    BBModifica->setEnabled(!editing);
    BBAnnulla->setEnabled(true);
    if (m == New)
        EditCodDest->setFocus();
    else if (m == View)
        BBAnnulla->setFocus();
    else
        EditRagioneSociale->setFocus();
}

void DestinationCard::fill(const records::TFLUDERecord& d) {
    EditCodCli->setText(d.CODCLI.trimmed());
    EditCodDest->setText(d.CODDEST.trimmed());
    EditRagioneSociale->setText(d.RAGIONESOCIALE.trimmed());
    EditIndirizzo->setText(d.INDIRIZZO.trimmed());
    EditCitta->setText(d.CITTA.trimmed());
    EditProvincia->setText(d.PROVINCIA.trimmed());
    EditCap->setText(d.CAP.trimmed());
    EditResponsabile->setText(d.RESPONSABILE.trimmed());
    EditTelefono->setText(d.TELEFONO.trimmed());
}

records::TFLUDERecord DestinationCard::record() const {
    records::TFLUDERecord d;
    d.CODCLI = EditCodCli->text();
    d.CODDEST = EditCodDest->text().trimmed();
    d.RAGIONESOCIALE = EditRagioneSociale->text();
    d.INDIRIZZO = EditIndirizzo->text();
    d.CITTA = EditCitta->text();
    d.PROVINCIA = EditProvincia->text();
    d.CAP = EditCap->text();
    d.RESPONSABILE = EditResponsabile->text();
    d.TELEFONO = EditTelefono->text();
    return d;
}

QString DestinationCard::InsertDestinazione(PartyKind kind, const QString& partyCode,
                                            const QString& partyName) {
    kind_ = kind;
    newCode_.clear();
    records::TFLUDERecord d;
    d.CODCLI = partyCode;
    d.RAGIONESOCIALE = partyName;
    fill(d);
    EDescC_Clifor->setText(partyName.trimmed());
    setMode(New);
    if (exec() != QDialog::Accepted) return QString();
    return newCode_;
}

bool DestinationCard::ShowDestinazione(PartyKind kind, const QString& partyCode, const QString& destCode,
                                       const QString& partyName) {
    kind_ = kind;
    newCode_.clear();
    std::optional<records::TFLUDERecord> d;
    try {
        DataModule& dm = *DataModule::instance();
        d = kind == PartyKind::Customer ? GetDestinazioneCliente(dm, partyCode, destCode)
                                        : GetDestinazioneFornitore(dm, partyCode, destCode);
    } catch (const std::exception&) {
        d.reset();
    }
    if (!d) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*d);
    EDescC_Clifor->setText(partyName.trimmed());
    setMode(View);
    return exec() == QDialog::Accepted;
}

void DestinationCard::modify() {
    if (mode_ != View) return;
    setMode(Modify);
}

void DestinationCard::confirmKey() {
    if (mode_ == View) {
        if (BBModifica->isEnabled()) BBModifica->click();
    } else if (BBConferma->isEnabled()) {
        accept();
    }
}

void DestinationCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void DestinationCard::confirm() {
    if (mode_ == View) return;
    const records::TFLUDERecord d = record();
    if (const auto error = CheckDestination(d)) {
        Messages::warning(error->message);
        QLineEdit* focus = error->focus == DestinationField::Code   ? EditCodDest
                           : error->focus == DestinationField::Name ? EditRagioneSociale
                                                                    : EditIndirizzo;
        focus->setFocus();
        return;
    }
    DataModule& dm = *DataModule::instance();
    const QString failure = mode_ == New ? InsertDestination(dm, kind_, d) : UpdateDestination(dm, kind_, d);
    if (!failure.isEmpty()) {
        // Nothing was written: the card stays open with the database's message.
        Messages::error(failure);
        return;
    }
    newCode_ = d.CODDEST;
    QDialog::accept();
}

void DestinationCard::reject() {
    newCode_.clear();
    QDialog::reject();
}

} // namespace quarvo
