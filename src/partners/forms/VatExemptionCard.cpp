/*
 * Shows and edits one customer's row of exemption data, discounts and invoice options in a modal
 * card. EditEsenzioni reads the row or starts a new one, fill spreads it over the fields, and
 * confirm gathers them through edited, checks them, saves them and only then closes. The record in
 * row_ is the base for edited, so values the card does not show survive a save. The radios lead to
 * chooseExemption and chooseSubstitute, which reset the panel, and holdReactions_ keeps them quiet
 * while fill is loading. isNew_ tells the save which kind it is, and saved_ carries the outcome
 * back.
 */
#include "partners/forms/VatExemptionCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/VatExemptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace quarvo {

namespace {

const QString Yes = QStringLiteral("S");
const QString No = QStringLiteral("N");

QDateEdit* newDateEdit(QWidget* parent, const QString& name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(name);
    // The range has to take in the date used as unset as well as the real ones, since QDateEdit
    // moves a date outside its range to the nearest end.
    d->setMinimumDate(QDate(1899, 12, 30));
    d->setMaximumDate(QDate(9999, 12, 31));
    return d;
}

// A percentage: up to three whole digits and four decimals, "." or ",".
QLineEdit* newRateEdit(QWidget* parent, const QString& name, const QString& caption) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    // Seven digits with four decimals leave three for the whole part, the same shape the validator
    // below allows.
    SetNumberField(e, caption, NumberFormat::numeric(7, 4));
    // The pattern must fit the whole text: "12,5" and "100" pass, "1000" and "12,34567" cannot be
    // typed. Empty text and a lone "-" match too, so the validator alone does not prove that a
    // number is there; confirm calls CheckNumberFields for that.
    e->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,3}([.,]\\d{0,4})?")), e));
    return e;
}

QString rateText(const Decimal& d) {
    return d.normalized().toString();
}

Decimal rateOf(const QLineEdit* e) {
    return NumberFieldValue(e);
}

// The record holds date and time where the card has only a date, so the time is written as
// midnight.
QDateTime dateTimeOf(const QDateEdit* e) {
    return db::wallClockDateTime(e->date(), QTime(0, 0));
}

