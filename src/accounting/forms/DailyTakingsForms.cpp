/*
 * Enters, edits and closes days of takings, one month at a time. The month list opens the day form
 * inside a database transaction; the form collects its edits into a TakingsDay, checks it, asks
 * for a cash sub-account in the totals dialog, saves, and returns the confirmed date, on which the
 * list commits. A cancelled day is not committed, which also undoes POS credits entered for it.
 * The day form finds its edits by database column name, and its mode decides whether an emptied
 * number range clears the amounts that depend on it. Afterwards the list reopens its grid and
 * month totals.
 */
#include "accounting/forms/DailyTakingsForms.h"

#include "accounting/forms/PosCreditForm.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Amounts on labels, and the POS sum written back to its edit, go through here so that they show
// two decimals.
QString fixed(const Decimal& d) {
    return d.toString(2);
}

// The action has to be added to the widget as well as created, since a shortcut works only for an
// action attached to a widget. The caller connects triggered.
QAction* key(QWidget* owner, QKeySequence seq) {
    auto* a = new QAction(owner);
    a->setShortcut(seq);
    owner->addAction(a);
    return a;
}

// The VAT groups of the day: rate, code and amount columns, and the range column that opens them.
struct VatGroup {
    const char* rate;
    const char* code;
    const char* amount;
    const char* openedBy; // empty: always open
};
// The constructor picks these rows by position: 0 and 1 for invoices, 2 and 3 for receipts, 4 for
// the fiscal meter, 5 and 6 for unpaid invoices. Inserting or moving a row means changing those
// index lists too.
const VatGroup vatGroups[] = {
    {"CO_FATT_IVA1", "CO_FATT_COD_IVA1", "CO_FATT_IMPORTO1", "CO_FATT_RANGE_DA"},
    {"CO_FATT_IVA2", "CO_FATT_COD_IVA2", "CO_FATT_IMPORTO2", "CO_FATT_RANGE_DA"},
    {"CO_RIC_IVA1", "CO_RIC_COD_IVA1", "CO_RIC_IMPORTO1", "CO_RIC_RANGE_DA"},
    {"CO_RIC_IVA2", "CO_RIC_COD_IVA2", "CO_RIC_IMPORTO2", "CO_RIC_RANGE_DA"},
    {"CO_MIF_IVA", "CO_MIF_COD_IVA", "CO_MIF_IMPORTO", ""},
    {"CO_FNP_IVA1", "CO_FNP_COD_IVA1", "CO_FNP_IMPORTO1", "CO_FNP_NUM_RANGE"},
    {"CO_FNP_IVA2", "CO_FNP_COD_IVA2", "CO_FNP_IMPORTO2", "CO_FNP_NUM_RANGE"},
};

} // namespace

// ---- TFSHOWTOT ----

TakingsTotalsDialog::TakingsTotalsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFSHOWTOT"));
    setWindowTitle(S("Conferma totali"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(S("CONFERMA    INSERIMENTO   IN PRIMA   NOTA   CASSA  !!!!! "), this));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(S("CONTO "), this), 0, 0);
    grid->addWidget(new QLabel(S("CASSA"), this), 0, 1);
    grid->addWidget(new QLabel(S("SOTTOCONTO"), this), 1, 0);
    conto_ = new QLineEdit(this);
    conto_->setObjectName(S("edConto"));
    conto_->setMaxLength(10);
    grid->addWidget(conto_, 1, 1);
    description_ = new QLabel(this);
    description_->setObjectName(S("eDescConto"));
    grid->addWidget(description_, 1, 2);
    grid->addWidget(new QLabel(S("CONTANTE"), this), 0, 2);
    int row = 2;
    for (const char* caption :
         {"INCASSO GIORNALIERO", "AUTOCONSUMO GIORNALIERO", "FATTURE SOSPESE", "ACCREDITI POS"}) {
        auto* value = new QLabel(this);
        value->setObjectName(S(caption).replace(u' ', u'_'));
        // ConfermaTotali finds the labels again by these same captions, so the texts in both
        // places must stay identical.
        amounts_[S(caption)] = value;
        grid->addWidget(new QLabel(S(caption), this), row, 0);
        grid->addWidget(value, row++, 1);
    }
    layout->addLayout(grid);
    auto* bar = new QHBoxLayout;
    auto* ok = new QPushButton(S("&Conferma"), this);
    ok->setObjectName(S("confirmButton"));
    auto* cancel = new QPushButton(S("&Annulla"), this);
    cancel->setObjectName(S("cancelButton"));
    bar->addStretch();
    bar->addWidget(ok);
    bar->addWidget(cancel);
    layout->addLayout(bar);
    connect(ok, &QPushButton::clicked, this, &TakingsTotalsDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(conto_, &QLineEdit::editingFinished, this, &TakingsTotalsDialog::decode);
    OnF2(conto_, this, [this] {
        // The account form is a shared one that must be acquired before use. It is released
        // straight after the selection, ahead of the test for a cancelled choice, so that every
        // path that acquired it gives it back.
        if (!AcquireFFCont()) return;
        const auto choice = FFCont().SelectSottocontoCassa();
        ReleaseFFCont();
        if (!choice) return;
        conto_->setText(choice->codice.trimmed());
        description_->setText(choice->descrizione);
    });
}

