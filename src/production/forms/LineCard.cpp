/*
 * Edits one production line or work centre in the insert, view and modify modes of
 * PlantWarehouseCard. InsertLine and ShowLine set the wording, fill the fields and call run, while
 * the overrides supply the checks, the writing and the re-reading of the row. row_ holds the
 * record last filled in, and record() lays the field values over it, so check and post work on the
 * same data. Only the cadence is stored as the pace: the seconds and minutes boxes are tied to it
 * by paceBoxes_ and never reach the record.
 */
#include "production/forms/LineCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/util/Messages.h"
#include "articles/Plants.h"
#include "articles/forms/PlantList.h"
#include "production/ProductionLines.h"
#include "production/forms/CycleTimeBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

namespace {

// The type is compared as it comes, so callers trim it first; a type that is neither of the two
// gives blanks.
QString typeCaption(const QString& type) {
    if (type == AssemblyLineType) return QStringLiteral(" LINEA MONTAGGIO ");
    if (type == WorkCentreType) return QStringLiteral(" CENTRO LAVORO  ");
    return QStringLiteral("  ");
}

QString numberText(const Decimal& d) {
    return d.normalized().toString();
}

// Each caption goes to the label, the number field and paceBoxes_, so the three can't drift apart.
const QString SecondsCaption = QStringLiteral("Tempo Ciclo (sec)");
const QString MinutesCaption = QStringLiteral("Tempo Ciclo (min)");

} // namespace

LineCard::LineCard(QWidget* parent)
    : PlantWarehouseCard(QStringLiteral("TFMFLINEE"), QStringLiteral("Linea di Produzione"),
                         QStringLiteral("&Modifica"), parent) {
    QGridLayout* g = fieldsLayout();
    codeLabel = new QLabel(this);
    codeEdit = NewUpperCaseEdit(this, QStringLiteral("codeEdit"), 16, false);
    g->addWidget(codeLabel, 0, 0);
    g->addWidget(codeEdit, 0, 1);

    plantEdit = NewUpperCaseEdit(this, QStringLiteral("plantEdit"), 12, false);
    plantDescription = NewNamedLabel(this, QStringLiteral("plantDescription"), 200);
    auto* plantRow = new QHBoxLayout;
    plantRow->addWidget(plantEdit);
    plantRow->addWidget(plantDescription, 1);
    g->addWidget(new QLabel(QStringLiteral("Stabilimento"), this), 1, 0);
    g->addLayout(plantRow, 1, 1);
    OnF2(plantEdit, this, [this] { pickPlant(); });
    connect(plantEdit, &QLineEdit::editingFinished, this, &LineCard::describePlant);

    typeCombo = new QComboBox(this);
    typeCombo->setObjectName(QStringLiteral("typeCombo"));
    typeCombo->addItems({AssemblyLineType, WorkCentreType});
    typeText = NewNamedEdit(this, QStringLiteral("typeText"));
    typeText->setReadOnly(true);
    typeText->setFocusPolicy(Qt::NoFocus);
    auto* typeRow = new QHBoxLayout;
    typeRow->addWidget(typeCombo);
    typeRow->addWidget(typeText, 1);
    g->addWidget(new QLabel(QStringLiteral("Tipo"), this), 2, 0);
    g->addLayout(typeRow, 2, 1);
    connect(typeCombo, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { typeText->setText(typeCaption(t.trimmed())); });

    auto addNumber = [this, g](const char* name, const QString& caption, const NumberFormat& format) {
        QLineEdit* e = NewNamedEdit(this, QLatin1String(name));
        SetNumberField(e, caption, format);
        // The row is read once, before adding the label, because that already raises rowCount:
        // with row 2 the last in use, label and edit both go to row 3.
        const int row = g->rowCount();
        g->addWidget(new QLabel(caption, this), row, 0);
        g->addWidget(e, row, 1);
        return e;
    };
    cadenceEdit = addNumber("cadenceEdit", LineCadenceCaption, LineCadenceFormat());
    secondsEdit = addNumber("secondsEdit", SecondsCaption, NumberFormat::numeric(18, 6));
    minutesEdit = addNumber("minutesEdit", MinutesCaption, NumberFormat::numeric(18, 6));
    setUpEdit =
        addNumber("setUpEdit", QStringLiteral("Tempo Allestimento (min)"), NumberFormat::numeric(18, 4));
    // Comes after the three edits it links, which must already exist.
    paceBoxes_ = new CycleTimeBoxes(cadenceEdit, secondsEdit, minutesEdit, SecondsCaption, MinutesCaption);
}

// Whatever is not AssemblyLineType gets the wording of a work centre.
void LineCard::showType(const QString& type) {
    const bool line = type.trimmed() == AssemblyLineType;
    codeLabel->setText(line ? QStringLiteral(" Linea Montaggio ") : QStringLiteral(" Centro Lavoro"));
    setWindowTitle(line ? QStringLiteral("Inserimento/Modifica Linea di Montaggio")
                        : QStringLiteral("Inserimento/Modifica Centro di Lavoro"));
}

void LineCard::fill(const records::TFLINEERecord& l, bool showTimes) {
    row_ = l;
    codeEdit->setText(l.LINEA.trimmed());
    plantEdit->setText(l.STABILIMENTO.trimmed());
    // setText sends no editingFinished, so the plant's description has to be asked for here.
    describePlant();
    typeCombo->setCurrentText(l.TIPO.trimmed());
    // Set directly as well, because the combo sends no currentTextChanged when the type is the one
    // it already shows.
    typeText->setText(typeCaption(l.TIPO.trimmed()));
    paceBoxes_->setCadence(l.CADENZA, showTimes);
    setUpEdit->setText(numberText(l.T_ALLEST));
}

