#include "documents/forms/InvoiceEditor.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "documents/DocumentTypes.h"
#include "documents/InvoiceImport.h"
#include "documents/forms/EInvoiceDataDialog.h"
#include "documents/forms/InvoiceLineActions.h"
#include "documents/forms/OpenDeliveryNotePick.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/BranchList.h"
#include "partners/forms/PartnerList.h"
#include "partners/forms/PaymentTermList.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

QString S(const char* text) {
    return QString::fromLatin1(text);
}

const char* const LineColumns[] = {"CODART", "DESCART", "UNMISURA", "QTA", "CONTROPARTITA"};
const char* const LineDetail[] = {"LIST_NETTO", "SCONTO_P1", "SCONTO_P2", "SCONTO_P3",
                                  "IMPORTO",    "IVA",       "COD_IVA"};

} // namespace

InvoiceEditor::Actions& InvoiceEditor::actions() {
    static Actions a = InvoiceLineActions({});
    return a;
}

void InvoiceEditor::setActions(Actions actions) {
    InvoiceEditor::actions() = std::move(actions);
}

InvoiceEditor::InvoiceEditor(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm), session_(dm) {
    setObjectName(S("FSCFATB"));
    setWindowTitle(S("Fattura diretta"));
    auto* v = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(S("PageControl1"));
    headPage_ = new QWidget(pages_);
    headPage_->setObjectName(S("TbTesta"));
    bodyPage_ = new QWidget(pages_);
    bodyPage_->setObjectName(S("TbCorpo"));
    pages_->addTab(headPage_, QString());
    pages_->addTab(bodyPage_, QString());
    v->addWidget(pages_, 1);
    buildHeadPage(headPage_);
    buildBodyPage(bodyPage_);
    buildBottom(v);
    statusBar_ = new QLineEdit(this);
    statusBar_->setObjectName(S("stB1"));
    statusBar_->setReadOnly(true);
    statusBar_->setFocusPolicy(Qt::NoFocus);
    v->addWidget(statusBar_);
    connect(pages_, &QTabWidget::currentChanged, this, [this](int index) {
        if (switching_) return;
        // Leaving the head for the lines needs a valid head.
        if (index == 1) {
            switching_ = true;
            pages_->setCurrentIndex(0);
            switching_ = false;
            if (!CanLeaveHeadPage()) return;
            switching_ = true;
            pages_->setCurrentIndex(1);
            switching_ = false;
            refreshLines();
        }
        UpdatePageCaptions();
    });
    UpdatePageCaptions();
    resize(1100, 720);
}

InvoiceEditor::~InvoiceEditor() = default;

// ---- layout ----

QLineEdit* InvoiceEditor::addEdit(const QString& name, const QString& column, Kind kind, int maxLength) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    if (maxLength > 0) e->setMaxLength(maxLength);
    bound_.push_back({e, column, kind});
    const Bound b = bound_.back();
    connect(e, &QLineEdit::editingFinished, this, [this, b] {
        if (b.edit->isModified()) fieldLeft(b);
    });
    return e;
}

QLineEdit* InvoiceEditor::addDisplay(const QString& name) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    displays_.insert(name, e);
    return e;
}

LookupField* InvoiceEditor::addLookup(const QString& name, const QString& column, int maxLength,
                                      std::function<void()> pick) {
    auto* f = new LookupField(this);
    f->setObjectNames(name, S("BH_") + name, S("LD_") + name);
    f->codeEdit()->setMaxLength(maxLength);
    // The editor's own picks write the column and run the field's check.
    f->setPicker([pick]() -> std::optional<LookupChoice> {
        pick();
        return std::nullopt;
    });
    bound_.push_back({f->codeEdit(), column, Kind::Text});
    const Bound b = bound_.back();
    connect(f->codeEdit(), &QLineEdit::editingFinished, this, [this, b] {
        if (b.edit->isModified()) {
            fieldLeft(b);
        } else if (b.column == QLatin1String("C_CLIFOR")) {
            partyLeft();
        }
        statusBar_->clear();
    });
    f->codeEdit()->installEventFilter(this);
    lookups_.insert(column, f);
    return f;
}

