/*
 * Edits one customer or supplier on three pages: master data with banks, classification, and mail
 * contacts. The records live in data_; the widgets are tied to their columns through bindings_,
 * which load() follows from records to widgets and collect() from widgets to records. A handler
 * that changes data_ therefore calls collect() first, so as not to lose what was typed, and load()
 * afterwards to show the result. InsertParty and ShowParty fill data_, load it, set the mode and
 * run the dialog; confirm() hands data_ to SavePartyCard. The role decides which fields exist, and
 * mode_ which can be changed.
 */
#include "partners/forms/PartnerCard.h"

#include "app/data/DataModule.h"
#include "app/framework/LookupQuery.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/NumberFields.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/records/RecordFields.h"
#include "app/util/Clock.h"
#include "app/util/DateHelpers.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "partners/PartyIban.h"
#include "partners/forms/BanksEditor.h"
#include "partners/forms/DestinationList.h"
#include "partners/forms/PartnerExtensionLookup.h"
#include "partners/forms/PaymentChangeDialog.h"
#include "partners/forms/PaymentTermList.h"
#include "partners/forms/SupplierLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <variant>

namespace quarvo {

// A coded field: the code edit, the button that opens its list (F2 too) and the description
// box. A pick-only field takes its code from the list alone.
class CodeField : public QWidget {
public:
    CodeField(QWidget* parent, const QString& name, int maxLength, bool pickOnly) : QWidget(parent) {
        auto* h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        edit = new QLineEdit(this);
        edit->setObjectName(name);
        // A length of 0 or less sets no limit here and leaves the edit at its normal width.
        if (maxLength > 0) edit->setMaxLength(maxLength);
        // A short code needs no more room than its characters: the rest goes to the description.
        if (maxLength > 0 && maxLength <= 10)
            edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QString(maxLength, u'W')) + 12);
        edit->setReadOnly(pickOnly);
        button = new QToolButton(this);
        button->setObjectName(name + QStringLiteral("Button"));
        button->setText(QStringLiteral("..."));
        // Without focus of its own, the button leaves the cursor in the code edit when clicked, so
        // a click does not count as leaving the field.
        button->setFocusPolicy(Qt::NoFocus);
        box = new QLabel(this);
        box->setObjectName(name + QStringLiteral("Box"));
        box->setMinimumWidth(160);
        h->addWidget(edit);
        h->addWidget(button);
        h->addWidget(box, 1);
        edit->installEventFilter(this);
        // The card assigns pick and left after construction, so they are looked up when the signal
        // comes and not captured here. An empty one is skipped: the sub-account and bank fields,
        // for instance, have no left.
        QObject::connect(button, &QToolButton::clicked, this, [this] {
            if (pick) pick();
        });
        QObject::connect(edit, &QLineEdit::editingFinished, this, [this] {
            if (left) left();
        });
    }

    QLineEdit* edit;
    QToolButton* button;
    QLabel* box;
    // Opens the list and, if something is chosen, puts the code into the edit; called by both the
    // button and F2.
    std::function<void()> pick;
    // Called when editing ends, by Enter or by loss of focus; the card uses it to decode the typed
    // code into the box.
    std::function<void()> left;

protected:
    // Takes F2 before the line edit sees it and consumes it even when there is no list to open.
    // Other events go on to the edit.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == edit && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
            if (pick) pick();
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
};

namespace {

const QString F2Hint = QStringLiteral(">>>>>F2=LISTA");

// A column of a record by name, read and written through its field table.
template <class R> const records::Field<R>* fieldOf(const QString& column) {
    // Column names are compared without regard to case. The pointer returned goes into the table
    // that R::fields() yields, so that table has to outlive the call. A name that is not in it
    // gives nullptr, which readField turns into an empty value and writeField into no write at
    // all.
    for (const auto& f : R::fields())
        if (column.compare(QLatin1String(f.column), Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

template <class R> QVariant readField(const R& rec, const QString& column) {
    const auto* f = fieldOf<R>(column);
    if (!f) return {};
    // The field table holds pointers to members of several types; the visit picks the conversion
    // for the member's type while compiling. A Decimal travels as text, so no digits are lost in a
    // floating-point number, and the remaining number types travel as int.
    return std::visit(
        [&](auto ptr) -> QVariant {
            using T = std::remove_cvref_t<decltype(rec.*ptr)>;
            if constexpr (std::is_same_v<T, QString>)
                return rec.*ptr;
            else if constexpr (std::is_same_v<T, QDateTime>)
                return rec.*ptr;
            else if constexpr (std::is_same_v<T, Decimal>)
                return (rec.*ptr).toString();
            else
                return static_cast<int>(rec.*ptr);
        },
        f->member);
}

template <class R> void writeField(R& rec, const QString& column, const QVariant& v) {
    const auto* f = fieldOf<R>(column);
    if (!f) return;
    // Members are assigned just when the shown value differs, so loading a record and collecting
    // it again leaves its texts and dates as they were. Types without a branch here, Decimal among
    // them, keep their value.
    std::visit(
        [&](auto ptr) {
            using T = std::remove_cvref_t<decltype(rec.*ptr)>;
            // With "ROMA   " stored and "ROMA" in the edit, the trimmed texts are equal and the
            // stored blanks stay. Typing "ROMANO" replaces the text.
            if constexpr (std::is_same_v<T, QString>) {
                // A text shown without its fixed-length blanks is not a change.
                if ((rec.*ptr).trimmed() != v.toString()) rec.*ptr = v.toString();
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                // Dates are compared by day alone, so a stored time of day survives as long as the
                // day is not changed. A new day is stored at midnight.
                const QDate d = v.toDate();
                if ((rec.*ptr).date() != d) rec.*ptr = db::wallClockDateTime(d, QTime(0, 0));
            } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint16>) {
                // Text that is empty or does not read as a number becomes 0, and so does one out
                // of int's range. That is why confirm() checks the number fields before it
                // collects.
                rec.*ptr = static_cast<T>(v.toString().trimmed().toInt());
            }
        },
        f->member);
}

void setChoice(QComboBox* c, const QString& text) {
    // A stored value missing from a fixed list is added to it, so that it is shown and collected
    // back unchanged. With S and N in the list, a blank value adds a blank item instead of
    // silently turning into S. The added item stays in the box for later loads. The search is
    // exact, case included.
    int i = c->findText(text);
    if (i < 0 && !c->isEditable()) {
        c->addItem(text);
        i = c->count() - 1;
    }
    // An editable box takes the text as it is and needs no item for it.
    if (c->isEditable())
        c->setEditText(text);
    else
        c->setCurrentIndex(i);
}

// The means of transport (general table 13), until the general tables have their own lists.
LookupDescription transportLookup() {
    // Both queries fix NUMTAB = 13, because the table holds several code lists and the same code
    // could otherwise be found in another of them.
    return {
        .objectName = QStringLiteral("TFFTBKI"),
        .title = QStringLiteral("TABELLA MEZZI"),
        .columns = {{QStringLiteral("CODTAB"), QStringLiteral("Codice"), 80},
                    {QStringLiteral("DESCRITAB"), QStringLiteral("Descrizione"), 320}},
        .list = {QStringLiteral(" select CODTAB, DESCRITAB from FTBKI where 1=1 and NUMTAB = 13 $FILTRO "),
                 {}},
        .read = {QStringLiteral(" select * from FTBKI where 1=1 and NUMTAB = 13 $KEYS "), {}},
        .keys = QStringLiteral("codtab;"),
        .order = QStringLiteral(" descritab ")};
}

// The sub-accounts (FCONT) of one account, or of all.
LookupDescription subAccountLookup(const QString& account, const QString& title) {
    // The key is the account together with the sub-account, as a list over several accounts can
    // show the same sub-account code more than once. A blank account leaves the list unfiltered.
    return {
        .objectName = QStringLiteral("TFFcont"),
        .title = title,
        .columns = {{QStringLiteral("CONTO"), QStringLiteral("Conto"), 70},
                    {QStringLiteral("C_SOTTOCONTO"), QStringLiteral("Sottoconto"), 90},
                    {QStringLiteral("D_SOTTOCONTO"), QStringLiteral("Descrizione"), 300}},
        .list = {QStringLiteral(" select CONTO, C_SOTTOCONTO, D_SOTTOCONTO from FCONT where 1=1 $FILTRO "),
                 {}},
        .filter = EqualsUnlessBlank(QStringLiteral("CONTO"), account),
        .read = {QStringLiteral(" select * from FCONT where 1=1 $KEYS "), {}},
        .keys = QStringLiteral("conto;c_sottoconto;"),
        .order = QStringLiteral(" c_sottoconto ")};
}

const QString BankPickHint = QStringLiteral(
    "Banche e agenzie si scelgono con \"...\" (o F2), dove si aggiungono anche: INS una nuova banca, "
    "CTRL-A e INS una sua agenzia");

const QString PickOnlyHint = QStringLiteral("Si sceglie dalla lista: \"...\" o F2");

// A field the operator does not type says where its value comes from (markReadOnlyFields gives
// it the read-only look).
void showFilledElsewhere(QLineEdit* e, const QString& how) {
    e->setReadOnly(true);
    e->setToolTip(how);
}

// Read-only fields look it: the panel's colour in place of the typing one.
void markReadOnlyFields(QWidget* page) {
    // Has to run again after a change of read-only state, as the colour does not follow by itself.
    // The search goes down through nested widgets, so fields inside group boxes are found too.
    for (QLineEdit* e : page->findChildren<QLineEdit*>()) {
        if (e->isReadOnly()) {
            // Starting from the page's palette keeps the configured panel and font colours; just
            // the typing background is replaced by the window one.
            QPalette pal = page->palette();
            pal.setColor(QPalette::Base, pal.color(QPalette::Window));
            e->setPalette(pal);
        } else if (e->testAttribute(Qt::WA_SetPalette)) {
            // Reached by a field that carries its own palette but is no longer read-only. An empty
            // palette makes it inherit again, which gives it back the typing colour.
            e->setPalette(QPalette());
        }
    }
}

QLabel* newBox(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(140);
    return l;
}

} // namespace

// Builds the window in an order that matters: the pages first, then their fields, then the layout,
// and the card's own signals last. The data is not touched here; InsertParty or ShowParty loads it
// before the dialog runs.
PartnerCard::PartnerCard(const PartyCardRole& role, QWidget* parent) : QDialog(parent), role_(role) {
    setObjectName(role_.isCustomer() ? QStringLiteral("TFMFANAC") : QStringLiteral("TFMFANAF"));
    setWindowTitle(role_.caption.trimmed());
    setWindowState(Qt::WindowMaximized);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    mainPanel = new QWidget;
    mainPanel->setObjectName(QStringLiteral("mainPanel"));
    classificationPanel = new QWidget;
    classificationPanel->setObjectName(QStringLiteral("classificationPanel"));
    contactsPanel = new QWidget;
    contactsPanel->setObjectName(QStringLiteral("contactsPanel"));
    pages->addTab(mainPanel, QStringLiteral("Dati Anagrafici"));
    pages->addTab(classificationPanel, QStringLiteral("Estensione Anagrafica"));
    pages->addTab(contactsPanel, QStringLiteral("Contatti / E-mail"));
    const Rgb back = Settings().PanelColor;
    const Rgb font = Settings().PanelFontColor;
    // A child widget paints its own background just when autofill is on; without it the configured
    // panel colour would not show.
    for (QWidget* p : {mainPanel, classificationPanel, contactsPanel}) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, QColor(back.red, back.green, back.blue));
        pal.setColor(QPalette::WindowText, QColor(font.red, font.green, font.blue));
        p->setPalette(pal);
        p->setAutoFillBackground(true);
    }

