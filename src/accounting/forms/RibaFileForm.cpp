/*
 * Prepares the bank-receipt file of one bank sub-account and due-date range, with its printable
 * list, and can then post the same selection to the first note. Both ways of opening go through
 * start(), which resets the fields and leaves prepare, copy and print disabled until
 * computeTotals() finds receipts. The widgets themselves hold the state: selection() and
 * presentation() read them again at each step, so no separate copy has to be kept in line. The two
 * files are found again through ribaPath() and distintaPath(), which the writing, copying and
 * printing steps share. Posting happens nowhere but in finish(), after a confirmation.
 */
#include "accounting/forms/RibaFileForm.h"

#include "accounting/forms/AccountingFormParts.h"
#include "accounting/forms/AccountingPickers.h"
#include "accounting/forms/ReceiptPrintDialog.h"
#include "accounting/forms/SubAccountsForm.h"
#include "app/data/CurrencyService.h"
#include "app/data/DataModule.h"
#include "app/data/SubAccounts.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/CodeChoices.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/shell/FirmData.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "partners/PartnerLookups.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The entries are also the values: selection() and presentation() read currentText() of the
// currency and outcome lists, so changing an item's text here changes what is passed on.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(S(name));
    c->addItems(items);
    return c;
}

} // namespace

// Builds the widgets and connects them, but leaves the working values to start(), which runs
// before each exec(). The bank list in particular stays empty until loadBanks() fills it.
RibaFileForm::RibaFileForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFRIBA"));
    setWindowTitle(S("Preparazione file RIBA"));
    auto* layout = new QVBoxLayout(this);

    auto* kind = new QGroupBox(S(" Tipo preparazione "), this);
    auto* kindRow = new QHBoxLayout(kind);
    provisional_ = new QRadioButton(S("&Provvisoria"), kind);
    provisional_->setObjectName(S("RbProvvisoria"));
    definitive_ = new QRadioButton(S("&Definitiva "), kind);
    definitive_->setObjectName(S("RBDefinitiva"));
    kindRow->addWidget(provisional_);
    kindRow->addWidget(definitive_);
    kindRow->addStretch();
    layout->addWidget(kind);

    auto* selection = new QGroupBox(this);
    auto* grid = new QGridLayout(selection);
    format_ = combo(selection, "CBFormato", {S("CBI"), S("Proprietario")});
    // The layout is shown but can't be changed: start() puts it back on the first entry, and
    // prepareFile() calls WriteRibaCBI without reading it.
    format_->setEnabled(false);
    grid->addWidget(new QLabel(S("Formato "), selection), 0, 0);
    grid->addWidget(format_, 0, 1);
    from_ = NewAccountingDateEdit(selection, "MeDaData");
    to_ = NewAccountingDateEdit(selection, "MeAData");
    grid->addWidget(new QLabel(S("Scadenza (Da / A)"), selection), 1, 0);
    grid->addWidget(from_, 1, 1);
    grid->addWidget(to_, 1, 2);
    // edit() makes its fields children of the form, so those that belong in this box are handed
    // over to it.
    sottoconto_ = edit("ESottoconto", false);
    sottoconto_->setParent(selection);
    dSottoconto_ = edit("EDesSottoconto", true);
    dSottoconto_->setParent(selection);
    sottocontoButton_ = NewBarButton(selection, S("ESottocontoPick"), S("..."));
    grid->addWidget(new QLabel(S("Sottoconto"), selection), 2, 0);
    grid->addWidget(sottoconto_, 2, 1);
    grid->addWidget(sottocontoButton_, 2, 2);
    grid->addWidget(dSottoconto_, 2, 3);
    cliente_ = edit("ECodiceCliente", false);
    cliente_->setParent(selection);
    dCliente_ = edit("EDesCliente", true);
    dCliente_->setParent(selection);
    auto* clienteButton = NewBarButton(selection, S("ECodiceClientePick"), S("..."));
    grid->addWidget(new QLabel(S("Cliente"), selection), 3, 0);
    grid->addWidget(cliente_, 3, 1);
    grid->addWidget(clienteButton, 3, 2);
    grid->addWidget(dCliente_, 3, 3);
    layout->addWidget(selection);

    auto* data = new QGroupBox(this);
    auto* form = new QGridLayout(data);
    sinonimo_ = NewUpperCaseEdit(data, S("EPSinonimo"), 15, false);
    sinonimo_->setToolTip(S("Valorizzare in Dati di base DITTA (menu sistema)"));
    supporto_ = edit("EPNSupporto", true);
    divisa_ = combo(data, "CBPDivisa", {S("E"), S("L")});
    // Locked on the entry start() selects, the first one, "E". The value still matters, because
    // selection() derives the currency from it and presentation() passes it on.
    divisa_->setEnabled(false);
    ShowCodeMeanings(divisa_, [](const QString& code) {
        return code == QLatin1String("E") ? S("Euro") : code == QLatin1String("L") ? S("Lire") : QString();
    });
    esito_ = combo(data, "CBPEsito", {S("1"), S("2")});
    esito_->setEnabled(false);
    // What the bank is told of each receipt paid.
    ShowCodeMeanings(esito_, [](const QString& code) {
        return code == QLatin1String("1")   ? S("notifica del pagato richiesta")
               : code == QLatin1String("2") ? S("notifica del pagato non richiesta")
                                            : QString();
    });
    banks_ = combo(data, "CBNsBanca", {});
    banks_->setToolTip(S("Valorizzare in Banche/Agenzie (menu Archivi/Tabelle generali)"));
    sinonimoBanca_ = edit("EPCBanca", true);
    abi_ = edit("EPABI", true);
    cab_ = edit("EPCAB", true);
    cc_ = edit("Epcc", true);
    sia_ = NewUpperCaseEdit(data, S("EpMittente"), 5, false);
    sia_->setToolTip(banks_->toolTip());
    // The order of this table is the order on screen, filled two pairs to a row. "Esito" has index
    // 3, so it lands in row 3 / 2 = 1, with its caption in column (3 % 2) * 2 = 2 and its field in
    // column 3.
    const std::pair<const char*, QWidget*> fields[] = {{"Sinonimo", sinonimo_},
                                                       {"Nome Supporto", supporto_},
                                                       {"Valuta", divisa_},
                                                       {"Esito", esito_},
                                                       {"Ns.Banca", banks_},
                                                       {"Sinonimo Banca", sinonimoBanca_},
                                                       {"ABI", abi_},
                                                       {"CAB", cab_},
                                                       {"CC", cc_},
                                                       {"Codice SIA", sia_}};
    int row = 0;
    for (const auto& [caption, w] : fields) {
        w->setParent(data);
        form->addWidget(new QLabel(S(caption), data), row / 2, (row % 2) * 2);
        form->addWidget(w, row / 2, (row % 2) * 2 + 1);
        ++row;
    }
    // Where the firm's banks get their coordinates, without leaving the form.
    banksButton_ = NewBarButton(data, S("BBBanche"), S("Banche/&Agenzie..."));
    banksButton_->setToolTip(banks_->toolTip());
    // After the loop row is 10, so (10 + 1) / 2 = 5 puts the button on the first grid row below
    // the five rows of pairs. Rounding up keeps it clear of the last row if the table ever gets an
    // odd number of fields.
    form->addWidget(banksButton_, (row + 1) / 2, 1);
    layout->addWidget(data);

    auto* totals = new QHBoxLayout;
    count_ = new QLabel(S("0"), this);
    count_->setObjectName(S("LNumRicevute"));
    total_ = new QLabel(S("0"), this);
    total_->setObjectName(S("LTotImporti"));
    totals->addWidget(new QLabel(S("Num.Ricevute"), this));
    totals->addWidget(count_);
    totals->addWidget(new QLabel(S("Imp.Totale "), this));
    totals->addWidget(total_);
    layout->addLayout(totals);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(S("PBPreparaRIBA"));
    layout->addWidget(progress_);
    status_ = new QLabel(this);
    status_->setObjectName(S("LAttendere"));
    layout->addWidget(status_);

    auto* bar = new QHBoxLayout;
    totalsButton_ = AddBarButton(this, bar, S("cxButton1"), S("Calcola Totali"));
    prepareButton_ = AddBarButton(this, bar, S("BBPreparaFile"), S("&Prepara File"));
    copyButton_ = AddBarButton(this, bar, S("BBCopiaIn"), S("&Copia file in ..."));
    printButton_ = AddBarButton(this, bar, S("BBStampaDistinta"), S("&Stampa distinta   "));
    finishButton_ = AddBarButton(this, bar, S("BBAnnulla"), S("&Fine Lavoro"));
    layout->addLayout(bar);

    // Filling the list must not run this half way through, so loadBanks() blocks the signals while
    // it works and calls bankChosen() itself at the end.
    connect(banks_, &QComboBox::currentIndexChanged, this, &RibaFileForm::bankChosen);
    // editingFinished comes with Enter or when the field loses focus, so the description is looked
    // up for a complete code and not at each key. It isn't emitted by setText(), which is why code
    // that fills the field calls decodeSottoconto() itself.
    connect(sottoconto_, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { decodeSottoconto(); }); });
    connect(cliente_, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { decodeCliente(); }); });
    connect(sottocontoButton_, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { pickSottoconto(); }); });
    connect(clienteButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pickCliente(); }); });
    connect(banksButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { openBanks(); }); });
    connect(totalsButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { computeTotals(); }); });
    connect(prepareButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { prepareFile(); }); });
    connect(copyButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { copyFiles(); }); });
    connect(printButton_, &QPushButton::clicked, this, [this] { RunGuarded([this] { printList(); }); });
    // Connected without RunGuarded, unlike the handlers above: finish() wraps only the posting in
    // it, and closes the form as a separate step afterwards.
    connect(finishButton_, &QPushButton::clicked, this, [this] { finish(); });
}

