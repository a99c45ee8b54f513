/*
 * Modal dialog that creates one VAT code, or shows an existing one and lets it be modified.
 * InsertRate and ShowRate load a row with fill, choose the enabled fields with setMode and then
 * run the dialog; modify reads the row again and switches a viewed card to editing. fill has to
 * come before setMode, because setMode looks at the kind radio to decide on nature and stamp.
 * Confirming goes through accept to confirm, which checks the fields, lays them over row_, writes
 * the result and leaves its key in saved_ before the dialog closes.
 */
#include "articles/forms/VatCodeCard.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quarvo {

namespace {

// A percentage as the card shows it: two decimals at least.
QString percentText(const Decimal& value) {
    // The scale of the normalized value leaves trailing zeros out: 22.5 has one decimal and is
    // shown with two, while 7.125 keeps its three, so no digit is lost when the text is parsed
    // again.
    return value.toString(std::max(2, value.normalized().scale()));
}

// Describer of the nature and stamp fields: a code whose lookup fails gives an empty text, not
// whatever the lookup left in the variable.
QString genericDescription(const QString& table, const QString& code) {
    QString description;
    if (!GetGenericTableDescription(DM1(), table, code, description)) return QString();
    return description;
}

} // namespace

VatCodeCard::VatCodeCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFCTCI"));
    setWindowTitle(QStringLiteral("Inserimento/Modifica Aliquota/Esenzione IVA"));

    kindGroup = new QGroupBox(QStringLiteral(" Tipo (Aliquota/Esenzione Iva) "), this);
    kindGroup->setObjectName(QStringLiteral("kindGroup"));
    rateRadio = new QRadioButton(QStringLiteral("(AL)iquota "), kindGroup);
    rateRadio->setObjectName(QStringLiteral("rateRadio"));
    exemptionRadio = new QRadioButton(QStringLiteral("(ES)enzione"), kindGroup);
    exemptionRadio->setObjectName(QStringLiteral("exemptionRadio"));
    auto* kinds = new QHBoxLayout(kindGroup);
    kinds->addWidget(rateRadio);
    kinds->addWidget(exemptionRadio);
    kinds->addStretch();

    codeEdit = NewUpperCaseEdit(this, QStringLiteral("codeEdit"), 4, false);
    rateEdit = NewUpperCaseEdit(this, QStringLiteral("rateEdit"), 12, false);
    nonDeductibleEdit = NewUpperCaseEdit(this, QStringLiteral("nonDeductibleEdit"), 12, false);
    legalReferenceEdit = NewUpperCaseEdit(this, QStringLiteral("legalReferenceEdit"), 20, false);
    documentsReferenceEdit = NewUpperCaseEdit(this, QStringLiteral("documentsReferenceEdit"), 50, false);
    descriptionEdit = NewUpperCaseEdit(this, QStringLiteral("descriptionEdit"), 150, false);

    natureField = new LookupField(this);
    natureField->setObjectNames(QStringLiteral("natureCodeEdit"), QStringLiteral("natureButton"),
                                QStringLiteral("natureDescriptionLabel"));
    natureField->codeEdit()->setMaxLength(6);
    ForceUpperCase(natureField->codeEdit());
    // The date is taken inside the lambda, so each opening of the picker uses the current day even
    // if the card was built earlier. The describer below passes no date.
    natureField->setPicker([this] {
        return ZoomGenericTableAtDate(VatNatureTable, QStringLiteral("Natura esenzioni"), Clock::today(),
                                      this);
    });
    natureField->setDescriber([](const QString& code) { return genericDescription(VatNatureTable, code); });
    stampField = new LookupField(this);
    stampField->setObjectNames(QStringLiteral("stampCodeEdit"), QStringLiteral("stampButton"),
                               QStringLiteral("stampDescriptionLabel"));
    stampField->codeEdit()->setMaxLength(2);
    ForceUpperCase(stampField->codeEdit());
    stampField->setPicker([this] { return ZoomGenericTable(VatStampTable, QStringLiteral("Bolli"), this); });
    stampField->setDescriber([](const QString& code) { return genericDescription(VatStampTable, code); });

    // Display only: setMode does not enable it and input() does not read it, so a save carries
    // CTCI_CLAT01 over from row_.
    webCheck = new QCheckBox(QStringLiteral("Aliquota/Esenzione WEB"), this);
    webCheck->setObjectName(QStringLiteral("webCheck"));
    webCheck->setEnabled(false);

    // The lambda and the two direct addWidget calls advance the same r, so the grid rows follow
    // the order of these statements.
    auto* g = new QGridLayout;
    int r = 0;
    auto row = [&](const char* label, QWidget* w) {
        g->addWidget(new QLabel(QString::fromUtf8(label), this), r, 0);
        g->addWidget(w, r, 1);
        ++r;
    };
    g->addWidget(kindGroup, r++, 0, 1, 2);
    row("Codice", codeEdit);
    row("% Iva", rateEdit);
    row("% Indetraibilita", nonDeductibleEdit);
    row("Riferimento normativo", legalReferenceEdit);
    row("Riferimento normativo nei documenti (e-fatture, copie di cortesia, ddt, ...)",
        documentsReferenceEdit);
    row("Descrizione estesa", descriptionEdit);
    row("Natura esenzione", natureField);
    row("Bollo", stampField);
    g->addWidget(webCheck, r++, 1);

    confirmButton = NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("&Conferma  (F9)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (F9)"));
    exitButton = NewBarButton(this, QStringLiteral("exitButton"), QStringLiteral("&Esci (ALT-F4)"));
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    for (QPushButton* b : {confirmButton, modifyButton, exitButton})
        bar->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(g);
    layout->addLayout(bar);
    resize(720, 420);

    // One change of kind makes both radios emit toggled, one with false and one with true. Testing
    // on lets kindChosen run once, for the radio that was switched on.
    connect(rateRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) kindChosen(false);
    });
    connect(exemptionRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on) kindChosen(true);
    });
    connect(rateEdit, &QLineEdit::editingFinished, this,
            [this] { percentLeft(rateEdit, QStringLiteral(" % Iva")); });
    connect(nonDeductibleEdit, &QLineEdit::editingFinished, this,
            [this] { percentLeft(nonDeductibleEdit, QStringLiteral(" % Indetraibilità")); });
    connect(legalReferenceEdit, &QLineEdit::editingFinished, this, [this] { legalReferenceLeft(); });
    connect(confirmButton, &QPushButton::clicked, this, &VatCodeCard::accept);
    connect(modifyButton, &QPushButton::clicked, this, [this] {
        // An exception must not travel out of a slot into Qt's event loop, so what modify does not
        // handle itself is reported here.
        try {
            modify();
        } catch (const std::exception& e) {
            Messages::internalError(QString::fromUtf8(e.what()));
        }
    });
    connect(exitButton, &QPushButton::clicked, this, &VatCodeCard::reject);
}

