/*
 * Shows one customer's billing row in a modal dialog and lets part of it be changed. The row is
 * read, copied into the widgets by fill() and kept whole in row_; edited() later lays the widget
 * values over that copy, and confirm() writes the result. The card opens in View mode and
 * setMode() decides which widgets respond, so saving is possible only after the switch to Modify.
 * A failed write leaves the dialog open with the operator's input.
 */
#include "partners/forms/BillingDataCard.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "partners/BillingMonths.h"
#include "partners/PartnerLookups.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

// January to December, in the same order as the fields in monthOf(). The captions also end the
// object names of the boxes, so they must differ from each other: "Ma" is March, "Mg" is May.
const char* const MonthCaptions[] = {"Ge", "Fe", "Ma", "Ap", "Mg", "Gi", "Lu", "Ag", "Se", "Ot", "No", "Di"};

// Gives access to a month field by index, 0 for January (A_GE) to 11 for December (A_DI). The
// index is not checked, and the pointer is good only as long as the record passed in.
QString* monthOf(records::TFANMFRecord& r, size_t i) {
    QString* months[] = {&r.A_GE, &r.A_FE, &r.A_MA, &r.A_AP, &r.A_MG, &r.A_GI,
                         &r.A_LU, &r.A_AG, &r.A_SE, &r.A_OT, &r.A_NO, &r.A_DI};
    return months[i];
}

QLineEdit* makeEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

QDateEdit* makeDate(QWidget* parent, const QString& name) {
    auto* d = new DateEdit(parent);
    d->setObjectName(name);
    // The minimum is lowered to the blank date so that the edit can hold it; QDateEdit does not
    // keep a date below its minimum.
    d->setMinimumDate(BlankDate());
    return d;
}

} // namespace

