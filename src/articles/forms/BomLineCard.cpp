/*
 * Edits a single line of a bill in a modal card, for a new line or a stored one. The working copy
 * line_ is filled by prepareInsert() or prepareEdit(), spread over the boxes by showLine(), and
 * gathered again by line(), which lays the editable boxes over that copy. confirm() checks and
 * stores the result and accepts the dialog only after the database took it, so an accepted card
 * means a stored line. One of the two prepare calls must succeed before the card is shown.
 */
#include "articles/forms/BomLineCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticlePicker.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QLineEdit* newEdit(QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(readOnly);
    return e;
}

// Qt selects the first item of a combo as it is filled, so this starts on "S". Setting a text that
// is not in the list leaves the selection as it is.
QComboBox* newYesNo(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems({QStringLiteral("S"), QStringLiteral("N")});
    return c;
}

// dayOnly changes only what is shown: the box still holds a time if it is given one. line()
// therefore takes just the date from the two validity boxes.
QDateTimeEdit* newDateTime(QWidget* parent, const char* name, bool dayOnly = false) {
    auto* d = new QDateTimeEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(dayOnly ? QStringLiteral("dd/MM/yyyy") : QStringLiteral("dd/MM/yyyy hh:mm"));
    d->setCalendarPopup(true);
    return d;
}

QString numberText(const Decimal& d) {
    return d.normalized().toString();
}

} // namespace