void InvoiceEditor::buildHeadPage(QWidget* page) {
    auto* outer = new QVBoxLayout(page);
    headPanel_ = new QWidget(page);
    headPanel_->setObjectName(S("Panel2"));
    outer->addWidget(headPanel_);
    auto* grid = new QGridLayout(headPanel_);
    int row = 0;
    const auto put = [&](const QString& caption, QWidget* a, QWidget* b = nullptr) {
        auto* l = new QLabel(caption, headPanel_);
        grid->addWidget(l, row, 0);
        grid->addWidget(a, row, 1);
        if (b) grid->addWidget(b, row, 2);
        ++row;
        return l;
    };

    auto* party = addLookup(headbox::Party, S("C_CLIFOR"), 15, [this] { pickParty(); });
    partyLabel_ = put(S("Cliente"), party, addDisplay(headbox::PartyName));
    partyLabel_->setObjectName(S("Label2"));
    date_ = new QDateEdit(headPanel_);
    date_->setObjectName(S("EditD_documento"));
    date_->setDisplayFormat(S("dd/MM/yyyy"));
    date_->setCalendarPopup(true);
    connect(date_, &QDateEdit::editingFinished, this, [this] { dateLeft(); });
    auto* number = addEdit(S("editN_DOCUMENTO"), S("N_DOCUMENTO"));
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);
    put(S("Data / Numero"), date_, number);
    put(S("Sconto %"), addEdit(S("editSconto"), S("SCONTO"), Kind::Number));
    nationality_ = new QComboBox(headPanel_);
    nationality_->setObjectName(headbox::Nationality);
    nationality_->addItems({S("N"), S("E")});
    connect(nationality_, &QComboBox::activated, this, [this] {
        session_.setField(S("NAZIONALITA"), nationality_->currentText());
        runCheck(S("NAZIONALITA"));
    });
    put(S("Nazionalita'"), nationality_, addDisplay(headbox::NationalityText));
    put(S("Note"), addEdit(S("DBENota1"), S("NOTA1"), Kind::Text, 80));
    put(QString(), addEdit(S("DBeNota2"), S("NOTA2"), Kind::Text, 80));
    auto* taxable = addEdit(S("EditTot_Imponibile"), S("TOT_IMPONIBILE"), Kind::Number);
    taxable->setReadOnly(true);
    put(S("Imponibile"), taxable);

    // Payment and bank.
    paymentPanel_ = new QGroupBox(S("Pagamento e banca"), headPanel_);
    paymentPanel_->setObjectName(S("PanPaga"));
    auto* pay = new QGridLayout(paymentPanel_);
    pay->addWidget(new QLabel(S("Pagamento"), paymentPanel_), 0, 0);
    pay->addWidget(addLookup(headbox::Payment, S("CO_PAGAMENTO"), 5, [this] { pickPayment(); }), 0, 1);
    pay->addWidget(addDisplay(headbox::PaymentText), 0, 2);
    bankReference_ = new QComboBox(paymentPanel_);
    bankReference_->setObjectName(headbox::BankReference);
    bankReference_->addItems({S("V"), S("N")});
    connect(bankReference_, &QComboBox::activated, this, [this] {
        session_.setField(S("RIF_BANCA"), bankReference_->currentText());
        runCheck(S("RIF_BANCA"));
    });
    pay->addWidget(new QLabel(S("Riferimento banca"), paymentPanel_), 1, 0);
    pay->addWidget(bankReference_, 1, 1);
    pay->addWidget(addDisplay(headbox::ReferenceText), 1, 2);
    pay->addWidget(new QLabel(S("Banca Appoggio"), paymentPanel_), 2, 0);
    pay->addWidget(addLookup(headbox::Bank, S("BANCA_APPOGGIO"), 5, [this] { pickBank(); }), 2, 1);
    pay->addWidget(addDisplay(headbox::BankName), 2, 2);
    pay->addWidget(new QLabel(S("Agenzia"), paymentPanel_), 3, 0);
    pay->addWidget(addLookup(headbox::BankBranch, S("BANCA_AGENZIA"), 35, [this] { PickBankBranch(); }), 3, 1,
                   1, 2);
    pay->addWidget(new QLabel(S("Abi+Cab / CIN"), paymentPanel_), 4, 0);
    pay->addWidget(addEdit(headbox::AbiCab, S("BANCA_ABI_CAB"), Kind::Text, 10), 4, 1);
    pay->addWidget(addEdit(headbox::Cin, S("BANCA_CIN"), Kind::Text, 1), 4, 2);
    auto* ibanLabel = new QLabel(S("Codice IBAN"), paymentPanel_);
    ibanLabel->setObjectName(S("LAbBBAN"));
    pay->addWidget(ibanLabel, 5, 0);
    pay->addWidget(addEdit(S("EditBanca_IBAN"), S("BANCA_IBAN"), Kind::Text, 6), 5, 1);
    pay->addWidget(addEdit(S("EditBanca_N_CC"), S("BANCA_N_CC"), Kind::Text, 15), 5, 2);
    pay->addWidget(new QLabel(S("Swift / BBAN"), paymentPanel_), 6, 0);
    pay->addWidget(addEdit(S("editBanca_swift"), S("BANCA_SWIFT"), Kind::Text, 15), 6, 1);
    auto* bban = addEdit(S("EditCodice_BBAN"), S("BANCA_COD_BBAN"), Kind::Text, 30);
    bban->setReadOnly(true);
    pay->addWidget(bban, 6, 2);
    grid->addWidget(paymentPanel_, 0, 3, row, 3);

    // Stamp duty.
    stampPanel_ = new QWidget(headPanel_);
    stampPanel_->setObjectName(S("PanBolli"));
    auto* st = new QHBoxLayout(stampPanel_);
    st->setContentsMargins(0, 0, 0, 0);
    auto* stampLabel = new QLabel(S("Bolli (Art.15 DPR 633/72)"), stampPanel_);
    stampLabel->setObjectName(S("lblBolli"));
    st->addWidget(stampLabel);
    st->addWidget(addEdit(headbox::StampDuty, S("BOLLI"), Kind::Number));
    auto* stampCode = addEdit(S("EditDBolli"), S("DBOLLI"));
    stampCode->setEnabled(false);
    st->addWidget(stampCode);
    st->addWidget(addDisplay(headbox::StampDutyText));
    grid->addWidget(stampPanel_, row++, 0, 1, 6);

    // Expenses.
    auto* exp = new QGroupBox(S("Spese"), headPanel_);
    exp->setObjectName(S("GBspese"));
    auto* eg = new QGridLayout(exp);
    eg->addWidget(new QLabel(S("Spese esenti"), exp), 0, 0);
    eg->addWidget(addEdit(S("Editspese_NoIva"), S("SPESE_NOIVA"), Kind::Number), 0, 1);
    eg->addWidget(
        addLookup(headbox::ExemptType, S("TIP_SPESAN"), 12, [this] { pickExpenseType(HeadExpense::Exempt); }),
        0, 2);
    eg->addWidget(addDisplay(headbox::ExemptTypeText), 0, 3);
    exemptRate_ = new QLineEdit(exp);
    exemptRate_->setObjectName(headbox::ExemptRate);
    exemptRate_->setReadOnly(true);
    auto* exemptRateButton = new QPushButton(S("..."), exp);
    exemptRateButton->setObjectName(S("BHAliq_NoIva"));
    connect(exemptRateButton, &QPushButton::clicked, this, [this] { pickExemptCode(); });
    eg->addWidget(exemptRate_, 0, 4);
    eg->addWidget(exemptRateButton, 0, 5);
    auto* exemptCode = addEdit(S("DBCOD_IVAN"), S("COD_IVAN"));
    exemptCode->setReadOnly(true);
    eg->addWidget(exemptCode, 0, 6);
    eg->addWidget(addDisplay(headbox::ExemptCodeText), 0, 7);
    eg->addWidget(new QLabel(S("Spese soggette"), exp), 1, 0);
    eg->addWidget(addEdit(S("EditSpese_Iva"), S("SPESE_IVA"), Kind::Number), 1, 1);
    eg->addWidget(
        addLookup(headbox::TaxedType, S("TIP_SPESAI"), 12, [this] { pickExpenseType(HeadExpense::Taxed); }),
        1, 2);
    eg->addWidget(addDisplay(headbox::TaxedTypeText), 1, 3);
    taxedRate_ = new QLineEdit(exp);
    taxedRate_->setObjectName(headbox::TaxedRate);
    connect(taxedRate_, &QLineEdit::editingFinished, this, [this] {
        statusBar_->clear();
        if (!taxedRate_->isModified()) return;
        taxedRate_->setModified(false);
        session_.rules().setTaxedRateText(taxedRate_->text());
        QString message;
        if (!session_.rules().TaxedRateLeft(message)) {
            Messages::error(message);
            taxedRate_->setFocus();
        }
        refresh();
    });
    auto* taxedRateButton = new QPushButton(S("..."), exp);
    taxedRateButton->setObjectName(S("BHAliq_Iva"));
    connect(taxedRateButton, &QPushButton::clicked, this, [this] { pickTaxedCode(); });
    eg->addWidget(taxedRate_, 1, 4);
    eg->addWidget(taxedRateButton, 1, 5);
    auto* taxedCode = addEdit(S("DBCOD_IVAI"), S("COD_IVAI"));
    taxedCode->setReadOnly(true);
    eg->addWidget(taxedCode, 1, 6);
    eg->addWidget(addDisplay(headbox::TaxedCodeText), 1, 7);
    grid->addWidget(exp, row++, 0, 1, 6);

    // The options of the delivery-note import.
    auto* options = new QHBoxLayout;
    auto* destinations = new QGroupBox(S("Fattura con destinazione "), headPanel_);
    auto* dl = new QHBoxLayout(destinations);
    withoutDestinations_ = new QRadioButton(S("NO"), destinations);
    withoutDestinations_->setObjectName(S("RbFattSenzaDest"));
    withDestinations_ = new QRadioButton(S("SI"), destinations);
    withDestinations_->setObjectName(S("RbFattConDest"));
    dl->addWidget(withoutDestinations_);
    dl->addWidget(withDestinations_);
    options->addWidget(destinations);
    auto* grouping = new QGroupBox(S("Raggruppa Articoli Uguali"), headPanel_);
    auto* gl = new QHBoxLayout(grouping);
    groupItems_ = new QCheckBox(S("SI"), grouping);
    groupItems_->setObjectName(S("CBRaggruppaItems"));
    gl->addWidget(groupItems_);
    options->addWidget(grouping);
    options->addStretch(1);
    grid->addLayout(options, row++, 0, 1, 6);
    outer->addStretch(1);
}