QCheckBox* newBox(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

VatExemptionCard::VatExemptionCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFCLI1"));
    setWindowTitle(QStringLiteral("Anagrafica clienti - Esenzioni, sconti e altro"));

    customerCodeEdit = new QLineEdit(this);
    customerCodeEdit->setObjectName(QStringLiteral("customerCodeEdit"));
    customerCodeEdit->setReadOnly(true);
    customerNameEdit = new QLineEdit(this);
    customerNameEdit->setObjectName(QStringLiteral("customerNameEdit"));
    customerNameEdit->setReadOnly(true);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    header->addWidget(customerCodeEdit);
    header->addWidget(customerNameEdit, 1);

    exemptionRadio = new QRadioButton(QStringLiteral("Esenzione Iva"), this);
    exemptionRadio->setObjectName(QStringLiteral("exemptionRadio"));
    substituteRadio = new QRadioButton(QStringLiteral("Regime sostitutivo aliquote"), this);
    substituteRadio->setObjectName(QStringLiteral("substituteRadio"));
    // The substitute regime is kept for the rows that hold it but cannot be chosen.
    substituteRadio->setVisible(false);
    // The group is exclusive by default: choosing one radio turns the other off. setRadios lifts
    // this when neither must be on.
    kindGroup = new QButtonGroup(this);
    kindGroup->addButton(exemptionRadio);
    kindGroup->addButton(substituteRadio);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(exemptionRadio);
    kinds->addWidget(substituteRadio);
    kinds->addStretch();

    // Parent of the dates, both kind groups, the text lines and the print boxes: disabling this
    // one widget disables them all, whatever their own setting.
    exemptionPanel = new QWidget(this);
    exemptionPanel->setObjectName(QStringLiteral("exemptionPanel"));
    startDateEdit = newDateEdit(exemptionPanel, QStringLiteral("startDateEdit"));
    endDateEdit = newDateEdit(exemptionPanel, QStringLiteral("endDateEdit"));
    auto* period = new QHBoxLayout;
    period->addWidget(new QLabel(QStringLiteral("Periodo di esenzione      Dal "), exemptionPanel));
    period->addWidget(startDateEdit);
    period->addWidget(new QLabel(QStringLiteral("Al"), exemptionPanel));
    period->addWidget(endDateEdit);
    period->addStretch();

    exemptionGroup = new QGroupBox(exemptionPanel);
    exemptionGroup->setObjectName(QStringLiteral("exemptionGroup"));
    exemptionCodeField = new LookupField(exemptionGroup);
    exemptionCodeField->setObjectNames(QStringLiteral("exemptionCodeEdit"),
                                       QStringLiteral("exemptionCodeButton"),
                                       QStringLiteral("exemptionDescriptionLabel"));
    exemptionCodeField->codeEdit()->setMaxLength(4);
    ForceUpperCase(exemptionCodeField->codeEdit());
    // Leaving the lookup without a choice gives nullopt, passed on as it is.
    exemptionCodeField->setPicker([this]() -> std::optional<LookupChoice> {
        auto choice = ZoomFctciVatCode(Decimal(0), false, this);
        if (!choice) return std::nullopt;
        return LookupChoice(*choice);
    });
    exemptionCodeField->setDescriber([](const QString& code) {
        // Starts empty and the result of the decoding is dropped: this serves the label beside the
        // field and refuses nothing.
        QString description;
        (void)DecodeExemptionCode(*DataModule::instance(), code, description);
        return description;
    });
    protocolEdit = NewUpperCaseEdit(exemptionGroup, QStringLiteral("protocolEdit"), 50, false);
    protocolDateEdit = newDateEdit(exemptionGroup, QStringLiteral("protocolDateEdit"));
    auto* exemptionGrid = new QGridLayout(exemptionGroup);
    exemptionGrid->addWidget(new QLabel(QStringLiteral("Cod.Esenzione iva"), exemptionGroup), 0, 0);
    exemptionGrid->addWidget(exemptionCodeField, 0, 1, 1, 2);
    exemptionGrid->addWidget(
        new QLabel(QStringLiteral("Dichiarazione di intento (Protocollo-Prg/Data)"), exemptionGroup), 1, 0);
    exemptionGrid->addWidget(protocolEdit, 1, 1);
    exemptionGrid->addWidget(protocolDateEdit, 1, 2);

    substituteGroup = new QGroupBox(exemptionPanel);
    substituteGroup->setObjectName(QStringLiteral("substituteGroup"));
    replacedRateEdit = newRateEdit(substituteGroup, QStringLiteral("replacedRateEdit"),
                                   QStringLiteral("Sostituisci aliquota"));
    replacedCodeEdit = new QLineEdit(substituteGroup);
    replacedCodeEdit->setObjectName(QStringLiteral("replacedCodeEdit"));
    // Read only: the code is shown and saved back as loaded, while the rate beside it can be
    // typed.
    replacedCodeEdit->setReadOnly(true);
    replacedDescriptionLabel = new QLabel(substituteGroup);
    replacedDescriptionLabel->setObjectName(QStringLiteral("replacedDescriptionLabel"));
    replacingRateEdit =
        newRateEdit(substituteGroup, QStringLiteral("replacingRateEdit"), QStringLiteral("Con aliquota"));
    replacingCodeEdit = new QLineEdit(substituteGroup);
    replacingCodeEdit->setObjectName(QStringLiteral("replacingCodeEdit"));
    replacingCodeEdit->setReadOnly(true);
    replacingDescriptionLabel = new QLabel(substituteGroup);
    replacingDescriptionLabel->setObjectName(QStringLiteral("replacingDescriptionLabel"));
    auto* substituteGrid = new QGridLayout(substituteGroup);
    substituteGrid->addWidget(new QLabel(QStringLiteral("Sostituisci  aliquota"), substituteGroup), 0, 0);
    substituteGrid->addWidget(replacedRateEdit, 0, 1);
    substituteGrid->addWidget(replacedCodeEdit, 0, 2);
    substituteGrid->addWidget(replacedDescriptionLabel, 0, 3);
    substituteGrid->addWidget(new QLabel(QStringLiteral("Con aliquota"), substituteGroup), 1, 0);
    substituteGrid->addWidget(replacingRateEdit, 1, 1);
    substituteGrid->addWidget(replacingCodeEdit, 1, 2);
    substituteGrid->addWidget(replacingDescriptionLabel, 1, 3);
    // Hidden, but still filled and read back, so the rates and codes of a substitute row are not
    // lost when the card is saved.
    substituteGroup->setVisible(false);

    linesGroup = new QGroupBox(QStringLiteral(" Descrizione nei documenti cartacei  "), exemptionPanel);
    linesGroup->setObjectName(QStringLiteral("linesGroup"));
    auto* lines = new QVBoxLayout(linesGroup);
    // The position in the array decides which record field a line goes to: the first edit is
    // FC_RIGA1, the fifth FC_RIGA5. fill and edited rely on the same order.
    for (size_t i = 0; i < lineEdits.size(); ++i) {
        lineEdits[i] = NewUpperCaseEdit(linesGroup, QStringLiteral("line%1Edit").arg(i + 1), 80, false);
        lines->addWidget(lineEdits[i]);
    }
    auto* printGroup = new QGroupBox(QStringLiteral(" Stampa descrizione in "), exemptionPanel);
    printGroup->setObjectName(QStringLiteral("printGroup"));
    invoiceBox = newBox(printGroup, QStringLiteral("invoiceBox"), QStringLiteral("FATTURA"));
    ddtBox = newBox(printGroup, QStringLiteral("ddtBox"), QStringLiteral("DDT"));
    ddtInvoiceBox = newBox(printGroup, QStringLiteral("ddtInvoiceBox"),
                           QStringLiteral("DDT/FATTURA (ex fattura accompagnatoria)"));
    auto* prints = new QHBoxLayout(printGroup);
    prints->addWidget(invoiceBox);
    prints->addWidget(ddtBox);
    prints->addWidget(ddtInvoiceBox);

    auto* panelLayout = new QVBoxLayout(exemptionPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(period);
    panelLayout->addWidget(exemptionGroup);
    panelLayout->addWidget(substituteGroup);
    panelLayout->addWidget(linesGroup);
    panelLayout->addWidget(printGroup);

    // Kept outside exemptionPanel, so disabling the panel does not disable it.
    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Elimina"));

    summaryGroup = new QGroupBox(QStringLiteral(" Fatture riepilogative per (solo clienti B2B/B2C) "), this);
    summaryGroup->setObjectName(QStringLiteral("summaryGroup"));
    summaryDestinationBox = newBox(summaryGroup, QStringLiteral("summaryDestinationBox"),
                                   QStringLiteral("Luoghi destinazione merce"));
    summaryCigBox = newBox(summaryGroup, QStringLiteral("summaryCigBox"),
                           QStringLiteral("Codice CIG, CUP, COMMESSA CONVEZIONE"));
    auto* summaries = new QHBoxLayout(summaryGroup);
    summaries->addWidget(summaryDestinationBox);
    summaries->addWidget(summaryCigBox);

    auto* invoiceInfoGroup = new QGroupBox(QStringLiteral(" Informazioni aggiuntive in fattura "), this);
    invoiceInfoGroup->setObjectName(QStringLiteral("invoiceInfoGroup"));
    weightsBox = newBox(invoiceInfoGroup, QStringLiteral("weightsBox"), QStringLiteral("Pesi DDT"));
    destinationsBox = newBox(invoiceInfoGroup, QStringLiteral("destinationsBox"),
                             QStringLiteral("Luoghi destinazione merce"));
    collectedByBox =
        newBox(invoiceInfoGroup, QStringLiteral("collectedByBox"), QStringLiteral("Merce ritirata da ..."));
    // Never shown, yet fill and edited carry its value, so a stored 1 stays 1 after a save.
    collectedByBox->setVisible(false);
    auto* infos = new QHBoxLayout(invoiceInfoGroup);
    infos->addWidget(weightsBox);
    infos->addWidget(destinationsBox);
    infos->addWidget(collectedByBox);

    discountsGroup = new QGroupBox(QStringLiteral(" Sconti standard  "), this);
    discountsGroup->setObjectName(QStringLiteral("discountsGroup"));
    auto* discounts = new QHBoxLayout(discountsGroup);
    // The object names and captions count from 1 while the array counts from 0: discountEdits[0]
    // is "discount1Edit" and holds FC_SCONTO1.
    for (size_t i = 0; i < discountEdits.size(); ++i) {
        discountEdits[i] = newRateEdit(discountsGroup, QStringLiteral("discount%1Edit").arg(i + 1),
                                       QStringLiteral("% Sconto %1").arg(i + 1));
        discounts->addWidget(new QLabel(QStringLiteral("% Sconto %1").arg(i + 1), discountsGroup));
        discounts->addWidget(discountEdits[i]);
    }

    // The groups scroll inside the window; the confirm bar stays in sight on a small screen.
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("fieldsPanel"));
    auto* fieldsLayout = new QVBoxLayout(fields);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    fieldsLayout->addLayout(header);
    fieldsLayout->addLayout(kinds);
    fieldsLayout->addWidget(exemptionPanel);
    auto* deleteBar = new QHBoxLayout;
    deleteBar->addWidget(deleteButton);
    deleteBar->addStretch();
    fieldsLayout->addLayout(deleteBar);
    fieldsLayout->addWidget(summaryGroup);
    fieldsLayout->addWidget(invoiceInfoGroup);
    fieldsLayout->addWidget(discountsGroup);
    auto* layout = new QVBoxLayout(this);
    QScrollArea* area = AddScrollingFields(this, layout, fields);
    const ConfirmCancelButtons bar =
        AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla (ALT-F4)"));
    FitToScreen(this, area);
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
    // Enter moves through a card of many fields; it does not confirm it.
    confirmButton->setDefault(false);
    confirmButton->setAutoDefault(false);
    cancelButton->setAutoDefault(false);

    // The signal comes for the radio that goes off as well, so only the one going on acts. While
    // holdReactions_ is set neither does: the choice comes from the stored row and not from the
    // operator.
    connect(exemptionRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !holdReactions_) RunGuarded([this] { chooseExemption(); });
    });
    connect(substituteRadio, &QRadioButton::toggled, this, [this](bool on) {
        if (on && !holdReactions_) RunGuarded([this] { chooseSubstitute(); });
    });
    connect(deleteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { deleteExemption(); }); });
    // This signal comes when the operator leaves the field or presses Enter, not at each key, so
    // the code is looked up once it is complete.
    connect(exemptionCodeField->codeEdit(), &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { leaveExemptionCode(); }); });
    for (QLineEdit* rate : {replacedRateEdit, replacingRateEdit})
        connect(rate, &QLineEdit::editingFinished, this,
                [this] { RunGuarded([this] { decodeSubstituteCodes(); }); });
    // The two groupings of summary invoices exclude each other.
    connect(summaryDestinationBox, &QCheckBox::toggled, this, [this](bool on) {
        // Unchecking the other box makes it signal too, but with on false, so the two do not call
        // each other in circles. Both may be off.
        if (on) summaryCigBox->setChecked(false);
    });
    connect(summaryCigBox, &QCheckBox::toggled, this, [this](bool on) {
        if (on) summaryDestinationBox->setChecked(false);
    });
}