// Runs the dialog modally and hands the sub-account back through the reference. The result is true
// only after confirm has accepted the code; on cancel subAccount is emptied, so an earlier value
// cannot be mistaken for a choice.
bool TakingsTotalsDialog::ConfermaTotali(const Decimal& total, const Decimal& unpaid,
                                         const Decimal& selfConsumption, const Decimal& pos,
                                         QString& subAccount) {
    amounts_[S("INCASSO GIORNALIERO")]->setText(fixed(total));
    amounts_[S("AUTOCONSUMO GIORNALIERO")]->setText(fixed(selfConsumption));
    amounts_[S("FATTURE SOSPESE")]->setText(fixed(unpaid));
    amounts_[S("ACCREDITI POS")]->setText(fixed(pos));
    description_->clear();
    conto_->setFocus();
    if (exec() != QDialog::Accepted) {
        subAccount.clear();
        return false;
    }
    subAccount = conto_->text().trimmed();
    return true;
}

// The main account is fixed to the cash account, so the typed text is just the sub-account. An
// unknown code gives a blank description rather than a message; refusing it is left to confirm.
void TakingsTotalsDialog::decode() {
    description_->setText(GetDSottoconto(DM1(), ContoCassa(), conto_->text().trimmed()).value_or(QString()));
}

void TakingsTotalsDialog::confirm() {
    decode();
    // A blank code is refused without a lookup, and an unknown one because the lookup returns no
    // value. The dialog stays open with the focus on the code, so callers receive a sub-account
    // that was found in the archive.
    if (conto_->text().trimmed().isEmpty() ||
        !GetDSottoconto(DM1(), ContoCassa(), conto_->text().trimmed())) {
        Messages::warning(S("Conto-sottoconto errato"));
        conto_->setFocus();
        return;
    }
    accept();
}

// ---- TFMFCORRIS ----

