/*
 * Shows and edits the firm's record, with rec_ as the working copy and edits_ linking each column
 * name to its line edit. OpenFirm() reads the row and shows it locked, startModify() unlocks it,
 * and confirm() collects, checks and saves it, then refreshes the shared firm data. A single
 * instance is kept behind formInstance(): RunFirmDataForm() creates it or takes over the one shown
 * disabled while the database opens, runs it and deletes it.
 */
#include "app/shell/forms/FirmDataDialog.h"

#include "app/data/Lookups.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/shell/forms/MainWindow.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include <memory>

namespace quarvo {

namespace {

// The text columns of the form and their record fields.
struct TextField {
    // Also the key in edits_: it has to match a name given to line() in the constructor, because
    // showRecord() and collectRecord() use the edit found without a null test.
    const char* column;
    // Lets one loop read the record and another write it through rec_.*member.
    QString TFDITTRecord::*member;
};

// Built on the first call and shared afterwards. NDECIMALIU, NDECIMALIT and CAPITALESOC are left
// out because they are not text members; showRecord() and confirm() treat them one by one.
const std::vector<TextField>& textFields() {
    static const std::vector<TextField> f{{"RAGIONESOCIALE", &TFDITTRecord::RagioneSociale},
                                          {"FLAG2", &TFDITTRecord::Flag2},
                                          {"INDIRIZZO", &TFDITTRecord::Indirizzo},
                                          {"CAP", &TFDITTRecord::Cap},
                                          {"LOCALITA", &TFDITTRecord::Localita},
                                          {"PROVINCIA", &TFDITTRecord::Provincia},
                                          {"NAZIONE", &TFDITTRecord::Nazione},
                                          {"TELEFONO", &TFDITTRecord::Telefono},
                                          {"FAX", &TFDITTRecord::Fax},
                                          {"EMAIL", &TFDITTRecord::email},
                                          {"CFISCALE", &TFDITTRecord::CFiscale},
                                          {"PIVA", &TFDITTRecord::PIva},
                                          {"VALUTA", &TFDITTRecord::valuta},
                                          {"REGIMEFISCALE", &TFDITTRecord::REGIMEFISCALE},
                                          {"CCIAAPR", &TFDITTRecord::CCIAAPR},
                                          {"CCIAANO", &TFDITTRecord::CCIAANO},
                                          {"REAPR", &TFDITTRecord::REAPR},
                                          {"REANO", &TFDITTRecord::REANO},
                                          {"CODICEORI", &TFDITTRecord::CODICEORI},
                                          {"CODICEDESTI", &TFDITTRecord::CODICEDESTI},
                                          {"EMAILPEC", &TFDITTRecord::EMAILPEC}};
    return f;
}

// Fields that only a new firm may change.
bool identityField(const QString& c) {
    return c == QLatin1String("RAGIONESOCIALE") || c == QLatin1String("PIVA") ||
           c == QLatin1String("CFISCALE");
}

// For the two decimals edits, which take two characters: QLineEdit cuts a longer text.
QString decimalText(const Decimal& d) {
    return d.normalized().toString();
}

// A field that takes no input looks like one: grey where an editable field is white.
void showOpen(QLineEdit* e, bool open) {
    // Read-only rather than disabled, so the text can still be selected and copied. The colour
    // comes from the application's palette, not the edit's own, so white can be restored after
    // grey.
    e->setReadOnly(!open);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(open ? QPalette::Base : QPalette::Window));
    e->setPalette(p);
}

// Returns the pointer by reference, so that creating and releasing the form can assign to it.
FirmDataDialog*& formInstance() {
    static FirmDataDialog* f = nullptr;
    return f;
}

} // namespace