// Puts both radios in a given state, neither on included. It does not silence their signals:
// turning one on reaches chooseExemption or chooseSubstitute unless holdReactions_ is set, as it
// is in fill. Called with both false, as in deleteExemption, it starts no reaction.
void VatExemptionCard::setRadios(bool exempt, bool substitute) {
    // An exclusive group never lets both buttons go off.
    kindGroup->setExclusive(false);
    exemptionRadio->setChecked(exempt);
    substituteRadio->setChecked(substitute);
    kindGroup->setExclusive(true);
}

void VatExemptionCard::showDeleteButton(const QString& kind) {
    if (kind == exemptionKind::Exempt)
        deleteButton->setText(QStringLiteral(" &Elimina esenzione iva"));
    else if (kind == exemptionKind::Substitute)
        deleteButton->setText(QStringLiteral(" &Elimina regime sost."));
    // With another kind the button is hidden, and the caption it had stays since nobody sees it.
    deleteButton->setVisible(kind == exemptionKind::Exempt || kind == exemptionKind::Substitute);
}

// Loads a record into the card in three steps: all the values, then the state of the panel by
// kind, then the flags and boxes. The values go in whatever the kind, so nothing stored is dropped
// because its group is disabled.
void VatExemptionCard::fill(const records::TFCLI1Record& r) {
    // Without this, checking a radio below would run chooseExemption or chooseSubstitute, which
    // would wipe the fields just loaded and put in the default period.
    holdReactions_ = true;
    // Kept whole as the starting point of edited.
    row_ = r;
    const QString kind = r.FC_ESENZIONE.trimmed();
    // The discounts can be edited only when the setting contains "3"; otherwise they are still
    // shown, and saved as loaded.
    discountsGroup->setEnabled(Settings().PoliticaScontiOrdine.contains(QLatin1Char('3')));

    startDateEdit->setDate(r.FC_DATA_INI.date());
    endDateEdit->setDate(r.FC_DATA_FIN.date());
    exemptionCodeField->codeEdit()->setText(r.COD_IVA.trimmed());
    // The old description is cleared here and looked up again below only for an exempt row.
    exemptionCodeField->descriptionLabel()->clear();
    protocolEdit->setText(r.FC_FLAG1.trimmed());
    protocolDateEdit->setDate(r.FC_FLAG2.date());
    replacedRateEdit->setText(rateText(r.FC_SCONTO4));
    replacedCodeEdit->setText(r.COD_IVA1.trimmed());
    replacingRateEdit->setText(rateText(r.FC_SCONTO5));
    replacingCodeEdit->setText(r.COD_IVA2.trimmed());
    replacedDescriptionLabel->clear();
    replacingDescriptionLabel->clear();
    // Pointers in the order of the edits, so one loop serves the five separate fields. edited has
    // a matching list, and the two must keep the same order.
    const QString* lines[] = {&r.FC_RIGA1, &r.FC_RIGA2, &r.FC_RIGA3, &r.FC_RIGA4, &r.FC_RIGA5};
    for (size_t i = 0; i < lineEdits.size(); ++i)
        lineEdits[i]->setText(lines[i]->trimmed());
    const Decimal* discounts[] = {&r.FC_SCONTO1, &r.FC_SCONTO2, &r.FC_SCONTO3};
    for (size_t i = 0; i < discountEdits.size(); ++i)
        discountEdits[i]->setText(rateText(*discounts[i]));

    // Nothing in the panel can be edited for a row without exemption.
    setRadios(false, false);
    exemptionGroup->setEnabled(false);
    substituteGroup->setEnabled(false);
    // Its own flag is on, but it follows the panel that holds it: disabled with the panel on the
    // next line, usable as soon as a branch below enables that.
    linesGroup->setEnabled(true);
    exemptionPanel->setEnabled(false);
    deleteButton->setVisible(false);
    if (kind == exemptionKind::Substitute) {
        setRadios(false, true);
        substituteGroup->setEnabled(true);
        exemptionPanel->setEnabled(true);
        // Comes after the rates and codes were put in the fields, because it reads them from there
        // and not from the record.
        decodeSubstituteCodes();
    } else if (kind == exemptionKind::Exempt) {
        setRadios(true, false);
        exemptionGroup->setEnabled(true);
        exemptionPanel->setEnabled(true);
        // Needed because the code was set from the program, and the description cleared with it.
        exemptionCodeField->refreshDescription();
    }

    // Only "S" checks the box; a blank or anything else leaves it off, and edited then writes "N".
    invoiceBox->setChecked(r.FC_RIIN_FATT.trimmed() == Yes);
    ddtBox->setChecked(r.FC_RIIN_DDT.trimmed() == Yes);
    ddtInvoiceBox->setChecked(r.FC_RIIN_FATTACC.trimmed() == Yes);

    const bool summaries = Settings().SwRiepilogoB2B;
    summaryGroup->setVisible(summaries);
    weightsBox->setChecked(r.FC_INFATT_PESI == 1);
    destinationsBox->setChecked(r.FC_INFATT_LDESTMERCE == 1);
    collectedByBox->setChecked(r.FC_INFATT_DDTRITMER == 1);
    // One field holds both boxes: 1 for the destinations, 2 for the codes, 0 for neither. With the
    // setting off the group is hidden and both boxes stay unchecked, so edited writes 0.
    summaryDestinationBox->setChecked(summaries && r.FC_FRIEPI_TRIEP0 == 1);
    summaryCigBox->setChecked(summaries && r.FC_FRIEPI_TRIEP0 == 2);

    showDeleteButton(kind);
    // Released last, when the radios and fields have their loaded state; from here on a choice by
    // the operator takes effect.
    holdReactions_ = false;
}