DailyTakingsDayForm::DailyTakingsDayForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFMFCORRIS"));
    setWindowTitle(S("Inserimento Corrispettivi "));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QGridLayout;
    date_ = new DateEdit(this);
    date_->setObjectName(S("CO_DATA"));
    head->addWidget(new QLabel(S("DATA "), this), 0, 0);
    head->addWidget(date_, 0, 1);
    // Creates an edit and registers it in fields_ under its column name. load, collect and field
    // work from that map, so an edit created without this helper would be neither filled nor
    // saved. A maxLength of 0 keeps Qt's default limit.
    auto make = [this](const char* column, int maxLength = 0) {
        auto* e = new QLineEdit(this);
        e->setObjectName(S(column));
        if (maxLength > 0) e->setMaxLength(maxLength);
        fields_[S(column)] = e;
        return e;
    };
    head->addWidget(new QLabel(S("DESCRIZIONE "), this), 0, 2);
    head->addWidget(make("CO_DESCRI", 30), 0, 3);
    head->addWidget(new QLabel(S("MESE CHIUSO"), this), 0, 4);
    head->addWidget(make("CO_MESE_CHIUSO", 2), 0, 5);
    layout->addLayout(head);

    // Builds one box: the number ranges side by side on row 0, then one row per VAT group with
    // rate, code and amount. The integers are positions in vatGroups. The grid is returned so that
    // the caller can add cells to it.
    auto group = [this, layout, &make](const char* title, std::initializer_list<const char*> numbers,
                                       std::initializer_list<int> vatRows) {
        auto* box = new QGroupBox(S(title), this);
        auto* g = new QGridLayout(box);
        int c = 0;
        for (const char* n : numbers)
            g->addWidget(make(n, 24), 0, c++);
        int r = 1;
        for (int i : vatRows) {
            const VatGroup& v = vatGroups[i];
            QLineEdit* rate = make(v.rate);
            QLineEdit* code = make(v.code, 4);
            // The code is not typed: it is filled by the F2 lookup on the rate, so that it belongs
            // to the rate beside it.
            code->setReadOnly(true);
            g->addWidget(rate, r, 0);
            g->addWidget(code, r, 1);
            g->addWidget(make(v.amount), r++, 2);
            OnF2(rate, this, [this, v] { pickVatCode(v.rate, v.code); });
        }
        layout->addWidget(box);
        return g;
    };
    group("FATTURE____________ Da Num/A Num.", {"CO_FATT_RANGE_DA", "CO_FATT_RANGE_A"}, {0, 1});
    group("RICEVUTE___________ Da Num/A Num.", {"CO_RIC_RANGE_DA", "CO_RIC_RANGE_A"}, {2, 3});
    group("MISURATORE FISCALE", {}, {4});
    auto* other = new QGridLayout;
    other->addWidget(new QLabel(S("OPERAZIONI NON IMPONIBILI"), this), 0, 0);
    other->addWidget(make("CO_NON_IMPON"), 0, 1);
    other->addWidget(new QLabel(S("OPERAZIONI ESENTI"), this), 0, 2);
    other->addWidget(make("CO_ESENTI"), 0, 3);
    layout->addLayout(other);
    group("FATTURE NON PAGATE", {"CO_FNP_NUM_RANGE"}, {5, 6});
    auto* auc = group("AUTOCONSUMO", {"CO_AUC_NUM_RANGE"}, {});
    // This box has no VAT rows, so its amount goes next to the range, in the free cell at row 0,
    // column 1.
    auc->addWidget(make("CO_AUC_IMPORTO"), 0, 1);
    auto* tail = new QGridLayout;
    tail->addWidget(new QLabel(S("OPERAZIONI POS"), this), 0, 0);
    tail->addWidget(make("CO_POS_IMPORTO"), 0, 1);
    tail->addWidget(new QLabel(S("INCASSO GIORNALIERO"), this), 0, 2);
    total_ = new QLabel(this);
    total_->setObjectName(S("CO_TOTALE"));
    tail->addWidget(total_, 0, 3);
    layout->addLayout(tail);
    status_ = new QLabel(this);
    status_->setObjectName(S("statusBar"));
    layout->addWidget(status_);
    // Numeric columns without an edit on this form are skipped. The caption and format set here
    // belong to the field, and CheckNumberFields and NumberFieldValue later read these same edits.
    for (const QString& c : TakingsNumericColumns())
        if (QLineEdit* e = field(c)) SetNumberField(e, TakingsCaption(c), TakingsNumberFormat(DM1(), c));

    auto* bar = new QHBoxLayout;
    confirmButton_ = new QPushButton(S("&Conferma (INS) "), this);
    confirmButton_->setObjectName(S("confirmButton"));
    posButton_ = new QPushButton(S("&Inserimento POS (F9)"), this);
    posButton_->setObjectName(S("posButton"));
    cancelButton_ = new QPushButton(S("&Annulla ( ALT-F4 )"), this);
    cancelButton_->setObjectName(S("cancelButton"));
    modifyButton_ = new QPushButton(S("&Modifica"), this);
    modifyButton_->setObjectName(S("modifyButton"));
    for (QPushButton* b : {confirmButton_, posButton_, modifyButton_, cancelButton_})
        bar->addWidget(b);
    layout->addLayout(bar);
    connect(confirmButton_, &QPushButton::clicked, this, &DailyTakingsDayForm::confirm);
    connect(posButton_, &QPushButton::clicked, this, &DailyTakingsDayForm::insertPos);
    connect(cancelButton_, &QPushButton::clicked, this, &DailyTakingsDayForm::cancel);
    connect(modifyButton_, &QPushButton::clicked, this, &DailyTakingsDayForm::modify);
    // The keys repeat the buttons' enabled state, because an action stays active when its button
    // is disabled. Without the test, Insert would start a confirmation while the day is merely
    // being viewed.
    connect(key(this, QKeySequence(Qt::Key_Insert)), &QAction::triggered, this, [this] {
        if (confirmButton_->isEnabled()) confirm();
    });
    connect(key(this, QKeySequence(Qt::Key_F9)), &QAction::triggered, this, [this] {
        if (posButton_->isEnabled()) insertPos();
    });
    // Number ranges open or close their groups as they are typed.
    for (const char* c : {"CO_FATT_RANGE_DA", "CO_RIC_RANGE_DA", "CO_FNP_NUM_RANGE", "CO_AUC_NUM_RANGE"})
        connect(field(S(c)), &QLineEdit::textChanged, this, &DailyTakingsDayForm::updateGroups);
    // The total follows each change to a numeric edit, including those made by load, the VAT
    // lookup and updateGroups.
    for (const QString& c : TakingsNumericColumns())
        if (QLineEdit* e = field(c))
            connect(e, &QLineEdit::textChanged, this, &DailyTakingsDayForm::recompute);
}