FirmDataDialog::FirmDataDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFDITT"));
    setWindowTitle(QStringLiteral("Dati di base DITTA"));
    // exec() would be modal anyway; this matters for show() in ShowFirmDataFormWhileOpening(),
    // where the main window must not take input either.
    setModal(true);

    // The fields in two columns, the firm's identity and address on the left, its currency,
    // registrations and e-invoice data on the right: on a 1366x768 screen all are in sight. On a
    // smaller one they scroll inside the window and the button bar below them stays in sight.
    auto* v = new QVBoxLayout(this);
    auto* fields = new QWidget(this);
    fields->setObjectName(QStringLiteral("fieldsPanel"));
    auto* columns = new QHBoxLayout(fields);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(16);
    columns->addLayout(right, 1);
    QFormLayout* form = left;
    QScrollArea* scroll = AddScrollingFields(this, v, fields);
    // Holds form by reference: once form is set to right further down, the same calls fill the
    // second column.
    auto row = [&](const QString& caption, QWidget* w) { form->addRow(caption, w); };

    auto line = [&](const QString& column, const QString& caption, bool upper, int maxLen,
                    const QString& table = QString(), const QString& title = QString(),
                    bool withDesc = false) {
        // With a table name the column gets a lookup field; without one it gets a plain edit in a
        // box without margins.
        if (!table.isEmpty()) {
            row(caption, addLookup(column, caption, upper, maxLen, table, title, withDesc));
            return;
        }
        QLineEdit* e = addEdit(column, caption, upper, maxLen);
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(e);
        row(caption, box);
    };

    line(QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione sociale"), true, 80);
    line(QStringLiteral("FLAG2"), QStringLiteral("Sinonimo"), true, 20);
    line(QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"), true, 60);
    line(QStringLiteral("CAP"), QStringLiteral("Cap"), true, 10);
    line(QStringLiteral("LOCALITA"), QStringLiteral("Località"), true, 60);
    line(QStringLiteral("PROVINCIA"), QStringLiteral("Provincia"), true, 4, FirmProvinceTable,
         QStringLiteral("Province"), true);
    line(QStringLiteral("NAZIONE"), QStringLiteral("Nazione"), true, 3, FirmCountryTable,
         QStringLiteral("Nazioni"));
    line(QStringLiteral("TELEFONO"), QStringLiteral("Telefono"), false, 30);
    line(QStringLiteral("FAX"), QStringLiteral("Fax"), false, 30);
    line(QStringLiteral("EMAIL"), QStringLiteral("E-mail"), false, 100);
    line(QStringLiteral("CFISCALE"), QStringLiteral("Codice fiscale"), true, 16);
    line(QStringLiteral("PIVA"), QStringLiteral("Partita iva"), true, 28);
    form = right;
    line(QStringLiteral("VALUTA"), QStringLiteral("Valuta"), true, 3, FirmCurrencyTable,
         QStringLiteral("Valute"));
    line(QStringLiteral("NDECIMALIU"), QStringLiteral("Decimali importi unitari"), false, 2);
    line(QStringLiteral("NDECIMALIT"), QStringLiteral("Decimali importi totali"), false, 2);
    line(QStringLiteral("REGIMEFISCALE"), QStringLiteral("Regime fiscale"), true, 4, FirmRegimeTable,
         QStringLiteral("Regimi fiscali"), true);
    line(QStringLiteral("CCIAAPR"), QStringLiteral("Provincia CCIAA"), true, 4, FirmProvinceTable,
         QStringLiteral("Province"), true);
    line(QStringLiteral("CCIAANO"), QStringLiteral("Numero CCIAA"), true, 20);
    line(QStringLiteral("REAPR"), QStringLiteral("Provincia REA"), true, 4, FirmProvinceTable,
         QStringLiteral("Province"), true);
    line(QStringLiteral("REANO"), QStringLiteral("Numero REA"), true, 20);
    line(QStringLiteral("CAPITALESOC"), QStringLiteral("Capitale sociale"), false, 20);

    // The choices read in words and store the codes of the e-invoice header.
    auto choice = [&](const char* name, const std::vector<FirmChoice>& items, const QString& caption) {
        auto* cb = new QComboBox(this);
        cb->setObjectName(QLatin1String(name));
        cb->setAccessibleName(caption);
        // The code is stored as the item's user data, where setChoice() searches for it and
        // collectRecord() reads it back.
        for (const FirmChoice& c : items)
            cb->addItem(c.text, c.code);
        auto* box = new QWidget(this);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(cb);
        h->addStretch(1);
        row(caption, box);
        return cb;
    };
    soleShareholderCombo_ =
        choice("soleShareholderCombo", SocioUnicoChoices(), QStringLiteral("Socio unico"));
    liquidationCombo_ = choice("liquidationCombo", StatoLiquiChoices(), QStringLiteral("Stato liquidazione"));

    line(QStringLiteral("CODICEORI"), QStringLiteral("Codice EORI"), false, 17);
    line(QStringLiteral("CODICEDESTI"), QStringLiteral("Codice destinatario"), true, 7);
    line(QStringLiteral("EMAILPEC"), QStringLiteral("E-mail PEC"), false, 100);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    modifyButton_ = AddBarButton(this, buttons, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    confirmButton_ =
        AddBarButton(this, buttons, QStringLiteral("confirmButton"), QStringLiteral("&Conferma"));
    exitButton_ = AddBarButton(this, buttons, QStringLiteral("exitButton"), QStringLiteral("&Esci "));
    v->addLayout(buttons);
    connect(modifyButton_, &QPushButton::clicked, this, &FirmDataDialog::startModify);
    connect(confirmButton_, &QPushButton::clicked, this, &FirmDataDialog::confirm);
    connect(exitButton_, &QPushButton::clicked, this, &QDialog::reject);

    // F9 presses "Modifica" while viewing and "Conferma" while editing.
    auto* f9 = new QAction(this);
    f9->setObjectName(QStringLiteral("ActF9"));
    f9->setShortcut(QKeySequence(Qt::Key_F9));
    addAction(f9);
    connect(f9, &QAction::triggered, this, [this] {
        // Tests editing_ first, so that one key serves both steps: the first press unlocks the
        // fields and the next one saves.
        if (editing_)
            confirm();
        else if (modifyButton_->isEnabled())
            startModify();
    });

    FitToScreen(this, scroll);
}

FirmDataDialog::~FirmDataDialog() = default;

// Sets up a new edit, or the one passed in, as addLookup() does with the code edit of its field.
// Both kinds land in edits_, so loading, collecting and locking treat them alike. A maxLength of 0
// sets no limit.
QLineEdit* FirmDataDialog::addEdit(const QString& column, const QString& caption, bool upper, int maxLength,
                                   QLineEdit* e) {
    if (!e) e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("DBE") + column);
    e->setAccessibleName(caption);
    if (maxLength > 0) e->setMaxLength(maxLength);
    if (upper) {
        // textEdited comes only from the user's input, so the setText() below does not call this
        // again, and texts loaded by showRecord() are not turned into capitals.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const QString u = t.toUpper();
            if (u == t) return;
            // setText() moves the cursor to the end. Typing x after RO in ROMA gives ROxMA with
            // the cursor at 3; without the restore it would jump to 5 after the change to ROXMA.
            const int pos = e->cursorPosition();
            e->setText(u);
            e->setCursorPosition(pos);
        });
    }
    edits_.insert(column, e);
    return e;
}