// Builds the record to save without touching row_, so a failed check or save leaves the loaded
// values as they were.
records::TFCLI1Record VatExemptionCard::edited() const {
    // A copy and not an empty record: the fields without a control here, such as those that
    // identify the row, keep what was read.
    records::TFCLI1Record r = row_;
    // With neither radio on, as after deleteExemption, the row is stored as having no exemption.
    r.FC_ESENZIONE = exemptionRadio->isChecked()    ? exemptionKind::Exempt
                     : substituteRadio->isChecked() ? exemptionKind::Substitute
                                                    : exemptionKind::None;
    r.FC_DATA_INI = dateTimeOf(startDateEdit);
    r.FC_DATA_FIN = dateTimeOf(endDateEdit);
    r.COD_IVA = exemptionCodeField->codeEdit()->text().trimmed();
    r.FC_FLAG1 = protocolEdit->text().trimmed();
    r.FC_FLAG2 = dateTimeOf(protocolDateEdit);
    r.FC_SCONTO4 = rateOf(replacedRateEdit);
    r.COD_IVA1 = replacedCodeEdit->text().trimmed();
    r.FC_SCONTO5 = rateOf(replacingRateEdit);
    r.COD_IVA2 = replacingCodeEdit->text().trimmed();
    QString* lines[] = {&r.FC_RIGA1, &r.FC_RIGA2, &r.FC_RIGA3, &r.FC_RIGA4, &r.FC_RIGA5};
    // The lines are taken as the fields hold them, without the trimming that the codes and the
    // protocol get.
    for (size_t i = 0; i < lineEdits.size(); ++i)
        *lines[i] = lineEdits[i]->text();
    Decimal* discounts[] = {&r.FC_SCONTO1, &r.FC_SCONTO2, &r.FC_SCONTO3};
    for (size_t i = 0; i < discountEdits.size(); ++i)
        *discounts[i] = rateOf(discountEdits[i]);
    r.FC_RIIN_DDT = ddtBox->isChecked() ? Yes : No;
    r.FC_RIIN_FATT = invoiceBox->isChecked() ? Yes : No;
    r.FC_RIIN_FATTACC = ddtInvoiceBox->isChecked() ? Yes : No;
    r.FC_INFATT_PESI = weightsBox->isChecked() ? 1 : 0;
    r.FC_INFATT_LDESTMERCE = destinationsBox->isChecked() ? 1 : 0;
    r.FC_INFATT_DDTRITMER = collectedByBox->isChecked() ? 1 : 0;
    // The reverse of the reading in fill. The boxes exclude each other, so the order of the tests
    // matters only if that ever changes: the destinations would win.
    r.FC_FRIEPI_TRIEP0 = summaryDestinationBox->isChecked() ? 1 : summaryCigBox->isChecked() ? 2 : 0;
    return r;
}

