/*
 * Edits one commission rule of an agent: the customer and article criteria it applies to, its
 * validity dates and its percentage or amount. The criteria live in criteria_, indexed by
 * RuleCriterion, and the constructor, load(), collect() and confirm() walk that array. A tick
 * opens a criterion's field, and ticked() also enforces which criteria exclude or require each
 * other. NewRule() and EditRule() set mode_, call load() and run the dialog; confirm() checks the
 * collected rule, saves it and closes. Descriptions beside the codes are refreshed by decode() and
 * pick().
 */
#include "accounting/forms/CommissionRuleEditor.h"

#include "accounting/forms/AccountingPickers.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Fixed texts of one criterion: the caption of its tick box, the label beside the field, the hint
// used as tooltip and in the status line, and the longest code accepted.
struct CriterionText {
    const char* check;
    const char* label;
    const char* hint;
    int maxLength;
};

const CriterionText& textOf(RuleCriterion c) {
    // Rows are found by the enumerator's value, so they must follow the order of RuleCriterion. A
    // criterion added without its row here would shift the texts or leave null pointers at the
    // end.
    static const CriterionText all[RuleCriterionCount] = {
        {"Codice Cliente", "Cliente ", "Inserire il Codice Cliente", 15},
        {"Tipo Personalizzato", "Tipo  Person.", "Inserire il Tipo Personalizzato Codice ", 12},
        {"Zona ", "Zona", "Inserire Zona Cliente ", 12},
        {"Rete ", "Rete", "Inserire la Rete Cliente ", 12},
        {"Comune", "Comuni", "Inserire il Comune Cliente ", 12},
        {"Canale di Vendita", "Canale Ven.", "Inserire il Canale di vendita per Cliente ", 12},
        {"Gruppo di Vendita", "Gruppo Ven.", "Inserire il Gruppo di vendita Cliente ", 12},
        {"Area Nielson", "Area Nielsen", "Inserire l'Area Cliente ", 12},
        {"Codice Art.", "Articolo", "Inserire il Codice Articolo ", 26},
        {"Tipo Articolo", "Tipo  Art.", "Inserire la Tipologia Articolo ", 2},
        {"Classe Prod", "Classe Prod", "Inserire la Classe Prodotto Articolo ", 20},
        {"SottoClasse", "SottoClasse  Prod.", "", 20},
    };
    return all[static_cast<int>(c)];
}

// Generic table and title of the F2 list of a coded criterion.
std::pair<const char*, const char*> zoomOf(RuleCriterion c) {
    switch (c) {
    case RuleCriterion::Zona:
        return {"TPZONA", "Zone"};
    case RuleCriterion::Rete:
        return {"TPRETE", "Rete"};
    case RuleCriterion::Comune:
        return {"TPCOMUNE", "Comuni"};
    case RuleCriterion::Canale:
        return {"TPCANVEN", "Canali di vendita"};
    case RuleCriterion::Gruppo:
        return {"TPGRUVEN", "Gruppi di vendita"};
    case RuleCriterion::Area:
        return {"TPAREANIEL", "Aree  Nielson"};
    case RuleCriterion::TipoArt:
        return {"TPARTICOLI", "TIPOLOGIE ARTICOLI"};
    // The criteria not listed have cases of their own in pick() and do not get here.
    default:
        return {"", ""};
    }
}

void setItalic(QLabel* label, bool italic) {
    QFont f = label->font();
    f.setItalic(italic);
    label->setFont(f);
}

} // namespace