LookupField* FirmDataDialog::addLookup(const QString& column, const QString& caption, bool upper,
                                       int maxLength, const QString& table, const QString& title,
                                       bool withDescription) {
    auto* field = new LookupField(this);
    // setEditable() finds the button again by the name "BTN" plus the column, so the two places
    // have to agree.
    field->setObjectNames(QStringLiteral("DBE") + column, QStringLiteral("BTN") + column,
                          QStringLiteral("LD") + column);
    addEdit(column, caption, upper, maxLength, field->codeEdit());
    // Table and title are captured by value, because the picker runs long after this call has
    // returned.
    field->setPicker([this, table, title] { return ZoomGenericTable(table, title, this); });
    if (withDescription) {
        // A code that is not found gives an empty description, not an error.
        field->setDescriber([table](const QString& code) {
            QString desc;
            return GetGenericTableDescription(DM1(), table, code, desc) ? desc : QString();
        });
    }
    lookupFields_.insert(column, field);
    return field;
}

// Null when the column has no lookup field or its field has no description.
QLabel* FirmDataDialog::description(const QString& column) const {
    const LookupField* f = lookupFields_.value(column);
    return f && f->hasDescription() ? f->descriptionLabel() : nullptr;
}

// Copies rec_ into the controls. The lookup descriptions are refreshed last because they depend on
// the codes just set.
void FirmDataDialog::showRecord() {
    for (const TextField& f : textFields())
        edits_.value(QLatin1String(f.column))->setText((rec_.*f.member).trimmed());
    edits_.value(QStringLiteral("NDECIMALIU"))->setText(decimalText(rec_.NDecimaliU));
    edits_.value(QStringLiteral("NDECIMALIT"))->setText(decimalText(rec_.NDecimaliT));
    edits_.value(QStringLiteral("CAPITALESOC"))->setText(CapitaleSocialeText(rec_.CAPITALESOC));
    setChoice(soleShareholderCombo_, rec_.SOCIOUNICO);
    setChoice(liquidationCombo_, rec_.STATOLIQUI);
    for (LookupField* f : std::as_const(lookupFields_))
        f->refreshDescription();
}