// Empties what both kinds share or own: rates, codes, descriptions and text lines. The period is
// not touched, because each caller sets its own dates.
void VatExemptionCard::clearExemptionData() {
    // The rates go back to a written zero and not to blank, the form fill gives a stored zero too.
    replacedRateEdit->setText(rateText(Decimal(0)));
    replacingRateEdit->setText(rateText(Decimal(0)));
    for (QLineEdit* e : {replacedCodeEdit, replacingCodeEdit})
        e->clear();
    replacedDescriptionLabel->clear();
    replacingDescriptionLabel->clear();
    exemptionCodeField->codeEdit()->clear();
    exemptionCodeField->descriptionLabel()->clear();
    for (QLineEdit* e : lineEdits)
        e->clear();
}

// Runs when the operator picks the exemption, and starts it from scratch: what the panel held is
// dropped, even if it came from the stored row. The row itself does not change until confirm.
void VatExemptionCard::chooseExemption() {
    exemptionPanel->setEnabled(true);
    exemptionGroup->setEnabled(true);
    substituteGroup->setEnabled(false);
    clearExemptionData();
    // The suggested period is worked out from today's date; the operator can change both ends.
    const ExemptionPeriod period = DefaultExemptionPeriod(Clock::today());
    startDateEdit->setDate(period.from);
    endDateEdit->setDate(period.to);
    protocolEdit->clear();
    protocolDateEdit->setDate(UnsetExemptionDate());
    // Works because the panel was enabled at the top; a disabled field would not take the focus.
    startDateEdit->setFocus();
    showDeleteButton(exemptionKind::Exempt);
}