    confirmButton =
        NewBarButton(this, QStringLiteral("confirmButton"), QStringLiteral("&Conferma  (INS o F9)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica (INS o F9)"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla  (ALT-F4)"));
    hintLabel = new QLabel(this);
    hintLabel->setObjectName(QStringLiteral("hintLabel"));
    secondHintLabel = new QLabel(this);
    secondHintLabel->setObjectName(QStringLiteral("secondHintLabel"));
    // A long hint is cut at the window's edge rather than widening the window.
    for (QLabel* l : {hintLabel, secondHintLabel})
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Fields are created with the card as parent and move to the page when its layout takes them.
    // markReadOnlyFields relies on this, since it looks for the line edits among the page's
    // children.
    buildMainPage(mainPanel);
    buildClassificationPage(classificationPanel);
    buildContactsPage(contactsPanel);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {confirmButton, modifyButton, cancelButton})
        bar->addWidget(b);
    bar->addStretch();
    auto* status = new QHBoxLayout;
    status->addWidget(hintLabel, 1);
    status->addWidget(secondHintLabel, 2);
    // The pages scroll inside the window, the buttons above and the hints below stay in sight.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    QScrollArea* fields = AddScrollingFields(this, layout, pages);
    layout->addLayout(status);
    FitToScreen(this, fields);

    connect(confirmButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { confirm(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { modify(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &PartnerCard::reject);
    // Connected after the tabs and fields exist. Adding the first tab already changes the current
    // page, and placeFocus() would then reach for edits not yet created.
    connect(pages, &QTabWidget::currentChanged, this, [this] { placeFocus(); });
}

PartnerCard::~PartnerCard() {
    // Child widgets are destroyed by the base class, after data_, hints_ and the other members are
    // gone. An edit that lost the focus at that point would signal codeExit() or decodeLeft() on a
    // card already half destroyed, so the connections are cut first.
    DisconnectFromChildren(this);
}

// ---- building ----

QLineEdit* PartnerCard::textEdit(Source s, const char* column, const char* name, int maxLength, bool upper) {
    // Creates a line edit and binds it to a column. An upper-case edit is made by its own helper,
    // while upper = false keeps the typed case, as the mail addresses need.
    auto* e =
        upper ? NewUpperCaseEdit(this, QString::fromLatin1(name), maxLength, false) : new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    if (maxLength > 0) e->setMaxLength(maxLength);
    // The binding is what makes load() and collect() see the edit. The column has to be spelled as
    // in the record's field table: one that is not found shows empty and saves nothing, without an
    // error.
    bindings_.push_back({s, QString::fromLatin1(column), e});
    return e;
}

CodeField* PartnerCard::codeField(Source s, const char* column, const char* name, int maxLength,
                                  bool pickOnly) {
    // The whole CodeField is bound, not its inner edit, so load() and collect() test for that type
    // first. The caller still has to set pick, and left where the code is decoded on exit.
    auto* f = new CodeField(this, QString::fromLatin1(name), maxLength, pickOnly);
    if (s != Source::Mail) ForceUpperCase(f->edit);
    bindings_.push_back({s, QString::fromLatin1(column), f});
    hintOn(f->edit, F2Hint, pickOnly ? PickOnlyHint : QString());
    if (pickOnly) f->edit->setToolTip(PickOnlyHint);
    return f;
}

// A fixed box offers its items and whatever setChoice() adds; an editable one takes free text,
// turned to upper case like the other fields. Handlers on index changes are connected by the
// callers after this returns, so filling in the items does not set them off.
QComboBox* PartnerCard::choice(Source s, const char* column, const char* name, const QStringList& items,
                               bool editable) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->addItems(items);
    if (editable) ForceUpperCase(c->lineEdit());
    bindings_.push_back({s, QString::fromLatin1(column), c});
    return c;
}

// A tick stands for the number 1 in its column: load() checks the box for 1 alone, and collect()
// writes 1 or 0.
QCheckBox* PartnerCard::tick(Source s, const char* column, const char* name, const QString& text) {
    auto* c = new QCheckBox(text, this);
    c->setObjectName(QString::fromLatin1(name));
    bindings_.push_back({s, QString::fromLatin1(column), c});
    return c;
}

QDateEdit* PartnerCard::dateEdit(Source s, const char* column, const char* name) {
    auto* d = new DateEdit(this);
    d->setObjectName(QString::fromLatin1(name));
    d->setMinimumDate(QDate(1899, 12, 30));
    bindings_.push_back({s, QString::fromLatin1(column), d});
    return d;
}

// Wires a field whose codes come from a general table: the list for picking, the decoding on exit,
// and the two maps by which confirm() finds the edit and refreshBoxes() the description box.
void PartnerCard::genericListField(CodeField* f, const QString& table, const QString& title,
                                   PartyField field) {
    f->pick = [this, f, table, title] {
        RunGuarded([&] {
            // A closed list gives no choice and leaves the field as it was. A choice goes into the
            // widgets first and collect() then carries it into data_; the box takes the
            // description straight from the list, with no second lookup.
            if (const auto c = ZoomGenericTable(table, title, this)) {
                f->edit->setText(c->code.trimmed());
                f->box->setText(c->description.trimmed());
                collect();
            }
        });
    };
    f->left = [this, field] { RunGuarded([&] { decodeLeft(field); }); };
    focusOf_[field] = f->edit;
    boxes_[field] = f->box;
}

void PartnerCard::hintOn(QWidget* w, const QString& first, const QString& second) {
    // A later call for the same widget replaces its hints. The bank field uses this: codeField()
    // gives it the general pick-only hint, and the bank group then puts the bank one in its place.
    // Installing the same filter again does not make it run twice.
    hints_[w] = {first, second};
    w->installEventFilter(this);
}

// Lays out the master data in three columns: identity, commercial data with shipping, and the two
// banks. Customers get coded province and nation fields, a discount class and the e-invoice group;
// suppliers get plain edits for province and nation and none of the rest.
void PartnerCard::buildMainPage(QWidget* page) {
    const bool customer = role_.isCustomer();
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;

    codeEdit = textEdit(Source::Party, "C_CLIFOR", "codeEdit", 15);
    nameEdit = textEdit(Source::Party, "RAGIONESOCIALE", "nameEdit", 60);
    auto* addressEdit = textEdit(Source::Party, "INDIRIZZO", "addressEdit", 50);
    auto* townEdit = textEdit(Source::Party, "CITTA", "townEdit", 50);
    auto* postCodeEdit = textEdit(Source::Party, "CAP", "postCodeEdit", 9);
    QWidget* province;
    if (customer) {
        // Typed codes are taken as well as picked ones: leaving the field decodes them and the
        // save refuses one that is not in its table.
        auto* f = codeField(Source::Party, "PROVINCIA", "provinceEdit", 10, false);
        genericListField(f, QStringLiteral("ISOPRV"), QStringLiteral("Provincia"), PartyField::Province);
        // A customer has nationField and a supplier has nationEdit; the other one is not created.
        // Code that uses either has to test the role first, as load() does before enabling
        // nationField.
        nationField = codeField(Source::Party, "NAZIONE", "nationEdit", 12, false);
        genericListField(nationField, QStringLiteral("ISONAZ"), QStringLiteral("Nazione"),
                         PartyField::Nation);
        province = f;
    } else {
        province = textEdit(Source::Party, "PROVINCIA", "provinceEdit", 12);
        nationEdit = textEdit(Source::Party, "NAZIONE", "nationEdit", 12);
        focusOf_[PartyField::Nation] = nationEdit;
    }
    // The cast holds because the customer branch above put a CodeField into province. The focus
    // goes to its inner edit, where the typing happens.
    focusOf_[PartyField::Province] = customer ? static_cast<CodeField*>(province)->edit : province;
    auto* contactEdit = textEdit(Source::Party, "RESPONSABILE", "contactEdit", 30);
    auto* phoneEdit = textEdit(Source::Party, "TELEFONO", "phoneEdit", 30);
    auto* faxEdit = textEdit(Source::Party, "FAX", "faxEdit", 30);
    auto* fiscalCodeEdit = textEdit(Source::Party, "CODICE_FISCALE", "fiscalCodeEdit", 16);
    auto* vatNumberEdit = textEdit(Source::Party, "PARTITA_IVA", "vatNumberEdit", 16);
    auto* naturalPersonCombo = choice(Source::Party, "PERSONA_FISICA", "naturalPersonCombo",
                                      {QStringLiteral("S"), QStringLiteral("N")});
    nationalityCombo =
        choice(Source::Party, "NAZIONALITA", "nationalityCombo", {QStringLiteral("N"), QStringLiteral("E")});
    nationalityBox = newBox(this, QStringLiteral("nationalityBox"));
    boxes_[PartyField::Nationality] = nationalityBox;
    auto* notesEdit = textEdit(Source::Party, "NOTE", "notesEdit", 40);
    focusOf_.insert({{PartyField::Code, codeEdit},
                     {PartyField::Name, nameEdit},
                     {PartyField::Address, addressEdit},
                     {PartyField::Town, townEdit},
                     {PartyField::PostCode, postCodeEdit},
                     {PartyField::FiscalCode, fiscalCodeEdit},
                     {PartyField::VatNumber, vatNumberEdit},
                     {PartyField::NaturalPerson, naturalPersonCombo},
                     {PartyField::Nationality, nationalityCombo}});
    // load() also changes this box, so nationalityChanged() returns at once while loading_ is set.
    // Without that test, loading would collect half-filled widgets into data_ and then start
    // another load.
    connect(nationalityCombo, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { nationalityChanged(); }); });
    // Leaving the name matters as much as leaving the code, because a new party without a code can
    // get one proposed from its name.
    for (QLineEdit* e : {codeEdit, nameEdit})
        connect(e, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { codeExit(); }); });