QLineEdit* RibaFileForm::edit(const char* name, bool readOnly) {
    auto* e = new QLineEdit(this);
    e->setObjectName(S(name));
    e->setReadOnly(readOnly);
    return e;
}

// Opens the form with the sub-account and dates locked to the caller's values; the customer can
// still be chosen. exec() returns when the form is closed, and definitiveDone() then tells whether
// the posting went through.
void RibaFileForm::ShowPreparazioneRiba(const QString& sottoconto, const QDate& from, const QDate& to) {
    start(sottoconto, from, to, true);
    exec();
}

// Proposes the whole current month. The last day is found by going one month on from the first and
// one day back, which handles every month length: on 10 February 2024 that is 1 February, 1 March,
// 29 February.
void RibaFileForm::ShowPreparazioneRibaLibera() {
    const QDate today = Clock::today();
    start(QString(), QDate(today.year(), today.month(), 1),
          QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1), false);
    exec();
}

// Puts the form back to its starting state, so that nothing of an earlier opening, such as done_
// or the enabled buttons, carries over. It must run before exec(), and fixed decides whether the
// operator may change the sub-account and the dates.
void RibaFileForm::start(const QString& sottoconto, const QDate& from, const QDate& to, bool fixed) {
    done_ = false;
    progress_->setVisible(false);
    progress_->setEnabled(false);
    prepareButton_->setEnabled(false);
    printButton_->setEnabled(false);
    copyButton_->setEnabled(false);
    // The banks form comes from the program's pickers; without them the button has nothing to open.
    banksButton_->setEnabled(static_cast<bool>(CommissionPickers().bank));
    status_->clear();
    provisional_->setChecked(true);
    const QDate today = Clock::today();
    // Taken once per opening and kept, because both file names are built from it: the list must
    // still be found under the same name if midnight passes while the form is open. On 5 March
    // 2024 it is "050324", which makes the support name "RB050324".
    creationDate_ = today.toString(S("ddMMyy"));
    loadBanks();
    format_->setCurrentIndex(0);
    from_->setDate(from);
    to_->setDate(to);
    sottoconto_->setText(sottoconto);
    sinonimo_->setText(Settings().ClientCode.left(15));
    supporto_->setText(S("RB") + creationDate_);
    divisa_->setCurrentIndex(0);
    // Index 1 is the code "2", so notification of paid receipts is not requested. The list is
    // disabled, so this is the value that reaches presentation().
    esito_->setCurrentIndex(1);
    sinonimoBanca_->setText(sottoconto.trimmed());
    count_->setText(S("0"));
    total_->setText(S("0"));
    // The text set above doesn't emit editingFinished, so the description has to be looked up
    // here.
    RunGuarded([this] { decodeSottoconto(); });
    // The casts give the braced list one element type; without them the loop wouldn't compile, as
    // the pointers are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(from_), static_cast<QWidget*>(to_),
                       static_cast<QWidget*>(sottoconto_), static_cast<QWidget*>(sottocontoButton_)})
        w->setEnabled(!fixed);
    provisional_->setFocus();
}