// Returns null for a column without an edit. Loops over the archive's column lists must test the
// result; calls with a name created in the constructor use it directly.
QLineEdit* DailyTakingsDayForm::field(const QString& column) const {
    const auto it = fields_.find(column);
    return it == fields_.end() ? nullptr : it->second;
}

// Text columns are looked up before numeric ones, and an edit whose column is in neither map keeps
// its content. Setting texts fires textChanged, so mode_ must already be right when this is
// called.
void DailyTakingsDayForm::load(const TakingsDay& day) {
    date_->setDate(day.data);
    for (const auto& [column, edit] : fields_) {
        if (day.text.count(column))
            edit->setText(day.text.at(column));
        else if (day.num.count(column))
            edit->setText(day.num.at(column).isZero() ? S("0") : day.num.at(column).toString());
    }
    // Needed even after the signals above: setting a text equal to the one already there sends no
    // signal, and the total label would keep an older figure.
    recompute();
}

// Starts from a new day for the date on screen and overwrites the columns that have an edit, so
// the others keep the values given by NewTakingsDay. Numbers are not validated here; confirm runs
// CheckNumberFields first.
TakingsDay DailyTakingsDayForm::collect() const {
    TakingsDay d = NewTakingsDay(date_->date());
    for (const QString& c : TakingsTextColumns())
        if (QLineEdit* e = field(c)) d.text[c] = e->text().trimmed();
    for (const QString& c : TakingsNumericColumns())
        if (QLineEdit* e = field(c)) d.num[c] = NumberFieldValue(e);
    return d;
}

void DailyTakingsDayForm::recompute() {
    total_->setText(fixed(ComputeTotale(collect())));
}

// A group's rates and amounts are open only while its numbers are filled; emptied, they clear.
void DailyTakingsDayForm::updateGroups() {
    // While a stored day is loaded and viewed nothing may be cleared. Loading one range would
    // otherwise zero the amounts of every group whose own range had not been filled in yet.
    if (mode_ == Mode::View) return;
    for (const VatGroup& v : vatGroups) {
        // A group with an empty openedBy is open at all times. If CO_FATT_RANGE_DA is blank, both
        // invoice groups close: rates and amounts go to 0 and the codes are cleared, so hidden
        // leftovers do not enter the total.
        const bool open = !*v.openedBy || !field(S(v.openedBy))->text().trimmed().isEmpty();
        for (const char* c : {v.rate, v.amount})
            field(S(c))->setReadOnly(!open);
        if (!open) {
            field(S(v.rate))->setText(S("0"));
            field(S(v.code))->clear();
            field(S(v.amount))->setText(S("0"));
        }
    }
    for (const char* range : {"CO_FATT_RANGE_A", "CO_RIC_RANGE_A"}) {
        // Derives the start column from the end column: CO_FATT_RANGE_A becomes CO_FATT_RANGE_DA.
        // This works because "_A" occurs once in each of the two names. The end number can be
        // typed only when a start number is present.
        const QString from = S(range).replace(S("_A"), S("_DA"));
        field(S(range))->setReadOnly(field(from)->text().trimmed().isEmpty());
    }
    const bool aucOpen = !field(S("CO_AUC_NUM_RANGE"))->text().trimmed().isEmpty();
    field(S("CO_AUC_IMPORTO"))->setReadOnly(!aucOpen);
    if (!aucOpen) field(S("CO_AUC_IMPORTO"))->setText(S("0"));
}

// Works from general to specific: all edits get the same state, then the VAT codes and the
// month-closed flag are locked again, and finally updateGroups locks the groups without numbers.
// Changing the order would reopen fields that must stay locked.
void DailyTakingsDayForm::setEditable(bool on) {
    date_->setEnabled(on);
    for (const auto& [column, edit] : fields_)
        edit->setReadOnly(!on);
    for (const VatGroup& v : vatGroups)
        field(S(v.code))->setReadOnly(true);
    field(S("CO_MESE_CHIUSO"))->setReadOnly(true);
    confirmButton_->setEnabled(on);
    posButton_->setEnabled(on);
    modifyButton_->setEnabled(!on);
    // Has an effect only if mode_ is already Insert or Modify, since updateGroups returns at once
    // in View.
    if (on) updateGroups();
}

// Returns the date of the saved day, or an invalid date when cancelled. The same form object is
// used for several days in a row, so the mode, both dates and all fields are set afresh on each
// call.
QDate DailyTakingsDayForm::InsertGiorno() {
    mode_ = Mode::Insert;
    originalDate_ = QDate();
    confirmedDate_ = QDate();
    load(NewTakingsDay(ProposedTakingsDate(DM1())));
    setEditable(true);
    // For a new day the POS amount cannot be typed; it grows through insertPos, which can still
    // write to the disabled edit.
    field(S("CO_POS_IMPORTO"))->setEnabled(false);
    date_->setFocus();
    if (exec() != QDialog::Accepted) return QDate();
    return confirmedDate_;
}