    left->addRow(customer ? QStringLiteral("Cliente") : QStringLiteral("Fornitore"), codeEdit);
    left->addRow(QStringLiteral("Ragione Sociale"), nameEdit);
    left->addRow(QStringLiteral("Indirizzo"), addressEdit);
    left->addRow(QStringLiteral("Citta"), townEdit);
    left->addRow(QStringLiteral("Cap"), postCodeEdit);
    left->addRow(QStringLiteral("Prov."), province);
    left->addRow(QStringLiteral("Nazione"), customer ? static_cast<QWidget*>(nationField) : nationEdit);
    left->addRow(QStringLiteral("Responsabile"), contactEdit);
    left->addRow(QStringLiteral("Telefono"), phoneEdit);
    left->addRow(QStringLiteral("Fax"), faxEdit);
    left->addRow(QStringLiteral("Codice Fiscale"), fiscalCodeEdit);
    left->addRow(QStringLiteral("Partita Iva"), vatNumberEdit);
    left->addRow(QStringLiteral("Per.Fis."), naturalPersonCombo);
    auto* nationalityRow = new QHBoxLayout;
    nationalityRow->addWidget(nationalityCombo);
    nationalityRow->addWidget(nationalityBox, 1);
    left->addRow(QStringLiteral("Nazionalita'"), nationalityRow);

