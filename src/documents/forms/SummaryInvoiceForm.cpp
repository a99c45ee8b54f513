/*
 * Lets the operator set up, start, watch and interrupt a run that turns delivery notes into
 * summary invoices. reset() puts the inputs into their starting state, and the type, mode and kind
 * handlers keep the choices consistent. generate() checks the inputs, asks for confirmation,
 * creates run_, hooks its callbacks to the grids, bars and labels and calls Run on the same
 * thread. Events are processed during the run, so a non-null run_ marks one going on, and
 * generate(), leave() and reject() return at once while it is set. The log path outlives the run
 * for the summary window.
 */
#include "documents/forms/SummaryInvoiceForm.h"

#include "app/data/DataModule.h"
#include "app/data/DocumentTypes.h"
#include "app/db/DbError.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/dialogs/TextFileViewer.h"
#include "app/framework/forms/grid/ColumnsInSight.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/SummaryInvoiceRun.h"
#include "partners/forms/PartnerList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <map>
#include <memory>

namespace quarvo {

namespace {

template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QTableWidget* grid(const char* name, const QStringList& captions) {
    auto* g = named(new QTableWidget(0, static_cast<int>(captions.size())), name);
    g->setHorizontalHeaderLabels(captions);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // Every heading whole: a column is never narrower than its heading or its widest cell.
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    return g;
}

// The row and columns must exist already: call setRowCount and setColumnCount first. The table
// owns the items and deletes the ones they replace.
void fillRow(QTableWidget* g, int row, const QStringList& values) {
    for (int c = 0; c < values.size(); ++c)
        g->setItem(row, c, new QTableWidgetItem(values[c].trimmed()));
}

// One factory for the whole program; being a local static, it exists from the first call on and is
// empty until setOutputs is called.
std::function<SummaryInvoiceOutput(DataModule&)>& outputs() {
    static std::function<SummaryInvoiceOutput(DataModule&)> make;
    return make;
}

} // namespace

void SummaryInvoiceForm::setOutputs(std::function<SummaryInvoiceOutput(DataModule&)> make) {
    outputs() = std::move(make);
}

// Builds all widgets, then connects them, and calls reset() near the end, because it sets values
// and fires handlers that need every widget in place. The output factory is asked once, so a later
// setOutputs does not reach a form already built.
SummaryInvoiceForm::SummaryInvoiceForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFRIEPI"));
    setWindowTitle(S("Fatture riepilogative"));
    if (outputs()) output_ = outputs()(DM1());

    auto* root = new QVBoxLayout(this);
    // Inputs in two columns and the two grids side by side: on a 1366x768 screen the grids keep
    // room for their rows and the totals stay in sight.
    panel1_ = named(new QWidget, "Panel1");
    // Everything to be locked during a run goes into this panel, so one setEnabled call is enough;
    // the interrupt button sits in the lower panel and stays usable.
    auto* upper = new QVBoxLayout(panel1_);
    upper->setContentsMargins(0, 0, 0, 0);
    auto* columns = new QHBoxLayout;
    upper->addLayout(columns);
    auto* form = new QFormLayout;
    columns->addLayout(form, 1);
    invoiceDateEdit_ = named(new QLineEdit, "EDataFatt");
    form->addRow(S("Data delle fatture"), invoiceDateEdit_);
    fromDateEdit_ = named(new QLineEdit, "EFromData");
    toDateEdit_ = named(new QLineEdit, "EToData");
    auto* range = new QHBoxLayout;
    range->addWidget(fromDateEdit_);
    range->addWidget(new QLabel(S("al")));
    range->addWidget(toDateEdit_);
    form->addRow(S("DDT dal"), range);
    customerEdit_ = named(new QLineEdit, "Edit1");
    customerEdit_->installEventFilter(this);
    customerNameEdit_ = named(new QLineEdit, "Edit2");
    customerNameEdit_->setReadOnly(true);
    customerNameEdit_->setFocusPolicy(Qt::NoFocus);
    auto* customerButton = named(new QPushButton(S("...")), "Edit1Button");
    // Taking no focus, the button does not make the customer box lose it, so customerLeft does not
    // check half-typed text before the list opens.
    customerButton->setFocusPolicy(Qt::NoFocus);
    customerButton->setToolTip(S("Elenco dei clienti (F2)"));
    auto* customer = new QHBoxLayout;
    customer->addWidget(customerEdit_);
    customer->addWidget(customerButton);
    customer->addWidget(customerNameEdit_, 1);
    form->addRow(S("Cliente (vuoto = tutti)"), customer);
    typeCombo_ = named(new QComboBox, "cxCBTDFatt");
    form->addRow(S("Tipo fattura"), typeCombo_);
    sdiCombo_ = named(new QComboBox, "cxCBTdSDI");
    form->addRow(S("Tipo fattura SDI"), sdiCombo_);
    groupedCheck_ =
        named(new QCheckBox(S("Raggruppate (una fattura per cliente e pagamento)")), "DfxRaggruppate");
    form->addRow(QString(), groupedCheck_);