// The date is both input and output: it names the day to read and, after a confirmed change, holds
// the date that was saved, which may differ. On false it is left as it was.
bool DailyTakingsDayForm::EditGiorno(QDate& date) {
    const auto day = ReadTakingsDay(DM1(), date);
    if (!day) {
        Messages::error(S("Errore di riposizionamento 01"));
        return false;
    }
    // View must be set before load, because the texts set there trigger updateGroups, which would
    // clear groups in any other mode.
    mode_ = Mode::View;
    // Kept as the key of the stored day. confirm compares the edited date with it and passes it to
    // SaveTakingsDay, so a day moved to another date can still be matched to its row.
    originalDate_ = day->data;
    confirmedDate_ = QDate();
    load(*day);
    setEditable(false);
    field(S("CO_POS_IMPORTO"))->setEnabled(true);
    if (exec() != QDialog::Accepted) return false;
    date = confirmedDate_;
    return true;
}

// Turns the viewed day into an editable one. The mode changes first so that setEditable can apply
// the group rules, and the description is locked afterwards because setEditable has just opened
// it.
void DailyTakingsDayForm::modify() {
    if (mode_ != Mode::View) return;
    mode_ = Mode::Modify;
    setEditable(true);
    field(S("CO_DESCRI"))->setReadOnly(true);
    cancelButton_->setFocus();
}

void DailyTakingsDayForm::pickVatCode(const char* rateColumn, const char* codeColumn) {
    QLineEdit* rate = field(S(rateColumn));
    // A read-only rate means that its group is closed or the day is being viewed, so F2 must not
    // change it. Otherwise code and rate are written together and remain a matching pair.
    if (rate->isReadOnly()) return;
    const auto choice = ZoomFctciVatCode(NumberFieldValue(rate), false, this);
    if (!choice) return;
    field(S(codeColumn))->setText(choice->code.trimmed());
    rate->setText(choice->rate.toString());
}

void DailyTakingsDayForm::insertPos() {
    if (!posButton_->isEnabled()) return;
    // The credits add to the amount typed: one that does not read is refused, not taken as 0.
    if (!CheckNumberFields(QList<QLineEdit*>{field(S("CO_POS_IMPORTO"))})) return;
    const Decimal start = NumberFieldValue(field(S("CO_POS_IMPORTO")));
    // The credits entered for the date are added to what the field already holds: 100 present and
    // 25.50 entered give 125.50. Calling this again therefore adds further credits instead of
    // replacing the earlier ones.
    const Decimal sum = start + InsertPosCreditsForDate(date_->date(), this);
    field(S("CO_POS_IMPORTO"))->setText(fixed(sum));
}