// Loads a row into the fields and keeps it whole in row_, which confirm later uses as its base.
// While filling_ is set, the change of radio made here does not run kindChosen, which would treat
// it as the user's choice and clear fields.
void VatCodeCard::fill(const VatCode& v) {
    filling_ = true;
    row_ = v;
    (v.isExemption() ? exemptionRadio : rateRadio)->setChecked(true);
    codeEdit->setText(v.CTCI_EIVA.trimmed());
    rateEdit->setText(percentText(v.CTCI_RIVA));
    nonDeductibleEdit->setText(percentText(v.CTCI_RIND));
    legalReferenceEdit->setText(v.CTCI_DERI.trimmed());
    documentsReferenceEdit->setText(v.CTCI_DESB.trimmed());
    descriptionEdit->setText(v.CTCI_DESC.trimmed());
    natureField->codeEdit()->setText(v.CTCI_CLAT06.trimmed());
    natureField->refreshDescription();
    stampField->codeEdit()->setText(v.CTCI_CLAT07.trimmed());
    stampField->refreshDescription();
    // Any value other than AW, blank included, unticks the box, so a refilled card does not keep
    // the previous row's tick.
    webCheck->setChecked(v.CTCI_CLAT01.trimmed() == QLatin1String("AW"));
    filling_ = false;
}

// Texts are handed over as typed, neither trimmed nor parsed. The code is left out: confirm deals
// with it after the check.
VatCodeInput VatCodeCard::input() const {
    VatCodeInput in;
    in.exemption = exemptionRadio->isChecked();
    in.rate = rateEdit->text();
    in.nonDeductible = nonDeductibleEdit->text();
    in.nature = natureField->codeEdit()->text();
    in.legalReference = legalReferenceEdit->text();
    in.documentsReference = documentsReferenceEdit->text();
    in.description = descriptionEdit->text();
    in.stamp = stampField->codeEdit()->text();
    return in;
}