// Fills the bank list and shows the first bank's coordinates. Called by start() and again by
// openBanks() after the banks may have changed. Signals are blocked because clear() and the first
// addItem() both move the current index, and each move would otherwise run bankChosen() on a list
// still being filled.
void RibaFileForm::loadBanks() {
    banks_->blockSignals(true);
    banks_->clear();
    // Each bank in words; the item with its fixed places stays the entry's data.
    RunGuarded([this] {
        for (const NsBancaChoice& c : LoadNsBancheChoices(DM1()))
            banks_->addItem(c.caption, c.item);
    });
    banks_->blockSignals(false);
    banksLoaded_ = true;
    if (banks_->count() > 0) banks_->setCurrentIndex(0);
    // Called directly because adding the first entry has already made it current, so
    // setCurrentIndex(0) changes nothing and emits nothing. With an empty list the index is -1 and
    // the fields are filled from an empty item.
    bankChosen(banks_->currentIndex());
}

// Takes the coordinates from the entry's data, not from its caption, which is only for reading.
// The SIA code can be edited by hand, but choosing another bank overwrites it along with the other
// three fields.
void RibaFileForm::bankChosen(int index) {
    if (!banksLoaded_) return;
    const NsBanca b = ParseNsBanca(index >= 0 ? banks_->itemData(index).toString() : QString());
    abi_->setText(b.abi);
    cab_->setText(b.cab);
    cc_->setText(b.conto);
    sia_->setText(b.sia);
}