BomLineCard::BomLineCard(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FMdisbase"));
    setWindowTitle(QStringLiteral("Elemento di distinta base"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    parentEdit = newEdit(this, "parentEdit", true);
    parentEdit->setEnabled(false);
    form->addRow(QStringLiteral("Distinta"), parentEdit);

    auto* componentRow = new QHBoxLayout;
    // Read-only, so a component comes in only through the picker, by the button or by F2, which
    // the event filter catches.
    componentEdit = newEdit(this, "componentEdit", true);
    componentEdit->installEventFilter(this);
    pickButton = NewBarButton(this, QStringLiteral("pickButton"), QStringLiteral("..."));
    componentDescription = newEdit(this, "componentDescription", true);
    componentRow->addWidget(componentEdit);
    componentRow->addWidget(pickButton);
    componentRow->addWidget(componentDescription, 1);
    form->addRow(QStringLiteral("Componente"), componentRow);

    sequenceEdit = newEdit(this, "sequenceEdit", true);
    sequenceEdit->setEnabled(false);
    form->addRow(QStringLiteral("Sequenza"), sequenceEdit);
    positionEdit = newEdit(this, "positionEdit");
    positionEdit->setMaxLength(20);
    form->addRow(QStringLiteral("Pos.Espl."), positionEdit);
    quantityEdit = newEdit(this, "quantityEdit");
    form->addRow(QStringLiteral("Qta Utilizzo"), quantityEdit);
    scrapEdit = newEdit(this, "scrapEdit");
    form->addRow(QStringLiteral("% Scarto"), scrapEdit);
    useEdit = newEdit(this, "useEdit");
    form->addRow(QStringLiteral("%Impiego"), useEdit);
    // A number field has to appear in three places: here, in the list confirm() checks, and in
    // line(), which reads its value.
    SetNumberField(quantityEdit, QStringLiteral("Qta Utilizzo"), NumberFormat::numeric(18, 6));
    SetNumberField(scrapEdit, QStringLiteral("% Scarto"), NumberFormat::numeric(18, 4));
    SetNumberField(useEdit, QStringLiteral("%Impiego"), NumberFormat::numeric(18, 4));
    phantomCombo = newYesNo(this, "phantomCombo");
    phantomCombo->setEnabled(false);
    form->addRow(QStringLiteral("Fantasma"), phantomCombo);
    unitEdit = newEdit(this, "unitEdit", true);
    unitEdit->setEnabled(false);
    form->addRow(QStringLiteral("UDM"), unitEdit);
    conversionEdit = newEdit(this, "conversionEdit", true);
    conversionEdit->setEnabled(false);
    form->addRow(QStringLiteral("Fat.Cnv"), conversionEdit);

    auto* procurementRow = new QHBoxLayout;
    procurementCombo = new QComboBox(this);
    procurementCombo->setObjectName(QStringLiteral("procurementCombo"));
    procurementDescription = newEdit(this, "procurementDescription", true);
    procurementRow->addWidget(procurementCombo);
    procurementRow->addWidget(procurementDescription, 1);
    form->addRow(QStringLiteral("Approvvigionamento"), procurementRow);

    suppliedCombo = newYesNo(this, "suppliedCombo");
    form->addRow(QStringLiteral("Mat. Fornito a C/lavorista"), suppliedCombo);
    // Validity is a matter of days: the boxes show and store the day alone.
    validFromEdit = newDateTime(this, "validFromEdit", true);
    form->addRow(QStringLiteral("Inizio Validita'"), validFromEdit);
    validToEdit = newDateTime(this, "validToEdit", true);
    form->addRow(QStringLiteral("Fine Validita'"), validToEdit);
    changedEdit = newDateTime(this, "changedEdit");
    form->addRow(QStringLiteral("Ult.Variazione"), changedEdit);
    operatorEdit = newEdit(this, "operatorEdit", true);
    operatorEdit->setEnabled(false);
    form->addRow(QStringLiteral("Operatore"), operatorEdit);

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    const ConfirmCancelButtons bar =
        AddConfirmCancelBar(this, layout, QStringLiteral("Conferma [F9]"), QStringLiteral("&Esci (ALT-F4)"));
    confirmButton = bar.confirm;
    cancelButton = bar.cancel;
    layout->addWidget(statusLabel);
    // The bar's confirm accepts at once: the card accepts only a stored line.
    disconnect(confirmButton, nullptr, this, nullptr);
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    connect(pickButton, &QPushButton::clicked, this, [this] { pickComponent(); });
    connect(procurementCombo, &QComboBox::currentIndexChanged, this, [this] { showProcurementText(); });
}

// Returns false, with the message already shown, when no new line could be prepared; InsertLine()
// then never opens the card.
bool BomLineCard::prepareInsert(const QString& parent) {
    mode_ = Mode::Insert;
    try {
        line_ = NewBomLine(DM1(), parent, Clock::now());
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    showLine(line_);
    // Until a component comes, the whole designed list.
    setChoices({QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("I"), QStringLiteral("E"),
                QStringLiteral("G")},
               line_.DB_GEST_PROD);
    componentEdit->setFocus();
    return true;
}

// Loads the line stored under `key` and its article. key_ is kept because the update has to find
// the record by the key it had when the card opened.
bool BomLineCard::prepareEdit(const BomLineKey& key) {
    mode_ = Mode::Edit;
    key_ = key;
    std::optional<BomLine> stored;
    std::optional<records::TFART2Record> article;
    try {
        stored = ReadBomLine(DM1(), key);
        if (stored) article = GetArticolo(DM1(), stored->DB_CODICE_FIGLIO);
    } catch (const db::DbError&) {
        // A database error in either read takes the same way out as a line that no longer exists:
        // one message, and no card.
        stored.reset();
    }
    if (!stored) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    line_ = *stored;
    showLine(line_);
    componentDescription->setText(article ? article->DESCART.trimmed() : QString());
    // The article may be missing while the line exists. Then the description stays empty and the
    // choices are made from the line's type and an empty movement type.
    setChoices(ProcurementChoicesForLine(line_.DB_GEST_PROD, article ? article->MOVIMENTA : QString()),
               line_.DB_GEST_PROD);
    positionEdit->setFocus();
    return true;
}

bool BomLineCard::InsertLine(const QString& parent, QWidget* owner) {
    BomLineCard card(owner);
    if (!card.prepareInsert(parent)) return false;
    // Only confirm() accepts, and only after storing, so true tells the caller to reload.
    return card.exec() == QDialog::Accepted;
}

bool BomLineCard::EditLine(const BomLineKey& key, QWidget* owner) {
    BomLineCard card(owner);
    if (!card.prepareEdit(key)) return false;
    return card.exec() == QDialog::Accepted;
}

// Writes the boxes from the line, but not the component's description nor the procurement list.
// Those depend on the article, so the callers set them afterwards.
void BomLineCard::showLine(const BomLine& l) {
    parentEdit->setText(l.DB_CODICE_PADRE);
    componentEdit->setText(l.DB_CODICE_FIGLIO);
    sequenceEdit->setText(QString::number(l.DB_SEQUENZA));
    positionEdit->setText(l.DB_POS_DIS);
    quantityEdit->setText(numberText(l.DB_QTA_UTILIZZO));
    scrapEdit->setText(numberText(l.DB_PERC_SCARTO));
    useEdit->setText(numberText(l.DB_PERC_IMPIEGO));
    phantomCombo->setCurrentText(l.DB_FANTASMA);
    unitEdit->setText(l.DB_UDM);
    conversionEdit->setText(numberText(l.DB_FAT_CNV));
    suppliedCombo->setCurrentText(l.DB_DISEGNO);
    validFromEdit->setDateTime(l.DB_DATA_INI_VAL);
    validToEdit->setDateTime(l.DB_DATA_FIN_VAL);
    changedEdit->setDateTime(l.DB_DATA_VAR);
    operatorEdit->setText(l.DB_OPERATORE);
}

// Replaces the procurement list and selects by trimmed capitals: from P, A, I, E, G a value "a "
// gives index 1. A value not in the list gives -1, which leaves the combo without a selection.
void BomLineCard::setChoices(const QStringList& choices, const QString& selected) {
    procurementCombo->clear();
    procurementCombo->addItems(choices);
    procurementCombo->setCurrentIndex(choices.indexOf(selected.trimmed().toUpper()));
    // Called directly because setCurrentIndex() sends no signal when the index is already the one
    // wanted.
    showProcurementText();
}

void BomLineCard::showProcurementText() {
    QString text;
    if (!procurementCombo->currentText().isEmpty() &&
        ApprovvigionamentoText(procurementCombo->currentText(), text))
        procurementDescription->setText(text);
    else
        procurementDescription->clear();
}

// Puts a component on the card, from its article when there is one. An article that could not be
// read is handled like one not found, after the message.
void BomLineCard::setComponent(const QString& code) {
    std::optional<records::TFART2Record> article;
    try {
        article = GetArticolo(DM1(), code.trimmed());
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    // Takes in what the user has typed so far. showLine() rewrites the boxes from line_, so
    // without this step a position or date typed before the pick would be lost.
    line_ = line();
    if (!article) {
        line_.DB_CODICE_FIGLIO = code.trimmed();
        showLine(line_);
        componentDescription->clear();
        unitEdit->clear();
        conversionEdit->clear();
        // The empty text selects nothing, so "A", the only choice without an article, is then set
        // by hand; that change of index also fills in its description.
        setChoices({QStringLiteral("A")}, QString());
        procurementCombo->setCurrentText(QStringLiteral("A"));
        return;
    }
    ApplyComponent(line_, *article);
    showLine(line_);
    componentDescription->setText(article->DESCART.trimmed());
    // The article decides both which types are offered and which one is selected, so a type chosen
    // for an earlier component does not survive the pick.
    setChoices(ProcurementChoices(article->MOVIMENTA), article->MOVIMENTA);
}

void BomLineCard::pickComponent() {
    statusLabel->setText(QStringLiteral(">>>>>F2=LISTA"));
    const auto picked = ArticlePicker::SelectArticolo(this);
    // Leaving the picker without a choice keeps the present component and everything typed.
    if (picked) setComponent(picked->CODART);
}

// Starts from line_ so that what the card does not let the user change, such as the parent, the
// sequence, the unit, the conversion factor and the operator, passes through untouched. Only the
// fields assigned below come from the boxes.
BomLine BomLineCard::line() const {
    BomLine l = line_;
    l.DB_CODICE_FIGLIO = componentEdit->text().trimmed();
    l.DB_POS_DIS = positionEdit->text();
    l.DB_QTA_UTILIZZO = NumberFieldValue(quantityEdit);
    l.DB_PERC_SCARTO = NumberFieldValue(scrapEdit);
    l.DB_PERC_IMPIEGO = NumberFieldValue(useEdit);
    l.DB_GEST_PROD = procurementCombo->currentText();
    l.DB_DISEGNO = suppliedCombo->currentText();
    l.DB_DATA_INI_VAL = BomValidityDay(validFromEdit->date());
    l.DB_DATA_FIN_VAL = BomValidityDay(validToEdit->date());
    l.DB_DATA_VAR = changedEdit->dateTime();
    return l;
}

// Takes the user to the field a check refused. The component of a stored line is not where an edit
// is corrected, so in that case the focus goes to the cancel button.
void BomLineCard::focusField(BomLineField field) {
    switch (field) {
    case BomLineField::Parent:
        parentEdit->setFocus();
        break;
    case BomLineField::Component:
        if (mode_ == Mode::Insert)
            componentEdit->setFocus();
        else
            cancelButton->setFocus();
        break;
    case BomLineField::Procurement:
        procurementCombo->setFocus();
        break;
    }
}

bool BomLineCard::confirm() {
    // Comes first because line() turns the texts of these three boxes into numbers.
    if (!CheckNumberFields({quantityEdit, scrapEdit, useEdit})) return false;
    const BomLine l = line();
    // The check gets the types the combo offers at this moment, since the list changes with the
    // component.
    QStringList choices;
    for (int i = 0; i < procurementCombo->count(); ++i)
        choices << procurementCombo->itemText(i);
    try {
        if (const auto check = CheckBomLine(DM1(), l, choices)) {
            Messages::error(check->message);
            focusField(check->field);
            return false;
        }
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Errore in POST Update/Insert:") + e.message());
        return false;
    }
    // An update passes key_, the key from the opening, beside the new content, so the record is
    // found even if a key field now differs. A failure leaves the card open with the entries in
    // place.
    const QString error = mode_ == Mode::Insert ? InsertBomLine(DM1(), l) : UpdateBomLine(DM1(), key_, l);
    if (!error.isEmpty()) {
        Messages::error(QStringLiteral("Errore in POST Update/Insert:") + error);
        return false;
    }
    accept();
    return true;
}

void BomLineCard::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F9 && e->modifiers() == Qt::NoModifier && confirmButton->isEnabled()) {
        // Moving the focus first makes the box being typed in finish its edit, as a click on the
        // button would; a date box takes over its pending text when it loses the focus.
        confirmButton->setFocus();
        confirm();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Watches the component box: the hint shows while it has the focus, and F2 opens the picker. Only
// F2 is swallowed; the focus events go on to the box, which needs them itself.
bool BomLineCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == componentEdit) {
        if (event->type() == QEvent::FocusIn) statusLabel->setText(QStringLiteral(">>>>>F2=LISTA"));
        if (event->type() == QEvent::FocusOut) statusLabel->clear();
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            pickComponent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The combo and the buttons are destroyed by the base class after this class's own part, so their
// signals are cut off before a lambda could run on a card half gone.
BomLineCard::~BomLineCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
