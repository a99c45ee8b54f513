/*
 * Shows and edits one payment term on a modal card: load moves a TFPAGARecord into the controls
 * and collect builds one back from them. NewPagamento and ShowPagamento each load a record, apply
 * a mode and run the dialog; a viewed term can be switched to Modify. Confirming goes from accept
 * to confirm, which checks the input, collects the record and inserts or updates it according to
 * mode_. Both entry points return the code kept in confirmedCode_, or nothing when the card was
 * not accepted. The constructor places most controls from the positions that addEdit and addCombo
 * store on them.
 */
#include "partners/forms/PaymentTermCard.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/framework/forms/CodeChoices.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace quarvo {

namespace {

const QString PaymentTypeTable = QStringLiteral("TPPAGAMENTO");

// The description of a payment kind; empty for a code the table does not hold.
QString paymentTypeDescription(const QString& code) {
    // Stays empty when there is no data module yet, so the describer can be called without a
    // database.
    QString description;
    if (DataModule::instance())
        GetGenericTableDescription(*DataModule::instance(), PaymentTypeTable, code, description);
    return description;
}

// Typed text turns to upper case, as every field of the card wants it.
void upperCaseInput(QLineEdit* edit) {
    // textEdited is sent for the operator's typing and not for setText, so the setText below does
    // not call this handler again, and values put in by load keep their case.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end, so its place is restored. Typing b between A and C
        // gives "AbC" with the cursor at 2; without this it would jump to 3 and the next letter
        // would land after C.
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

// The fields read this way are the instalment count and the days, which carry the smallint format,
// and confirm runs CheckNumberFields before collect comes here.
int intOf(const QLineEdit* edit) {
    return static_cast<int>(NumberFieldValue(edit).toInt64());
}

// A percentage with two decimals, more when it has them: a term saved again keeps its values.
QString percentText(const Decimal& d) {
    // The scale is the larger of 2 and the digits the value needs: 33.3 needs one and shows as
    // 33.30, while 33.3333 needs four and keeps them all.
    return d.toString(std::max(2, d.normalized().scale()));
}

// A choice list: a code not among the choices (an older row) is added so that it shows, and the
// check then names it.
void setChoice(QComboBox* c, const QString& code) {
    // findText matches the whole text and its case by default, so "f" is not found in a list
    // holding "F" and is added as a choice of its own.
    int i = c->findText(code);
    if (i < 0) {
        c->addItem(code);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

} // namespace

PaymentTermCard::PaymentTermCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMFPAGA"));
    setWindowTitle(QStringLiteral("Modalita' di pagamento"));
    auto* grid = new QGridLayout;
    // The last two arguments are grid row and column of the caption; the field itself goes one
    // column further right. Columns 0 and 2 thus hold captions, 1 and 3 fields.
    codeEdit = addEdit(QStringLiteral("codeEdit"), QStringLiteral("Codice"), 0, 0);
    descriptionEdit = addEdit(QStringLiteral("descriptionEdit"), QStringLiteral("Descrizione"), 0, 2);
    // The payment kind, with its list ("..." or F2) and its description: the e-invoice takes its
    // payment mode from it.
    paymentTypeField = new LookupField(this);
    paymentTypeField->setObjectNames(QStringLiteral("paymentTypeEdit"), QStringLiteral("paymentTypeButton"),
                                     QStringLiteral("paymentTypeLabel"));
    paymentTypeField->setPicker(
        [this] { return ZoomGenericTable(PaymentTypeTable, QStringLiteral("PAGAMENTI"), this); });
    paymentTypeField->setDescriber([](const QString& code) { return paymentTypeDescription(code); });
    paymentTypeEdit = paymentTypeField->codeEdit();
    paymentTypeEdit->setToolTip(
        QStringLiteral("Il tipo di pagamento dà la modalità di pagamento della fattura "
                       "elettronica (F2 o \"...\" per la lista)"));
    upperCaseInput(paymentTypeEdit);
    // The instalment types start blank on a new term: the check asks for the first one.
    const QStringList firstTypes{QString(), QStringLiteral("F"), QStringLiteral("R"), QStringLiteral("+"),
                                 QStringLiteral("G")};
    // "+" is offered for the first instalment only; the list for the later ones has just the
    // blank, F, R and G.
    firstTypeCombo =
        addCombo(QStringLiteral("firstTypeCombo"), QStringLiteral("Prima rata"), firstTypes, 2, 0);
    firstTypeLabel = new QLabel(this);
    firstTypeLabel->setObjectName(QStringLiteral("firstTypeLabel"));
    laterTypeCombo =
        addCombo(QStringLiteral("laterTypeCombo"), QStringLiteral("Rate successive"),
                 {QString(), QStringLiteral("F"), QStringLiteral("R"), QStringLiteral("G")}, 3, 0);
    laterTypeLabel = new QLabel(this);
    laterTypeLabel->setObjectName(QStringLiteral("laterTypeLabel"));
    instalmentsEdit = addEdit(QStringLiteral("instalmentsEdit"), QStringLiteral("N.Rate"), 4, 0);
    fixedDayEdit = addEdit(QStringLiteral("fixedDayEdit"), QStringLiteral("G.Fisso"), 4, 2);
    // Each instalment takes one row, days on the left and percentage on the right: GG1 and % 1 in
    // row 5, GG6 and % 6 in row 10. Row 11 is used by the bank choices, and load and collect list
    // six fields each, so a larger MaxInstalments needs changes in all three places.
    for (int i = 0; i < MaxInstalments; ++i) {
        daysEdits[i] =
            addEdit(QStringLiteral("days%1Edit").arg(i + 1), QStringLiteral("GG%1").arg(i + 1), 5 + i, 0);
        percentEdits[i] =
            addEdit(QStringLiteral("percent%1Edit").arg(i + 1), QStringLiteral("% %1").arg(i + 1), 5 + i, 2);
    }
    const QStringList sn{QStringLiteral("S"), QStringLiteral("N")};
    bankCombo = addCombo(QStringLiteral("bankCombo"), QStringLiteral("Tramite banca"), sn, 11, 0);
    bankReceiptCombo = addCombo(QStringLiteral("bankReceiptCombo"), QStringLiteral("RiBa"), sn, 11, 2);
    remittanceCombo =
        addCombo(QStringLiteral("remittanceCombo"), QStringLiteral("Rimessa diretta / Bonifico / Altro"),
                 {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("B")}, 12, 0);
    remittanceLabel = new QLabel(this);
    remittanceLabel->setObjectName(QStringLiteral("remittanceLabel"));
    vatInFirstCombo =
        addCombo(QStringLiteral("vatInFirstCombo"), QStringLiteral("IVA in prima rata"), sn, 12, 2);
    discountEdit = addEdit(QStringLiteral("discountEdit"), QStringLiteral("% Sconto"), 13, 0);
    // The codes of each list with their meanings.
    const auto orNone = [](QString (*meaning)(const QString&)) {
        // Wraps a meaning function so that the blank code, which stands for no choice made yet,
        // gets a prompt instead of being looked up.
        return [meaning](const QString& code) {
            return code.isEmpty() ? QStringLiteral("(da scegliere)") : meaning(code);
        };
    };
    ShowCodeMeanings(firstTypeCombo, orNone(FirstTypeDescription));
    ShowCodeMeanings(laterTypeCombo, orNone(LaterTypeDescription));
    ShowCodeMeanings(remittanceCombo, [](const QString& code) {
        return code == QLatin1String("N") ? QStringLiteral("ALTRO") : RemittanceDescription(code);
    });
    for (QComboBox* yesNo : {bankCombo, bankReceiptCombo, vatInFirstCombo})
        ShowCodeMeanings(yesNo, YesNoMeaning);
    // The number formats are set on the count, the days, the percentages and the discount. The
    // fixed day gets none, as collect stores it as text.
    SetNumberField(instalmentsEdit, QStringLiteral("N.Rate"), NumberFormat::smallint());
    for (int i = 0; i < MaxInstalments; ++i) {
        SetNumberField(daysEdits[i], QStringLiteral("GG%1").arg(i + 1), NumberFormat::smallint());
        SetNumberField(percentEdits[i], QStringLiteral("% %1").arg(i + 1), NumberFormat::numeric(18, 4));
    }
    SetNumberField(discountEdit, QStringLiteral("% Sconto"), NumberFormat::numeric(18, 4));

    // Each edit and combo with its caption, at the place it was made for.
    for (QLineEdit* e : findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The point holds row in x and column in y. descriptionEdit, made for (0, 2), gets its
        // caption in column 2 and its box in column 3 of row 0. Only direct children are searched,
        // which leaves out edits nested in other widgets; those have no position stored and would
        // all land in the top left corner.
        const QPoint at = e->property("at").toPoint();
        grid->addWidget(new QLabel(e->property("captionText").toString(), this), at.x(), at.y());
        grid->addWidget(e, at.x(), at.y() + 1);
    }
    for (QComboBox* c : findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QPoint at = c->property("at").toPoint();
        grid->addWidget(new QLabel(c->property("captionText").toString(), this), at.x(), at.y());
        grid->addWidget(c, at.x(), at.y() + 1);
    }
    // The lookup field and the description labels carry no stored position and are placed by hand.
    // Row 1 was left free for the payment kind, which spans the three columns after its caption.
    grid->addWidget(new QLabel(QStringLiteral("Tipo pagamento"), this), 1, 0);
    grid->addWidget(paymentTypeField, 1, 1, 1, 3);
    grid->addWidget(firstTypeLabel, 2, 2, 1, 2);
    grid->addWidget(laterTypeLabel, 3, 2, 1, 2);
    // The remittance description stands one row below its combo, because the right half of row 12
    // is taken by the VAT choice.
    grid->addWidget(remittanceLabel, 13, 2, 1, 2);

    confirmButton = new QPushButton(QStringLiteral("&Conferma"), this);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    modifyButton = new QPushButton(QStringLiteral("&Modifica"), this);
    modifyButton->setObjectName(QStringLiteral("modifyButton"));
    cancelButton = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Push buttons in a QDialog are auto-default, so otherwise Enter in a field would press one of
    // them and could save or close the card half filled.
    for (QPushButton* b : {confirmButton, modifyButton, cancelButton})
        b->setAutoDefault(false);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(confirmButton);
    buttons->addWidget(modifyButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->addWidget(statusLabel);

    // accept is overridden here: the click runs the checks and the saving, and the dialog closes
    // only if they succeed.
    connect(confirmButton, &QPushButton::clicked, this, &PaymentTermCard::accept);
    connect(modifyButton, &QPushButton::clicked, this, [this] { modify(); });
    connect(cancelButton, &QPushButton::clicked, this, &PaymentTermCard::reject);
    for (QComboBox* c : {firstTypeCombo, laterTypeCombo, remittanceCombo, vatInFirstCombo})
        connect(c, &QComboBox::currentTextChanged, this, [this] { refreshBoxes(); });

    // F9 presses "&Modifica" while viewing and "&Conferma" while editing.
    auto* f9 = new QAction(this);
    f9->setObjectName(QStringLiteral("confirmKeyAction"));
    f9->setShortcut(QKeySequence(Qt::Key_F9));
    // The shortcut works only once the action belongs to a widget; creating it with the card as
    // parent is not enough.
    addAction(f9);
    connect(f9, &QAction::triggered, this, [this] {
        QPushButton* target = mode_ == PaymentTermCardMode::View ? modifyButton : confirmButton;
        if (!target->isEnabled()) return;
        // The field being left runs its exit work first.
        target->setFocus();
        target->click();
    });
    // Takes away the hint that eventFilter shows when the field gets the focus; editingFinished
    // comes on Enter or when the focus leaves.
    connect(paymentTypeEdit, &QLineEdit::editingFinished, this, [this] { statusLabel->clear(); });
    paymentTypeEdit->installEventFilter(this);
}

// Only watches the focus: the event is passed on in every case, so the field still receives it.
bool PaymentTermCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == paymentTypeEdit && event->type() == QEvent::FocusIn)
        statusLabel->setText(QStringLiteral(">>>>>F2=LISTA"));
    return QDialog::eventFilter(watched, event);
}

QLineEdit* PaymentTermCard::addEdit(const QString& name, const QString& caption, int row, int column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setProperty("captionText", caption);
    // Nothing is placed yet: the caption and position wait as properties until the constructor's
    // layout loop reads them. A control made after that loop would not get into the grid.
    e->setProperty("at", QPoint(row, column));
    upperCaseInput(e);
    return e;
}

QComboBox* PaymentTermCard::addCombo(const QString& name, const QString& caption, const QStringList& items,
                                     int row, int column) {
    // A fixed list of codes: a typed letter picks its code, nothing else goes in.
    auto* c = new QComboBox(this);
    c->setObjectName(name);
    c->addItems(items);
    c->setProperty("captionText", caption);
    c->setProperty("at", QPoint(row, column));
    return c;
}

// Trimming matters most for the choice lists: setChoice looks for the exact text, so "F " would
// not match "F" and would be added as a separate choice.
void PaymentTermCard::load(const records::TFPAGARecord& t) {
    codeEdit->setText(t.C_PAGAMENTO.trimmed());
    descriptionEdit->setText(t.D_PAGAMENTO.trimmed());
    paymentTypeEdit->setText(t.T_PAGAMENTO.trimmed());
    setChoice(firstTypeCombo, t.PRIMARATA_F_R.trimmed());
    setChoice(laterTypeCombo, t.SUCCESSIVE_F_R.trimmed());
    instalmentsEdit->setText(QString::number(t.N_RATE));
    // The record has its days and percentages as numbered fields; these arrays let the loop reach
    // them by index. Their order has to be the same in collect, or values would change instalment
    // between loading and saving.
    const int days[] = {t.GG1, t.GG2, t.GG3, t.GG4, t.GG5, t.GG6};
    const Decimal percents[] = {t.P1, t.P2, t.P3, t.P4, t.P5, t.P6};
    for (int i = 0; i < MaxInstalments; ++i) {
        daysEdits[i]->setText(QString::number(days[i]));
        percentEdits[i]->setText(percentText(percents[i]));
    }
    fixedDayEdit->setText(t.GG_FISSO.trimmed());
    setChoice(bankCombo, t.TRAMITE_BANCA.trimmed());
    setChoice(bankReceiptCombo, t.RI_BA.trimmed());
    setChoice(remittanceCombo, t.RIMESSA_DIRETTA.trimmed());
    setChoice(vatInFirstCombo, t.SCARICO_IVA.trimmed());
    discountEdit->setText(percentText(t.PSCONTO));
    // CN_PAGAMENTO has no control on the card. It is kept aside here and put back by collect, so
    // that a saved term keeps its number.
    cnPagamento_ = t.CN_PAGAMENTO;
}

// Starts from a new record, not from the one loaded. A field that has neither a control nor a
// member to carry it leaves here with its default value, so a new field must be added to both load
// and collect.
records::TFPAGARecord PaymentTermCard::collect() const {
    records::TFPAGARecord t;
    t.C_PAGAMENTO = codeEdit->text().trimmed().toUpper();
    t.D_PAGAMENTO = descriptionEdit->text().trimmed().toUpper();
    t.T_PAGAMENTO = paymentTypeEdit->text().trimmed().toUpper();
    t.PRIMARATA_F_R = firstTypeCombo->currentText().trimmed().toUpper();
    t.SUCCESSIVE_F_R = laterTypeCombo->currentText().trimmed().toUpper();
    t.N_RATE = intOf(instalmentsEdit);
    // Pointers to the fields, so that the loop can write them by index, the reverse of the arrays
    // in load.
    int* days[] = {&t.GG1, &t.GG2, &t.GG3, &t.GG4, &t.GG5, &t.GG6};
    Decimal* percents[] = {&t.P1, &t.P2, &t.P3, &t.P4, &t.P5, &t.P6};
    for (int i = 0; i < MaxInstalments; ++i) {
        *days[i] = intOf(daysEdits[i]);
        *percents[i] = NumberFieldValue(percentEdits[i]);
    }
    t.GG_FISSO = fixedDayEdit->text().trimmed();
    t.TRAMITE_BANCA = bankCombo->currentText().trimmed().toUpper();
    t.RI_BA = bankReceiptCombo->currentText().trimmed().toUpper();
    t.RIMESSA_DIRETTA = remittanceCombo->currentText().trimmed().toUpper();
    t.SCARICO_IVA = vatInFirstCombo->currentText().trimmed().toUpper();
    t.PSCONTO = NumberFieldValue(discountEdit);
    t.CN_PAGAMENTO = cnPagamento_;
    return t;
}

// Sets everything that depends on the mode in one place. Call it after load, since it also
// refreshes the descriptions from the values in the controls.
void PaymentTermCard::applyMode(PaymentTermCardMode mode) {
    mode_ = mode;
    const bool readOnly = mode == PaymentTermCardMode::View;
    // This search includes nested widgets, so it also reaches the edit inside the payment kind
    // lookup. Combos have no read-only state and are disabled instead.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        e->setReadOnly(readOnly);
    for (QComboBox* c : findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly))
        c->setEnabled(!readOnly);
    // The button is found by the name the constructor gave it and used without a null test, so the
    // two names must stay equal.
    findChild<QToolButton*>(QStringLiteral("paymentTypeButton"))->setEnabled(!readOnly);
    // The code can be typed only on a new term: UpdatePagamento receives a single record, with no
    // separate old code beside it.
    codeEdit->setEnabled(mode == PaymentTermCardMode::New);
    codeEdit->setFocusPolicy(mode == PaymentTermCardMode::New ? Qt::StrongFocus : Qt::NoFocus);
    confirmButton->setEnabled(!readOnly);
    modifyButton->setEnabled(readOnly);
    // Needed even after load: the combos signal only a change of text, so a term with the same
    // codes as the one shown before would send nothing.
    refreshPaymentType();
    refreshBoxes();
    QWidget* focus = mode == PaymentTermCardMode::New    ? static_cast<QWidget*>(codeEdit)
                     : mode == PaymentTermCardMode::View ? static_cast<QWidget*>(cancelButton)
                                                         : static_cast<QWidget*>(descriptionEdit);
    focus->setFocus();
}