    // Commercial data.
    auto* payment = codeField(Source::Party, "PAGAMENTO", "paymentEdit", 5, false);
    // The field pointer is captured by value, since the local variable is gone when the list is
    // opened. The widget itself belongs to the card and lives as long as it does.
    payment->pick = [this, payment] {
        RunGuarded([&] {
            if (const auto c = SelectPagamento(this)) {
                payment->edit->setText(c->code.trimmed());
                payment->box->setText(c->description.trimmed());
                collect();
            }
        });
    };
    payment->left = [this] { RunGuarded([this] { decodeLeft(PartyField::Payment); }); };
    focusOf_[PartyField::Payment] = payment->edit;
    boxes_[PartyField::Payment] = payment->box;
    right->addRow(QStringLiteral("Pagamento"), payment);
    if (customer) {
        discountClassCombo = choice(Source::Party, "SCONTI", "discountClassCombo",
                                    {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D"), QStringLiteral("N")});
        focusOf_[PartyField::DiscountClass] = discountClassCombo;
        right->addRow(QStringLiteral("Cl.di sconto"), discountClassCombo);
    }
    // Editable, because an account can be other than the two offered; pickSubAccount() treats
    // BANCA and CASSA specially and lists the sub-accounts of the others together.
    accountCombo = choice(Source::Party, "CONTO", "accountCombo",
                          {QString(), QStringLiteral("CASSA"), QStringLiteral("BANCA")}, true);
    focusOf_[PartyField::Account] = accountCombo;
    right->addRow(QStringLiteral("Conto"), accountCombo);
    // Pick-only, so a sub-account comes from a listed row, which can bring its account along with
    // it. Having no left handler, its box is filled by the pick and by refreshAllBoxes().
    auto* subAccount = codeField(Source::Party, "C_SOTTOCONTO", "subAccountEdit", 10, true);
    subAccount->pick = [this] { RunGuarded([this] { pickSubAccount(); }); };
    focusOf_[PartyField::SubAccount] = subAccount->edit;
    boxes_[PartyField::SubAccount] = subAccount->box;
    right->addRow(QStringLiteral("Sottoconto"), subAccount);
    right->addRow(QStringLiteral("Note"), notesEdit);

    // The e-invoice address beside the commercial data: a new customer is not saved without it.
    auto* middle = new QVBoxLayout;
    middle->addLayout(right);
    if (customer) {
        auto* einvoice = new QGroupBox(QStringLiteral("e-Fattura"), this);
        auto* form = new QFormLayout(einvoice);
        // The three e-invoice values are held in data_ beside the party record, not in one of its
        // columns. They have no binding, so load() and collect() copy them by name.
        recipientCodeEdit = NewUpperCaseEdit(this, QStringLiteral("recipientCodeEdit"), 7, false);
        certifiedMailEdit = new QLineEdit(this);
        certifiedMailEdit->setObjectName(QStringLiteral("certifiedMailEdit"));
        certifiedMailEdit->setMaxLength(70);
        // Setting the text moves the cursor to the end, so its position is put back; otherwise
        // typing in the middle of an address would jump. The signal textEdited is sent for the
        // user's edits alone, so setText() does not call this handler again.
        connect(certifiedMailEdit, &QLineEdit::textEdited, certifiedMailEdit, [this](const QString& t) {
            const int pos = certifiedMailEdit->cursorPosition();
            certifiedMailEdit->setText(t.toLower());
            certifiedMailEdit->setCursorPosition(pos);
        });
        vatGroupCheck = new QCheckBox(QStringLiteral("> C.F. e P.Iva di gruppo <"), this);
        vatGroupCheck->setObjectName(QStringLiteral("vatGroupCheck"));
        form->addRow(QStringLiteral("Cod.Destin."), recipientCodeEdit);
        form->addRow(QStringLiteral("Indirizzo e-mail PEC"), certifiedMailEdit);
        form->addRow(vatGroupCheck);
        focusOf_[PartyField::RecipientCode] = recipientCodeEdit;
        focusOf_[PartyField::CertifiedMail] = certifiedMailEdit;
        middle->addWidget(einvoice);
    }

    auto* destination = codeField(Source::Party, "CODDEST", "destinationEdit", 5, false);
    // The list depends on the party, so collect() runs first: a code just typed for a new party
    // has to be in data_ before data_.code() is read.
    destination->pick = [this, destination] {
        RunGuarded([&] {
            collect();
            const auto c = role_.isCustomer() ? SelectDestinazioneCliente(data_.code(), this)
                                              : SelectDestinazioneFornitore(data_.code(), this);
            if (c) {
                destination->edit->setText(c->code.trimmed());
                destination->box->setText(c->text.trimmed());
                collect();
            }
        });
    };
    destination->left = [this] { RunGuarded([this] { decodeLeft(PartyField::Destination); }); };
    focusOf_[PartyField::Destination] = destination->edit;
    boxes_[PartyField::Destination] = destination->box;
    auto* carrier = codeField(Source::Party, "VETTORE", "carrierEdit", 15, false);
    carrier->pick = [this, carrier] {
        RunGuarded([&] {
            if (const auto c =
                    ZoomFanafSupplier(CarrierPersonalType, QStringLiteral("ANAGRAFICA VETTORI"), this)) {
                carrier->edit->setText(c->code.trimmed());
                carrier->box->setText(c->description.trimmed());
                collect();
            }
        });
    };
    carrier->left = [this] { RunGuarded([this] { decodeLeft(PartyField::Carrier); }); };
    focusOf_[PartyField::Carrier] = carrier->edit;
    boxes_[PartyField::Carrier] = carrier->box;
    auto* carriage = codeField(Source::Party, "FLAG1", "carriageEdit", 30, false);
    genericListField(carriage, QStringLiteral("TPPORTO"), QStringLiteral("Porto"), PartyField::Carriage);
    auto* transport = codeField(Source::Party, "FLAG2", "transportEdit", 30, false);
    transport->pick = [this, transport] {
        RunGuarded([&] {
            if (const auto c = LookupForm::pickChoice(transportLookup(), QStringLiteral("codtab"),
                                                      QStringLiteral("descritab"), this)) {
                transport->edit->setText(c->code.trimmed());
                transport->box->setText(c->description.trimmed());
                collect();
            }
        });
    };
    transport->left = [this] { RunGuarded([this] { decodeLeft(PartyField::Transport); }); };
    focusOf_[PartyField::Transport] = transport->edit;
    boxes_[PartyField::Transport] = transport->box;
    auto* shipping = new QGroupBox(this);
    auto* shippingForm = new QFormLayout(shipping);
    shippingForm->addRow(QStringLiteral("Destinazione Alternativa"), destination);
    shippingForm->addRow(QStringLiteral("Vettore"), carrier);
    shippingForm->addRow(QStringLiteral("Porto"), carriage);
    shippingForm->addRow(QStringLiteral("Mezzo"), transport);
    middle->addWidget(shipping);
    middle->addStretch();

    // The party's bank and the firm's bank on which it pays. The IBAN is typed whole; the fields
    // it fills, and those the bank pick fills, are shown read-only and say so.
    auto bankGroup = [&](bool firms) {
        // One lambda builds both groups, and the prefixes keep them apart. For the suffix ABI_CAB
        // the party's bank uses column BANCA_ABI_CAB and widget bankAbiCabEdit, the firm's bank
        // NS_BANCA_ABI_CAB and firmBankAbiCabEdit.
        const QString prefix = firms ? QStringLiteral("NS_") : QString();
        const QString name = firms ? QStringLiteral("firmBank") : QStringLiteral("bank");
        auto col = [&](const char* c) { return (prefix + QString::fromLatin1(c)).toLatin1(); };
        auto nameOf = [&](const char* suffix) { return (name + QString::fromLatin1(suffix)).toLatin1(); };
        auto* box = new QGroupBox(
            firms ? QStringLiteral("DATI NS. BANCA ") : QStringLiteral("DATI VS. BANCA "), this);
        auto* form = new QFormLayout(box);
        // Kept in a variable so that the characters passed on by constData() stay valid. The name
        // is a temporary, which lasts until the call ends, and codeField() copies both into
        // strings.
        const QByteArray appoggio = col("BANCA_APPOGGIO");
        auto* bank = codeField(Source::Party, appoggio.constData(), nameOf("Edit").constData(), 5, true);
        bank->pick = [this, firms] { RunGuarded([&] { pickBank(firms); }); };
        const PartyField bankField = firms ? PartyField::FirmBank : PartyField::Bank;
        focusOf_[bankField] = bank->edit;
        boxes_[bankField] = bank->box;
        showFilledElsewhere(bank->edit, BankPickHint);
        hintOn(bank->edit, F2Hint, BankPickHint);
        form->addRow(QStringLiteral("Banca Appoggio"), bank);

        // Not bound to a column: load() shows the typed text or builds the IBAN from the record's
        // parts, and collect() passes the text to TakeTypedIban.
        QLineEdit* iban = NewUpperCaseEdit(this, QString::fromLatin1(nameOf("IbanEdit")), 42, false);
        iban->setToolTip(QStringLiteral("L'IBAN intero (es. IT60X0542811101000000123456): ne sono presi "
                                        "CIN, ABI e CAB e conto corrente"));
        hintOn(iban, QString(), iban->toolTip());
        // firms is copied into the handler, because the parameter no longer exists once the group
        // is built and the signal comes later.
        connect(iban, &QLineEdit::editingFinished, this,
                [this, firms] { RunGuarded([&] { ibanLeft(firms); }); });
        focusOf_[firms ? PartyField::FirmBankIban : PartyField::BankIban] = iban;
        (firms ? firmBankIbanEdit : bankIbanEdit) = iban;
        form->addRow(QStringLiteral("IBAN"), iban);

        const QString fromPick = QStringLiteral("Dalla banca scelta con \"...\" (o dall'IBAN)");
        const QString fromIban = QStringLiteral("Dall'IBAN (o dall'agenzia della banca scelta con \"...\")");
        // Binds the field like a typed one, although the operator cannot write in it: load() has
        // to show what the IBAN or the bank pick put into the record.
        auto filled = [&](const char* column, const char* suffix, int length, const QString& how) {
            const QByteArray c = col(column);
            QLineEdit* e = textEdit(Source::Party, c.constData(), nameOf(suffix).constData(), length);
            showFilledElsewhere(e, how);
            // Out of the Tab order; a click shows where the value comes from.
            e->setFocusPolicy(Qt::ClickFocus);
            hintOn(e, QString(), how);
            return e;
        };
        QLineEdit* branch = filled("BANCA_AGENZIA", "BranchEdit", 35, fromPick);
        branch->setPlaceholderText(fromPick);
        form->addRow(QStringLiteral("Agenzia"), branch);
        // The sample IBAN in the tooltip, IT60X0542811101000000123456, divides into CIN X, ABI
        // 05428 with CAB 11101, and account 000000123456. The lengths 10, 1 and 15 have room for
        // those parts.
        QLineEdit* abiCab = filled("BANCA_ABI_CAB", "AbiCabEdit", 10, fromIban);
        QLineEdit* cin = filled("BANCA_CIN", "CinEdit", 1, fromIban);
        QLineEdit* account = filled("BANCA_N_CC", "AccountEdit", 15, fromIban);
        focusOf_[firms ? PartyField::FirmBankAbiCab : PartyField::BankAbiCab] = abiCab;
        focusOf_[firms ? PartyField::FirmBankAccount : PartyField::BankAccount] = account;
        // ABI and CAB, CIN and account on one line: the parts of the IBAN above.
        auto* parts = new QHBoxLayout;
        parts->addWidget(abiCab, 3);
        parts->addWidget(new QLabel(QStringLiteral("CIN"), this));
        parts->addWidget(cin, 1);
        parts->addWidget(new QLabel(QStringLiteral("N.Conto Corrente"), this));
        parts->addWidget(account, 4);
        form->addRow(QStringLiteral("Abi+Cab"), parts);

        const QByteArray swiftColumn = col("BANCA_SWIFT");
        QLineEdit* swift =
            textEdit(Source::Party, swiftColumn.constData(), nameOf("SwiftEdit").constData(), 15);
        QPushButton* clear = NewBarButton(
            this, firms ? QStringLiteral("clearFirmBankButton") : QStringLiteral("clearBankButton"),
            firms ? QStringLiteral("A&zzera ") : QStringLiteral("Azze&ra "));
        connect(clear, &QPushButton::clicked, this, [this, firms] { RunGuarded([&] { clearBank(firms); }); });
        auto* last = new QHBoxLayout;
        last->addWidget(swift, 1);
        last->addWidget(clear);
        form->addRow(QStringLiteral("Codice Swift"), last);
        (firms ? clearFirmBankButton : clearBankButton) = clear;
        return box;
    };
    auto* banks = new QVBoxLayout;
    banks->addWidget(bankGroup(false));
    banks->addWidget(bankGroup(true));
    banks->addStretch();

    // Three columns: on a 1366x768 screen the fields of a new customer are all in sight.
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 4);
    columns->addLayout(middle, 4);
    columns->addLayout(banks, 5);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(columns);

    layout->addStretch();
}

// Builds the page for the classification record: typed codes and reference numbers on the left,
// codes picked from general tables on the right. Several handlers are connected for customers
// alone, so for suppliers some boxes are filled just by refreshAllBoxes().
void PartnerCard::buildClassificationPage(QWidget* page) {
    const bool customer = role_.isCustomer();
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    classCodeEdit = textEdit(Source::Classification, "CTAN_CCLIFOR", "classCodeEdit", 15);
    synonymEdit = textEdit(Source::Classification, "CTAN_SINONIMO", "synonymEdit", 20);
    ledgerAccountEdit = textEdit(Source::Classification, "CTAN_CONTO", "ledgerAccountEdit", 10);
    ledgerAccountEdit->setReadOnly(true);
    // Leaving the class code does not keep a different one: codeExit() writes the party's code
    // back into it.
    for (QLineEdit* e : {classCodeEdit, synonymEdit, ledgerAccountEdit})
        connect(e, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { codeExit(); }); });

    // Checked against their tables by the page's check; the causal is also described.
    auto boxed = [&](const char* column, const char* name, PartyField field) {
        QLineEdit* e = textEdit(Source::Classification, column, name, 12);
        QLabel* box = newBox(this, QString::fromLatin1(name) + QStringLiteral("Box"));
        focusOf_[field] = e;
        boxes_[field] = box;
        auto* row = new QHBoxLayout;
        row->addWidget(e);
        row->addWidget(box, 1);
        return std::make_pair(e, row);
    };
    auto [causalEdit, causalRow] = boxed("CTAN_TP_CAUSALE", "causalEdit", PartyField::Causal);
    if (customer)
        connect(causalEdit, &QLineEdit::editingFinished, this,
                [this] { RunGuarded([this] { decodeLeft(PartyField::Causal); }); });
    auto [balanceTypeEdit, balanceTypeRow] =
        boxed("CTAN_TP_BILANCIO", "balanceTypeEdit", PartyField::BalanceType);
    auto [personalTypeEdit, personalTypeRow] =
        boxed("CTAN_TP_PERSONAL", "personalTypeEdit", PartyField::PersonalType);
    auto [categoryEdit, categoryRow] =
        boxed("CTAN_TP_CATCONTA", "accountCategoryEdit", PartyField::AccountCategory);
    accountCategoryEdit = categoryEdit;
    auto [sectionEdit, sectionRow] =
        boxed("CTAN_SEZ_BILANCI", "balanceSectionEdit", PartyField::BalanceSection);
    // Registers the edit as an integer field, which confirm() then checks through
    // NumberFieldsValid before saving.
    SetNumberField(sectionEdit, QStringLiteral("Sezione Bilanci"), NumberFormat::integer());
    auto [kindEdit, kindRow] = boxed("CTAN_CLIFOR", "classKindEdit", PartyField::ClassKind);
    // Replaces the length of 12 that boxed() gives to its fields.
    kindEdit->setMaxLength(2);
    connect(kindEdit, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { decodeLeft(PartyField::ClassKind); }); });
    if (customer)
        connect(accountCategoryEdit, &QLineEdit::editingFinished, this,
                [this] { RunGuarded([this] { decodeLeft(PartyField::AccountCategory); }); });
    auto* portfolioEdit = textEdit(Source::Classification, "CTAN_PORTAFOGLIO", "portfolioEdit", 1);
    // setMode() makes these read-only while a saved party is modified; with a new party they can
    // be typed, except the ledger account, which stays read-only in both cases.
    lockedOnModify_ = {classCodeEdit,    ledgerAccountEdit,   kindEdit,    causalEdit,   balanceTypeEdit,
                       personalTypeEdit, accountCategoryEdit, sectionEdit, portfolioEdit};

    left->addRow(customer ? QStringLiteral("Codice Cliente") : QStringLiteral("Codice Fornitore"),
                 classCodeEdit);
    left->addRow(QStringLiteral("Sinonimo"), synonymEdit);
    left->addRow(QStringLiteral("Conto CO.GE"), ledgerAccountEdit);
    left->addRow(QStringLiteral("Tipo Causale"), causalRow);
    left->addRow(QStringLiteral("Tipo Bilancio"), balanceTypeRow);
    left->addRow(QStringLiteral("Tipo Personal"), personalTypeRow);
    left->addRow(QStringLiteral("Tipo Categoria"), categoryRow);
    left->addRow(QStringLiteral("Sezione Bilanci"), sectionRow);
    left->addRow(QStringLiteral("Tipo "), kindRow);

    // One row for each coded field: adding a classification column means adding a row here, a
    // member of PartyField and the column in the record's field table.
    struct ListField {
        const char* column;
        const char* name;
        const char* table;
        const char* title;
        const char* label;
        PartyField field;
    };
    const ListField lists[] = {
        {"CTAN_ATTIVITA", "activityEdit", "TPATTIVITA", "Attivita", "Attivita", PartyField::Activity},
        {"CTAN_CATEGORIA", "categoryEdit", "TPCATEGORIA", "Categorie", "Categoria", PartyField::Category},
        {"CTAN_AGGREGAZIONE", "aggregationEdit", "TPAGGREGAZIONE", "Aggregazioni", "Aggregazione",
         PartyField::Aggregation},
        {"CTAN_ZONA", "zoneEdit", "TPZONA", "Zona", "Zona", PartyField::Zone},
        {"CTAN_TCPROFES", "professionalTypeEdit", "TPPROFESS", "Tipi professionisti", "Tipo professionista",
         PartyField::ProfessionalType},
        {"CTAN_CANALE_VENDITA", "salesChannelEdit", "TPCANVEN", "Canali di vendita", "Canale di vendita",
         PartyField::SalesChannel},
        {"CTAN_GRUPPO_VENDITA", "salesGroupEdit", "TPGRUPVEN", "Gruppi di vendita", "Gruppo di vendita",
         PartyField::SalesGroup},
        {"CTAN_AREA_NIELSEN", "nielsenAreaEdit", "TPAREANIEL", "Area Nielsen", "Area nielsen",
         PartyField::NielsenArea},
        {"CTAN_ISPETTORE", "inspectorEdit", "TPISPETTORE", "Ispettori", "Ispettore", PartyField::Inspector},
        {"CTAN_RETE", "networkEdit", "TPARETE", "Reti", "Rete", PartyField::Network},
        {"CTAN_COMUNE", "municipalityEdit", "TPCOMUNE", "Comuni", "Comune", PartyField::Municipality},
    };
    for (const ListField& l : lists) {
        CodeField* f = codeField(Source::Classification, l.column, l.name, 12, false);
        genericListField(f, QString::fromLatin1(l.table), QString::fromLatin1(l.title), l.field);
        right->addRow(QString::fromLatin1(l.label), f);
        // Remembered because load() and professionalChanged() lock and unlock this field according
        // to the professional choice.
        if (l.field == PartyField::ProfessionalType) professionalTypeField = f;
    }
    auto* scheduleCombo = choice(Source::Classification, "CTAN_SCADENZARIO", "scheduleCombo",
                                 {QStringLiteral("S"), QStringLiteral("N")});
    professionalCombo = choice(Source::Classification, "CTAN_PROFES", "professionalCombo",
                               {QStringLiteral("S"), QStringLiteral("N")});
    connect(professionalCombo, &QComboBox::currentIndexChanged, this,
            [this] { RunGuarded([this] { professionalChanged(); }); });
    if (customer) {
        hintOn(scheduleCombo, QString(), QStringLiteral("Gestione dello Scadenzario per Cliente (S/N)"));
        hintOn(portfolioEdit, QString(), QStringLiteral("Gestione del Portafoglio per Cliente (S/N)"));
        hintOn(professionalCombo, QString(), QStringLiteral("Professionista (S/N)"));
    }
    left->addRow(QStringLiteral("Scaden."), scheduleCombo);
    left->addRow(QStringLiteral("Portafoglio"), portfolioEdit);
    left->addRow(QStringLiteral("Profess."), professionalCombo);

    struct NumberField {
        const char* column;
        const char* name;
        const char* label;
    };
    const NumberField numbers[] = {{"CTAN_NCLIFOR_OLD", "oldCodeEdit", "Codice vecchio"},
                                   {"CTAN_NCLIFOR_FAT", "invoicingReferenceEdit", "Codice Rif.Fatt."},
                                   {"CTAN_NCLIFOR_COMP", "compensationReferenceEdit", "Codice Rif.Comp."}};
    for (const NumberField& n : numbers) {
        CodeField* f = codeField(Source::Classification, n.column, n.name, 10, false);
        // These are numbers of other parties and get no description, so the box is hidden rather
        // than left empty beside them.
        f->box->hide();
        QLineEdit* e = f->edit;
        SetNumberField(e, QString::fromLatin1(n.label), NumberFormat::integer());
        const QString column = QString::fromLatin1(n.column);
        if (column == QLatin1String("CTAN_NCLIFOR_OLD")) {
            // The personal type is read from data_ when the list is opened, not when the page is
            // built, so the list follows the party then on the card. The last letter selects the
            // period in pickNumber().
            f->pick = [this, e] {
                pickNumber(e,
                           role_.isCustomer() ? QStringLiteral("PIANO DEI CONTI")
                                              : QStringLiteral("VECCHIO CODICE"),
                           data_.classification.CTAN_TP_PERSONAL, QStringLiteral("O"));
            };
        } else if (column == QLatin1String("CTAN_NCLIFOR_FAT")) {
            f->pick = [this, e] {
                pickNumber(e, QStringLiteral("CODICE DI RIF.FATT."), data_.classification.CTAN_TP_PERSONAL,
                           QStringLiteral("F"));
            };
            if (!customer) hintOn(e, F2Hint, QStringLiteral("Codice Riferimento Fatturazione"));
        } else {
            // Customers compensate with suppliers, the others with customers.
            f->pick = [this, e] {
                pickNumber(e, QStringLiteral("CODICE DI RIF.COMP."),
                           role_.isCustomer() ? SupplierPersonalType : CustomerPersonalType,
                           QStringLiteral("C"));
            };
            if (!customer) hintOn(e, F2Hint, QStringLiteral("Codice Riferimento Compensazione"));
        }
        left->addRow(QString::fromLatin1(n.label), f);
    }
    left->addRow(QStringLiteral("Data Inizio Val."),
                 dateEdit(Source::Classification, "CTAN_DINI_VAL", "validFromEdit"));
    left->addRow(QStringLiteral("Data Fine Val."),
                 dateEdit(Source::Classification, "CTAN_DFIN_VAL", "validToEdit"));

    auto* columns = new QHBoxLayout(page);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
}