// Starts from row_, so columns without a field on the card keep the values they were read with.
records::TFLINEERecord LineCard::record() const {
    records::TFLINEERecord l = row_;
    l.LINEA = codeEdit->text().trimmed();
    l.STABILIMENTO = plantEdit->text().trimmed();
    l.TIPO = typeCombo->currentText().trimmed();
    l.CADENZA = NumberFieldValue(cadenceEdit);
    l.T_ALLEST = NumberFieldValue(setUpEdit);
    return l;
}

std::optional<QString> LineCard::InsertLine(const QString& type) {
    showType(type);
    fill(NewLine(type), false);
    if (!run(CardMode::Insert)) return std::nullopt;
    // savedCode_ is filled by keepKey from the code field, trimmed.
    return savedCode_;
}

bool LineCard::ShowLine(const QString& code, const QString& type) {
    showType(type);
    std::optional<records::TFLINEERecord> line;
    try {
        line = GetLine(*DataModule::instance(), code);
    } catch (const db::DbError&) {
        // A database error is treated like a missing row, so both end in the same message.
        line.reset();
    }
    if (!line) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    fill(*line, true);
    return run(CardMode::View);
}

void LineCard::enableFields(CardMode mode) {
    const bool editing = mode == CardMode::Insert || mode == CardMode::Modify;
    for (QLineEdit* e : {cadenceEdit, secondsEdit, minutesEdit, setUpEdit})
        e->setEnabled(editing);
    // Code, plant and type can be entered only for a new line; a change leaves them fixed. The
    // list type is spelled out because the three pointers differ in type and none could be
    // deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{codeEdit, plantEdit, typeCombo})
        w->setEnabled(mode == CardMode::Insert);
    if (mode == CardMode::Insert)
        codeEdit->setFocus();
    else if (mode == CardMode::Modify)
        cadenceEdit->setFocus();
}

std::optional<PlantWarehouseCard::Failure> LineCard::check() {
    // A time typed gives the cadence: refused, it names its own box. The boxes only show times
    // worked out by the program otherwise.
    if (const auto refused = paceBoxes_->check()) return Failure{refused->message, refused->field};
    // Both numbers are read here first, because record() takes them through NumberFieldValue,
    // which leaves no error to show. The validation below therefore works on numbers that could be
    // read.
    for (QLineEdit* e : {cadenceEdit, setUpEdit})
        if (const TypedNumber n = ReadNumberField(e); !n.ok()) return Failure{n.error, e};
    // The last argument tells ValidateLine whether the row is new. The field it names is turned
    // into the widget on this card that holds the value.
    const auto failure = ValidateLine(*DataModule::instance(), record(), mode() == CardMode::Insert);
    if (!failure) return std::nullopt;
    QWidget* field = nullptr;
    switch (failure->field) {
    case ProductionLineField::Code:
        field = codeEdit;
        break;
    case ProductionLineField::Plant:
        field = plantEdit;
        break;
    case ProductionLineField::Cadence:
        field = cadenceEdit;
        break;
    case ProductionLineField::SetUp:
        field = setUpEdit;
        break;
    case ProductionLineField::Type:
        field = typeCombo;
        break;
    }
    return Failure{failure->message, field};
}

QString LineCard::post(bool insert) {
    DataModule& dm = *DataModule::instance();
    const records::TFLINEERecord l = record();
    // The free InsertLine needs its namespace, since the member of that name takes only a type and
    // would hide it.
    return insert ? quarvo::InsertLine(dm, l) : UpdateLine(dm, l);
}

// Reads by the code in row_, not by the text on screen. When the row is missing or the read fails,
// the fields and row_ stay unchanged.
bool LineCard::readAgain() {
    std::optional<records::TFLINEERecord> line;
    try {
        line = GetLine(*DataModule::instance(), row_.LINEA);
    } catch (const db::DbError&) {
        return false;
    }
    if (!line) return false;
    fill(*line, true);
    return true;
}

// Clearing on failure keeps a code from an earlier save from being returned as the new one.
void LineCard::keepKey(bool saved) {
    if (saved)
        savedCode_ = codeEdit->text().trimmed();
    else
        savedCode_.clear();
}

void LineCard::pickPlant() {
    // The plant is enabled only in Insert mode, so this keeps F2 from changing it on an existing
    // line.
    if (!plantEdit->isEnabled()) return;
    if (const auto plant = SelectStabilimento(this)) {
        plantEdit->setText(plant->SB_STABILIMENTO.trimmed());
        plantDescription->setText(plant->SB_DESCRI_STAB.trimmed());
    } else {
        plantDescription->clear();
    }
}

// Runs after typing and from fill. The old description goes first, so an empty or unknown code, or
// a failed read, never leaves another plant's text beside it.
void LineCard::describePlant() {
    plantDescription->clear();
    const QString code = plantEdit->text().trimmed();
    if (code.isEmpty()) return;
    try {
        if (const auto plant = GetStabilimento(*DataModule::instance(), code))
            plantDescription->setText(plant->SB_DESCRI_STAB.trimmed());
    } catch (const db::DbError&) {
        // The check on Conferma says the plant is wrong.
    }
}

// Qt deletes the child widgets in the base destructor, when the LineCard part is already gone.
// Cutting the connections here keeps a late signal, such as editingFinished on lost focus, from
// running describePlant on it.
LineCard::~LineCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