void PaymentTermCard::refreshBoxes() {
    const QString first = FirstTypeDescription(firstTypeCombo->currentText());
    if (!first.isEmpty()) firstTypeLabel->setText(first);
    const QString later = LaterTypeDescription(laterTypeCombo->currentText());
    if (!later.isEmpty()) laterTypeLabel->setText(later);
    remittanceLabel->setText(RemittanceDescription(remittanceCombo->currentText()));
}

void PaymentTermCard::refreshPaymentType() {
    paymentTypeField->refreshDescription();
}

std::optional<QString> PaymentTermCard::NewPagamento() {
    records::TFPAGARecord t;
    // The yes/no lists and the remittance list have no blank entry. Without these defaults
    // setChoice would add an empty choice to each of them.
    t.TRAMITE_BANCA = t.RI_BA = t.RIMESSA_DIRETTA = t.SCARICO_IVA = QStringLiteral("N");
    try {
        // Taken before the card opens, so a failure here ends the call with a message and the
        // operator types nothing in vain.
        t.CN_PAGAMENTO = NextCnPagamento(*DataModule::instance());
    } catch (const std::exception& e) {
        Messages::error(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    load(t);
    confirmedCode_.clear();
    applyMode(PaymentTermCardMode::New);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return confirmedCode_;
}

// Returns a code only when the term was changed: confirm does nothing in View mode, so an accepted
// card means that it was switched to Modify and saved. Looking and closing gives nullopt, as does
// a code that is not found.
std::optional<QString> PaymentTermCard::ShowPagamento(const QString& code) {
    const auto term = GetPagamento(*DataModule::instance(), code);
    if (!term) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01 "));
        return std::nullopt;
    }
    load(*term);
    confirmedCode_.clear();
    applyMode(PaymentTermCardMode::View);
    if (exec() != QDialog::Accepted) return std::nullopt;
    return confirmedCode_;
}

// Goes on with the values already in the controls, without reading the term again. The test on the
// mode keeps a repeated call from moving the focus away from the field being edited.
void PaymentTermCard::modify() {
    if (mode_ != PaymentTermCardMode::View) return;
    applyMode(PaymentTermCardMode::Modify);
}

// Maps the field named by a failed check to the control that gets the focus. Of the instalment
// rows only the first appears, since confirm passes only its days and percentage to the check.
QWidget* PaymentTermCard::controlOf(PaymentTermField f) const {
    switch (f) {
    case PaymentTermField::Code:
        return codeEdit;
    case PaymentTermField::Description:
        return descriptionEdit;
    case PaymentTermField::Bank:
        return bankCombo;
    case PaymentTermField::VatInFirst:
        return vatInFirstCombo;
    case PaymentTermField::Instalments:
        return instalmentsEdit;
    case PaymentTermField::BankReceipt:
        return bankReceiptCombo;
    case PaymentTermField::FirstType:
        return firstTypeCombo;
    case PaymentTermField::FixedDay:
        return fixedDayEdit;
    case PaymentTermField::Gg1:
        return daysEdits[0];
    case PaymentTermField::P1:
        return percentEdits[0];
    case PaymentTermField::Remittance:
        return remittanceCombo;
    }
    // Reached only with a value outside the cases above; the caller always gets a control it can
    // use.
    return codeEdit;
}

// Runs as a slot, and an exception must not escape into Qt's event loop. After one the card stays
// open with what was typed, since QDialog::accept was not reached.
void PaymentTermCard::accept() {
    try {
        confirm();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void PaymentTermCard::confirm() {
    if (mode_ == PaymentTermCardMode::View) return;
    // Kept before the checks, so it may hold a refused code for a while. That does no harm: the
    // entry points read it only after an accepted card, and reject clears it.
    confirmedCode_ = codeEdit->text().trimmed().toUpper();
    refreshPaymentType();
    refreshBoxes();
    // Filled by position, in the order of PaymentTermInput's members. The texts go in as typed,
    // without the trimming and upper case that collect applies.
    const PaymentTermInput input{codeEdit->text(),
                                 descriptionEdit->text(),
                                 bankCombo->currentText(),
                                 vatInFirstCombo->currentText(),
                                 instalmentsEdit->text(),
                                 bankReceiptCombo->currentText(),
                                 firstTypeCombo->currentText(),
                                 laterTypeCombo->currentText(),
                                 fixedDayEdit->text(),
                                 daysEdits[0]->text(),
                                 percentEdits[0]->text(),
                                 remittanceCombo->currentText()};
    // One error is shown at a time, with the focus moved to its field; the card stays open and
    // Conferma starts again from the first check.
    if (const auto error = CheckPaymentTerm(input)) {
        Messages::warning(error->message);
        controlOf(error->focus)->setFocus();
        return;
    }
    // The numbers the checks above leave alone are taken as typed or refused, never stored as 0.
    if (!CheckNumberFields(this)) return;
    const records::TFPAGARecord term = collect();
    // View was ruled out at the top, so any mode other than New means an update. An empty answer
    // is success; otherwise the text is shown and the card stays open with its values.
    const QString failure = mode_ == PaymentTermCardMode::New
                                ? InsertPagamento(*DataModule::instance(), term)
                                : UpdatePagamento(*DataModule::instance(), term);
    if (!failure.isEmpty()) {
        Messages::error(QStringLiteral("Errore in inserimento :") + failure);
        return;
    }
    // The base class must be named: a plain accept() would call this class's override, which would
    // run confirm and save again.
    QDialog::accept();
}

// Esc and the window's close button come here as well as Annulla, so no way of giving up leaves a
// code behind.
void PaymentTermCard::reject() {
    confirmedCode_.clear();
    QDialog::reject();
}

// The child widgets are deleted by the QWidget destructor, after this class's own part is gone but
// while their connections to the card still stand. A late signal, such as editingFinished from a
// field losing the focus, could then run a lambda on destroyed members, so the connections are cut
// first.
PaymentTermCard::~PaymentTermCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
