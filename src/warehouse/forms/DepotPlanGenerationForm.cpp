/*
 * Collects the head of a new monthly depot plan in a modal dialog and stores it. The starting
 * values and the first week live in head_, the typed values live in the widgets, and head() merges
 * the two whenever a complete head is needed. Saving checks that merged head first, then either
 * stores it, sends the operator back to the refused field, or hands over the plan already present.
 * The outcome is left in created_, which CreaPianifica returns once the dialog has closed. The
 * picker functions are copied while the form is built, so they have to be set before that.
 */
#include "warehouse/forms/DepotPlanGenerationForm.h"

#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/Warehouses.h"
#include "partners/PartnerLookups.h"
#include "warehouse/DepotSupplyPlans.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// A function-local static is built on first use, so the pickers can be set before or after other
// static objects are initialised.
DepotPlanPickers& pickers() {
    static DepotPlanPickers p;
    return p;
}

// The data module has to exist before a form is built, because the constructor already reads the
// next number through it.
DataModule& dm() {
    return *DataModule::instance();
}

// A description read for a field; a failed read is shown and leaves it empty.
QString described(const std::function<std::optional<QString>()>& read) {
    try {
        // A code not found (nullopt) and a blank description both end as empty text, which the
        // from-article handler below takes as "not known".
        return read().value_or(QString()).trimmed();
    } catch (const db::DbError& e) {
        Messages::error(S("Archivio non disponibile:") + e.message());
        return {};
    }
}

} // namespace

// Replaces all three pickers together. A form already built keeps the functions it copied.
void SetDepotPlanPickers(DepotPlanPickers p) {
    pickers() = std::move(p);
}

const DepotPlanPickers& GetDepotPlanPickers() {
    return pickers();
}