void RibaFileForm::openBanks() {
    const auto& pick = CommissionPickers().bank;
    if (!pick) return;
    // The choice is remembered by its item text and not by its index, as banks added or removed
    // meanwhile would shift the positions. If the text isn't found again, the first entry chosen
    // by loadBanks() stays.
    const QString kept = banks_->currentData().toString();
    const QString bankName = dSottoconto_->text().trimmed();
    (void)pick(RibaBankToComplete(DM1(), bankName), this);
    // What was typed there counts at once: the list is read again, the choice kept.
    loadBanks();
    const int again = kept.isEmpty() ? -1 : banks_->findData(kept);
    if (again >= 0) banks_->setCurrentIndex(again);
}

// Copies the code into the bank synonym before looking up its description. The synonym is part of
// both file names, so changing the sub-account also changes where ribaPath() and distintaPath()
// point. A code that isn't found leaves the description blank and the code in place.
void RibaFileForm::decodeSottoconto() {
    const QString code = sottoconto_->text().trimmed();
    sinonimoBanca_->setText(code);
    dSottoconto_->setText(code.isEmpty() ? QString()
                                         : GetDSottoconto(DM1(), ContoBanca(), code).value_or(QString()));
}

void RibaFileForm::decodeCliente() {
    QString code = cliente_->text().trimmed();
    dCliente_->setText(code.isEmpty() ? QString()
                                      : customers::GetRagioneSociale(DM1(), code).value_or(QString()));
}

void RibaFileForm::pickSottoconto() {
    if (!AcquireFFCont()) return;
    const auto picked = FFCont().SelectSottocontoBanca();
    // Released before the result is looked at, so that a cancelled choice gives the shared form
    // back too. Cancelling keeps the sub-account already in the field.
    ReleaseFFCont();
    if (!picked) return;
    sottoconto_->setText(picked->codice.trimmed());
    decodeSottoconto();
}

// Cancelling here empties both fields, unlike pickSottoconto(): it is a quick way back to a
// selection without a customer. Code and name come together from the picker, so no lookup is
// needed.
void RibaFileForm::pickCliente() {
    const auto& pick = CommissionPickers().customer;
    const auto c = pick ? pick(this) : std::nullopt;
    cliente_->setText(c ? c->code.trimmed() : QString());
    dCliente_->setText(c ? c->text.trimmed() : QString());
}