    auto* choices = new QVBoxLayout;
    columns->addLayout(choices, 1);
    auto* modes = named(new QGroupBox(S("Modalita'")), "GroupBox1");
    auto* modesLayout = new QHBoxLayout(modes);
    testRadio_ = named(new QRadioButton(S("Prova (NON STAMPA)")), "RBProva");
    realRadio_ = named(new QRadioButton(S("Reale")), "RBReale");
    // The layout makes the group box the parent of both; Qt excludes radio buttons among those
    // with the same parent, so mode and print choice stay independent.
    modesLayout->addWidget(testRadio_);
    modesLayout->addWidget(realRadio_);
    modesLayout->addStretch();
    choices->addWidget(modes);

    auto* prints = named(new QGroupBox(S("Stampa")), "GroupBox2");
    auto* printsLayout = new QHBoxLayout(prints);
    noPrintRadio_ = named(new QRadioButton(S("Senza stampare")), "RBnostampa");
    printRadio_ = named(new QRadioButton(S("Stampa")), "RBstampa");
    previewRadio_ = named(new QRadioButton(S("Stampa con anteprima")), "RBconanteprima");
    windowsDefaultCheck_ = named(new QCheckBox(S("Stampante predefinita")), "CheckBox");
    // Only shows a state: mouse and keyboard cannot reach it, typeChanged sets it.
    windowsDefaultCheck_->setAttribute(Qt::WA_TransparentForMouseEvents);
    windowsDefaultCheck_->setFocusPolicy(Qt::NoFocus);
    printerCombo_ = named(new QComboBox, "ComboBox1");
    // Hidden, yet in use: reset() fills it and generate() takes the printer from its first entry.
    printerCombo_->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{noPrintRadio_, printRadio_, previewRadio_,
                                                      windowsDefaultCheck_, printerCombo_})
        printsLayout->addWidget(w);
    printsLayout->addStretch();
    choices->addWidget(prints);

    kindBox0_ = named(new QGroupBox(S("Tipo riepilogo")), "GBTipoRiepilogo0");
    auto* kinds0 = new QVBoxLayout(kindBox0_);
    kindRadio_[0] = named(new QRadioButton(S("1. Clienti B2B/B2C")), "RBClienteB2B");
    kindRadio_[1] =
        named(new QRadioButton(S("2. Clienti B2B/B2C >> Luogo destinazione merce")), "RBClienteB2B_LDM");
    kindRadio_[2] =
        named(new QRadioButton(S("3. Clienti B2B/B2C >> Cig, Cup, Comm.Conv.")), "RBClienteB2B_CCC");
    for (int i = 0; i < 3; ++i)
        kinds0->addWidget(kindRadio_[i]);
    kindBox1_ = named(new QGroupBox(S("Pubblica amministrazione")), "GBTipoRiepilogo1");
    auto* kinds1 = new QVBoxLayout(kindBox1_);
    kindRadio_[3] = named(new QRadioButton(S("4. Clienti PA")), "RBClientePA");
    kinds1->addWidget(kindRadio_[3]);
    // One choice across both boxes: the buttons are exclusive by hand.
    for (QRadioButton* r : kindRadio_)
        r->setAutoExclusive(false);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(kindBox0_);
    kinds->addWidget(kindBox1_);
    choices->addLayout(kinds);
    choices->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(S("Prima di avviare assicurarsi che altri utenti non stiano lavorando !")));
    cancelButton_ = named(new QPushButton(S("&Annulla")), "BitBtn2");
    generateButton_ = named(new QPushButton(S("&Genera fatture")), "BitBtn1");
    // Auto-default off: a button that merely gets the focus does not become the one Enter presses,
    // here one that starts the invoicing.
    generateButton_->setAutoDefault(false);
    cancelButton_->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(cancelButton_);
    buttons->addWidget(generateButton_);
    upper->addLayout(buttons);
    root->addWidget(panel1_);

    auto* panel2 = named(new QWidget, "Panel2");
    auto* lower = new QVBoxLayout(panel2);
    lower->setContentsMargins(0, 0, 0, 0);
    groupsGrid_ = grid("cxGrid2", SummaryGroupHeadings(SummaryKind::B2B));
    // Customer, payment and bank in words are long: the agency and the codes after them stay in
    // sight all the same.
    KeepColumnsInSight(groupsGrid_);
    notesGrid_ = grid("cxGrid1", {S("Tipo"), S("Descrizione del tipo"), S("Data"), S("Numero")});
    auto* grids = new QHBoxLayout;
    auto* groupsColumn = new QVBoxLayout;
    groupsColumn->addWidget(new QLabel(S("Clienti da fatturare")));
    groupsColumn->addWidget(groupsGrid_, 1);
    groupsBar_ = named(new QProgressBar, "DfxPbcli");
    groupsColumn->addWidget(groupsBar_);
    auto* notesColumn = new QVBoxLayout;
    notesColumn->addWidget(new QLabel(S("DDT della fattura in corso")));
    notesColumn->addWidget(notesGrid_, 1);
    notesBar_ = named(new QProgressBar, "PBdocs");
    notesColumn->addWidget(notesBar_);
    grids->addLayout(groupsColumn, 3);
    grids->addLayout(notesColumn, 2);
    lower->addLayout(grids, 1);
    auto* current = new QHBoxLayout;
    current->addWidget(new QLabel(S("Cliente in corso")));
    currentCustomerEdit_ = named(new QLineEdit, "ERagioneSociale");
    currentCustomerEdit_->setReadOnly(true);
    currentCustomerEdit_->setFocusPolicy(Qt::NoFocus);
    current->addWidget(currentCustomerEdit_, 1);
    totalsLabel_ = named(new QLabel, "totalsLabel");
    current->addWidget(totalsLabel_);
    lower->addLayout(current);
    auto* runButtons = new QHBoxLayout;
    interruptButton_ = named(new QPushButton(S("Interrompi !")), "BitBtn3");
    exitButton_ = named(new QPushButton(S("&Esci (Alt-F4)")), "Button2");
    summaryButton_ = named(new QPushButton(S("Riassunto")), "BRiassunto");
    for (QPushButton* b : {interruptButton_, exitButton_, summaryButton_}) {
        b->setAutoDefault(false);
        runButtons->addWidget(b);
    }
    lower->addLayout(runButtons);
    root->addWidget(panel2, 1);
    statusBar_ = named(new QStatusBar, "StatusBar1");
    root->addWidget(statusBar_);

    connect(typeCombo_, &QComboBox::currentTextChanged, this, [this] { typeChanged(); });
    // Both buttons are watched, so one switch calls modeChanged twice; it only sets states from
    // the current choice, so the second call changes nothing.
    connect(testRadio_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    connect(realRadio_, &QRadioButton::toggled, this, [this] { modeChanged(); });
    // clicked, not toggled: the setChecked calls in reset() and kindClicked() must not come back
    // here. Button 0 stands for SummaryKind value 1, button 3 for value 4.
    for (int i = 0; i < 4; ++i)
        connect(kindRadio_[i], &QRadioButton::clicked, this,
                [this, i] { kindClicked(static_cast<SummaryKind>(i + 1)); });
    connect(groupedCheck_, &QCheckBox::clicked, this, [this] { groupedClicked(); });
    connect(customerButton, &QPushButton::clicked, this, [this] { pickCustomer(); });
    connect(customerEdit_, &QLineEdit::editingFinished, this, [this] { customerLeft(); });
    connect(generateButton_, &QPushButton::clicked, this, [this] { generate(); });
    connect(interruptButton_, &QPushButton::clicked, this, [this] { interrupt(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { leave(); });
    connect(exitButton_, &QPushButton::clicked, this, [this] { leave(); });
    connect(summaryButton_, &QPushButton::clicked, this, [this] { showSummary(); });
    reset();
    fitScreen();
}

SummaryInvoiceForm::~SummaryInvoiceForm() {
    // The child widgets are destroyed after this body and the form's own members; a late signal,
    // such as editingFinished, would then call into a form half gone.
    DisconnectFromChildren(this);
}

// Room for the grids where the screen allows it, never more than the screen leaves.
void SummaryInvoiceForm::fitScreen() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
    // Example: with 1366x728 available, at least 1200x680 is wanted and at most 1326x688 given; a
    // smaller screen wins over the wish.
    const QSize wanted = sizeHint().expandedTo(QSize(1200, 680));
    resize(std::min(wanted.width(), avail.width() - 40), std::min(wanted.height(), avail.height() - 40));
}

void SummaryInvoiceForm::ShowFRIEPI(QWidget* parent) {
    std::unique_ptr<SummaryInvoiceForm> form;
    if (!MakeGuarded(S("FRIEPI REPORT"), [&] { form = std::make_unique<SummaryInvoiceForm>(parent); }))
        return;
    form->exec();
}

void SummaryInvoiceForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    invoiceDateEdit_->setFocus();
}