void InvoiceEditor::buildBodyPage(QWidget* page) {
    auto* v = new QVBoxLayout(page);
    grid_ = new QTableWidget(page);
    grid_->setObjectName(S("DBGrid1"));
    grid_->setColumnCount(5);
    grid_->setHorizontalHeaderLabels(
        {S("Cod.Art."), S("Descr.Art."), S("U.Mis."), S("Qta."), S("Contropartita")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(grid_, 1);
    auto* detail = new QHBoxLayout;
    for (const char* column : LineDetail) {
        detail->addWidget(new QLabel(S(column), page));
        auto* e = new QLineEdit(page);
        e->setObjectName(S("Det_") + S(column));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        detail->addWidget(e);
    }
    v->addLayout(detail);
    connect(grid_, &QTableWidget::currentCellChanged, this, [this, page](int r) {
        const DataSet& lines = session_.lines();
        const bool has = lines.isOpen() && r >= 0 && r < lines.recordCount();
        for (const char* column : LineDetail) {
            auto* e = page->findChild<QLineEdit*>(S("Det_") + S(column));
            e->setText(has ? lines.rows().at(static_cast<size_t>(r)).text(S(column)).trimmed() : QString());
        }
    });
    auto* bar = new QHBoxLayout;
    deleteButton_ = AddBarButton(page, bar, S("BitBtn3"), S("Elimina dett.  "));
    modifyButton_ = AddBarButton(page, bar, S("BitBtn4"), S("Modifica dett. (F9)"));
    connect(deleteButton_, &QPushButton::clicked, this, [this] {
        if (actions().deleteLine) actions().deleteLine(*this);
    });
    connect(modifyButton_, &QPushButton::clicked, this, [this] {
        if (actions().modifyLine) actions().modifyLine(*this);
    });
    bar->addStretch(1);
    v->addLayout(bar);
}

void InvoiceEditor::buildBottom(QLayout* layout) {
    auto* bar = new QHBoxLayout;
    bar->setObjectName(S("PanelBottom"));
    notesButton_ = AddBarButton(this, bar, S("Bdaproduzione"), S("Bolle  (INS)"));
    connect(notesButton_, &QPushButton::clicked, this, [this] { ImportDeliveryNotes(); });
    articleButton_ = AddBarButton(this, bar, S("BitBtn5"), S("Ar&Ticolo (F8)"));
    connect(articleButton_, &QPushButton::clicked, this, [this] { AddArticles(); });
    auto* terminal = NewBarButton(this, S("BBreadTerm"), S("Da terminale"));
    terminal->hide();
    eInvoiceButton_ = AddBarButton(this, bar, S("BBInfoEFatture"), S("Info e-fatture"));
    connect(eInvoiceButton_, &QPushButton::clicked, this, [this] { EditEInvoiceData(); });
    wait_ = new QLabel(S("Attendere stampa in corso...."), this);
    wait_->setObjectName(S("lblWait"));
    wait_->hide();
    bar->addWidget(wait_);
    bar->addStretch(1);
    saveButton_ = AddBarButton(this, bar, S("BitBtn6"), S("&Aggiorna Senza Stampa (F5)"));
    printButton_ = AddBarButton(this, bar, S("BitBtn1"), S("Stampa  (F7)"));
    for (auto [button, print] : {std::pair{saveButton_, false}, std::pair{printButton_, true}}) {
        connect(button, &QPushButton::clicked, this, [this, print = print] {
            if (!actions().save) return;
            if (actions().save(*this, print)) {
                session_.MarkSaved();
                accept();
            }
        });
    }
    auto* cancel = AddBarButton(this, bar, S("BitBtn2"), S("Annulla operazione  \n(ALT-F4)"));
    connect(cancel, &QPushButton::clicked, this, &InvoiceEditor::reject);
    static_cast<QBoxLayout*>(layout)->addLayout(bar);
}

// ---- entries ----

bool InvoiceEditor::OpenNew(const records::TFTIPDOCRecord& type) {
    if (!session_.StartNew(type)) return false;
    LockDocumentKey(false);
    afterEntry();
    focusBox(headbox::Party);
    return true;
}

bool InvoiceEditor::OpenExisting(const InvoiceKey& key, bool ownTransaction) {
    if (!session_.StartExisting(key, ownTransaction)) return false;
    LockDocumentKey(true);
    afterEntry();
    return true;
}

void InvoiceEditor::afterEntry() {
    partyLabel_->setText(session_.isCustomerType() ? S("Cliente") : S("Fornitore"));
    exemptRate_->setText(S("0"));
    withoutDestinations_->setChecked(true);
    groupItems_->setChecked(false);
    groupItems_->setEnabled(session_.groupingEnabled());
    stampPanel_->setVisible(session_.stampDutyShown());
    paymentPanel_->setEnabled(session_.paymentEnabled());
    grid_->setColumnHidden(4, !session_.counterAccountRequired());
    ShowHeadPage();
    refresh();
}

static bool runEditor(InvoiceEditor& editor, bool own, DataModule& dm) {
    const bool ok = editor.exec() == QDialog::Accepted;
    if (ok) {
        if (own && dm.InTransaction()) Messages::error(S("Errore in transaction 0001"));
        return true;
    }
    editor.session().Close();
    return false;
}

bool InvoiceEditor::NewDocument(const records::TFTIPDOCRecord& type, QWidget* parent) {
    InvoiceEditor editor(DM1(), parent);
    if (!editor.OpenNew(type)) return false;
    return runEditor(editor, true, DM1());
}

bool InvoiceEditor::EditDocument(const InvoiceKey& key, QWidget* parent) {
    InvoiceEditor editor(DM1(), parent);
    if (!editor.OpenExisting(key, true)) return false;
    return runEditor(editor, true, DM1());
}

bool InvoiceEditor::EditDocumentInCallerTransaction(const InvoiceKey& key, QWidget* parent) {
    InvoiceEditor editor(DM1(), parent);
    if (!editor.OpenExisting(key, false)) return false;
    return runEditor(editor, false, DM1());
}

bool NewInvoice(const QString& code, QWidget* parent) {
    std::optional<records::TFTIPDOCRecord> type;
    try {
        type = GetTipoDoc(DM1(), code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return false;
    }
    if (!type) {
        Messages::error(S("Tipo documento non trovato:") + code);
        return false;
    }
    return InvoiceEditor::NewDocument(*type, parent);
}

bool InvoiceEditor::groupEqualArticles() const {
    return groupItems_->isChecked();
}

bool InvoiceEditor::invoiceWithDestinations() const {
    return withDestinations_->isChecked();
}

// ---- pages and keys ----

bool InvoiceEditor::CanLeaveHeadPage() {
    if (pages_->currentIndex() == 1) return true;
    syncFocusedEdit();
    const HeadCheck v = session_.ValidateHead(true, false);
    refresh();
    if (v.ok) return true;
    ShowHeadPage();
    showValidation(v);
    return false;
}

void InvoiceEditor::TogglePage() {
    if (!CanLeaveHeadPage()) return;
    switching_ = true;
    pages_->setCurrentIndex(pages_->currentIndex() == 0 ? 1 : 0);
    switching_ = false;
    UpdatePageCaptions();
    if (pages_->currentIndex() == 1) refreshLines();
}

bool InvoiceEditor::EnsureBodyPage() {
    if (pages_->currentIndex() == 1) return true;
    TogglePage();
    return pages_->currentIndex() == 1;
}

void InvoiceEditor::ShowHeadPage() {
    switching_ = true;
    pages_->setCurrentIndex(0);
    switching_ = false;
    UpdatePageCaptions();
}

void InvoiceEditor::UpdatePageCaptions() {
    const bool body = pages_->currentIndex() == 1;
    pages_->setTabText(0, body ? S(" Testa del documento (F6) ") : S(" Testa del documento "));
    pages_->setTabText(1, body ? S(" Corpo del documento ") : S(" Corpo del documento (F6) "));
}

void InvoiceEditor::LockDocumentKey(bool lock) {
    for (const char* name : {"EditD_documento", "editN_DOCUMENTO"}) {
        if (auto* w = findChild<QWidget*>(S(name))) {
            w->setEnabled(!lock);
            w->setFocusPolicy(lock ? Qt::NoFocus : Qt::StrongFocus);
        }
    }
    if (auto* f = lookups_.value(S("C_CLIFOR"))) f->setEnabled(!lock && session_.partyEditable());
}

void InvoiceEditor::keyPressEvent(QKeyEvent* event) {
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier);
    if (event->key() == Qt::Key_F6 && mods == Qt::NoModifier) {
        TogglePage();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F8 && mods == Qt::NoModifier) {
        AddArticles();
        event->accept();
        return;
    }
    // The keys of the bottom buttons press them while they can be used.
    QPushButton* button = nullptr;
    if (event->key() == Qt::Key_F5 && mods == Qt::NoModifier) button = saveButton_;
    if (event->key() == Qt::Key_F7 && mods == Qt::NoModifier) button = printButton_;
    if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) button = notesButton_;
    if (event->key() == Qt::Key_F9 && mods == Qt::NoModifier) button = modifyButton_;
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) button = deleteButton_;
    if (button) {
        if (button->isEnabled()) {
            button->setFocus();
            button->click();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool InvoiceEditor::eventFilter(QObject* watched, QEvent* event) {
    // Entering a field with a lookup tells how to open it.
    if (event->type() == QEvent::FocusIn && statusBar_) statusBar_->setText(S(">>>>>F2=LISTA"));
    return QDialog::eventFilter(watched, event);
}

void InvoiceEditor::reject() {
    if (closing_) return;
    if (!session_.saved() && !Messages::confirm(S("Conferma annullamento operazione ?"))) return;
    closing_ = true;
    session_.Close();
    QDialog::reject();
    closing_ = false;
}

void InvoiceEditor::closeEvent(QCloseEvent* event) {
    if (closing_ || !isVisible()) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    reject();
}

// ---- head actions ----

void InvoiceEditor::EditEInvoiceData() {
    syncFocusedEdit();
    auto input = session_.PrepareEInvoiceData();
    if (!input) return;
    input->partyName = displays_.value(headbox::PartyName)->text();
    session_.ApplyEInvoiceData(EInvoiceDataDialog::EditDocumentData(dm_, *input, this));
    refresh();
}

void InvoiceEditor::AddArticles() {
    // Also by F8: nothing for a document already sent, nor without the line entry.
    if (!session_.articleButtonEnabled() || !actions().addArticles) return;
    if (!EnsureBodyPage()) return;
    actions().addArticles(*this);
    refresh();
    refreshLines();
}

void InvoiceEditor::ImportDeliveryNotes() {
    if (!notesButton_->isEnabled() || !actions().takeNote) return;
    if (session_.mode() != InvoiceSession::Mode::New) {
        Messages::error(S("Funzione abilitata solo in creazione documento"));
        return;
    }
    syncFocusedEdit();
    if (!session_.PartyChanged()) {
        Messages::error(S("Cliente errato !"));
        return;
    }
    if (!EnsureBodyPage()) return;
    LockDocumentKey(true);
    const QString party = session_.field(S("C_CLIFOR"));
    const QDate date = session_.head().date(S("D_DOCUMENTO"));
    session_.rules().ReadExemption(party, date);
    session_.rules().ApplyCollectionExpenses(party, date);
    session_.rules().LockExpensesForExemption();
    PickedNote picked;
    for (;;) {
        if (static_cast<int>(session_.sourceNotes().size()) >= InvoiceSession::MaxSourceNotes) {
            Messages::error(TooManyNotesText());
            break;
        }
        if (!OpenDeliveryNotePick::SelectDeliveryNote(dm_, session_.OpenNotes(),
                                                      displays_.value(headbox::PartyName)->text(), S("bolle"),
                                                      picked, this))
            break;
        if (!actions().takeNote(*this, picked)) {
            refresh();
            refreshLines();
            reject();
            return;
        }
        // A note taken is not offered again.
        session_.AddSourceNote({picked.tipo, picked.number, picked.date});
        refreshLines();
    }
    refresh();
}

// ---- fields ----

void InvoiceEditor::syncFocusedEdit() {
    for (const Bound& b : bound_) {
        if (b.edit->isModified()) fieldLeft(b);
    }
    if (session_.headEnabled() && date_->date() != session_.head().date(S("D_DOCUMENTO"))) dateLeft();
}

void InvoiceEditor::fieldLeft(const Bound& b) {
    b.edit->setModified(false);
    const QString text = b.edit->text().trimmed();
    QVariant value = text;
    if (b.kind != Kind::Text) {
        const auto number = text.isEmpty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(text);
        if (!number) {
            Messages::error(S("Valore non valido: ") + text);
            refresh();
            b.edit->setFocus();
            return;
        }
        value = b.kind == Kind::Integer ? QVariant(static_cast<int>(number->toInt64()))
                                        : QVariant::fromValue(*number);
    }
    session_.setField(b.column, value);
    runCheck(b.column);
}

void InvoiceEditor::partyLeft() {
    if (session_.PartyLeft()) EditEInvoiceData();
    for (const auto& m : session_.bankControl().takeMessages())
        Messages::error(m.text);
    refresh();
}

void InvoiceEditor::dateLeft() {
    if (switching_ || !session_.headEnabled()) return;
    session_.DateChanged(date_->date());
    refresh();
}

void InvoiceEditor::runCheck(const QString& column) {
    DocumentHeadRules& rules = session_.rules();
    if (column == QLatin1String("C_CLIFOR")) {
        partyLeft();
        return;
    }
    if (column == QLatin1String("CO_PAGAMENTO")) {
        rules.CheckPayment();
    } else if (column == QLatin1String("BANCA_APPOGGIO")) {
        rules.CheckBank();
    } else if (column == QLatin1String("BANCA_AGENZIA")) {
        rules.CheckBankBranch();
    } else if (column == QLatin1String("BANCA_ABI_CAB")) {
        session_.bankControl().CheckAbiCab();
    } else if (column == QLatin1String("BANCA_CIN")) {
        session_.bankControl().CheckCin();
    } else if (column == QLatin1String("BANCA_IBAN")) {
        session_.bankControl().CheckIban();
    } else if (column == QLatin1String("BANCA_N_CC")) {
        session_.bankControl().CheckNumConto();
    } else if (column == QLatin1String("RIF_BANCA")) {
        rules.CheckBankReference();
    } else if (column == QLatin1String("NAZIONALITA")) {
        rules.CheckNationality();
    } else if (column == QLatin1String("TIP_SPESAN")) {
        rules.CheckExemptExpenseType();
    } else if (column == QLatin1String("TIP_SPESAI")) {
        rules.CheckTaxedExpenseType();
    } else if (column == QLatin1String("BOLLI")) {
        QString message;
        if (!session_.StampDutyLeft(message)) Messages::error(message);
    } else if (column == QLatin1String("SPESE_NOIVA") || column == QLatin1String("SPESE_IVA")) {
        const HeadExpense kind =
            column == QLatin1String("SPESE_NOIVA") ? HeadExpense::Exempt : HeadExpense::Taxed;
        if (rules.ExpenseAmountLeft(kind, true)) {
            refresh();
            focusBox(kind == HeadExpense::Exempt ? headbox::ExemptType : headbox::TaxedType);
            return;
        }
    }
    // The checks of the bank boxes report through their result only.
    (void)session_.bankControl().takeMessages();
    refresh();
}

void InvoiceEditor::refresh() {
    DataSet& head = session_.head();
    const bool loaded = session_.headLoaded();
    switching_ = true;
    for (const Bound& b : bound_) {
        if (b.edit->hasFocus() && b.edit->isModified()) continue;
        QString text = loaded ? head.text(b.column).trimmed() : QString();
        if (loaded && b.kind == Kind::Number) text = head.decimal(b.column).normalized().toString();
        b.edit->setText(text);
        b.edit->setModified(false);
    }
    if (loaded) {
        date_->setDate(head.date(S("D_DOCUMENTO")));
        nationality_->setCurrentText(head.text(S("NAZIONALITA")).trimmed());
        bankReference_->setCurrentText(head.text(S("RIF_BANCA")).trimmed());
    }
    switching_ = false;
    for (auto it = displays_.begin(); it != displays_.end(); ++it)
        it.value()->setText(session_.display(it.key()));
    const DocumentHeadRules& rules = session_.rules();
    if (!taxedRate_->hasFocus()) taxedRate_->setText(rules.taxedRateText());
    exemptRate_->setText(rules.exemptRateText());

    const HeadExpenseBoxes& e = rules.expenses();
    const auto enable = [this](const QString& name, bool on) {
        if (auto* w = findChild<QWidget*>(name)) {
            w->setEnabled(on);
            w->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
        }
    };
    enable(S("Editspese_NoIva"), e.exemptAmount);
    enable(S("EditSpese_Iva"), e.taxedAmount);
    lookups_.value(S("TIP_SPESAN"))->setEnabled(e.exemptGroup);
    findChild<QWidget*>(S("BHAliq_NoIva"))->setEnabled(e.exemptGroup);
    lookups_.value(S("TIP_SPESAI"))->setEnabled(e.taxedGroup);
    enable(headbox::TaxedRate, e.taxedGroup);
    findChild<QWidget*>(S("BHAliq_Iva"))->setEnabled(e.taxedGroup);
    enable(headbox::Nationality, e.nationality && session_.mode() == InvoiceSession::Mode::New);
    lookups_.value(S("C_CLIFOR"))->setEnabled(session_.partyEditable());
    // A document already sent can be looked at only.
    headPanel_->setEnabled(session_.headEnabled());
    setWindowTitle(session_.caption());
    updateButtons();
}

void InvoiceEditor::updateButtons() {
    const Actions& a = actions();
    const bool lines = session_.lineButtonsEnabled();
    notesButton_->setEnabled(session_.deliveryNotesButtonEnabled() && a.takeNote);
    articleButton_->setEnabled(session_.articleButtonEnabled() && a.addArticles);
    articleButton_->setFocusPolicy(articleButton_->isEnabled() ? Qt::StrongFocus : Qt::NoFocus);
    eInvoiceButton_->setEnabled(session_.eInvoiceButtonEnabled());
    modifyButton_->setEnabled(lines && a.modifyLine);
    deleteButton_->setEnabled(lines && a.deleteLine);
    saveButton_->setEnabled(session_.saveEnabled() && a.save);
    printButton_->setEnabled(session_.saveEnabled() && a.save);
}

int InvoiceEditor::currentLineIndex() const {
    const DataSet& lines = session_.lines();
    const int row = grid_ ? grid_->currentRow() : -1;
    if (!lines.isOpen() || lines.recordCount() == 0) return -1;
    return row >= 0 && row < lines.recordCount() ? row : 0;
}

void InvoiceEditor::refreshLines() {
    session_.RefreshLines();
    const DataSet& lines = session_.lines();
    grid_->setRowCount(lines.isOpen() ? lines.recordCount() : 0);
    if (!lines.isOpen()) return;
    int r = 0;
    for (const db::Row& row : lines.rows()) {
        int c = 0;
        for (const char* column : LineColumns) {
            QString text = row.text(S(column)).trimmed();
            if (c == 3) text = row.decimal(S(column)).normalized().toString();
            grid_->setItem(r, c++, new QTableWidgetItem(text));
        }
        ++r;
    }
    if (r > 0) grid_->setCurrentCell(0, 0);
}

void InvoiceEditor::showValidation(const HeadCheck& v) {
    if (!v.message.isEmpty()) Messages::error(v.message);
    focusBox(v.focus);
}

void InvoiceEditor::ShowWait(bool shown, const QString& text) {
    if (shown)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    wait_->setText(text);
    wait_->setVisible(shown);
    for (QPushButton* b : {saveButton_, printButton_})
        b->setEnabled(!shown && session_.saveEnabled() && actions().save);
    repaint();
}

void InvoiceEditor::ShowFailedCheck(const QString& box) {
    if (box == QLatin1String("lines")) {
        if (EnsureBodyPage() && grid_) grid_->setFocus();
        return;
    }
    ShowHeadPage();
    focusBox(box);
}

void InvoiceEditor::focusBox(const QString& name) {
    if (name.isEmpty()) return;
    if (auto* w = findChild<QWidget*>(name)) w->setFocus();
}

// ---- picks ----

void InvoiceEditor::pickParty() {
    const QString cf = session_.type().CF.trimmed();
    std::optional<PartnerChoice> c;
    if (cf == QLatin1String("C")) {
        c = SelectCliente(this);
    } else if (cf == QLatin1String("F")) {
        c = SelectFornitore(this);
    } else {
        Messages::error(S("Errore interno chiamata Cli o For:") + cf);
        return;
    }
    if (!c) return;
    session_.setField(S("C_CLIFOR"), c->code.trimmed());
    runCheck(S("C_CLIFOR"));
}

void InvoiceEditor::pickPayment() {
    const auto c = SelectPagamento(this);
    session_.PaymentPicked(c ? std::optional<QString>(c->code.trimmed()) : std::nullopt);
    refresh();
}

void InvoiceEditor::pickBank() {
    const auto c = SelectBanca(session_.field(S("BANCA_APPOGGIO")), this);
    if (!c) return;
    session_.setField(S("BANCA_APPOGGIO"), c->codTab.trimmed());
    runCheck(S("BANCA_APPOGGIO"));
}

void InvoiceEditor::PickBankBranch() {
    if (!AcquireFFAgenzie()) return;
    if (session_.field(S("BANCA_APPOGGIO")).isEmpty()) {
        // A branch belongs to a bank: without one, the bank is chosen first.
        const auto bank = SelectBanca(QString(), this);
        if (!bank) {
            ReleaseFFAgenzie();
            return;
        }
        session_.setField(S("BANCA_APPOGGIO"), bank->codTab.trimmed());
        runCheck(S("BANCA_APPOGGIO"));
    }
    const auto branch =
        FFAgenzie()->SelectAgenzia(session_.field(S("BANCA_APPOGGIO")), session_.display(headbox::BankName));
    ReleaseFFAgenzie();
    if (!branch) return;
    session_.setField(S("BANCA_AGENZIA"), branch->descri.trimmed().left(35));
    session_.setField(S("BANCA_AGENZIA_CODICE"), branch->agenzia.trimmed().left(5));
    session_.setField(S("BANCA_ABI_CAB"), branch->abicab.trimmed().left(10));
    session_.setField(S("BANCA_SWIFT"), branch->swift.trimmed().left(15));
    runCheck(S("BANCA_AGENZIA"));
    focusBox(S("EditBanca_IBAN"));
}

void InvoiceEditor::pickExpenseType(HeadExpense kind) {
    const bool exempt = kind == HeadExpense::Exempt;
    const auto c = ZoomGenericTableByChar2(S("FABOLSPES"),
                                           exempt ? S("TIPOLOGIE SPESE NO IVA") : S("TIPOLOGIE SPESE IVA"),
                                           session_.field(S("NAZIONALITA")), this);
    if (!c) return;
    const QString column = exempt ? S("TIP_SPESAN") : S("TIP_SPESAI");
    session_.setField(column, c->code.trimmed());
    runCheck(column);
}

void InvoiceEditor::pickExemptCode() {
    const auto c = ZoomFctciVatCode(Decimal(), false, this);
    if (!c) return;
    session_.rules().SetExemptExpenseCode(c->code.trimmed(), c->description.trimmed());
    refresh();
}

void InvoiceEditor::pickTaxedCode() {
    const QString typed = taxedRate_->text().trimmed();
    const auto rate = Decimal::parse(typed);
    const bool allCodes = typed.isEmpty() || !rate;
    const auto c = ZoomFctciVatCode(allCodes ? Decimal() : *rate, allCodes, this);
    if (!c) return;
    session_.rules().SetTaxedExpenseCode(c->code.trimmed(), c->description.trimmed(), c->rate);
    refresh();
}

} // namespace quarvo