// The counterpart of chooseExemption: it opens the other group, closes that of the exemption code
// and takes the period from its own rule.
void VatExemptionCard::chooseSubstitute() {
    exemptionPanel->setEnabled(true);
    substituteGroup->setEnabled(true);
    exemptionGroup->setEnabled(false);
    clearExemptionData();
    const ExemptionPeriod period = DefaultSubstitutePeriod(Clock::today());
    startDateEdit->setDate(period.from);
    endDateEdit->setDate(period.to);
    showDeleteButton(exemptionKind::Substitute);
}

// Changes the card and not the stored row: confirm writes the removal, because edited then finds
// no radio on. Cancelling the card leaves the stored exemption in place.
void VatExemptionCard::deleteExemption() {
    setRadios(false, false);
    clearExemptionData();
    for (QDateEdit* d : {startDateEdit, endDateEdit, protocolDateEdit})
        d->setDate(UnsetExemptionDate());
    protocolEdit->clear();
    deleteButton->setVisible(false);
}

void VatExemptionCard::leaveExemptionCode() {
    // A code loaded by fill does not pass here, as setting text from the program does not raise
    // editingFinished; a stored protocol therefore survives the opening of the card.
    const QString code = exemptionCodeField->codeEdit()->text().trimmed();
    // The protocol belongs only to the codes of a letter of intent.
    if (!IsDichIntentoCodIva(*DataModule::instance(), code, QStringLiteral("ES"))) {
        protocolEdit->clear();
        protocolDateEdit->setDate(UnsetExemptionDate());
    }
}