// Checks run from cheap to final: readable numbers, the rules of the day, POS against the total,
// then the totals dialog, and the save comes last. Any refusal returns with the form still open
// and its contents intact. The save takes place inside the transaction opened by the calling list,
// which commits after the form closes.
void DailyTakingsDayForm::confirm() {
    // Qt does not support exceptions passing out of a slot into its event loop, so they are caught
    // and reported here.
    try {
        QList<QLineEdit*> numbers;
        for (const QString& c : TakingsNumericColumns())
            if (QLineEdit* e = field(c)) numbers << e;
        if (!CheckNumberFields(numbers)) return;
        TakingsDay day = collect();
        // The failure names the column at fault, which is also the key of its edit, so the focus
        // can go straight there. A column without an edit gets just the message.
        if (const auto failure = CheckGiorno(day)) {
            Messages::warning(failure->message);
            if (QLineEdit* e = field(failure->column)) e->setFocus();
            return;
        }
        const Decimal total = ComputeTotale(day);
        const Decimal pos = day.n("CO_POS_IMPORTO");
        // Equal amounts pass: with a total of 500, POS credits of 500 are accepted and 500.01 are
        // refused.
        if (total < pos) {
            Messages::warning(PosAboveTotalText);
            // In Insert mode the POS edit is disabled and cannot take the focus, so it goes to the
            // cancel button instead.
            if (mode_ == Mode::Modify)
                field(S("CO_POS_IMPORTO"))->setFocus();
            else
                cancelButton_->setFocus();
            return;
        }
        // A notice, not a refusal: the changed date is still saved, but the user is told that the
        // matching cash entries keep the old one.
        if (mode_ == Mode::Modify && day.data != originalDate_)
            Messages::warning(S(" _______________ ATTENZIONE _________________\r\n"
                                " LA DATA E' STATA MODIFICATA !               \r\n"
                                " MODIFICARE ANCHE LA DATA NELLE PRIME NOTE   "));
        QString subAccount;
        TakingsTotalsDialog totals(this);
        // Cancelling the totals returns to the day form, where the user can correct figures and
        // confirm again. Up to this point the day has not been saved.
        if (!totals.ConfermaTotali(total, UnpaidAmount(day), day.n("CO_AUC_IMPORTO"), pos, subAccount))
            return;
        if (mode_ == Mode::Modify)
            Messages::warning(S("_______________ATTENZIONE__________________ \r\n"
                                "SE  SONO  STATI  MODIFICATI  DEGLI IMPORTI  \r\n"
                                "INSERIRE I NUOVI MOVIMENTI NELLE PRIME NOTE "));
        const QString error =
            SaveTakingsDay(DM1(), day, mode_ == Mode::Insert ? QDate() : originalDate_, subAccount);
        if (!error.isEmpty()) {
            Messages::error(error);
            return;
        }
        // Set only after a successful save, so InsertGiorno and EditGiorno can hand it to the list
        // as the date actually stored.
        confirmedDate_ = day.data;
        accept();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void DailyTakingsDayForm::cancel() {
    const Decimal pos = NumberFieldValue(field(S("CO_POS_IMPORTO")));
    // A new day with POS credits is not abandoned: the warning is shown and the form stays open
    // with the focus on confirm. In the other modes the form closes at once.
    if (mode_ == Mode::Insert && pos > Decimal(0)) {
        Messages::warning(S("__________________ATTENZIONE !!!___________________ \r\n"
                            "SONO STATI EFFETTUATI INSERIMENTI DI ACCREDITI POS \r\n"
                            "                 NELLE PRIME NOTE !                \r\n"
                            "!!!!!!!!!!!!!CONFERMARE L'OPERAZIONE !!!!!!!!!!!!!!"));
        confirmButton_->setFocus();
        return;
    }
    // The base version is named explicitly because reject is overridden to call cancel; a plain
    // reject() would recurse without end.
    QDialog::reject();
}

// Escape and the window's close button reach a QDialog through reject, so sending it to cancel
// applies the POS check to them as well.
void DailyTakingsDayForm::reject() {
    cancel();
}

// ---- TFFCORRIS ----

DailyTakingsForm::DailyTakingsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFFCORRIS"));
    setWindowTitle(S("Gestione Corrispettivi "));
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(S("Data "), this));
    date_ = new DateEdit(this);
    date_->setObjectName(S("LMDMesi"));
    top->addWidget(date_);
    top->addWidget(new QLabel(S("Mese/Anno"), this));
    monthLabel_ = new QLabel(this);
    monthLabel_->setObjectName(S("cxMonth"));
    top->addWidget(monthLabel_);
    reloadButton_ = new QPushButton(S("&Ricarica"), this);
    reloadButton_->setObjectName(S("BBRetray1"));
    closeMonthButton_ = new QPushButton(S("Chiudi Mese"), this);
    closeMonthButton_->setObjectName(S("BBchiudi"));
    top->addWidget(reloadButton_);
    top->addWidget(closeMonthButton_);
    top->addStretch();
    layout->addLayout(top);
    grid_ = new DataGrid(this);
    grid_->setObjectName(S("DBGrid1"));
    grid_->setColumns({{S("CO_GIORNO"), S("GG"), 40},
                       {S("CO_DESCRI"), S("Descrizione"), 220},
                       {S("CO_TOTALE"), S("Totale"), 110, ColFormat::Decimal, 2},
                       {S("CO_MESE_CHIUSO"), S("Chiuso"), 50},
                       {S("CO_DATA"), S("Data"), 90, ColFormat::Date, -1, true, false}});
    dayDetail_ = new QLabel(this);
    dayDetail_->setObjectName(S("dayDetail"));
    auto* middle = new QHBoxLayout;
    middle->addWidget(grid_, 2);
    middle->addWidget(dayDetail_, 1);
    layout->addLayout(middle, 1);
    auto* totals =
        new QGroupBox(S("______________         TOTALI   PER   MESE _________________________"), this);
    auto* tl = new QHBoxLayout(totals);
    auto total = [totals, tl](const char* caption, const char* name) {
        tl->addWidget(new QLabel(S(caption), totals));
        auto* l = new QLabel(totals);
        l->setObjectName(S(name));
        tl->addWidget(l);
        return l;
    };
    attivo_ = total("Incasso Attivo ", "EdAttivo");
    passivo_ = total("Incasso Pass.", "EdPAssivo");
    saldo_ = total("Saldo Mese", "EdSaldo");
    layout->addWidget(totals);
    auto* bar = new QHBoxLayout;
    auto* exit = new QPushButton(S("&Esci (ALT-F4)"), this);
    exit->setObjectName(S("exitButton"));
    auto* modify = new QPushButton(S("&Modifica"), this);
    modify->setObjectName(S("modifyButton"));
    auto* newDay = new QPushButton(S("&Nuovo Giorno (INS)"), this);
    newDay->setObjectName(S("newDayButton"));
    bar->addWidget(exit);
    bar->addStretch();
    bar->addWidget(modify);
    bar->addWidget(newDay);
    layout->addLayout(bar);
    connect(exit, &QPushButton::clicked, this, &QDialog::accept);
    connect(modify, &QPushButton::clicked, this, &DailyTakingsForm::modifyDay);
    connect(newDay, &QPushButton::clicked, this, &DailyTakingsForm::newDays);
    // Insert only moves the focus to the new-day button; the user still has to press it.
    connect(key(this, QKeySequence(Qt::Key_Insert)), &QAction::triggered, newDay,
            qOverload<>(&QWidget::setFocus));
    // Closing a month becomes possible only through this reload, and only if the current row is
    // marked N. An empty month has no current row, so the button stays disabled.
    connect(reloadButton_, &QPushButton::clicked, this, [this] {
        reloadButton_->setEnabled(false);
        OpenMese();
        const db::Row* r = grid_->currentRecord();
        closeMonthButton_->setEnabled(r && r->text(S("CO_MESE_CHIUSO")).trimmed() == QLatin1String("N"));
    });
    connect(closeMonthButton_, &QPushButton::clicked, this, &DailyTakingsForm::closeMonth);
    connect(date_, &QDateEdit::dateChanged, this, &DailyTakingsForm::dateChanged);
    connect(grid_, &DataGrid::currentRowChanged, this, &DailyTakingsForm::showDay);
}