bool SummaryInvoiceForm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == customerEdit_) {
        // customerLeft clears the hint again. F2 is swallowed by returning true; other events go
        // on to the box.
        if (e->type() == QEvent::FocusIn) statusBar_->showMessage(S("F2 = elenco dei clienti"));
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
            pickCustomer();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

// FormShow
void SummaryInvoiceForm::reset() {
    DataModule& dm = DM1();
    QStringList types, printers;
    try {
        types = SummaryInvoiceTypeItems(dm);
        printers = SummaryPrinters(dm);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    {
        // Clearing and filling change the current text; unblocked, typeChanged would run, with its
        // reads, before the rest is set.
        const QSignalBlocker block(typeCombo_);
        typeCombo_->clear();
        typeCombo_->addItems(types);
    }
    printerCombo_->clear();
    printerCombo_->addItems(printers);
    groupedCheck_->setChecked(true);
    generateButton_->setEnabled(true);
    cancelButton_->setEnabled(true);
    // Leaving by this button and reading the summary make sense once a run has ended; generate()
    // enables both.
    exitButton_->setEnabled(false);
    summaryButton_->setEnabled(false);
    interruptButton_->setEnabled(false);
    panel1_->setEnabled(true);
    {
        // A new month starts with a trial: a real run is chosen on purpose.
        const QSignalBlocker a(testRadio_), b(realRadio_);
        testRadio_->setChecked(true);
        realRadio_->setChecked(false);
    }
    customerEdit_->clear();
    customerNameEdit_->clear();
    currentCustomerEdit_->clear();
    totalsLabel_->clear();
    groupsBar_->setRange(0, 0);
    groupsBar_->setValue(0);
    notesBar_->setRange(0, 0);
    notesBar_->setValue(0);
    const QDate today = Clock::today();
    invoiceDateEdit_->setText(DateText(today));
    // The month before today's: on 31 March addMonths gives the last day of February, so the
    // bounds are those of February and no month is skipped.
    const DateRange month = GetMonthBounds(today.addMonths(-1));
    fromDateEdit_->setText(DateText(month.from));
    toDateEdit_->setText(DateText(month.to));
    const bool b2bKinds = Settings().SwRiepilogoB2B;
    const bool pa = Settings().SwFatturePA;
    // Kind 1 stays chosen even where both switches are off and its whole box is hidden, so kind()
    // still has an answer.
    kindRadio_[0]->setChecked(true);
    for (int i = 1; i < 4; ++i)
        kindRadio_[i]->setChecked(false);
    kindRadio_[1]->setVisible(b2bKinds);
    kindRadio_[2]->setVisible(b2bKinds);
    kindBox1_->setVisible(pa);
    kindBox0_->setVisible(b2bKinds || pa);
    // Filling has made the first entry current already, so setCurrentIndex may emit nothing; the
    // call after it is what loads type_.
    if (typeCombo_->count() > 0) typeCombo_->setCurrentIndex(0);
    typeChanged();
}

// cxCBTDFattPropertiesChange
void SummaryInvoiceForm::typeChanged() {
    // Entries read as code:text; section() takes what comes before the first colon, so "X1:abc"
    // gives "X1".
    const QString text = typeCombo_->currentText();
    if (text.contains(QLatin1Char(':'))) {
        try {
            if (const auto t = GetTipoDoc(DM1(), text.section(QLatin1Char(':'), 0, 0).trimmed())) type_ = *t;
        } catch (const db::DbError& e) {
            Messages::error(e.message());
        }
    }
    // Needs type_ set just above. modeChanged then gives the general print choices, which the
    // lines below refine by type, so this order counts.
    loadSdiTypes();
    modeChanged();
    // Print options by the type's print mode.
    const QString mode = type_.TIPOSTAMPA.trimmed();
    // Real run: with P or G all three print choices are open and preview is preset; with T only
    // straight printing is left; with another mode modeChanged has already closed the other two.
    // In a trial the no-print choice stands.
    const bool report = mode == QLatin1String("P") || mode == QLatin1String("G");
    if (mode != QLatin1String("T")) {
        windowsDefaultCheck_->setChecked(true);
        windowsDefaultCheck_->setEnabled(true);
        printerCombo_->setEnabled(false);
        if (realRadio_->isChecked()) {
            noPrintRadio_->setEnabled(report);
            previewRadio_->setEnabled(report);
            if (report) previewRadio_->setChecked(true);
        }
    } else {
        windowsDefaultCheck_->setChecked(false);
        windowsDefaultCheck_->setEnabled(false);
        printerCombo_->setEnabled(true);
        if (realRadio_->isChecked()) {
            printRadio_->setChecked(true);
            noPrintRadio_->setEnabled(false);
            previewRadio_->setEnabled(false);
        }
    }
}

// CaricaTipiSdi
void SummaryInvoiceForm::loadSdiTypes() {
    // On a failed read `items` stays empty, so the box ends empty and disabled rather than showing
    // the entries of the former type.
    QStringList items;
    try {
        items = SummarySdiItems(DM1(), type_);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    sdiCombo_->clear();
    sdiCombo_->addItems(items);
    sdiCombo_->setEnabled(!items.isEmpty());
}

// RBProvaClick / RBRealeClick
void SummaryInvoiceForm::modeChanged() {
    // A trial leaves no-print as the one open choice. A real run presets printing; only types with
    // mode P or G may go without it or use the preview.
    if (testRadio_->isChecked()) {
        noPrintRadio_->setEnabled(true);
        noPrintRadio_->setChecked(true);
        printRadio_->setEnabled(false);
        previewRadio_->setEnabled(false);
    } else if (realRadio_->isChecked()) {
        const QString mode = type_.TIPOSTAMPA.trimmed();
        const bool report = mode == QLatin1String("P") || mode == QLatin1String("G");
        printRadio_->setEnabled(true);
        printRadio_->setChecked(true);
        previewRadio_->setEnabled(report);
        noPrintRadio_->setEnabled(report);
    }
}

SummaryKind SummaryInvoiceForm::kind() const {
    // The order of kindRadio_ must follow the SummaryKind values 1 to 4. The first checked button
    // wins; B2B is the answer should none be.
    for (int i = 0; i < 4; ++i)
        if (kindRadio_[i]->isChecked()) return static_cast<SummaryKind>(i + 1);
    return SummaryKind::B2B;
}

// Runs after Qt has changed the button. Without auto-exclusion a click on the chosen kind unchecks
// it, hence the else branch; a click on another kind leaves two checked until the loop clears the
// rest. Kind 4 sits in its own box, so Qt could not exclude it from the others by itself.
void SummaryInvoiceForm::kindClicked(SummaryKind k) {
    const int index = static_cast<int>(k) - 1;
    if (kindRadio_[index]->isChecked()) {
        for (int i = 0; i < 4; ++i)
            if (i != index) kindRadio_[i]->setChecked(false);
        // Set here because groupedClicked only reacts to a click on the check box.
        if (k != SummaryKind::B2B) groupedCheck_->setChecked(true);
    } else {
        kindRadio_[index]->setChecked(true); // one kind is always chosen
    }
    const QStringList headings = SummaryGroupHeadings(kind());
    groupsGrid_->setRowCount(0);
    groupsGrid_->setColumnCount(static_cast<int>(headings.size()));
    groupsGrid_->setHorizontalHeaderLabels(headings);
    FitColumnsInSight(groupsGrid_);
    // The customer is checked against the kind, so one entered for another kind is dropped, except
    // when B2BCodes is chosen.
    if (k != SummaryKind::B2BCodes) {
        customerEdit_->clear();
        customerNameEdit_->clear();
    }
}

// DfxRaggruppateClick: kinds 2 to 4 always group.
void SummaryInvoiceForm::groupedClicked() {
    if (kind() != SummaryKind::B2B && !groupedCheck_->isChecked()) groupedCheck_->setChecked(true);
}

void SummaryInvoiceForm::pickCustomer() {
    // A list closed without a choice leaves both boxes alone. setText fires no editingFinished:
    // the picked customer is checked when the box is left, and again by generate().
    if (const auto c = SelectCliente(this)) {
        customerEdit_->setText(c->code.trimmed());
        customerNameEdit_->setText(c->name.trimmed());
    }
}

// Edit1Exit
void SummaryInvoiceForm::customerLeft() {
    statusBar_->clearMessage();
    SummaryCustomerCheck c;
    try {
        // The answer depends on the kind and the PA switch as well as on the code. After a
        // database error the typed text stays, and generate() passes it to its own check.
        c = CheckSummaryCustomer(DM1(), customerEdit_->text(), kind(), Settings().SwFatturePA);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!c.message.isEmpty()) {
        Messages::error(c.message);
        // Emptied before the focus returns: an empty box means all customers, so the operator is
        // not held in it by the same message.
        customerEdit_->clear();
        customerNameEdit_->clear();
        customerEdit_->setFocus();
        return;
    }
    customerNameEdit_->setText(c.name);
}

void SummaryInvoiceForm::focusField(int field) {
    switch (static_cast<SummaryInputField>(field)) {
    case SummaryInputField::Customer:
        customerEdit_->setFocus();
        break;
    case SummaryInputField::InvoiceDate:
        invoiceDateEdit_->setFocus();
        break;
    case SummaryInputField::FromDate:
        fromDateEdit_->setFocus();
        break;
    case SummaryInputField::ToDate:
        toDateEdit_->setFocus();
        break;
    case SummaryInputField::Sdi:
        sdiCombo_->setFocus();
        break;
    case SummaryInputField::None:
        break;
    }
}

// BitBtn1Click: checks, confirmation, run.
void SummaryInvoiceForm::generate() {
    // A second start can arrive while a run is processing events; it is ignored.
    if (run_) return;
    DataModule& dm = DM1();
    SummaryRunParams p;
    p.type = type_;
    p.kind = kind();
    p.grouped = groupedCheck_->isChecked();
    p.testMode = testRadio_->isChecked();
    p.print = noPrintRadio_->isChecked()
                  ? SummaryPrint::None
                  : (previewRadio_->isChecked() ? SummaryPrint::Preview : SummaryPrint::Print);
    p.sw = SummarySwitchesFromSettings();
    SummaryInputCheck check;
    try {
        check = CheckSummaryRun(dm,
                                {customerEdit_->text(), invoiceDateEdit_->text(), fromDateEdit_->text(),
                                 toDateEdit_->text(), sdiCombo_->currentText()},
                                p);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    // The name is refreshed before the confirmation, which shows the text of that box. It is left
    // alone only when there is neither name nor customer.
    if (!check.customerName.isEmpty() || !p.customer.isEmpty())
        customerNameEdit_->setText(check.customerName);
    if (!check.message.isEmpty()) {
        Messages::error(check.message);
        focusField(static_cast<int>(check.focus));
        return;
    }
    // Nothing has been locked or created yet, so a No leaves the form as it was.
    if (!Messages::confirm(SummaryConfirmationText(p, customerNameEdit_->text(), sdiCombo_->currentText())))
        return;

    panel1_->setEnabled(false);
    interruptButton_->setEnabled(true);
    interruptButton_->setFocus();
    groupsGrid_->setRowCount(0);
    notesGrid_->setRowCount(0);
    // The callbacks below are hooked on before Run; they capture `this` and are destroyed with
    // run_.
    run_ = std::make_unique<SummaryInvoiceRun>(dm, p, output_);
    SummaryInvoiceBuilder& b = run_->builder();
    // Keeps the window alive in a run on the same thread; without it a click on Interrompi would
    // wait until the end.
    b.processEvents = [] { QApplication::processEvents(); };
    b.showCustomer = [this](const QString& name) {
        currentCustomerEdit_->setText(name);
        currentCustomerEdit_->repaint();
    };
    // The delivery-note types by their meaning, read once per run.
    auto noteTypes = std::make_shared<std::map<QString, QString>>();
    b.showNotes = [this, &dm, noteTypes](const std::vector<SummaryNote>& notes) {
        notesGrid_->setRowCount(static_cast<int>(notes.size()));
        for (int i = 0; i < static_cast<int>(notes.size()); ++i) {
            const SummaryNote& n = notes[static_cast<size_t>(i)];
            // Each code is looked up once per run: an unknown or unreadable type goes into the map
            // too, with an empty or error text, so it neither stops the run nor is read again.
            auto known = noteTypes->find(n.tipo);
            if (known == noteTypes->end()) {
                QString meaning;
                try {
                    if (const auto t = GetTipoDoc(dm, n.tipo)) meaning = t->DESCRIZIONE.trimmed();
                } catch (const db::DbError& e) {
                    meaning = QStringLiteral("(tipo non leggibile: ") + e.message() + QLatin1Char(')');
                }
                known = noteTypes->emplace(n.tipo, meaning).first;
            }
            fillRow(notesGrid_, i, {n.tipo, known->second, DateText(n.date), n.number});
        }
        notesBar_->setRange(0, static_cast<int>(notes.size()));
        notesBar_->setValue(0);
    };
    b.noteDone = [this](int done) { notesBar_->setValue(done); };
    run_->showGroups = [this, &dm, kind = p.kind](const std::vector<BillingGroup>& groups) {
        const QStringList headings = SummaryGroupHeadings(kind);
        groupsGrid_->setColumnCount(static_cast<int>(headings.size()));
        groupsGrid_->setHorizontalHeaderLabels(headings);
        groupsGrid_->setRowCount(static_cast<int>(groups.size()));
        for (int i = 0; i < static_cast<int>(groups.size()); ++i) {
            const BillingGroup& g = groups[static_cast<size_t>(i)];
            QStringList cells;
            try {
                cells = SummaryGroupCells(dm, kind, g);
            } catch (const db::DbError&) {
                // The codes alone rather than no row.
                cells = QStringList{g.customer, g.payment, g.bank, g.agency};
            }
            fillRow(groupsGrid_, i, cells);
        }
        FitColumnsInSight(groupsGrid_);
        groupsBar_->setRange(0, static_cast<int>(groups.size()));
        groupsBar_->setValue(0);
    };
    run_->groupDone = [this](int done, int) {
        groupsBar_->setValue(done);
        showTotals();
    };
    run_->status = [this](const QString& text) { statusBar_->showMessage(text); };

    // Kept in a member because showSummary opens the log after run_ is gone.
    logPath_ = SummaryLogPath(Settings().ProgramFolder, Clock::today(), p.kind);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString printer = printerCombo_->count() > 0 ? printerCombo_->itemText(0) : QString();
    // A std::exception ends here, so cursor, buttons and run_ are put back below on failure as
    // well.
    try {
        run_->Run(logPath_, printer);
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
        // With no transaction open there is nothing to undo, and the outputs stay. DiscardOutputs
        // needs the builder, so it comes before run_.reset().
        if (dm.InTransaction()) {
            // Nothing of the run is kept: neither are the PDFs of its invoices.
            dm.RollbackDbTransaction();
            run_->builder().DiscardOutputs();
        }
    }
    QApplication::restoreOverrideCursor();
    // Before the reset: showTotals reads the tally from run_.
    showTotals();
    // From here the form counts as idle, and leave(), reject() and generate() work again.
    run_.reset();
    currentCustomerEdit_->clear();
    exitButton_->setEnabled(true);
    summaryButton_->setEnabled(true);
    interruptButton_->setEnabled(false);
    panel1_->setEnabled(true);
}

// What the run has invoiced so far (in a trial, what it would invoice).
void SummaryInvoiceForm::showTotals() {
    // With no run the label keeps its last text, so the final totals stay on screen.
    if (run_) totalsLabel_->setText(SummaryTotalsText(run_->builder().tally()));
}

// BitBtn3Click
void SummaryInvoiceForm::interrupt() {
    if (!run_) return;
    // The click arrives from inside Run, which waits while the question is open; abort() only
    // speaks to the builder, and run_ must not be destroyed here.
    if (Messages::ask(S("Annullare l'operazione  ?")) == Messages::Answer::Yes) run_->builder().abort();
}

// BRiassuntoClick
void SummaryInvoiceForm::showSummary() {
    TextFileViewer viewer(this);
    if (!viewer.loadFile(logPath_)) return;
    // The run by name; the file by its name alone (its folder is the program's log folder).
    viewer.setWindowTitle(S("Riassunto delle fatture riepilogative - ") + QFileInfo(logPath_).fileName());
    viewer.exec();
}

// Rolls back a transaction still open, so that closing leaves none behind. It calls done(), as
// reject() comes back here and would loop.
void SummaryInvoiceForm::leave() {
    if (run_) return;
    DataModule& dm = DM1();
    if (dm.InTransaction()) dm.RollbackDbTransaction();
    done(QDialog::Rejected);
}

// QDialog sends both Escape and the close button here; returning without done() keeps the window
// open. Otherwise it leaves like the buttons, rollback included.
void SummaryInvoiceForm::reject() {
    // Escape or the window's close: never while a run is going on.
    if (run_) return;
    leave();
}

} // namespace quarvo