CommissionRuleEditor::CommissionRuleEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmMapRegProvv"));
    setWindowTitle(S("Regola Provvigionale"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(S("Agente "), this));
    agentLabel_ = new QLabel(this);
    agentLabel_->setObjectName(S("agentLabel"));
    agentCodeLabel_ = new QLabel(this);
    agentCodeLabel_->setObjectName(S("agentCodeLabel"));
    ruleLabel_ = new QLabel(this);
    ruleLabel_->setObjectName(S("ruleLabel"));
    head->addWidget(agentLabel_, 1);
    head->addWidget(agentCodeLabel_);
    head->addWidget(new QLabel(S("Regola N. "), this));
    head->addWidget(ruleLabel_);
    layout->addLayout(head);

    // Builds one box for the criteria from one index to another, both included, with grid rows
    // counted from the start of the box: index 8 is row 0 of the second box. Object names are made
    // from the rule's column names.
    auto group = [this, layout](const char* title, int from, int to) {
        auto* box = new QGroupBox(S(title), this);
        auto* grid = new QGridLayout(box);
        for (int i = from; i <= to; ++i) {
            const auto c = static_cast<RuleCriterion>(i);
            const CriterionText& t = textOf(c);
            const QString column = RuleCriterionColumn(c);
            Criterion& k = criteria_[i];
            k.check = new QCheckBox(S(t.check), box);
            k.check->setObjectName(S("check_") + column);
            k.label = new QLabel(S(t.label), box);
            k.edit = new QLineEdit(box);
            k.edit->setObjectName(S("edit_") + column);
            k.edit->setMaxLength(t.maxLength);
            k.edit->setToolTip(S(t.hint));
            // The dialog watches the focus of the field, which drives the status line and the
            // decoding in eventFilter().
            k.edit->installEventFilter(this);
            k.description = new QLabel(box);
            k.description->setObjectName(S("desc_") + column);
            const int row = i - from;
            grid->addWidget(k.check, row, 0);
            grid->addWidget(k.label, row, 1);
            grid->addWidget(k.edit, row, 2);
            grid->addWidget(k.description, row, 3);
            OnF2(k.edit, this, [this, c] { pick(c); });
            connect(k.check, &QCheckBox::toggled, this, [this, c](bool on) { ticked(c, on); });
            // textEdited comes only from the user's typing, so the setText() inside does not call
            // this again. setText() moves the cursor to the end, hence the saved position: typing
            // b between A and C gives ABC with the cursor still after the B.
            connect(k.edit, &QLineEdit::textEdited, k.edit, [e = k.edit](const QString& s) {
                const int pos = e->cursorPosition();
                e->setText(s.toUpper());
                e->setCursorPosition(pos);
            });
            // Connected after the upper-casing above, and slots run in order of connection, so
            // decode() sees the text already converted.
            if (c == RuleCriterion::TipoArt)
                connect(k.edit, &QLineEdit::textEdited, this, [this] { decode(RuleCriterion::TipoArt); });
        }
        layout->addWidget(box);
    };
    // The two ranges together must cover every index of criteria_, since the loops elsewhere use
    // the widget pointers without testing them.
    group("Per Cliente ", 0, 7);
    group("Per Articolo", 8, 11);
    // The subclass is not typed: it comes from the class list in pick(), together with the class
    // it belongs to.
    at(RuleCriterion::SottoClasse).edit->setReadOnly(true);

    auto* validity = new QGroupBox(S("Validita'"), this);
    auto* vl = new QHBoxLayout(validity);
    startDate_ = new DateEdit(validity);
    startDate_->setObjectName(S("startDateEdit"));
    endDate_ = new DateEdit(validity);
    endDate_->setObjectName(S("endDateEdit"));
    for (QDateEdit* d : {startDate_, endDate_}) {
        d->setMaximumDate(QDate(4999, 12, 31));
    }
    vl->addWidget(new QLabel(S("Data Inizio Validita'"), validity));
    vl->addWidget(startDate_);
    vl->addWidget(new QLabel(S("Data Fine Validita'"), validity));
    vl->addWidget(endDate_);
    layout->addWidget(validity);

    auto* commission = new QGroupBox(S("Provvigione "), this);
    auto* cl = new QHBoxLayout(commission);
    percEdit_ = new QLineEdit(commission);
    percEdit_->setObjectName(S("percEdit"));
    percEdit_->setToolTip(S("Inserire la Percentuale di Provvigione"));
    amountEdit_ = new QLineEdit(commission);
    amountEdit_->setObjectName(S("amountEdit"));
    amountEdit_->setToolTip(S("Inserire l'Importo della Provvigione"));
    // These two fields share the filter for their status hint only; no criterion field matches
    // them, so nothing is decoded.
    percEdit_->installEventFilter(this);
    amountEdit_->installEventFilter(this);
    cl->addWidget(new QLabel(S("Provvigione percentuale"), commission));
    cl->addWidget(percEdit_);
    cl->addWidget(new QLabel(S("Provvigione Importo"), commission));
    cl->addWidget(amountEdit_);
    layout->addWidget(commission);
    SetNumberField(percEdit_, S("Provvigione percentuale"), NumberFormat::numeric(18, 4));
    SetNumberField(amountEdit_, S("Provvigione Importo"), NumberFormat::numeric(18, 6));

    auto* status = new QHBoxLayout;
    statusKey_ = new QLabel(this);
    statusKey_->setObjectName(S("statusKey"));
    statusHint_ = new QLabel(this);
    statusHint_->setObjectName(S("statusHint"));
    status->addWidget(statusKey_);
    status->addWidget(statusHint_, 1);
    layout->addLayout(status);

    auto* bar = new QHBoxLayout;
    auto* confirmButton = new QPushButton(S("&Conferma"), this);
    confirmButton->setObjectName(S("confirmButton"));
    auto* cancelButton = new QPushButton(S("&Annulla"), this);
    cancelButton->setObjectName(S("cancelButton"));
    bar->addStretch();
    bar->addWidget(confirmButton);
    bar->addWidget(cancelButton);
    layout->addLayout(bar);
    connect(confirmButton, &QPushButton::clicked, this, &CommissionRuleEditor::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

bool CommissionRuleEditor::NewRule(const QString& agent, const QString& agentName) {
    // The mode is set before load(), which reads it to decide whether to tick criteria. The
    // qualified call below is needed because this method hides the free function of the same name.
    mode_ = Mode::Insert;
    load(quarvo::NewRule(DM1(), agent), agentName);
    return exec() == QDialog::Accepted;
}

// Returns true only after a confirmed save. False covers a failed read and a missing rule, where
// no dialog opens, as well as a cancel.
bool CommissionRuleEditor::EditRule(const QString& agent, const QString& agentName, int prog) {
    mode_ = Mode::Edit;
    std::optional<CommissionRule> rule;
    try {
        rule = ReadRule(DM1(), agent, prog);
    } catch (const std::exception&) {
        return false;
    }
    if (!rule) return false;
    load(*rule, agentName);
    return exec() == QDialog::Accepted;
}

// Works in two passes. The first resets every criterion to unticked, empty and closed, with
// ticked() held off by loading_; the second, for an existing rule only, ticks the criteria that
// hold a value and lets ticked() apply its rules.
void CommissionRuleEditor::load(const CommissionRule& rule, const QString& agentName) {
    loading_ = true;
    rule_ = rule;
    agentLabel_->setText(agentName.trimmed().toUpper());
    agentCodeLabel_->setText(rule.agent);
    ruleLabel_->setText(QString::number(rule.prog));
    for (int i = 0; i < RuleCriterionCount; ++i) {
        Criterion& k = criteria_[i];
        k.check->setChecked(false);
        k.check->setEnabled(true);
        k.edit->setText(rule.criteria[i]);
        k.description->clear();
        setFieldOn(static_cast<RuleCriterion>(i), false);
    }
    // The subclass box opens only when the class gets ticked.
    at(RuleCriterion::SottoClasse).check->setEnabled(false);
    startDate_->setDate(rule.ini);
    endDate_->setDate(rule.fin);
    percEdit_->setText(rule.perc.toString(2));
    amountEdit_->setText(rule.imp.toString(2));
    // Released before the ticks below, because they rely on ticked() to open the fields and lock
    // the excluded criteria.
    loading_ = false;
    if (mode_ == Mode::Edit) {
        // Tick what the rule holds; the subclass only with its class.
        for (int i = 0; i < RuleCriterionCount; ++i) {
            const auto c = static_cast<RuleCriterion>(i);
            if (c == RuleCriterion::SottoClasse || rule.criteria[i].isEmpty()) continue;
            criteria_[i].check->setChecked(true);
            // The first pass emptied the field when closing it, so the code is written again.
            criteria_[i].edit->setText(rule.criteria[i]);
        }
        // Comes after the loop, since ticking the class is what unlocks the subclass box. A
        // subclass held without a class is left unticked.
        if (!rule[RuleCriterion::Classe].isEmpty() && !rule[RuleCriterion::SottoClasse].isEmpty()) {
            at(RuleCriterion::SottoClasse).check->setChecked(true);
            at(RuleCriterion::SottoClasse).edit->setText(rule[RuleCriterion::SottoClasse]);
        }
        // Decoding waits until all codes are in place, because the description of a subclass also
        // needs the text of the class field.
        for (int i = 0; i < RuleCriterionCount; ++i)
            decode(static_cast<RuleCriterion>(i));
    }
}

// Opens or closes a field, with an italic label marking a closed one. Closing also drops the code
// and description, so a criterion ticked again starts empty.
void CommissionRuleEditor::setFieldOn(RuleCriterion c, bool on) {
    Criterion& k = at(c);
    k.edit->setEnabled(on);
    setItalic(k.label, !on);
    if (!on) {
        k.edit->clear();
        k.description->clear();
    }
}

// Applies the dependencies between criteria. Unticking another box calls this method again for it,
// and that call closes and clears its field. With Zona ticked and filled, ticking Cliente unticks
// and locks Zona and its code is lost; unticking Cliente later unlocks the box but does not bring
// the code back.
void CommissionRuleEditor::ticked(RuleCriterion c, bool on) {
    if (loading_) return;
    setFieldOn(c, on);
    if (on) at(c).edit->setFocus();
    switch (c) {
    case RuleCriterion::Cliente:
        // A single customer leaves no room for the customer attributes, which are the other
        // entries of the first box, 1 to 7.
        for (int i = 1; i <= 7; ++i) {
            const auto other = static_cast<RuleCriterion>(i);
            if (on) at(other).check->setChecked(false);
            at(other).check->setEnabled(!on);
        }
        break;
    case RuleCriterion::Articolo:
        for (RuleCriterion other :
             {RuleCriterion::TipoArt, RuleCriterion::Classe, RuleCriterion::SottoClasse}) {
            if (on) at(other).check->setChecked(false);
            // The subclass is left out here and stays locked below even when the article is
            // unticked: the class is unticked at that point, and only its own tick may open the
            // subclass.
            if (other != RuleCriterion::SottoClasse) at(other).check->setEnabled(!on);
        }
        at(RuleCriterion::SottoClasse).check->setEnabled(false);
        break;
    case RuleCriterion::Classe:
        at(RuleCriterion::SottoClasse).check->setEnabled(on);
        // A subclass has no meaning without its class, so its tick and code go with it.
        if (!on) at(RuleCriterion::SottoClasse).check->setChecked(false);
        break;
    default:
        break;
    }
}

// Shows the description for the code now in the field. A failed lookup only leaves the description
// blank and never interrupts editing; whether the code is acceptable is settled in confirm().
void CommissionRuleEditor::decode(RuleCriterion c) {
    Criterion& k = at(c);
    QString text;
    try {
        text = RuleCriterionDescription(DM1(), c, k.edit->text(), at(RuleCriterion::Classe).edit->text());
    } catch (const std::exception&) {
        text.clear();
    }
    k.description->setText(text);
}

void CommissionRuleEditor::pick(RuleCriterion c) {
    Criterion& k = at(c);
    // F2 on a closed field must not fill in a code for a criterion that is not ticked.
    if (!k.edit->isEnabled()) return;
    AccountingPickers& p = CommissionPickers();
    std::optional<CodeChoice> choice;
    switch (c) {
    case RuleCriterion::Cliente:
        if (p.customer) choice = p.customer(this);
        break;
    case RuleCriterion::Articolo:
        if (p.article) choice = p.article(this);
        break;
    case RuleCriterion::TipoPersonal:
        if (const auto z = ZoomGenericTableByChar2(S("TPPERSANA"), S("Tipi Personal"), S("AC"), this))
            choice = CodeChoice{z->code, z->description};
        break;
    case RuleCriterion::Classe:
    // Class and subclass share one list, whichever of the two fields F2 was pressed in. This case
    // fills the fields itself and returns, without going through choice.
    case RuleCriterion::SottoClasse: {
        if (!p.productClass) return;
        Criterion& cls = at(RuleCriterion::Classe);
        Criterion& sub = at(RuleCriterion::SottoClasse);
        const auto picked = p.productClass(cls.edit->text(), this);
        if (!picked) return;
        // Has to be worked out before the next line overwrites the old class.
        const bool changed = picked->classCode.trimmed() != cls.edit->text().trimmed();
        cls.edit->setText(picked->classCode.trimmed());
        cls.description->setText(picked->classDescription);
        // A new class invalidates the old subclass. From class A with subclass 1, picking B alone
        // empties the subclass, while picking A again alone keeps 1.
        if (changed && sub.check->isChecked()) {
            sub.edit->clear();
            sub.description->clear();
        }
        // The subclass picked is used only if its criterion is ticked; otherwise the class alone
        // is taken.
        if (sub.check->isChecked() && picked->subclassCode) {
            sub.edit->setText(picked->subclassCode->trimmed());
            sub.description->setText(picked->subclassDescription);
        }
        return;
    }
    default: {
        const auto [table, title] = zoomOf(c);
        if (const auto z = ZoomGenericTable(S(table), S(title), this))
            choice = CodeChoice{z->code, z->description};
    }
    }
    // A cancelled list or an unset picker leaves code and description as they were.
    if (!choice) return;
    k.edit->setText(choice->code.trimmed());
    k.description->setText(choice->text);
}

bool CommissionRuleEditor::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        statusKey_->setText(S(">>>>>F2=LISTA"));
        if (auto* w = qobject_cast<QWidget*>(watched)) statusHint_->setText(w->toolTip());
    } else if (e->type() == QEvent::FocusOut) {
        statusKey_->clear();
        statusHint_->clear();
        // Leaving a criterion field decodes it, which covers typed codes; the loop finds the
        // criterion that owns the widget.
        for (int i = 0; i < RuleCriterionCount; ++i)
            if (criteria_[i].edit == watched) decode(static_cast<RuleCriterion>(i));
    }
    // The event is passed on, since these branches only observe it and the field still has to
    // handle its own focus change.
    return QDialog::eventFilter(watched, e);
}