void VatExemptionCard::decodeSubstituteCodes() {
    DataModule& dm = *DataModule::instance();
    // One string serves both calls, so the first description must be in its label before the
    // second call is made.
    QString description;
    (void)DecodeSubstituteCode(dm, replacedCodeEdit->text(), rateOf(replacedRateEdit), description);
    replacedDescriptionLabel->setText(description.trimmed());
    (void)DecodeSubstituteCode(dm, replacingCodeEdit->text(), rateOf(replacingRateEdit), description);
    replacingDescriptionLabel->setText(description.trimmed());
}

// Turns the field named by a failed check into the widget that gets the focus. A new
// ExemptionField value needs its case here.
QWidget* VatExemptionCard::fieldWidget(ExemptionField field) const {
    switch (field) {
    case ExemptionField::StartDate:
        return startDateEdit;
    case ExemptionField::ReplacedRate:
        return replacedRateEdit;
    case ExemptionField::ReplacingRate:
        return replacingRateEdit;
    case ExemptionField::ExemptionCode:
        return exemptionCodeField->codeEdit();
    case ExemptionField::Protocol:
        return protocolEdit;
    case ExemptionField::ProtocolDate:
        return protocolDateEdit;
    case ExemptionField::FirstLine:
        return lineEdits.front();
    }
    // A value without a case falls back to the confirm button, so the caller can use the result
    // without testing for null.
    return confirmButton;
}