// Builds the page for the mail record: a general address, then a tick and an address for each of
// four document kinds. Leaving an address runs codeExit(), which collects it and keeps the party's
// code aligned.
void PartnerCard::buildContactsPage(QWidget* page) {
    auto* layout = new QVBoxLayout(page);
    auto* top = new QFormLayout;
    generalMailEdit = textEdit(Source::Mail, "E_MAIL", "generalMailEdit", 80, false);
    connect(generalMailEdit, &QLineEdit::editingFinished, this,
            [this] { RunGuarded([this] { codeExit(); }); });
    top->addRow(QStringLiteral("E-Mail generica"), generalMailEdit);
    layout->addLayout(top);
    auto* kinds = new QGroupBox(QStringLiteral("Destinatari e-mail per documento"), this);
    auto* grid = new QFormLayout(kinds);
    struct Kind {
        const char* tickColumn;
        const char* mailColumn;
        const char* name;
        const char* label;
        PartyField field;
    };
    const Kind list[] = {{"FATABIL", "MAILFAT", "invoices", "Fatture", PartyField::InvoicesMail},
                         {"DDTABIL", "MAILDDT", "deliveryNotes", "Bolle", PartyField::DeliveryNotesMail},
                         {"ORDABIL", "MAILORD", "orders", "Ordini", PartyField::OrdersMail},
                         {"PRVABIL", "MAILPRV", "quotes", "Preventivi", PartyField::QuotesMail}};
    for (const Kind& k : list) {
        // The base name gives both widget names: "invoices" becomes invoicesCheck and
        // invoicesMailEdit.
        const QByteArray tickName = (QString::fromLatin1(k.name) + QStringLiteral("Check")).toLatin1();
        const QByteArray mailName = (QString::fromLatin1(k.name) + QStringLiteral("MailEdit")).toLatin1();
        QCheckBox* t =
            tick(Source::Mail, k.tickColumn, tickName.constData(), QStringLiteral("Invia con e-mail"));
        QLineEdit* e = textEdit(Source::Mail, k.mailColumn, mailName.constData(), 80, false);
        connect(e, &QLineEdit::editingFinished, this, [this] { RunGuarded([this] { codeExit(); }); });
        auto* row = new QHBoxLayout;
        row->addWidget(t);
        row->addWidget(new QLabel(QStringLiteral("E-Mail"), this));
        row->addWidget(e, 1);
        grid->addRow(QString::fromLatin1(k.label), row);
        focusOf_[k.field] = e;
        // Invoices have a second focus target, so that a message about sending them by mail can
        // lead to the tick instead of the address.
        if (k.field == PartyField::InvoicesMail) focusOf_[PartyField::InvoicesByMail] = t;
    }
    layout->addWidget(kinds);
    auto* bottom = new QFormLayout;
    bottom->addRow(tick(Source::Mail, "ABILITATO", "mailEnabledCheck",
                        QStringLiteral("Utente abilitato all'invio documenti via E-Mail")));
    contactsCodeEdit = textEdit(Source::Mail, "C_CLIFOR", "contactsCodeEdit", 16);
    // Shows the party's code; codeExit() keeps it up to date as the code is typed or proposed.
    contactsCodeEdit->setReadOnly(true);
    bottom->addRow(role_.isCustomer() ? QStringLiteral("Codice Cliente") : QStringLiteral("Codice Fornitore"),
                   contactsCodeEdit);
    layout->addLayout(bottom);
    layout->addStretch();
}