// head_ is filled before any widget exists, since the constructor body takes the starting
// customer, date and week from it.
DepotPlanGenerationForm::DepotPlanGenerationForm(const records::TFTIPDOCRecord& type, QWidget* parent)
    : QDialog(parent), type_(type), head_(NewDepotPlanHead(type, Clock::now(), ValutaDitta())) {
    setObjectName(S("TFPMENSILE"));
    setWindowTitle(S("Generazione Ordine Pianificazione Mensile"));
    const auto field = [this](const char* edit, const char* button, const char* label,
                              const std::function<std::optional<LookupChoice>(QWidget*)>& pick,
                              LookupField::Describer describer) {
        auto* f = new LookupField(this);
        f->setObjectNames(S(edit), S(button), S(label));
        // The picker is captured by copy because it runs long after the constructor has returned.
        // An empty function leaves the field without a picker.
        if (pick) f->setPicker([this, pick] { return pick(this); });
        f->setDescriber(std::move(describer));
        return f;
    };
    // Decides which archive gives the partner's name: "C" reads the customers, any other value the
    // suppliers. The form's label stays "Cliente" in both cases.
    const bool customers = type_.CF.trimmed() == QLatin1String("C");
    customerField = field("EditC_CliFor", "customerButton", "customerName", pickers().customer,
                          [customers](const QString& code) {
                              // The inner lambda may capture by reference because described() runs
                              // it at once; the outer one outlives the constructor and so copies
                              // its flag.
                              QString c = code.trimmed();
                              return described([&] {
                                  return customers ? customers::GetRagioneSociale(dm(), c)
                                                   : suppliers::GetRagioneSociale(dm(), c);
                              });
                          });
    customerField->codeEdit()->setText(head_.C_CliFor);
    customerField->codeEdit()->setMaxLength(15);
    dateEdit = new DateEdit(head_.D_Documento.date(), this);
    dateEdit->setObjectName(S("EditD_Documento"));
    // A preview of the number: head() never reads this field, and save() replaces its text with
    // the number of the stored head.
    numberEdit = new QLineEdit(NextDepotPlanNumber(dm(), type_), this);
    numberEdit->setObjectName(S("EditN_Documento"));
    numberEdit->setReadOnly(true);
    numberEdit->setToolTip(S("Il numero definitivo viene assegnato alla registrazione"));
    referenceEdit = new QLineEdit(this);
    referenceEdit->setObjectName(S("DBEdit1"));
    referenceEdit->setMaxLength(40);
    depotField =
        field("EditDeposito", "depotButton", "depotDescription", pickers().depot, [](const QString& code) {
            // The return type is spelled out because the two returns, a text and nullopt, would
            // otherwise deduce different types.
            return described([&]() -> std::optional<QString> {
                if (const auto w = GetMagazzinoTipo(dm(), code.trimmed(), SupplierWarehouse))
                    return w->TG_DESCR;
                return std::nullopt;
            });
        });
    depotField->codeEdit()->setMaxLength(15);
    const auto articleDescription = [](const QString& code) {
        return described([&] { return GetDescArt(dm(), code.trimmed()); });
    };
    fromField = field("EdCodart1", "fromButton", "fromDescription", pickers().article, articleDescription);
    toField = field("EdCodart2", "toButton", "toDescription", pickers().article, articleDescription);
    for (LookupField* f : {fromField, toField})
        f->codeEdit()->setMaxLength(26);
    // A known from-article moves on to the to-article.
    connect(fromField, &LookupField::chosen, this, [this] { toField->codeEdit()->setFocus(); });
    // editingFinished comes both on Enter and when the field loses focus. The hasFocus() test lets
    // just the Enter case move on; without it, clicking back to the depot would throw the operator
    // into the to-article. An unknown code has no description, so the focus stays.
    connect(fromField->codeEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!fromField->descriptionLabel()->text().isEmpty() && fromField->codeEdit()->hasFocus())
            toField->codeEdit()->setFocus();
    });

    weekEdit = new QLineEdit(this);
    weekEdit->setObjectName(S("DBact_week"));
    // The week can't be typed; the arrows move it by whole weeks, which keeps its weekday: a plan
    // starting on a Monday still starts on a Monday.
    weekEdit->setEnabled(false);
    auto* back = new QToolButton(this);
    back->setObjectName(S("weekBackButton"));
    back->setArrowType(Qt::LeftArrow);
    back->setToolTip(S("Settimana precedente"));
    auto* ahead = new QToolButton(this);
    ahead->setObjectName(S("weekAheadButton"));
    ahead->setArrowType(Qt::RightArrow);
    ahead->setToolTip(S("Settimana successiva"));
    connect(back, &QToolButton::clicked, this, [this] { moveWeek(-7); });
    connect(ahead, &QToolButton::clicked, this, [this] { moveWeek(7); });
    auto* week = new QHBoxLayout;
    week->addWidget(weekEdit);
    week->addWidget(back);
    week->addWidget(ahead);
    week->addStretch();

    auto* form = new QFormLayout;
    form->addRow(S("Cliente"), customerField);
    form->addRow(S("Data Doc."), dateEdit);
    form->addRow(S("Num. Doc"), numberEdit);
    form->addRow(S("Vs.Riferimento"), referenceEdit);
    form->addRow(S("Deposito"), depotField);
    form->addRow(S("Da Articolo"), fromField);
    form->addRow(S("Ad Articolo"), toField);
    form->addRow(S("Prima settimana di Visualizzazione "), week);

    saveButton = new QPushButton(S("&Registra "), this);
    saveButton->setObjectName(S("Button1"));
    saveAndShowButton = new QPushButton(S("Registra e &Visualizza"), this);
    saveAndShowButton->setObjectName(S("Button2"));
    cancelButton = new QPushButton(S("Annulla operazione\n(ALT-F4)"), this);
    cancelButton->setObjectName(S("BitBtn2"));
    // In a QDialog, Enter in a line edit can press an auto-default button. Turned off, so that
    // Enter after an article code doesn't save the plan.
    for (QPushButton* b : {saveButton, saveAndShowButton, cancelButton})
        b->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { save(false); }); });
    connect(saveAndShowButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { save(true); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(saveAndShowButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    showWeek();
    // The starting customer code was set by the program, so its name is read here, now that the
    // describer is in place.
    customerField->refreshDescription();
    customerField->codeEdit()->setFocus();
}

// Starts from a copy of head_, so values without an input field, such as act_week, keep what they
// held there. Codes are trimmed, the reference is kept as typed, and the document date is taken at
// the start of its day.
records::TFTESTPMRecord DepotPlanGenerationForm::head() const {
    records::TFTESTPMRecord h = head_;
    h.C_CliFor = customerField->codeEdit()->text().trimmed();
    h.D_Documento = dateEdit->date().startOfDay();
    h.Vs_Riferimento = referenceEdit->text();
    h.deposito = depotField->codeEdit()->text().trimmed();
    h.Da_articolo = fromField->codeEdit()->text().trimmed();
    h.a_articolo = toField->codeEdit()->text().trimmed();
    return h;
}

// The week is changed in head_, from which head() takes it; the field just mirrors it and has to
// be redrawn afterwards.
void DepotPlanGenerationForm::moveWeek(int days) {
    head_.act_week = head_.act_week.addDays(days);
    showWeek();
}

void DepotPlanGenerationForm::showWeek() {
    weekEdit->setText(head_.act_week.date().toString(S("dd/MM/yyyy")));
}

void DepotPlanGenerationForm::save(bool openEditor) {
    // Has to come before head(), which reads the date from this field; a false result ends the
    // save with nothing checked or stored.
    if (!dateEdit->takeTypedDate()) return;
    const records::TFTESTPMRecord h = head();
    if (const auto refusal = CheckDepotPlanHead(dm(), type_, h)) {
        // Used without a null test after the switch, so a new DepotPlanField value needs a case of
        // its own. A refusal tied to no field goes to the to-article.
        QWidget* focus = nullptr;
        switch (refusal->field) {
        case DepotPlanField::Customer:
            focus = customerField->codeEdit();
            break;
        case DepotPlanField::Depot:
            focus = depotField->codeEdit();
            break;
        case DepotPlanField::FromArticle:
            focus = fromField->codeEdit();
            break;
        case DepotPlanField::ToArticle:
        case DepotPlanField::None:
            focus = toField->codeEdit();
            break;
        }
        if (refusal->openPlan) {
            // The month is planned already: the operator may go to that plan instead.
            if (Messages::confirm(refusal->message + S("\nAprire la pianifica presente ?"))) {
                // The editor is asked for even if the operator pressed "&Registra ". The dialog
                // closes as rejected because nothing new was stored, yet created_ is filled:
                // callers must look at created(), not at the dialog's result.
                created_ = CreatedDepotPlan{*refusal->openPlan, true};
                reject();
                return;
            }
        } else {
            Messages::warning(refusal->message);
        }
        focus->setFocus();
        // Selecting the text lets the next key typed replace the refused value.
        if (auto* edit = qobject_cast<QLineEdit*>(focus)) edit->selectAll();
        return;
    }
    const auto saved = SaveNewDepotPlan(dm(), type_, h);
    if (!saved) return; // said why; the fields stay as typed
    // The head handed back is the one returned by the save, not `h`, because it carries the number
    // assigned there.
    created_ = CreatedDepotPlan{*saved, openEditor};
    numberEdit->setText(saved->N_Documento);
    accept();
}

std::optional<CreatedDepotPlan> DepotPlanGenerationForm::CreaPianifica(const records::TFTIPDOCRecord& type,
                                                                       QWidget* parent) {
    std::unique_ptr<DepotPlanGenerationForm> form;
    if (!MakeGuarded(S("FPMENSILE"), [&] { form = std::make_unique<DepotPlanGenerationForm>(type, parent); }))
        return std::nullopt;
    // The result of exec() is not looked at, since a rejected dialog may still hold a plan to
    // open.
    form->exec();
    return form->created();
}

// The child widgets are deleted by the base class after this class's members are gone. A line edit
// losing focus at that point could still emit a signal into a lambda that uses those members, so
// the connections are cut first.
DepotPlanGenerationForm::~DepotPlanGenerationForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