// Runs the card for one customer and returns true only when the row was saved. The order matters:
// the row is read first, so a failure ends here with a message before the window has opened.
bool VatExemptionCard::EditEsenzioni(const QString& customerCode, const QString& customerName) {
    // Cleared at each run, so a card used again does not report an earlier save.
    saved_ = false;
    std::optional<records::TFCLI1Record> row;
    try {
        row = GetFcli1(*DataModule::instance(), customerCode);
    } catch (const std::exception&) {
        Messages::error(QStringLiteral("Riga non disponibile (in uso da altro utente)"));
        return false;
    }
    // No row yet for this customer is not an error: the card opens on the one made by NewFcli1Row,
    // and the save is told that it is new.
    isNew_ = !row;
    customerCodeEdit->setText(customerCode.trimmed());
    customerNameEdit->setText(customerName.trimmed());
    fill(row ? *row : NewFcli1Row(customerCode));
    // Waits until the card is closed; saved_ has its final value only after this.
    exec();
    return saved_;
}

void VatExemptionCard::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // After the base class has handled the event, so this choice of focus is the one that stays.
    confirmButton->setFocus();
}

// Does not close the card by itself: confirm calls QDialog::accept once the row is saved, and
// otherwise the card stays open.
void VatExemptionCard::accept() {
    RunGuarded([this] { confirm(); });
}

// Checks, saves and closes, in that order, and stops at the first step that fails with the typed
// values still in place.
void VatExemptionCard::confirm() {
    DataModule& dm = *DataModule::instance();
    // Comes before edited, which turns the texts of the number fields into decimals.
    if (!CheckNumberFields(this)) return;
    const records::TFCLI1Record r = edited();
    if (const auto error = CheckVatExemption(dm, r)) {
        Messages::warning(error->message);
        // Takes the operator to the field the message is about.
        fieldWidget(error->focus)->setFocus();
        return;
    }
    // The result is the error text; empty means saved.
    const QString failure = SaveFcli1(dm, r, isNew_);
    if (!failure.isEmpty()) {
        // Nothing was written: the card stays open with what was typed.
        Messages::error(
            (isNew_ ? QStringLiteral("Errore in Inserimento:") : QStringLiteral("Errore in Modifica:")) +
            failure);
        return;
    }
    // The card now matches the stored row: further edits start from it, and it is no longer new.
    row_ = r;
    isNew_ = false;
    // Set before the card closes, since EditEsenzioni reads it as soon as exec returns.
    saved_ = true;
    QDialog::accept();
}

void VatExemptionCard::reject() {
    // Only a new row not yet saved asks first, and a refusal keeps the card open. For an existing
    // row the changes are dropped without a question.
    if (isNew_ && !saved_ && !Messages::confirm(QStringLiteral("Annulla operazione ?"))) return;
    saved_ = false;
    QDialog::reject();
}

bool EditEsenzioni(const QString& customerCode, const QString& customerName, QWidget* parent) {
    // The card lives for this one call; it is destroyed after its result has been taken.
    VatExemptionCard card(parent);
    return card.EditEsenzioni(customerCode, customerName);
}

VatExemptionCard::~VatExemptionCard() {
    // The child widgets are deleted later, by the base class, when the members of this class are
    // already gone. Signals have to be cut while the card is still whole, or a late one from a
    // child could run a lambda that uses them.
    DisconnectFromChildren(this);
}

} // namespace quarvo