CommissionRule CommissionRuleEditor::collect() const {
    // The copy keeps what has no editable widget here, such as the agent and the rule number.
    CommissionRule r = rule_;
    // An unticked criterion is stored as an empty string, the same form load() reads back as not
    // set.
    for (int i = 0; i < RuleCriterionCount; ++i)
        r.criteria[i] = criteria_[i].check->isChecked() ? criteria_[i].edit->text().trimmed() : QString();
    r.perc = NumberFieldValue(percEdit_);
    r.imp = NumberFieldValue(amountEdit_);
    r.ini = startDate_->date();
    r.fin = endDate_->date();
    return r;
}

void CommissionRuleEditor::confirm() {
    // Comes before collect(), which reads the percentage and the amount as numbers.
    if (!CheckNumberFields(this)) return;
    try {
        const CommissionRule r = collect();
        // The ticks travel beside the rule because a ticked criterion with no code and an unticked
        // one both end up as an empty string in it.
        std::array<bool, RuleCriterionCount> ticks{};
        for (int i = 0; i < RuleCriterionCount; ++i)
            ticks[i] = criteria_[i].check->isChecked();
        const RuleCheck check = CheckRule(DM1(), r, ticks);
        // Reversed dates give a warning of their own but do not stop here: check.ok alone decides
        // whether the save goes on.
        if (check.datesReversed) {
            Messages::warning(DatesReversedText);
            startDate_->setFocus();
        }
        if (!check.ok) {
            // Without a message the refusal is silent. The focus moves only for a criterion or the
            // percentage; for other fields it stays where it is.
            if (!check.message.isEmpty()) {
                Messages::warning(check.message);
                if (check.field == RuleField::Criterion)
                    at(check.criterion).edit->setFocus();
                else if (check.field == RuleField::Percentuale)
                    percEdit_->setFocus();
            }
            return;
        }
        // A blank result means success and any text means failure. Unlike a failed check, a failed
        // save closes the dialog as rejected, so the caller sees the same result as after a
        // cancel.
        if (!SaveRule(DM1(), r, mode_ == Mode::Insert).trimmed().isEmpty()) {
            Messages::error(S("Errore inserimento/modifica Regola per AGENTE"));
            reject();
            return;
        }
        accept();
    } catch (const std::exception& e) {
        // Exceptions from the check or the save stop here rather than crossing Qt's event loop,
        // and the dialog stays open with its entries.
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

} // namespace quarvo