// UserRole + 1 marks an item added for an unknown code. The former one is removed first, so there
// is never more than one; without a mark findData() gives -1 and removeItem() ignores it.
void FirmDataDialog::setChoice(QComboBox* combo, const QString& code) {
    // A code the choices do not know (written by an older program) stays as it is until changed.
    combo->removeItem(combo->findData(QStringLiteral("?"), Qt::UserRole + 1));
    const QString c = code.trimmed().toUpper();
    int i = combo->findData(c);
    // An unknown code such as "x " is added as "X", both as text and as data, so that
    // collectRecord() returns it.
    if (i < 0 && !c.isEmpty()) {
        combo->addItem(c, c);
        i = combo->count() - 1;
        combo->setItemData(i, QStringLiteral("?"), Qt::UserRole + 1);
    }
    // Still -1 only for an empty code without an item of its own; the first choice is shown then,
    // and collectRecord() takes that one.
    combo->setCurrentIndex(std::max(i, 0));
}

// Writes into rec_ before anything is checked. After a refusal rec_ holds the refused texts, which
// does no lasting harm: the next confirm collects again and OpenFirm() starts from a fresh record.
void FirmDataDialog::collectRecord() {
    for (const TextField& f : textFields())
        rec_.*f.member = edits_.value(QLatin1String(f.column))->text().trimmed();
    rec_.SOCIOUNICO = soleShareholderCombo_->currentData().toString();
    rec_.STATOLIQUI = liquidationCombo_->currentData().toString();
    // The capital is taken by its check on confirm: a text that is no amount is refused there.
}

void FirmDataDialog::setEditable(bool on) {
    for (auto it = edits_.begin(); it != edits_.end(); ++it) {
        // The firm's name, VAT number and tax code open only for a new firm. With on true and an
        // existing firm, CAP becomes white and editable while PIVA stays grey. newFirm_ therefore
        // has to be set before this method is called.
        const bool open = on && (!identityField(it.key()) || newFirm_);
        showOpen(it.value(), open);
        // Disabled as well as read-only for an existing firm, so these fields cannot take the
        // focus either.
        if (identityField(it.key())) it.value()->setEnabled(newFirm_);
    }
    // The lookups open only where a code may be typed.
    for (auto it = lookupFields_.begin(); it != lookupFields_.end(); ++it)
        if (auto* b = it.value()->findChild<QToolButton*>(QStringLiteral("BTN") + it.key()))
            b->setEnabled(on);
    soleShareholderCombo_->setEnabled(on);
    liquidationCombo_->setEnabled(on);
}