BillingDataCard::BillingDataCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFANFM"));
    setWindowTitle(QStringLiteral("Dati fatturazione"));
    codeEdit = makeEdit(this, QStringLiteral("codeEdit"));
    codeEdit->setReadOnly(true);
    nameEdit = makeEdit(this, QStringLiteral("nameEdit"));
    nameEdit->setReadOnly(true);
    auto* header = new QHBoxLayout;
    header->addWidget(new QLabel(QStringLiteral("Cliente"), this));
    header->addWidget(codeEdit);
    header->addWidget(nameEdit, 1);

    auto* calendar = new QGroupBox(QStringLiteral("Calendario fatturazioni"), this);
    auto* months = new QHBoxLayout(calendar);
    for (const char* caption : MonthCaptions) {
        auto* box = new QCheckBox(QString::fromLatin1(caption), calendar);
        box->setObjectName(QStringLiteral("month") + QString::fromLatin1(caption));
        months->addWidget(box);
        // Boxes are added in caption order, so monthBoxes[i] and monthOf(r, i) stand for the same
        // month; fill() and edited() depend on it.
        monthBoxes.push_back(box);
    }

    currency1Edit = makeEdit(this, QStringLiteral("currency1Edit"));
    currency2Edit = makeEdit(this, QStringLiteral("currency2Edit"));
    currency3Edit = makeEdit(this, QStringLiteral("currency3Edit"));
    decimalsEdit = makeEdit(this, QStringLiteral("decimalsEdit"));
    roundingEdit = makeEdit(this, QStringLiteral("roundingEdit"));
    printPlaceBox = new QCheckBox(QStringLiteral("Stampa luogo/destinazione"), this);
    printPlaceBox->setObjectName(QStringLiteral("printPlaceBox"));
    letterBox = new QCheckBox(QStringLiteral("Lettera di intento"), this);
    letterBox->setObjectName(QStringLiteral("letterBox"));
    letterStartEdit = makeDate(this, QStringLiteral("letterStartEdit"));
    letterEndEdit = makeDate(this, QStringLiteral("letterEndEdit"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Valute"), this), 0, 0);
    grid->addWidget(currency1Edit, 0, 1);
    grid->addWidget(currency2Edit, 0, 2);
    grid->addWidget(currency3Edit, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Numero decimali gestiti"), this), 1, 0);
    grid->addWidget(decimalsEdit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Tipo arrotondamento"), this), 2, 0);
    grid->addWidget(roundingEdit, 2, 1);
    grid->addWidget(printPlaceBox, 3, 0, 1, 2);
    grid->addWidget(letterBox, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Inizio/Fine val. Lett."), this), 5, 0);
    grid->addWidget(letterStartEdit, 5, 1);
    grid->addWidget(letterEndEdit, 5, 2);

    confirmButton = new QPushButton(QStringLiteral("&Conferma"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    cancelButton = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    modifyButton = new QPushButton(QStringLiteral("&Modifica"), this);
    modifyButton->setObjectName(QStringLiteral("modifyButton"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {confirmButton, cancelButton, modifyButton}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a field
        // could then press one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(calendar);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // This reaches the override below, so the button goes through confirm() and the dialog closes
    // only after a successful write.
    connect(confirmButton, &QPushButton::clicked, this, &BillingDataCard::accept);
    connect(cancelButton, &QPushButton::clicked, this, &BillingDataCard::reject);
    connect(modifyButton, &QPushButton::clicked, this, [this] {
        if (mode_ == View) setMode(Modify);
    });
}

// Puts the widgets in step with the mode. Confirm and Modify are enabled in turn, never together,
// while Cancel works in both modes. The focus is moved last because a disabled widget cannot take
// it: to the January box when editing, to Cancel when viewing.
void BillingDataCard::setMode(Mode m) {
    mode_ = m;
    const bool editing = m == Modify;
    // The currencies, decimals and rounding are shown only.
    for (QWidget* w : {static_cast<QWidget*>(codeEdit), static_cast<QWidget*>(currency1Edit),
                       static_cast<QWidget*>(currency2Edit), static_cast<QWidget*>(currency3Edit),
                       static_cast<QWidget*>(decimalsEdit), static_cast<QWidget*>(roundingEdit)})
        w->setEnabled(false);
    for (QCheckBox* b : monthBoxes)
        b->setEnabled(editing);
    for (QWidget* w : {static_cast<QWidget*>(printPlaceBox), static_cast<QWidget*>(letterBox),
                       static_cast<QWidget*>(letterStartEdit), static_cast<QWidget*>(letterEndEdit)})
        w->setEnabled(editing);
    confirmButton->setEnabled(editing);
    modifyButton->setEnabled(!editing);
    cancelButton->setEnabled(true);
    if (editing)
        monthBoxes.front()->setFocus();
    else
        cancelButton->setFocus();
}

void BillingDataCard::fill(const records::TFANMFRecord& r) {
    // The whole record is kept, including the fields that have no widget, so that edited() can
    // hand them back unchanged.
    row_ = r;
    codeEdit->setText(r.A_C_CLIFOR.trimmed());
    // monthOf() returns a writable pointer and needs a non-const record, hence the copy.
    records::TFANMFRecord copy = r;
    // Only "S", once trimmed, ticks a month; "N", a blank or another letter leaves the box clear.
    for (size_t i = 0; i < monthBoxes.size(); ++i)
        monthBoxes[i]->setChecked(monthOf(copy, i)->trimmed() == QLatin1String("S"));
    currency1Edit->setText(r.A_VAL1.trimmed());
    currency2Edit->setText(r.A_VAL2.trimmed());
    currency3Edit->setText(r.A_VAL3.trimmed());
    decimalsEdit->setText(QString::number(r.A_EDVIRG));
    roundingEdit->setText(r.A_ARROTONDAMENTO.trimmed());
    printPlaceBox->setChecked(r.A_STAMPALUOGO.trimmed() == QLatin1String("S"));
    // The letter flag is a number, unlike the "S"/"N" texts around it: 1 ticks the box, other
    // values do not.
    letterBox->setChecked(r.A_LETT_INTENTO == 1);
    letterStartEdit->setDate(r.A_D_INIZ_L_INTENTO.date());
    letterEndEdit->setDate(r.A_D_FINE_L_INTENTO.date());
}

records::TFANMFRecord BillingDataCard::edited() const {
    // Starts from the row as it was read, then overwrites only the fields that can be edited. The
    // currencies, decimals and rounding keep their stored values, not the trimmed texts on screen.
    records::TFANMFRecord r = row_;
    const QString yes = QStringLiteral("S"), no = QStringLiteral("N");
    // Each month is written as "S" or "N", so a month that was blank in the row becomes "N" at the
    // first save. With only the January and March boxes ticked, A_GE and A_MA get "S" and the
    // other ten "N".
    for (size_t i = 0; i < monthBoxes.size(); ++i)
        *monthOf(r, i) = monthBoxes[i]->isChecked() ? yes : no;
    r.A_STAMPALUOGO = printPlaceBox->isChecked() ? yes : no;
    r.A_LETT_INTENTO = letterBox->isChecked() ? 1 : 0;
    // The fields hold date and time while the edits give only a day, so both ends of the period
    // are stored at midnight.
    r.A_D_INIZ_L_INTENTO = db::wallClockDateTime(letterStartEdit->date(), QTime(0, 0));
    r.A_D_FINE_L_INTENTO = db::wallClockDateTime(letterEndEdit->date(), QTime(0, 0));
    return r;
}

bool BillingDataCard::ShowDatiFatturazione(const QString& code) {
    std::optional<records::TFANMFRecord> row;
    try {
        row = ReadFanmf(*DataModule::instance(), code);
    } catch (const std::exception& e) {
        // The row stays empty after a failed read, so the operator sees this message and then the
        // one for a missing row, and the card does not open.
        Messages::error(QStringLiteral("Errore riposizionamento:") + QString::fromUtf8(e.what()));
    }
    if (!row) {
        Messages::error(QStringLiteral("FFANFM: Errore interno 0001"));
        return false;
    }
    fill(*row);
    // The name is only for display: if its lookup fails, the error is shown and the card opens all
    // the same.
    try {
        QString c = code;
        nameEdit->setText(
            customers::GetRagioneSociale(*DataModule::instance(), c).value_or(QString()).trimmed());
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
    // Set after the widgets are filled and before the dialog runs, so the card starts read-only
    // each time.
    setMode(View);
    return exec() == QDialog::Accepted;
}

// Exceptions from the write are caught here, because this runs as a slot and they must not travel
// through Qt's event loop. The dialog then stays open.
void BillingDataCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void BillingDataCard::confirm() {
    // An accept that arrives in View mode does nothing: it neither writes the row nor closes the
    // card.
    if (mode_ != Modify) return;
    // The update returns its error text, and an empty one means success.
    const QString failure = UpdateFanmf(*DataModule::instance(), edited());
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("POST :Errore in scrittura. ") + failure);
        return;
    }
    // Called with its class name: a plain accept() would enter the override again and write the
    // row without end.
    QDialog::accept();
}

bool ShowDatiFatturazione(const QString& code, QWidget* parent) {
    BillingDataCard card(parent);
    return card.ShowDatiFatturazione(code);
}

} // namespace quarvo