// ---- data and widgets ----

QVariant PartnerCard::value(Source s, const QString& column) const {
    // Picks the record for the source; an unknown column gives an empty value through readField().
    switch (s) {
    case Source::Party:
        return readField(data_.party, column);
    case Source::Classification:
        return readField(data_.classification, column);
    case Source::Mail:
        return readField(data_.mail, column);
    }
    return {};
}

void PartnerCard::setValue(Source s, const QString& column, const QVariant& v) {
    switch (s) {
    case Source::Party:
        writeField(data_.party, column, v);
        break;
    case Source::Classification:
        writeField(data_.classification, column, v);
        break;
    case Source::Mail:
        writeField(data_.mail, column, v);
        break;
    }
}

// Shows data_ in the widgets, overwriting what they hold. Text typed since the last collect()
// would be lost, hence the collect() at the start of the handlers that end here.
void PartnerCard::load() {
    // Changing the combo boxes sends their signals. The flag makes nationalityChanged(),
    // professionalChanged() and collect() return while just part of the widgets shows the new
    // data.
    loading_ = true;
    for (const Binding& b : bindings_) {
        const QVariant v = value(b.source, b.column);
        // CodeField has no Q_OBJECT macro, so qobject_cast cannot recognise it and dynamic_cast is
        // used.
        if (auto* f = dynamic_cast<CodeField*>(b.widget))
            f->edit->setText(v.toString().trimmed());
        else if (auto* e = qobject_cast<QLineEdit*>(b.widget))
            e->setText(v.toString().trimmed());
        else if (auto* c = qobject_cast<QComboBox*>(b.widget))
            setChoice(c, v.toString().trimmed());
        else if (auto* t = qobject_cast<QCheckBox*>(b.widget))
            t->setChecked(v.toInt() == 1);
        else if (auto* d = qobject_cast<QDateEdit*>(b.widget))
            d->setDate(v.toDateTime().date());
    }
    // A typed IBAN is shown as it was typed, even if wrong, so it can be corrected. Without one,
    // the text is put together from the record's bank fields.
    bankIbanEdit->setText(data_.bankIbanTyped.value_or(PartyIban(data_.party, false)));
    firmBankIbanEdit->setText(data_.firmBankIbanTyped.value_or(PartyIban(data_.party, true)));
    if (role_.isCustomer()) {
        recipientCodeEdit->setText(data_.recipientCode);
        certifiedMailEdit->setText(data_.certifiedMail);
        vatGroupCheck->setChecked(data_.vatGroup);
        // A customer of nationality N cannot have the nation changed; the other values leave the
        // field open.
        nationField->setEnabled(data_.nationality() != QLatin1String("N"));
    }
    // With N in the professional choice the type cannot be typed. The colours are redone
    // afterwards because the read-only state may have changed.
    professionalTypeField->edit->setReadOnly(data_.classification.CTAN_PROFES.trimmed() ==
                                             QLatin1String("N"));
    markReadOnlyFields(classificationPanel);
    loading_ = false;
}

// Copies the widgets into data_, trimmed. It is called before data_ is read or changed, and
// repeated calls do no harm: writeField() leaves unchanged texts and dates alone.
void PartnerCard::collect() {
    // In the middle of a load the widgets still hold parts of the previous party, which must not
    // get into the new data.
    if (loading_) return;
    for (const Binding& b : bindings_) {
        QVariant v;
        if (auto* f = dynamic_cast<CodeField*>(b.widget))
            v = f->edit->text().trimmed();
        else if (auto* e = qobject_cast<QLineEdit*>(b.widget))
            v = e->text().trimmed();
        else if (auto* c = qobject_cast<QComboBox*>(b.widget))
            v = c->currentText().trimmed();
        else if (auto* t = qobject_cast<QCheckBox*>(b.widget))
            v = QString::number(t->isChecked() ? 1 : 0);
        else if (auto* d = qobject_cast<QDateEdit*>(b.widget))
            v = d->date();
        // Values pass as text even for ticks and numbers, and writeField() converts them to the
        // member's type, so the same tick works on a text column and on a number one.
        setValue(b.source, b.column, v);
    }
    // The IBANs after the bound fields: they fill some of them.
    (void)TakeTypedIban(data_, false, bankIbanEdit->text());
    (void)TakeTypedIban(data_, true, firmBankIbanEdit->text());
    if (role_.isCustomer()) {
        data_.recipientCode = recipientCodeEdit->text().trimmed();
        data_.certifiedMail = certifiedMailEdit->text().trimmed();
        data_.vatGroup = vatGroupCheck->isChecked();
    }
}

void PartnerCard::refreshBoxes(const FieldDescriptions& d) {
    for (const auto& [field, text] : d) {
        const auto box = boxes_.find(field);
        // Descriptions can come for fields that this role or page gives no box; they are skipped.
        // Boxes without a description in the result keep their text.
        if (box != boxes_.end()) box->second->setText(text.trimmed());
    }
}

void PartnerCard::refreshAllBoxes() {
    DataModule& dm = DM1();
    // Only to fill the boxes: the messages are the save's.
    refreshBoxes(CheckDatiAnagrafici(dm, role_, data_, false).descriptions);
    refreshBoxes(CheckEstensione(dm, role_, data_).descriptions);
    // Comes last, because the checks write the bank boxes too and would wipe out the advice shown
    // in an empty one.
    showEmptyBankTable();
}