// The two choices are not in edits_ and need their own branches. An unknown or empty column leaves
// the focus where it is.
void FirmDataDialog::focusField(const QString& column) {
    if (column == QLatin1String("SOCIOUNICO"))
        soleShareholderCombo_->setFocus();
    else if (column == QLatin1String("STATOLIQUI"))
        liquidationCombo_->setFocus();
    else if (QLineEdit* e = edits_.value(column))
        e->setFocus();
}

bool FirmDataDialog::OpenFirm() {
    // Shown while the database was opening: usable from now on.
    setEnabled(true);
    unsetCursor();
    // The state is reset in full because the same instance can be opened more than once, and a
    // confirmed form still has editing_ set.
    newFirm_ = false;
    editing_ = false;
    rec_ = TFDITTRecord();
    const QString err = ReadFirmRow(DM1(), rec_, rowFound_);
    // Returns before anything is shown; EditDatiDitta() then does not run the dialog.
    if (!err.isEmpty()) {
        Messages::error(QStringLiteral("Dati non accessibili!"));
        return false;
    }
    showRecord();
    setEditable(false);
    exitButton_->setEnabled(true);
    // Decided by the texts, not by rowFound_: a row with neither name nor VAT number counts as a
    // new firm, just like a missing row. One of the two is enough for an existing firm, which
    // opens locked.
    if (rec_.RagioneSociale.trimmed().isEmpty() && rec_.PIva.trimmed().isEmpty()) {
        // Set before startModify(), whose setEditable() and choice of first field depend on it.
        newFirm_ = true;
        confirmButton_->setEnabled(true);
        startModify();
    } else {
        confirmButton_->setEnabled(false);
        modifyButton_->setEnabled(true);
        exitButton_->setFocus();
    }
    return true;
}

void FirmDataDialog::startModify() {
    // A second call while editing would put the defaults over the typed texts when there is no row
    // yet.
    if (editing_) return;
    editing_ = true;
    confirmButton_->setEnabled(true);
    modifyButton_->setEnabled(false);
    // Defaults are used only without a row. A row that exists but has no name keeps its other
    // values.
    if (!rowFound_) {
        rec_ = NewFirmDefaults();
        showRecord();
    }
    setEditable(true);
    // The name is disabled for an existing firm, so the focus goes to FLAG2, the next field that
    // can be typed in.
    focusField(newFirm_ ? QStringLiteral("RAGIONESOCIALE") : QStringLiteral("FLAG2"));
}