// The one description of which receipts are meant, used alike for the totals, the file and the
// posting, so a new criterion added here reaches all three.
RibaSelection RibaFileForm::selection() const {
    RibaSelection s;
    s.sottoconto = sottoconto_->text().trimmed();
    s.cliente = cliente_->text().trimmed();
    s.from = from_->date();
    s.to = to_->date();
    // "L" stands for the currency code "LT"; otherwise the firm's own currency is used.
    // computeTotals() tests for the same "LT" to decide on decimals, so the two must change
    // together.
    s.valuta = divisa_->currentText() == S("L") ? S("LT") : ValutaDitta();
    return s;
}

RibaPresentation RibaFileForm::presentation() const {
    RibaPresentation p;
    p.abi = abi_->text();
    p.cab = cab_->text();
    p.conto = cc_->text();
    p.sia = sia_->text();
    p.sinonimo = sinonimo_->text();
    p.supporto = supporto_->text();
    p.sinonimoBanca = sinonimoBanca_->text();
    p.creationDate = creationDate_;
    p.divisa = divisa_->currentText();
    p.esito = esito_->currentText();
    p.firmName = DittaRec().RagioneSociale;
    // A firm without a fiscal code of its own uses its VAT number, as companies do.
    p.firmFiscalCode = DittaRec().CFiscale.trimmed().isEmpty() ? DittaRec().PIva : DittaRec().CFiscale;
    p.today = Clock::today();
    return p;
}

// Returns true when CheckDatiBanca finds nothing wrong. Otherwise it warns, moves the focus to the
// field concerned and returns false, and the caller stops there. A missing ABI gets a fuller text
// naming the sub-account, by description or, when that is blank, by code.
bool RibaFileForm::checkBank() {
    const auto failed = CheckDatiBanca(presentation());
    if (!failed) return true;
    if (failed->field == RibaField::Abi) {
        const QString name = dSottoconto_->text().trimmed().isEmpty() ? sottoconto_->text().trimmed()
                                                                      : dSottoconto_->text().trimmed();
        // True only if there are banks and the current caption starts with ">", so the message can
        // tell choosing a bank from the list apart from the other cases.
        const bool toChoose = banks_->count() > 0 && banks_->currentText().startsWith(u'>');
        Messages::warning(RibaBankMissingText(name, toChoose));
    } else {
        Messages::warning(failed->message);
    }
    QWidget* focus = abi_;
    switch (failed->field) {
    case RibaField::Abi:
        focus = abi_;
        break;
    case RibaField::Sinonimo:
        focus = sinonimo_;
        break;
    case RibaField::Supporto:
        focus = supporto_;
        break;
    case RibaField::Sia:
        focus = sia_;
        break;
    case RibaField::SinonimoBanca:
        focus = sinonimoBanca_;
        break;
    }
    focus->setFocus();
    return false;
}

// Counts and sums the selected receipts, and by that opens or closes the way to the next steps.
// The bank data are checked first, then the range; equal dates are accepted and mean a single day.
void RibaFileForm::computeTotals() {
    if (!checkBank()) return;
    if (to_->date() < from_->date()) {
        Messages::warning(S("Intervallo date errate !"));
        from_->setFocus();
        return;
    }
    const RibaSelection s = selection();
    const RibaTotals t = ComputeRibaTotals(DM1(), s);
    const int decimals = s.valuta == S("LT") ? 0 : 2;
    count_->setText(CountText(t.count));
    total_->setText(AmountText(t.total, decimals));
    // A count of zero also switches the three buttons off again after an earlier total had enabled
    // them. finish() relies on this too, as it tests the prepare button before posting.
    const bool any = t.count > 0;
    prepareButton_->setEnabled(any);
    copyButton_->setEnabled(any);
    printButton_->setEnabled(any);
}

QString RibaFileForm::ribaPath() const {
    return RibaFileName(Settings().ProgramFolder, sinonimoBanca_->text(), creationDate_);
}

QString RibaFileForm::distintaPath() const {
    return DistintaFileName(Settings().ProgramFolder, sinonimoBanca_->text(), creationDate_);
}