void PartnerCard::showEmptyBankTable() {
    // A new installation has no bank yet: the box beside an empty bank says how one is added.
    if (AnyBank()) return;
    for (const auto& [field, code] : {std::pair{PartyField::Bank, data_.party.BANCA_APPOGGIO},
                                      std::pair{PartyField::FirmBank, data_.party.NS_BANCA_APPOGGIO}})
        if (code.trimmed().isEmpty())
            boxes_[field]->setText(QStringLiteral("Nessuna banca: si aggiunge con \"...\""));
}

void PartnerCard::decodeLeft(PartyField field) {
    // The decoding reads data_, not the widget, so the typed code has to be collected first. An
    // unknown or empty code leaves in the box whatever description DecodeField returns for it.
    collect();
    const auto box = boxes_.find(field);
    if (box == boxes_.end()) return;
    box->second->setText(DecodeField(DM1(), role_, data_, field).description.trimmed());
}

// ---- behaviour ----

void PartnerCard::setMode(CardMode m) {
    // Set first, since placeFocus() at the end reads it. setMode() changes what can be edited and
    // not the data, so callers load separately.
    mode_ = m;
    const bool editing = m != CardMode::View;
    // In View the whole pages are disabled, which stops their fields whatever their own state. The
    // settings below matter once a page is enabled again.
    for (QWidget* p : {mainPanel, classificationPanel, contactsPanel})
        p->setEnabled(editing);
    codeEdit->setEnabled(m == CardMode::New);
    codeEdit->setFocusPolicy(m == CardMode::New ? Qt::StrongFocus : Qt::NoFocus);
    // The nationality is chosen with a new party; a customer's follows "&Modifica" as well.
    // The nationality is chosen with a new party only.
    nationalityCombo->setEnabled(m == CardMode::New);
    nationalityCombo->setFocusPolicy(m == CardMode::New ? Qt::StrongFocus : Qt::NoFocus);
    for (QWidget* w : lockedOnModify_)
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(m == CardMode::Modify);
    // The loop above frees its edits outside Modify, and the ledger account is among them, so it
    // is locked again here.
    ledgerAccountEdit->setReadOnly(true);
    confirmButton->setEnabled(editing);
    modifyButton->setEnabled(!editing);
    clearBankButton->setEnabled(editing);
    clearFirmBankButton->setEnabled(editing);
    cancelButton->setEnabled(true);
    // The read-only states have just changed, so the colours are brought into line on the three
    // pages.
    for (QWidget* p : {mainPanel, classificationPanel, contactsPanel})
        markReadOnlyFields(p);
    placeFocus();
}

void PartnerCard::placeFocus() {
    // The pages are disabled in View, so the focus goes to a button that works in that mode.
    if (mode_ == CardMode::View) {
        cancelButton->setFocus();
        return;
    }
    QWidget* page = pages->currentWidget();
    // A new party starts at its code, unless codes are proposed from the name: then it starts at
    // the name, and leaving that fills in the code. When modifying, the code is disabled and the
    // name is the first field.
    if (page == mainPanel)
        (mode_ == CardMode::New && !CodesFromName() ? codeEdit : nameEdit)->setFocus();
    else if (page == classificationPanel)
        synonymEdit->setFocus();
    else
        generalMailEdit->setFocus();
}

// Brings the code shown on the other two pages into line with the party's. It serves several
// fields, so it has to be harmless when the code did not change.
void PartnerCard::codeExit() {
    if (loading_ || mode_ == CardMode::View) return;
    collect();
    // A code is proposed for a new party that still has none, so one typed by the operator or
    // proposed earlier is not replaced when the name is left again.
    if (mode_ == CardMode::New && data_.code().isEmpty() && CodesFromName()) {
        data_.party.C_CLIFOR = ProposeCodeFromName(nameEdit->text(), Clock::now());
        codeEdit->setText(data_.party.C_CLIFOR);
    }
    // Follows the proposal, so that a code just made from the name reaches the other records too.
    // The two edits are set directly, which spares a full load while the operator moves between
    // fields.
    FollowPartyCode(data_);
    classCodeEdit->setText(data_.code());
    contactsCodeEdit->setText(data_.code());
}

void PartnerCard::nationalityChanged() {
    if (loading_ || mode_ == CardMode::View) return;
    // The new choice has to be in data_ before ApplyNationality() works on it. What that changes
    // is then shown by load(), and the boxes are decoded again to match.
    collect();
    ApplyNationality(role_, mode_, data_);
    load();
    refreshAllBoxes();
}

void PartnerCard::professionalChanged() {
    if (loading_) return;
    // Reads the box and not data_, because the choice has not been collected yet; the next
    // collect() takes it. The typed professional type is left in place here.
    professionalTypeField->edit->setReadOnly(professionalCombo->currentText().trimmed() ==
                                             QLatin1String("N"));
    markReadOnlyFields(classificationPanel);
    secondHintLabel->clear();
}

// Takes a bank, or a bank with one of its branches, from the list into the party's or the firm's
// bank fields. It writes into data_ and shows the result with one load() at the end.
void PartnerCard::pickBank(bool firms) {
    collect();
    records::TFANACRecord& p = data_.party;
    QString& code = firms ? p.NS_BANCA_APPOGGIO : p.BANCA_APPOGGIO;
    // A copy, because code refers to the record's field and is overwritten below, while the old
    // value is still needed for the comparison.
    const QString remembered = code.trimmed();
    const auto chosen = SelectBanca(remembered, this);
    if (!chosen) return;
    code = chosen->codTab.trimmed();
    const bool customer = role_.isCustomer();
    QString* agenzia = firms ? &p.NS_BANCA_AGENZIA : &p.BANCA_AGENZIA;
    QString* agenziaCodice = firms ? &p.NS_BANCA_AGENZIA_CODICE : &p.BANCA_AGENZIA_CODICE;
    QString* abiCab = firms ? &p.NS_BANCA_ABI_CAB : &p.BANCA_ABI_CAB;
    QString* swift = firms ? &p.NS_BANCA_SWIFT : &p.BANCA_SWIFT;
    QString* iban = firms ? &p.NS_BANCA_IBAN : &p.BANCA_IBAN;
    QString* cin = firms ? &p.NS_BANCA_CIN : &p.BANCA_CIN;
    QString* account = firms ? &p.NS_BANCA_N_CC : &p.BANCA_N_CC;
    if (!chosen->branch) {
        // With bank A on the card, choosing A again without a branch keeps the branch details;
        // choosing B clears them, as they belong to A. A customer also loses IBAN, CIN and account
        // number, while a supplier keeps those.
        if (code != remembered) {
            for (QString* s : {agenzia, agenziaCodice, abiCab, swift})
                s->clear();
            if (customer)
                for (QString* s : {iban, cin, account})
                    s->clear();
        }
    } else {
        const BranchFields& b = *chosen->branch;
        *agenzia = b.descri;
        *agenziaCodice = b.agenzia;
        *abiCab = b.abicab;
        *swift = b.swift;
        // Just the firm's bank on a customer's card takes the account details from the branch. In
        // the other cases the branch gives its name, code, ABI with CAB and SWIFT, and the account
        // fields stay as they were.
        if (customer && firms) {
            *iban = b.iban;
            *cin = b.cin;
            *account = b.ncc;
        }
        // The firm's own account at that branch makes it the firm's bank for this customer too.
        if (customer && !firms && p.NS_BANCA_AGENZIA.trimmed().isEmpty() && !b.iban.trimmed().isEmpty() &&
            !b.cin.trimmed().isEmpty() && !b.ncc.trimmed().isEmpty()) {
            // Happens when the customer's own bank was picked, no branch of the firm's bank is set
            // yet, and the branch has IBAN, CIN and account number together. With a named branch
            // stored here, a later pick for the customer does not change the firm's bank again.
            p.NS_BANCA_APPOGGIO = code;
            p.NS_BANCA_AGENZIA = b.descri;
            p.NS_BANCA_AGENZIA_CODICE = b.agenzia;
            p.NS_BANCA_ABI_CAB = b.abicab;
            p.NS_BANCA_SWIFT = b.swift;
            p.NS_BANCA_IBAN = b.iban;
            p.NS_BANCA_CIN = b.cin;
            p.NS_BANCA_N_CC = b.ncc;
        }
    }
    load();
    // Set after load(), which fills the edits but not the boxes. The firm's box is decoded again
    // for a customer, since the pick may just have filled that bank too.
    boxes_[firms ? PartyField::FirmBank : PartyField::Bank]->setText(chosen->descriTab.trimmed());
    if (customer && !firms)
        boxes_[PartyField::FirmBank]->setText(
            DecodeField(DM1(), role_, data_, PartyField::FirmBank).description);
}

void PartnerCard::ibanLeft(bool firms) {
    if (loading_ || mode_ == CardMode::View) return;
    // Collecting passes the text to TakeTypedIban, which fills the bank fields; the load() at the
    // end shows them in the read-only edits.
    collect();
    // Empty when there is no typed IBAN to check, and the hint is then cleared. A message set here
    // outlasts the field's own hint: the card's filter clears that on focus out before the edit
    // reports that editing has finished.
    const std::optional<QString>& typed = firms ? data_.firmBankIbanTyped : data_.bankIbanTyped;
    // A wrong IBAN stays as typed; the save refuses it with the same words.
    secondHintLabel->setText(typed ? IbanError(CompactIban(*typed), IbanFieldName(firms)) : QString());
    load();
}