void FirmDataDialog::confirm() {
    // While only viewing there is nothing to write: the form closes as accepted, without checks.
    if (!editing_) {
        accept();
        return;
    }
    collectRecord();
    QString decU = edits_.value(QStringLiteral("NDECIMALIU"))->text();
    QString decT = edits_.value(QStringLiteral("NDECIMALIT"))->text();
    FirmCheckResult check = CheckFirmData(DM1(), rec_, decU, decT);
    // The check may change the two texts, so they are shown again even when the data is refused.
    edits_.value(QStringLiteral("NDECIMALIU"))->setText(decU);
    edits_.value(QStringLiteral("NDECIMALIT"))->setText(decT);
    // Each check runs only if the one before passed, so message and field belong to the first
    // problem found.
    if (check.ok)
        check = CheckCapitaleSociale(edits_.value(QStringLiteral("CAPITALESOC"))->text(), rec_.CAPITALESOC);
    if (check.ok) check = CheckReaData(rec_);
    if (!check.ok) {
        Messages::warning(check.message);
        // The form stays open in editing, with the focus on the refused field.
        focusField(check.field);
        return;
    }
    // A text that cannot be parsed counts as 0: " 2 " gives 2, and an empty text gives 0.
    rec_.NDecimaliU = Decimal::parse(decU.trimmed()).value_or(Decimal(0));
    rec_.NDecimaliT = Decimal::parse(decT.trimmed()).value_or(Decimal(0));
    // The row is saved under the program's own firm code, whatever code rec_ held before.
    rec_.CodDitta = FirmCode;
    const QString err = SaveFirmData(DM1(), rec_);
    // On a failed save the form stays open with the typed data and rowFound_ unchanged, so
    // confirming again repeats the whole sequence.
    if (!err.isEmpty()) {
        Messages::error(
            QStringLiteral("> Anomalia nelle informazioni, aggiornamento dati ditta non effettuato: ") + err +
            QStringLiteral("!"));
        return;
    }
    rowFound_ = true;
    // Loads the shared firm record and heading texts again, so the program goes on with the saved
    // data.
    SetIntesta(DM1());
    accept();
}

bool FirmDataDialog::EditDatiDitta() {
    if (!OpenFirm()) return false;
    const bool confirmed = exec() == QDialog::Accepted;
    // Runs after a cancel too, so the shared firm data is read again however the form was closed.
    SetIntesta(DM1());
    return confirmed;
}

bool CreateFFDITT(QWidget* parent) {
    // An existing form is kept along with its parent, and the parent passed in is then ignored.
    // This is how the form shown during opening gets reused.
    if (formInstance()) return true;
    // Creation goes through MakeGuarded(), which returns false on failure; the pointer is then set
    // to null so that FFDITT() reports no form.
    if (!MakeGuarded(QStringLiteral("FFDITT"), [&] { formInstance() = new FirmDataDialog(parent); })) {
        formInstance() = nullptr;
        return false;
    }
    return true;
}

// May be called without a form, since deleting null does nothing. The reset lets CreateFFDITT()
// make a new one and keeps FFDITT() from returning a deleted form.
void ReleaseFFDITT() {
    delete formInstance();
    formInstance() = nullptr;
}

FirmDataDialog* FFDITT() {
    return formInstance();
}

// No value means the form could not be created, false that it was cancelled or the row could not
// be read, and true that it was confirmed. The form is deleted in both of the last two cases.
std::optional<bool> RunFirmDataForm(QWidget* parent) {
    if (!CreateFFDITT(parent)) return std::nullopt;
    const bool confirmed = FFDITT()->EditDatiDitta();
    ReleaseFFDITT();
    return confirmed;
}

void RegisterFirmDataForm(MainWindow& w) {
    MainWindow* win = &w;
    // The hook and the menu command keep the window's address, so the window has to outlive both.
    // The menu command drops the result.
    MainWindow::setFirmDataFormHook([win] { return RunFirmDataForm(win); });
    w.setMenuCommand(QStringLiteral("firmData"), [win] { RunFirmDataForm(win); });
}

void ShowFirmDataFormWhileOpening(MainWindow& w) {
    if (!CreateFFDITT(&w)) return;
    FirmDataDialog* form = FFDITT();
    // Disabled because the fields are still empty and the database is not ready; OpenFirm()
    // enables the form and removes the wait cursor.
    form->setEnabled(false);
    form->setCursor(Qt::WaitCursor);
    // show() returns at once, unlike exec(), so the caller can go on opening the database.
    form->show();
}

void CheckFirmAfterOpening(MainWindow& w) {
    w.checkFirmIdentity();
    // A form that is still disabled was never taken over by OpenFirm() and is removed. If the
    // check ran it through RunFirmDataForm(), it is already deleted and FFDITT() gives null.
    if (FirmDataDialog* form = FFDITT(); form && !form->isEnabled()) ReleaseFFDITT();
}

} // namespace quarvo