void RibaFileForm::prepareFile() {
    // Checked again although the totals already did so, because the fields can be edited in
    // between.
    if (!checkBank()) return;
    status_->setText(S(">> Elaborazione in corso, attendere . . . . ."));
    progress_->setVisible(true);
    // The writing runs in this same thread, so the event loop gets no chance to paint the message
    // and the bar; repaint() draws them at once.
    repaint();
    const RibaWriteResult r = WriteRibaCBI(DM1(), selection(), presentation(), ribaPath(), distintaPath(),
                                           [this](int done, int max) {
                                               // The call with done at 0 brings the maximum, and
                                               // the range has to be set before values are shown
                                               // against it: after (0, 120), a call with 30 puts
                                               // the bar at a quarter.
                                               if (done == 0) progress_->setRange(0, max);
                                               progress_->setValue(done);
                                           });
    progress_->setVisible(false);
    if (r.ok) {
        Messages::info(S("Preparazione file RIBA terminata !"));
    } else {
        Messages::warning(r.error);
        Messages::warning(S("Preparazione file RIBA (CBI) con errori !"));
    }
    status_->clear();
}

// Copies the receipt file under the chosen name and the list beside it, with "D.txt" added:
// "RB050324" gives "RB050324D.txt". An empty name means the operator cancelled. If the first copy
// fails the list isn't tried.
void RibaFileForm::copyFiles() {
    const QString proposed = QDir::home().filePath(S("RB") + Clock::today().toString(S("ddMMyy")));
    const QString target = Messages::saveFileName(S("Copia file in ..."), proposed);
    if (target.isEmpty()) return;
    const auto copy = [](const QString& from, const QString& to) {
        // QFile::copy doesn't overwrite, so an existing target would make it fail.
        if (QFile::exists(to)) QFile::remove(to);
        return QFile::copy(from, to);
    };
    if (!copy(ribaPath(), target)) {
        Messages::warning(S("Errore copia file riba su DISCO !"));
        return;
    }
    if (!copy(distintaPath(), target + S("D.txt")))
        Messages::warning(S("Errore copia file riba (Distinta) su DISCO !"));
}

void RibaFileForm::printList() {
    const QString list = distintaPath();
    // The print button is enabled by the totals, not by the writing of the files, so the list may
    // not have been prepared yet.
    if (!QFile::exists(list)) {
        Messages::warning(S("File distinta: ") + list + S(" inesistente !"));
        return;
    }
    ReceiptPrintDialog dialog(this);
    dialog.ShowStampaDistinta(cliente_->text().trimmed(), sottoconto_->text().trimmed(), from_->date(),
                              to_->date(), list);
}

// Closes the form, posting first if the definitive run is chosen, the prepare button is enabled
// and the operator confirms. Declining, or an error in the posting, still closes it, so the caller
// has to ask definitiveDone() and not the result of exec().
void RibaFileForm::finish() {
    if (definitive_->isChecked() && prepareButton_->isEnabled()) {
        const QString question = S("Confermi aggiornamento delle P.NOTE tramite\r"
                                   "il passaggio dei dati di scadenzario ?\r\r"
                                   " *-*-*-*  Il processo è IRREVERSIBILE *-*-*-*\r\r");
        if (Messages::confirm(question, QString(), false)) {
            status_->setText(S("Aggiornamento P.Note in corso, Attendere ..."));
            repaint();
            RunGuarded([this] {
                const RibaDefinitiveResult r = PassaInPrimaNota(DM1(), selection());
                // Stays false from start() unless the posting reports success.
                done_ = r.ok;
                if (r.ok) {
                    Messages::info(S("Passaggio dati in P.Note effettuato correttamente !"));
                } else {
                    Messages::warning(r.error);
                    Messages::warning(S("Passaggio dati in P.Note con errori, ripetere l'operazione !"));
                }
            });
            status_->clear();
        }
    }
    QDialog::accept();
}

// Leaves without posting, even with the definitive run selected, since only finish() does that.
void RibaFileForm::reject() {
    QDialog::reject();
}

// The child widgets are destroyed after this body, when the form's own members are already gone. A
// signal sent at that point, such as a line edit losing focus, would run a handler on them, so the
// connections are cut first.
RibaFileForm::~RibaFileForm() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
