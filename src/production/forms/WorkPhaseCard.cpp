/*
 * Edits one work phase of an article in a card that inserts, shows or changes it. InsertPhase()
 * and ShowPhase() set article_ and fill the boxes, then hand control to run(); the overrides here
 * supply the enabling of fields, the checks, saving, rereading and the saved key. The boxes hold
 * the state, and post() builds the record from them. Machine and worked article are tied:
 * machineShort_ must be fresh before proposeWorkedArticle() uses it, so describeMachine() or
 * pickMachine() sets it first. Lookups made while typing refuse nothing; accept() and check() do.
 */
#include "production/forms/WorkPhaseCard.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/ArticleLookup.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/ArticleServices.h"
#include "articles/CodeTables.h"
#include "articles/forms/CodeTableEditor.h"
#include "production/Machines.h"
#include "production/WorkCycles.h"
#include "production/forms/CycleTimeBoxes.h"
#include "production/forms/MachineList.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace quarvo {

namespace {

const QString SecondsCaption = QStringLiteral("Tempo di Ciclo in Secondi");
const QString MinutesCaption = QStringLiteral("Tempo di Ciclo in Minuti");

// NoFocus as well as read-only, so Tab passes over boxes that are filled by lookups or by the
// caller.
QLineEdit* shownOnly(QLineEdit* e) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

WorkPhaseCard::WorkPhaseCard(QWidget* parent)
    : PlantWarehouseCard(QStringLiteral("TFMFCICLIXART"),
                         QStringLiteral("Inserimento/Modifica fasi Lavorazione per Articolo"),
                         QStringLiteral("&Modifica (INS)"), parent) {
    QGridLayout* g = fieldsLayout();
    int r = 0;
    // Adds one captioned line to the grid; r is captured by reference and moves on with each call,
    // so the order of the calls is the order on screen.
    const auto row = [this, g, &r](const QString& caption, std::initializer_list<QWidget*> widgets) {
        g->addWidget(new QLabel(caption, this), r, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        g->addLayout(line, r++, 1);
    };
    articleEdit = shownOnly(NewNamedEdit(this, QStringLiteral("EditCodArt"), ArticleCodeLength));
    articleDescriptionEdit = shownOnly(NewNamedEdit(this, QStringLiteral("EDescCodart")));
    articleDescriptionEdit->setMinimumWidth(300);
    row(QStringLiteral("Articolo"), {articleEdit, articleDescriptionEdit});
    numberEdit = NewNamedEdit(this, QStringLiteral("editfc_fase"), 9);
    row(QStringLiteral("Num.Fase"), {numberEdit});
    phaseCodeEdit = NewUpperCaseEdit(this, QStringLiteral("EditFC_CODICE"), 5, false);
    row(QStringLiteral("Fase di Lavorazione "), {phaseCodeEdit});
    phaseDescriptionEdit = shownOnly(NewNamedEdit(this, QStringLiteral("EditFc_descri"), 40));
    phaseDescriptionEdit->setMinimumWidth(300);
    row(QStringLiteral("Descrizione della Fase "), {phaseDescriptionEdit});
    machineEdit = NewUpperCaseEdit(this, QStringLiteral("editFc_mak"), 16, false);
    machineDescription = NewNamedLabel(this, QStringLiteral("EdDescriMak"), 240);
    row(QStringLiteral("Macchina "), {machineEdit, machineDescription});
    cadenceEdit = NewNamedEdit(this, QStringLiteral("EditFC_Cadenza"), 20);
    SetNumberField(cadenceEdit, PhaseCadenceCaption, PhaseCadenceFormat());
    row(PhaseCadenceCaption, {cadenceEdit});
    secondsEdit = NewNamedEdit(this, QStringLiteral("EdTCinsec"), 20);
    minutesEdit = NewNamedEdit(this, QStringLiteral("EdTCinMin"), 20);
    row(SecondsCaption, {secondsEdit});
    row(MinutesCaption, {minutesEdit});
    machineOperationEdit = NewUpperCaseEdit(this, QStringLiteral("EditFc_fase_mac"), 5, false);
    row(QStringLiteral("Lavorazione su macchina "), {machineOperationEdit});
    workedEdit = NewUpperCaseEdit(this, QStringLiteral("EditFc_art_lav"), 0, false);
    workedDescriptionEdit = NewNamedEdit(this, QStringLiteral("EdDescrartLav"));
    workedDescriptionEdit->setMinimumWidth(300);
    row(QStringLiteral("Articolo Lavorato"), {workedEdit, workedDescriptionEdit});

    OnF2(phaseCodeEdit, this, [this] { pickPhaseCode(); });
    OnF2(machineEdit, this, [this] { pickMachine(); });
    OnF2(workedEdit, this, [this] { pickWorkedArticle(); });
    connect(phaseCodeEdit, &QLineEdit::editingFinished, this, &WorkPhaseCard::describePhaseCode);
    // describeMachine must run first: the proposal is built from the machineShort_ it sets.
    connect(machineEdit, &QLineEdit::editingFinished, this, [this] {
        describeMachine();
        proposeWorkedArticle();
    });
    connect(workedEdit, &QLineEdit::editingFinished, this, &WorkPhaseCard::describeWorkedArticle);
    paceBoxes_ = new CycleTimeBoxes(cadenceEdit, secondsEdit, minutesEdit, SecondsCaption, MinutesCaption);
}

// Starts from the number NextPhaseNumber gives, which the operator may change. For that reason the
// result is savedPhase_, set by keepKey(), and not the number proposed: if 30 is proposed and 35
// saved, the caller gets 35. A failed read, or a run that returns false, gives nothing.
std::optional<int> WorkPhaseCard::InsertPhase(const QString& article, const QString& description) {
    article_ = article.trimmed();
    int number = 1;
    try {
        number = NextPhaseNumber(*DataModule::instance(), article_);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio Cicli per Articolo non disponibile:") + e.message());
        return std::nullopt;
    }
    articleEdit->setText(article_);
    articleDescriptionEdit->setText(description.trimmed());
    numberEdit->setText(QString::number(number));
    for (QLineEdit* e : {phaseCodeEdit, phaseDescriptionEdit, machineEdit, workedEdit, workedDescriptionEdit,
                         machineOperationEdit})
        e->clear();
    machineDescription->clear();
    machineShort_.clear();
    paceBoxes_->setCadence(Decimal(0));
    if (!run(CardMode::Insert)) return std::nullopt;
    return savedPhase_;
}

// A phase that is not found and a failed read end alike, with one message and false; the card is
// not run without a phase to show.
bool WorkPhaseCard::ShowPhase(const QString& article, const QString& description, int phase) {
    article_ = article.trimmed();
    articleEdit->setText(article_);
    articleDescriptionEdit->setText(description.trimmed());
    bool found = false;
    try {
        found = read(phase);
    } catch (const db::DbError&) {
        found = false;
    }
    if (!found) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return false;
    }
    return run(CardMode::View);
}

bool WorkPhaseCard::read(int number) {
    const auto phase = GetPhase(*DataModule::instance(), article_, number);
    if (!phase) return false;
    numberEdit->setText(QString::number(phase->FC_FASE));
    phaseCodeEdit->setText(phase->FC_CODICE);
    phaseDescriptionEdit->setText(phase->FC_DESCRI);
    machineEdit->setText(phase->FC_MAK);
    paceBoxes_->setCadence(phase->FC_CADENZA);
    workedEdit->setText(phase->FC_ART_LAV);
    machineOperationEdit->setText(phase->FC_MAK_FASE);
    // These two read the boxes just filled, so they come last. The phase description above is
    // taken from the record, not looked up by its code.
    describeMachine();
    describeWorkedArticle();
    return true;
}

void WorkPhaseCard::enableFields(CardMode mode) {
    const bool editing = mode == CardMode::Insert || mode == CardMode::Modify;
    // The number is the key by which readAgain() finds the phase and post() names it, so it can be
    // typed only while inserting.
    numberEdit->setEnabled(mode == CardMode::Insert);
    for (QLineEdit* e : {phaseCodeEdit, machineEdit, cadenceEdit, secondsEdit, minutesEdit,
                         machineOperationEdit, workedEdit, workedDescriptionEdit})
        e->setEnabled(editing);
    if (mode == CardMode::Insert)
        numberEdit->setFocus();
    else if (mode == CardMode::Modify)
        phaseCodeEdit->setFocus();
}

// Goes on to the base class only when the time boxes, the cadence and, where it is asked, the
// operator's answer allow it; each refusal returns early and leaves the card open.
void WorkPhaseCard::accept() {
    const bool editing = mode() == CardMode::Insert || mode() == CardMode::Modify;
    if (editing) {
        // A time typed gives the cadence: refused, it names its own box.
        if (const auto refused = paceBoxes_->check()) {
            Messages::error(refused->message);
            refused->field->setFocus();
            refused->field->selectAll();
            return;
        }
        if (!CheckNumberFields(QList<QLineEdit*>{cadenceEdit})) return;
    }
    // The machine is looked up again so that the proposal does not rest on an old machineShort_.
    // An empty worked article is filled here and only then compared: for article AB1 a worked
    // article AB1 raises the question, and a no goes back to the machine.
    if (editing && Settings().SwArtLavDaFase) {
        describeMachine();
        proposeWorkedArticle();
        const QString worked = workedEdit->text().trimmed();
        if (!worked.isEmpty() && worked == article_ &&
            !Messages::confirm(
                QStringLiteral("Attenzione ! Articolo Lavorato = Articolo da lavorare !.\r\n Proseguire?"),
                QString(), false)) {
            machineEdit->setFocus();
            return;
        }
    }
    PlantWarehouseCard::accept();
}

// Runs the rules in order and reports the first that fails: the phase itself, then the cadence,
// then the worked article. The phase description is refreshed beforehand, because ValidatePhase is
// given its text along with the code.
std::optional<PlantWarehouseCard::Failure> WorkPhaseCard::check() {
    DataModule& dm = *DataModule::instance();
    describePhaseCode();
    const auto failure = ValidatePhase(dm,
                                       {article_, numberEdit->text(), phaseCodeEdit->text(),
                                        phaseDescriptionEdit->text(), machineEdit->text()},
                                       mode() == CardMode::Insert);
    std::optional<PhaseFailure> later;
    if (!failure) {
        // The cadence as typed (the time boxes only feed it), by the service's rule.
        if (const TypedNumber n = ReadNumberField(cadenceEdit); !n.ok())
            later = PhaseFailure{n.error, PhaseField::Cadence};
        else
            later = CheckPhaseCadence(n.value);
    }
    if (!failure && !later)
        later = CheckWorkedArticle(dm, article_, {workedEdit->text(), workedDescriptionEdit->text()});
    const std::optional<PhaseFailure>& f = failure ? failure : later;
    if (!f) return std::nullopt;
    // A blank number is shown as 0, which is also what toInt() makes of blank text.
    if (f->field == PhaseField::Number && numberEdit->text().trimmed().isEmpty())
        numberEdit->setText(QStringLiteral("0"));
    QWidget* field = nullptr;
    switch (f->field) {
    case PhaseField::Number:
        field = numberEdit;
        break;
    case PhaseField::PhaseCode:
    // The description box is read-only and follows from the code, so its failure is put on the
    // code.
    case PhaseField::Description:
        field = phaseCodeEdit;
        break;
    case PhaseField::Machine:
        field = machineEdit;
        break;
    case PhaseField::Cadence:
        field = cadenceEdit;
        break;
    case PhaseField::WorkedArticle:
        field = workedEdit;
        break;
    case PhaseField::WorkedDescription:
        field = workedDescriptionEdit;
        break;
    }
    return Failure{f->message, field};
}

// Builds the record from the boxes and returns the text SavePhase gives. The worked description is
// not part of the record and is passed beside it, together with the setting that governs
// proposals.
QString WorkPhaseCard::post(bool insert) {
    WorkPhase p;
    p.FC_CODART = article_;
    p.FC_FASE = numberEdit->text().trimmed().toInt();
    p.FC_CODICE = phaseCodeEdit->text().trimmed();
    p.FC_DESCRI = phaseDescriptionEdit->text().trimmed();
    p.FC_MAK = machineEdit->text().trimmed();
    p.FC_CADENZA = NumberFieldValue(cadenceEdit);
    p.FC_ART_LAV = workedEdit->text().trimmed();
    p.FC_MAK_FASE = machineOperationEdit->text().trimmed();
    return SavePhase(*DataModule::instance(), p, insert, Settings().SwArtLavDaFase,
                     workedDescriptionEdit->text());
}

// A database error counts as a phase not found, so the caller has a single failure to handle.
bool WorkPhaseCard::readAgain() {
    try {
        return read(numberEdit->text().trimmed().toInt());
    } catch (const db::DbError&) {
        return false;
    }
}

void WorkPhaseCard::keepKey(bool saved) {
    if (saved)
        savedPhase_ = numberEdit->text().trimmed().toInt();
    else
        savedPhase_.reset();
}

void WorkPhaseCard::pickPhaseCode() {
    // F2 does nothing while the box is disabled, so a card that is only being viewed cannot be
    // changed by it. The same guard stands in the other two pickers.
    if (!phaseCodeEdit->isEnabled()) return;
    if (const auto choice = CodeTableEditor::SelectFaseLavorazione(this)) {
        phaseCodeEdit->setText(choice->code.trimmed());
        phaseDescriptionEdit->setText(choice->description.trimmed());
    }
}

void WorkPhaseCard::describePhaseCode() {
    const QString code = phaseCodeEdit->text().trimmed();
    if (code.isEmpty()) {
        phaseDescriptionEdit->clear();
        return;
    }
    // It starts empty, so a code for which the lookup writes nothing blanks the box rather than
    // keeping the former text.
    QString description;
    codetables::GetDescrFaseLavorazione(*DataModule::instance(), code, description);
    phaseDescriptionEdit->setText(description.trimmed());
}

void WorkPhaseCard::pickMachine() {
    if (!machineEdit->isEnabled()) return;
    if (const auto m = SelectMachine(this)) {
        machineEdit->setText(m->code);
        machineDescription->setText(m->description);
        machineShort_ = m->shortCode.trimmed();
        proposeWorkedArticle();
    }
}

// Clears first and fills afterwards, so a blank, unknown or unreadable machine leaves no
// description or short code of the former one.
void WorkPhaseCard::describeMachine() {
    machineDescription->clear();
    machineShort_.clear();
    const QString code = machineEdit->text().trimmed();
    machineEdit->setText(code);
    if (code.isEmpty()) return;
    try {
        if (const auto m = GetMachine(*DataModule::instance(), code)) {
            machineDescription->setText(m->MK_DESCRI);
            machineShort_ = m->MK_SHORT;
        }
    } catch (const db::DbError&) {
        // The check on Conferma says the machine is missing.
    }
}

void WorkPhaseCard::pickWorkedArticle() {
    if (!workedEdit->isEnabled()) return;
    if (const auto a = ZoomFart2Article(QString(), QStringLiteral("ARTICOLI"), this)) {
        workedEdit->setText(a->code.trimmed());
        workedDescriptionEdit->setText(a->description.trimmed());
    }
}

// Unlike the other two lookups, this one leaves the description alone when the code is blank or
// not found: the operator may type that text, and post() passes it on.
void WorkPhaseCard::describeWorkedArticle() {
    const QString code = workedEdit->text().trimmed();
    if (code.isEmpty()) return;
    try {
        if (const auto d = GetDescArt(*DataModule::instance(), code))
            workedDescriptionEdit->setText(d->trimmed());
    } catch (const db::DbError&) {
        // Looked up again when the phase is saved.
    }
}

// Fills the worked article only with SwArtLavDaFase on, while editing, with a machine given and
// the worked box blank. A worked article already there is therefore kept: after a proposal for
// machine M1, changing to M2 leaves it until the box is emptied.
void WorkPhaseCard::proposeWorkedArticle() {
    if (!Settings().SwArtLavDaFase) return;
    if (machineEdit->text().trimmed().isEmpty() || !workedEdit->text().trimmed().isEmpty()) return;
    if (mode() != CardMode::Insert && mode() != CardMode::Modify) return;
    // The proposal uses the phase description, so it is first brought up to date with the code.
    describePhaseCode();
    const WorkedArticle w =
        ProposedWorkedArticle(article_, articleDescriptionEdit->text(), machineShort_,
                              numberEdit->text().trimmed().toInt(), phaseDescriptionEdit->text());
    workedEdit->setText(w.code);
    workedDescriptionEdit->setText(w.description);
}

// Child widgets are deleted by the QWidget destructor, after this class's own members are gone. A
// signal such as editingFinished sent at that stage would reach handlers working on destroyed
// members, so the links are cut here.
WorkPhaseCard::~WorkPhaseCard() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