// Call it after fill, since nature and stamp depend on the kind already chosen. For an exemption,
// Insert opens all the entry fields, Modify opens the texts, nature and stamp, and View opens
// none.
void VatCodeCard::setMode(Mode mode) {
    mode_ = mode;
    confirmButton->setText(QStringLiteral("Conferma [F9]"));
    const bool editing = mode != Mode::View;
    confirmButton->setEnabled(editing);
    modifyButton->setEnabled(!editing);
    exitButton->setEnabled(true);
    const bool insert = mode == Mode::Insert;
    for (QWidget* w : {static_cast<QWidget*>(kindGroup), static_cast<QWidget*>(codeEdit),
                       static_cast<QWidget*>(rateEdit), static_cast<QWidget*>(nonDeductibleEdit)})
        w->setEnabled(insert);
    for (QLineEdit* e : {legalReferenceEdit, documentsReferenceEdit, descriptionEdit})
        e->setEnabled(editing);
    // Nature and stamp belong to exemptions only.
    const bool exemption = exemptionRadio->isChecked();
    natureField->setEnabled(editing && exemption);
    stampField->setEnabled(editing && exemption);
    // Focus is set last because Qt ignores setFocus on a disabled widget. Insert starts at the
    // rate and not at the code, which confirm normally fills in; Modify starts at the first field
    // it can edit.
    if (insert)
        rateEdit->setFocus();
    else if (editing)
        legalReferenceEdit->setFocus();
    else
        exitButton->setFocus();
}

// Applies the user's change of kind. An exemption gets both percentages at zero; a rate loses its
// nature and stamp, descriptions included. Going back from exemption to rate does not bring the
// earlier percentages back.
void VatCodeCard::kindChosen(bool exemption) {
    if (filling_ || mode_ == Mode::View) return;
    if (exemption) {
        rateEdit->setText(percentText(Decimal(0)));
        nonDeductibleEdit->setText(percentText(Decimal(0)));
    } else {
        for (LookupField* f : {natureField, stampField}) {
            f->codeEdit()->clear();
            f->refreshDescription();
        }
    }
    natureField->setEnabled(exemption);
    stampField->setEnabled(exemption);
}

// Tidies a percentage when its field is left: 22 becomes 22.00, and text that cannot be parsed
// becomes 0.00 with a warning. The percentage boxes are enabled in Insert alone, so the other
// modes stop at the first test.
void VatCodeCard::percentLeft(QLineEdit* edit, const QString& name) {
    if (mode_ == Mode::View || !edit->isEnabled()) return;
    const auto value = ParseVatPercent(edit->text());
    if (value) {
        edit->setText(percentText(*value));
        return;
    }
    // The zero goes in before the message, so the field already holds a valid percentage while the
    // warning is open.
    edit->setText(percentText(Decimal(0)));
    Messages::warning(QStringLiteral("Valore di:") + name + QStringLiteral(" errato, assunto 0"));
}

// Proposes the legal reference as the documents reference while that one is blank. Once filled, it
// no longer follows later changes, so a text typed by the user is not overwritten. In Modify a
// blank documents reference stays blank.
void VatCodeCard::legalReferenceLeft() {
    if (mode_ == Mode::Insert && documentsReferenceEdit->text().trimmed().isEmpty())
        documentsReferenceEdit->setText(legalReferenceEdit->text());
}

// saved_ is emptied first so that a key from an earlier run cannot be returned. The dialog ends as
// Accepted only from confirm, after the write, so saved_ then holds the new key.
std::optional<VatCodeKey> VatCodeCard::InsertRate() {
    saved_.reset();
    fill(NewVatCode(Clock::now()));
    setMode(Mode::Insert);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return saved_;
}

// A database error and a missing row are treated alike: one message, and the dialog does not open.
// In View confirm returns at once, so a result of true means that the user went on to modify and
// save.
bool VatCodeCard::ShowRate(const QString& code, const QString& kind) {
    saved_.reset();
    std::optional<VatCode> v;
    try {
        v = GetVatCode(DM1(), code, kind);
    } catch (const db::DbError&) {
        v.reset();
    }
    if (!v) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*v);
    setMode(Mode::View);
    return exec() == QDialog::Accepted;
}

// Reads the row again by its key, so editing starts from the current values and not from those
// read when the card was opened. If the read fails, the card stays in View with what it was
// showing.
void VatCodeCard::modify() {
    if (mode_ != Mode::View) return;
    std::optional<VatCode> v;
    try {
        v = GetVatCode(DM1(), row_.CTCI_EIVA, row_.CTCI_TICO);
    } catch (const db::DbError&) {
        v.reset();
    }
    if (!v) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return;
    }
    // mode_ is still View during this fill; setMode then opens the fields according to the kind
    // just loaded.
    fill(*v);
    setMode(Mode::Modify);
}