// The figures of the day under the cursor, read-only beside the grid.
void DailyTakingsForm::showDay() {
    // A closed or empty grid has no row to read, so the panel is blanked instead of showing the
    // day seen before.
    const db::Row* r = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!r) {
        dayDetail_->clear();
        return;
    }
    auto t = [r](const char* c) { return r->text(S(c)).trimmed(); };
    auto n = [r](const char* c) { return fixed(r->decimal(S(c))); };
    dayDetail_->setText(
        S("FATTURE da ") + t("CO_FATT_RANGE_DA") + S(" a ") + t("CO_FATT_RANGE_A") + S("\n  IVA ") +
        n("CO_FATT_IVA1") + S(" ") + n("CO_FATT_IMPORTO1") + S("\n  IVA ") + n("CO_FATT_IVA2") + S(" ") +
        n("CO_FATT_IMPORTO2") + S("\nRICEVUTE da ") + t("CO_RIC_RANGE_DA") + S(" a ") + t("CO_RIC_RANGE_A") +
        S("\n  IVA ") + n("CO_RIC_IVA1") + S(" ") + n("CO_RIC_IMPORTO1") + S("\n  IVA ") + n("CO_RIC_IVA2") +
        S(" ") + n("CO_RIC_IMPORTO2") + S("\nMISURATORE FISCALE IVA ") + n("CO_MIF_IVA") + S(" ") +
        n("CO_MIF_IMPORTO") + S("\nNON IMPONIBILI ") + n("CO_NON_IMPON") + S("\nESENTI ") + n("CO_ESENTI") +
        S("\nNON PAGATE ") + t("CO_FNP_NUM_RANGE") + S("\n  IVA ") + n("CO_FNP_IVA1") + S(" ") +
        n("CO_FNP_IMPORTO1") + S("\n  IVA ") + n("CO_FNP_IVA2") + S(" ") + n("CO_FNP_IMPORTO2") +
        S("\nAUTOCONSUMO ") + t("CO_AUC_NUM_RANGE") + S(" ") + n("CO_AUC_IMPORTO") + S("\nPOS ") +
        n("CO_POS_IMPORTO"));
}

// Setting the date may fire dateChanged, which enables the reload button, so both buttons are
// reset after it. setMonth is called explicitly because no signal comes when the field already
// shows today.
void DailyTakingsForm::ShowCorrispettivi() {
    date_->setDate(Clock::today());
    setMonth(Clock::today().year(), Clock::today().month());
    reloadButton_->setEnabled(false);
    closeMonthButton_->setEnabled(false);
    OpenMese();
    exec();
    grid_->close();
}

void DailyTakingsForm::setMonth(int year, int month) {
    year_ = year;
    month_ = month;
    monthLabel_->setText(QString::number(month) + S("/") + QString::number(year));
}

// The grid is closed rather than refilled, so rows of the old month are not shown under the new
// heading. The user reloads when ready, and until then the month cannot be closed.
void DailyTakingsForm::dateChanged() {
    grid_->close();
    setMonth(date_->date().year(), date_->date().month());
    reloadButton_->setEnabled(true);
    closeMonthButton_->setEnabled(false);
}