void PartnerCard::clearBank(bool firms) {
    // Collected first so that the other fields keep what was typed. It also takes in the IBAN text
    // again, so the typed IBAN has to be reset after this call; otherwise load() would show it
    // once more.
    collect();
    (firms ? data_.firmBankIbanTyped : data_.bankIbanTyped).reset();
    (firms ? data_.party.NS_BANCA_COD_BBAN : data_.party.BANCA_COD_BBAN).clear();
    records::TFANACRecord& p = data_.party;
    const std::vector<QString*> customerBank = {
        &p.BANCA_APPOGGIO,   &p.BANCA_AGENZIA, &p.BANCA_AGENZIA_CODICE,
        &p.BANCA_CODICE_ISO, &p.BANCA_ABI_CAB, &p.BANCA_SWIFT,
        &p.BANCA_IBAN,       &p.BANCA_CIN,     &p.BANCA_N_CC};
    const std::vector<QString*> firmBank = {
        &p.NS_BANCA_APPOGGIO,   &p.NS_BANCA_AGENZIA, &p.NS_BANCA_AGENZIA_CODICE,
        &p.NS_BANCA_CODICE_ISO, &p.NS_BANCA_ABI_CAB, &p.NS_BANCA_SWIFT,
        &p.NS_BANCA_IBAN,       &p.NS_BANCA_CIN,     &p.NS_BANCA_N_CC};
    // Just the chosen group is emptied; the other bank keeps its fields.
    for (QString* s : firms ? firmBank : customerBank)
        s->clear();
    load();
    // load() does not touch the boxes, so the old bank name is cleared here. The advice on adding
    // a bank comes after, or the clearing would remove it.
    boxes_[firms ? PartyField::FirmBank : PartyField::Bank]->clear();
    showEmptyBankTable();
}

void PartnerCard::pickSubAccount() {
    collect();
    const QString account = data_.party.CONTO.trimmed();
    // With CASSA or BANCA the list is limited to that account and the account stays. With another
    // one, or none, the list is open, and the chosen row sets both: an empty account and a row of
    // account X leave X in CONTO.
    const bool one = account == QLatin1String("BANCA") || account == QLatin1String("CASSA");
    const QString title = account == QLatin1String("BANCA")   ? QStringLiteral("TABELLA SOTTOCONTI BANCA")
                          : account == QLatin1String("CASSA") ? QStringLiteral("TABELLA SOTTOCONTI CASSA")
                                                              : QStringLiteral("TABELLA CONTI SOTTOCONTI");
    const auto row = LookupForm::pick(subAccountLookup(one ? account : QString(), title), this);
    if (!row) return;
    if (!one) data_.party.CONTO = row->text(QStringLiteral("CONTO")).trimmed();
    data_.party.C_SOTTOCONTO = row->text(QStringLiteral("C_SOTTOCONTO")).trimmed();
    load();
    // Set after load() from the row already read, so the description needs no further lookup.
    boxes_[PartyField::SubAccount]->setText(row->text(QStringLiteral("D_SOTTOCONTO")).trimmed());
}

void PartnerCard::pickNumber(QLineEdit* edit, const QString& title, const QString& personalType,
                             const QString& mode) {
    RunGuarded([&] {
        const QDate today = Clock::today();
        const bool old = mode == QLatin1String("O");
        // The letter O asks for the past: from the blank date to yesterday, so on 10 March the
        // second date is 9 March. The other letters pass today and a null second date.
        const auto n =
            ZoomFctanExtensionNumber(QString(), personalType.trimmed(), title, old ? BlankDate() : today,
                                     old ? today.addDays(-1) : QDate(), mode, this);
        if (!n) return;
        edit->setText(QString::number(*n));
        // Carries the number into data_ at once, as the lists opened next read from there.
        collect();
    });
}

void PartnerCard::modify() {
    if (mode_ != CardMode::View) return;
    // Prepares data_ before the fields are opened. The mode is set next, because
    // ApplyNationality() is given mode_ and has to see Modify rather than View. Loading comes
    // after both, to show what they changed.
    BeginModify(role_, data_);
    setMode(CardMode::Modify);
    if (role_.isCustomer()) ApplyNationality(role_, mode_, data_);
    load();
    refreshAllBoxes();
    placeFocus();
}

void PartnerCard::confirmKey() {
    // The same key opens a shown party for changes and, pressed again, saves it. It goes through
    // the buttons, so it obeys their enabled state and runs the same handlers as a click.
    if (mode_ == CardMode::View) {
        if (modifyButton->isEnabled()) modifyButton->click();
    } else if (confirmButton->isEnabled()) {
        confirmButton->click();
    }
}

void PartnerCard::confirm() {
    if (mode_ == CardMode::View) return;
    // A code that does not read as a number is refused on its page, never saved as 0.
    for (int i = 0; i < pages->count(); ++i) {
        if (NumberFieldsValid(pages->widget(i))) continue;
        // The page is brought to the front before the check, so that the field it complains about
        // is in sight. The first page with a wrong number stops the save.
        pages->setCurrentIndex(i);
        (void)CheckNumberFields(pages->widget(i));
        return;
    }
    collect();
    // The last argument lets the save open the payment change dialog through this card, while the
    // saving code stays free of windows.
    const CardSaveResult r = SavePartyCard(DM1(), role_, mode_, data_,
                                           [this](const PaymentChangeRequest& q) { changePayment(q); });
    if (r.saved) {
        // Stored before the dialog closes, because InsertParty() returns it once exec() is over.
        savedCode_ = r.code;
        QDialog::accept();
        return;
    }
    // The contacts check may have written "SCONOSCIUTA" into the addresses.
    load();
    // The page's value serves as the tab index, so it has to follow the order in which the
    // constructor adds the tabs: 0 for the master data, 1 for the classification, 2 for the
    // contacts.
    pages->setCurrentIndex(static_cast<int>(r.page));
    // Done after the change of page, which calls placeFocus() and would otherwise take the focus
    // away from the wrong field. A field with no entry in the map leaves the page's usual focus.
    if (r.focus) {
        const auto w = focusOf_.find(*r.focus);
        if (w != focusOf_.end()) w->second->setFocus();
    }
}

void PartnerCard::changePayment(const PaymentChangeRequest& q) {
    CambiaPagamento(q.customerCode, q.customerName, q.oldPaymentCode, q.oldPaymentDescription,
                    q.newPaymentCode, q.newPaymentDescription, this);
}

void PartnerCard::reject() {
    // Esc and closing the window also end here, so a code from an earlier save cannot be returned
    // for a cancelled card.
    savedCode_.clear();
    QDialog::reject();
}

void PartnerCard::keyPressEvent(QKeyEvent* e) {
    // Just the plain keys count: with Shift or Ctrl they go on to the dialog's own handling.
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F9 || e->key() == Qt::Key_Insert)) {
        RunGuarded([this] { confirmKey(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

// Shows a field's hints while it has the focus. It watches without consuming, so the field still
// gets its focus events and CodeField still gets F2.
bool PartnerCard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto hint = hints_.find(watched);
        if (hint != hints_.end()) {
            // The old field's focus out comes before the new one's focus in, so the new hint is
            // the one that stays. An empty hint leaves its label alone, which lets a message set
            // by ibanLeft() remain when the next field has no second hint.
            const bool in = event->type() == QEvent::FocusIn;
            if (!hint->second.first.isEmpty()) hintLabel->setText(in ? hint->second.first : QString());
            if (!hint->second.second.isEmpty())
                secondHintLabel->setText(in ? hint->second.second : QString());
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the card for a new party and returns its code. An empty string means that nothing was
// saved, either because the starting data could not be read or because the operator gave up.
QString PartnerCard::InsertParty() {
    savedCode_.clear();
    try {
        data_ = NewPartyCardData(DM1(), role_);
    } catch (const db::DbError& e) {
        Messages::error(QStringLiteral("Archivio ") + role_.partyTable +
                        QStringLiteral(" non disponibile !") + e.message());
        return QString();
    }
    pages->setCurrentWidget(mainPanel);
    if (role_.isCustomer()) vatGroupCheck->setChecked(false);
    // The widgets are filled before the mode is set, since setMode() ends by colouring the fields
    // and placing the focus on what is then shown.
    load();
    RunGuarded([this] { refreshAllBoxes(); });
    setMode(CardMode::New);
    if (exec() != QDialog::Accepted) return QString();
    return savedCode_;
}

// Shows a saved party, which the operator may then open for changes. The result is true when a
// change was saved, and false when the card was just looked at, was cancelled or could not be
// loaded.
bool PartnerCard::ShowParty(const QString& code) {
    savedCode_.clear();
    PartyCardLoad loaded;
    try {
        loaded = LoadPartyCardData(DM1(), role_, code);
    } catch (const db::DbError& e) {
        // A database error takes the same path as a party that could not be loaded: no data, one
        // message, and the card is not opened.
        loaded.error = e.message();
    }
    if (!loaded.data) {
        Messages::error(loaded.error);
        return false;
    }
    // Assigned after the check, so a failed load leaves the card's previous data in place.
    data_ = std::move(*loaded.data);
    pages->setCurrentWidget(mainPanel);
    load();
    RunGuarded([this] { refreshAllBoxes(); });
    setMode(CardMode::View);
    return exec() == QDialog::Accepted;
}

} // namespace quarvo