// F9 does what the enabled button would do: modify in View, confirm otherwise. The keypad flag is
// ignored, but F9 with Shift, Ctrl or Alt goes to QDialog, as do the other keys, Escape among
// them.
void VatCodeCard::keyPressEvent(QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && e->key() == Qt::Key_F9) {
        e->accept();
        if (mode_ == Mode::View) {
            if (modifyButton->isEnabled()) modifyButton->click();
        } else if (confirmButton->isEnabled()) {
            accept();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

// Maps a failed check to the widget to focus. For nature and stamp that is the inner code edit,
// where the user types. A value outside the enum gives null, which confirm tests.
QWidget* VatCodeCard::fieldOf(VatCodeField field) const {
    switch (field) {
    case VatCodeField::Rate:
        return rateEdit;
    case VatCodeField::NonDeductible:
        return nonDeductibleEdit;
    case VatCodeField::Nature:
        return natureField->codeEdit();
    case VatCodeField::LegalReference:
        return legalReferenceEdit;
    case VatCodeField::DocumentsReference:
        return documentsReferenceEdit;
    case VatCodeField::Description:
        return descriptionEdit;
    case VatCodeField::Stamp:
        return stampField->codeEdit();
    }
    return nullptr;
}

// Replaces QDialog's accept so that confirming does not close the card by itself: only a
// successful confirm does. An exception from the checks or the write is reported and the card
// stays open.
void VatCodeCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

// Check, build the row, number it if new, look for a duplicate rate, write, close. Each failure
// returns before the dialog closes, so the user can correct and confirm again.
void VatCodeCard::confirm() {
    if (mode_ == Mode::View) return;
    DataModule& dm = DM1();
    const VatCodeInput in = input();
    if (const auto failure = CheckVatCode(dm, in)) {
        Messages::warning(failure->message);
        if (QWidget* w = fieldOf(failure->field)) w->setFocus();
        return;
    }
    // Works on a copy, so columns without a field keep their values and a failed attempt leaves
    // row_ unchanged for the next one.
    VatCode v = row_;
    v.CTCI_TICO = in.exemption ? VatExemptionKind : VatRateKind;
    // Parsed again from the field's text, because F9 can confirm before the field is left and
    // percentLeft has rewritten it.
    v.CTCI_RIVA = ParseVatPercent(in.rate).value_or(Decimal(0));
    v.CTCI_RIND = ParseVatPercent(in.nonDeductible).value_or(Decimal(0));
    v.CTCI_DERI = in.legalReference;
    v.CTCI_DESB = in.documentsReference;
    v.CTCI_DESC = in.description;
    // A rate is stored with nature and stamp empty, whatever the fields hold.
    v.CTCI_CLAT06 = in.exemption ? in.nature.trimmed() : QString();
    v.CTCI_CLAT07 = in.exemption ? in.stamp.trimmed() : QString();
    // The number is asked for at the moment of saving, by kind, and replaces what is in the code
    // field. A retry after a failed write asks again.
    if (mode_ == Mode::Insert) {
        std::optional<QString> next;
        try {
            next = NextVatCode(dm, in.exemption);
        } catch (const db::DbError&) {
            next.reset();
        }
        if (next) {
            codeEdit->setText(*next);
        } else {
            Messages::error(QStringLiteral("Errore nuovo codice aliquota/esenzione iva!"));
            // The code typed stands in; without one there is nothing to save.
            if (codeEdit->text().trimmed().isEmpty()) {
                codeEdit->setFocus();
                return;
            }
        }
        v.CTCI_EIVA = codeEdit->text().trimmed();
    }
    // Two rate codes may not share both percentages: 22 with 0 and 22 with 40 can coexist, a
    // second 22 with 0 cannot. In Modify the row's own code is passed, so that it is not taken for
    // its own duplicate. Exemptions skip the test.
    if (!in.exemption &&
        VatRatePairTaken(dm, v.CTCI_RIVA, v.CTCI_RIND, mode_ == Mode::Modify ? row_.CTCI_EIVA : QString())) {
        Messages::warning(QStringLiteral("% Iva/Indetraibilità esistente!"));
        return;
    }
    const QString failure = mode_ == Mode::Insert ? InsertVatCode(dm, v) : UpdateVatCode(dm, v);
    if (!failure.isEmpty()) {
        // Nothing was written: the card stays open with what was typed.
        Messages::error(failure);
        return;
    }
    // Set only once the row is written. The base accept is called by name, since this class's
    // accept would run confirm again.
    saved_ = VatCodeKey{v.CTCI_EIVA, v.CTCI_TICO};
    QDialog::accept();
}

// Exit, Escape and closing the window all end here; clearing saved_ keeps a cancelled card from
// offering a key.
void VatCodeCard::reject() {
    saved_.reset();
    QDialog::reject();
}

// Qt deletes the child widgets in the base destructor, when this class's members are already gone.
// A late signal from a child must not reach the lambdas that use them.
VatCodeCard::~VatCodeCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