// Lists the month held in year_ and month_, not the one in the date field, so setMonth must come
// first. If the query fails, the method returns before the totals, which keep their previous
// figures.
void DailyTakingsForm::OpenMese() {
    const QString error = grid_->open(
        S("select * from FCORRISP where CO_ANNO = ? and CO_MESE = ? order by CO_GIORNO"), {year_, month_});
    if (!error.isEmpty()) {
        Messages::error(S("Archivio COrrispoettivi non disponibile:") + error);
        return;
    }
    grid_->setFocus();
    // Called directly so that the detail panel is right even if opening the grid signals no row
    // change; an empty month clears it.
    showDay();
    const TakingsMonthTotals t = TotaliMese(DM1(), year_, month_);
    attivo_->setText(fixed(t.attivo));
    passivo_->setText(fixed(t.passivo));
    saldo_->setText(fixed(t.saldo));
}

// Judges by the current row alone: S means closed. Without a row the answer is false, so days can
// be entered into a month that has none yet.
bool DailyTakingsForm::currentClosed() const {
    const db::Row* r = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    return r && r->text(S("CO_MESE_CHIUSO")).trimmed() == QLatin1String("S");
}

void DailyTakingsForm::newDays() {
    if (currentClosed()) {
        Messages::warning(MonthClosedText);
        return;
    }
    grid_->close();
    QDate last;
    {
        DailyTakingsDayForm form(this);
        for (;;) {
            // One transaction per day, opened before the form is shown because POS credits are
            // written while it is open. A day already committed is therefore unaffected when a
            // later one is cancelled or fails.
            TransactionScope scope(DM1());
            if (!scope.ok()) {
                Messages::error(scope.error());
                break;
            }
            const QDate day = form.InsertGiorno();
            if (!day.isValid()) break; // the scope rolls back the day's POS credits
            const QString error = scope.commit();
            if (!error.isEmpty()) {
                Messages::error(error);
                break;
            }
            // Reached only after a successful commit, so the list later goes to the last day that
            // was really stored.
            last = day;
        }
    }
    if (last.isValid()) {
        // With signals on, the new date would run dateChanged, which enables the reload button and
        // disables month closing. The month is set by hand instead, and OpenMese follows directly.
        date_->blockSignals(true);
        date_->setDate(last);
        date_->blockSignals(false);
        setMonth(last.year(), last.month());
    }
    OpenMese();
    // Rows are keyed by day number within the month: after entering the 14th, the cursor goes to
    // row 14.
    if (last.isValid()) grid_->locateKey(S("CO_GIORNO"), last.day());
}

void DailyTakingsForm::modifyDay() {
    if (currentClosed()) {
        Messages::warning(MonthClosedText);
        return;
    }
    const db::Row* r = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!r) return;
    // Copied out of the row now, because r points into the grid's data and OpenMese reopens the
    // grid later.
    QDate day = r->date(S("CO_DATA"));
    {
        DailyTakingsDayForm form(this);
        // Declared after the form, so it is destroyed first. If the edit is cancelled no commit is
        // made, and the scope's end rolls back what the form wrote, POS credits included.
        TransactionScope scope(DM1());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        if (form.EditGiorno(day)) {
            const QString error = scope.commit();
            if (!error.isEmpty()) Messages::error(error);
        }
    }
    OpenMese();
    grid_->locateKey(S("CO_GIORNO"), day.day());
}

void DailyTakingsForm::closeMonth() {
    const db::Row* r = grid_->isOpen() ? grid_->currentRecord() : nullptr;
    if (!r) return;
    // The day of the current row is passed so that the check can judge whether the month may be
    // closed from there. A returned text is the reason for refusal and is shown before any
    // confirmation is asked.
    if (const auto refused = CheckCloseMonth(year_, month_, int(r->integer(S("CO_GIORNO"))))) {
        Messages::warning(*refused);
        return;
    }
    if (!Messages::confirm(S("Confermare la chiusura Mese ?"))) return;
    const QString error = CloseTakingsMonth(DM1(), year_, month_);
    if (!error.isEmpty()) Messages::error(error);
    // Reads the month again after success or failure, so the closed column shows the stored state.
    OpenMese();
}

// As the base destructor deletes the children after this part is gone, their signals are cut off
// first; an edit losing focus during teardown could otherwise still call decode.
TakingsTotalsDialog::~TakingsTotalsDialog() {
    DisconnectFromChildren(this);
}

DailyTakingsDayForm::~DailyTakingsDayForm() {
    DisconnectFromChildren(this);
}

DailyTakingsForm::~DailyTakingsForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
