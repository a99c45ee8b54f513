/*
 * Collects the parameters for printing the price list or the article register and hands them over
 * only when they are valid. RunParams() resets the result, prepares the fields for the requested
 * kind and runs the dialog. Leaving the single code or customer field checks it against the
 * database, and confirm() gathers all the input into a fresh PriceListParams. The customer picker
 * is set from outside and shared by all instances.
 */
#include "articles/forms/PriceListParamsDialog.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Messages.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticleList.h"
#include "partners/PartnerLookups.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// A function-local static is built on first use, so setCustomerPicker() works at any point of the
// program's start, whatever the order of other static objects.
PriceListParamsDialog::CustomerPicker& customerPicker() {
    static PriceListParamsDialog::CustomerPicker picker;
    return picker;
}

QPushButton* questionButton(QWidget* parent, const char* name) {
    auto* b = NewBarButton(parent, QLatin1String(name), QStringLiteral("?"));
    b->setFixedWidth(28);
    return b;
}

} // namespace

// Replaces the picker for every dialog, including ones already open. Until one is set, the
// customer's "?" button does nothing.
void PriceListParamsDialog::setCustomerPicker(CustomerPicker picker) {
    customerPicker() = std::move(picker);
}

PriceListParamsDialog::PriceListParamsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Fmenuprn"));
    setWindowTitle(QStringLiteral("Parametri di stampa LISTINO/COSTI ARTICOLI"));

    singleEdit = NewUpperCaseEdit(this, QStringLiteral("edtCodice"), 26, false);
    fromEdit = NewUpperCaseEdit(this, QStringLiteral("edtDaCodice"), 26, false);
    toEdit = NewUpperCaseEdit(this, QStringLiteral("edtACodice"), 26, false);
    // Ties each "?" button to its own edit, so that pickArticle() knows which field to fill.
    auto codeRow = [this](QLineEdit* edit, const char* buttonName) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        QPushButton* b = questionButton(this, buttonName);
        connect(b, &QPushButton::clicked, this, [this, edit] { pickArticle(edit); });
        row->addWidget(b);
        return row;
    };
    connect(singleEdit, &QLineEdit::editingFinished, this, [this] { singleCodeLeft(); });

    auto* codes = new QFormLayout;
    codes->addRow(QStringLiteral("Codice"), codeRow(singleEdit, "btnCodice"));
    codes->addRow(QStringLiteral("Da codice"), codeRow(fromEdit, "btnDaCodice"));
    codes->addRow(QStringLiteral("A codice"), codeRow(toEdit, "btnACodice"));

    typesList = new QListWidget(this);
    typesList->setObjectName(QStringLiteral("clbTipi"));

    auto radio = [this](const QString& name, const QString& text) {
        auto* r = new QRadioButton(text, this);
        r->setObjectName(name);
        return r;
    };
    // Laying the buttons out in the box makes it their parent. Radio buttons exclude each other
    // among siblings, so a click in one box leaves the other boxes alone.
    auto group = [this](const QString& title, std::initializer_list<QRadioButton*> buttons) {
        auto* box = new QGroupBox(title, this);
        auto* l = new QVBoxLayout(box);
        for (QRadioButton* b : buttons)
            l->addWidget(b);
        return box;
    };
    shortDescription = radio(QStringLiteral("rbSintetica"), QStringLiteral("Descrizione Sintetica "));
    longDescription = radio(QStringLiteral("rbEstesa"), QStringLiteral("Descrizione Estesa"));
    byCode = radio(QStringLiteral("rbCodice"), QStringLiteral("Codice Articolo"));
    byDescription = radio(QStringLiteral("rbDescrizione"), QStringLiteral("Descrizione"));
    shortDescription->setChecked(true);
    byCode->setChecked(true);

    customerBox = new QGroupBox(QStringLiteral("Cliente"), this);
    customerEdit = NewUpperCaseEdit(this, QStringLiteral("edtCliente"), 12, false);
    customerButton = questionButton(this, "btnCliente");
    connect(customerButton, &QPushButton::clicked, this, [this] {
        if (!customerPicker()) return;
        const QString code = customerPicker()(this);
        // An empty code means nothing was picked and keeps what was typed. setText() does not emit
        // editingFinished, so customerLeft() is not triggered by this line.
        if (!code.isEmpty()) customerEdit->setText(code);
    });
    connect(customerEdit, &QLineEdit::editingFinished, this, [this] { customerLeft(); });
    generatedOnly = radio(QStringLiteral("rbGenerato"), QStringLiteral("Con listino generato"));
    allArticles = radio(QStringLiteral("rbTutti"), QStringLiteral("Tutti"));
    allArticles->setChecked(true);
    auto* customerLayout = new QFormLayout(customerBox);
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(customerEdit, 1);
    customerRow->addWidget(customerButton);
    customerLayout->addRow(QStringLiteral("Cliente"), customerRow);
    for (int i = 0; i < 3; ++i) {
        discountEdits[i] = new QLineEdit(this);
        // Names and labels count from 1 while the array counts from 0: discountEdits[0] is
        // edtSconto1.
        discountEdits[i]->setObjectName(QStringLiteral("edtSconto%1").arg(i + 1));
        customerLayout->addRow(QStringLiteral("Sconto %1").arg(i + 1), discountEdits[i]);
    }
    customerLayout->addRow(group(QStringLiteral("Tipo Listino"), {generatedOnly, allArticles}));

    formatA4 = radio(QStringLiteral("rbGrafica"), QStringLiteral("Grafica A4"));
    formatPreview = radio(QStringLiteral("rbAnteprima"), QStringLiteral("Grafica A4 con anteprima"));
    formatText = radio(QStringLiteral("rbTesto"), QStringLiteral("Testo"));
    formatPreview->setChecked(true);
    linesPerSheet = new QSpinBox(this);
    linesPerSheet->setObjectName(QStringLiteral("seRighe"));
    linesPerSheet->setRange(66, 80);
    linesPerSheet->setValue(72);
    QGroupBox* formatBox = group(QStringLiteral("Formato"), {formatA4, formatPreview, formatText});
    formatBox->layout()->addWidget(linesPerSheet);

    auto* left = new QVBoxLayout;
    left->addLayout(codes);
    left->addWidget(new QLabel(QStringLiteral("Tipi articolo"), this));
    left->addWidget(typesList, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(group(QStringLiteral("Descrizione"), {shortDescription, longDescription}));
    right->addWidget(group(QStringLiteral("Ordinamento"), {byCode, byDescription}));
    right->addWidget(customerBox);
    right->addWidget(formatBox);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    const auto bar = AddConfirmCancelBar(this, layout, QStringLiteral("     OK  "), QStringLiteral("Annulla"),
                                         QStringLiteral("BBOk"), QStringLiteral("BBAnnulla"));
    okButton = bar.confirm;
    cancelButton = bar.cancel;
    // Removes any connection from OK to this dialog made by the shared bar, so that a click cannot
    // accept the dialog without passing the checks in confirm(). Cancel keeps its wiring.
    disconnect(okButton, nullptr, this, nullptr);
    connect(okButton, &QPushButton::clicked, this, [this] { confirm(); });
    resize(760, 520);
}

// Clears codes and customer and resets the discounts, so nothing typed in an earlier run carries
// over. The radio buttons and the lines per sheet are not touched and keep their last setting.
void PriceListParamsDialog::prepare() {
    for (QLineEdit* e : {singleEdit, fromEdit, toEdit, customerEdit})
        e->clear();
    for (QLineEdit* e : discountEdits)
        e->setText(QStringLiteral("0.0"));
    typesList->clear();
    try {
        for (const QString& item : PriceListTypeItems(*DataModule::instance())) {
            auto* it = new QListWidgetItem(item, typesList);
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            // All types start checked, so an untouched list means every type. If the query fails
            // the list is empty and the dialog still opens.
            it->setCheckState(Qt::Checked);
        }
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    // Only kind 2 uses the customer box; confirm() makes the same test before reading it, so the
    // two must stay in step.
    const bool priceList = params_.kind == 2;
    customerBox->setEnabled(priceList);
    setWindowTitle(priceList ? QStringLiteral("Parametri di stampa listino")
                             : QStringLiteral("Parametri di stampa anagrafica articoli"));
    singleEdit->setFocus();
}

// The result is reset up front, so after a cancel params_ holds just the kind and the defaults,
// not the choices of an earlier run.
bool PriceListParamsDialog::RunParams(int kind) {
    params_ = PriceListParams();
    params_.kind = kind;
    prepare();
    return exec() == QDialog::Accepted;
}

void PriceListParamsDialog::pickArticle(QLineEdit* target) {
    if (const auto choice = SelectArticolo(QString(), this)) {
        target->setText(choice->code);
        // Setting the text from code does not emit editingFinished, so the check and the copy to
        // the range are started by hand.
        if (target == singleEdit) singleCodeLeft();
    }
}

// An existing code becomes a range of one: "AB1" fills both from and to with "AB1". An empty field
// changes nothing, and an unknown code or a failed lookup clears the field but leaves the range as
// it was.
void PriceListParamsDialog::singleCodeLeft() {
    const QString code = singleEdit->text().trimmed();
    if (code.isEmpty()) return;
    bool exists = false;
    try {
        exists = GetDescArt(*DataModule::instance(), code).has_value();
    } catch (const db::DbError& e) {
        Messages::error(e.message());
    }
    if (!exists) {
        singleEdit->clear();
        return;
    }
    fromEdit->setText(code);
    toEdit->setText(code);
}

// The lookup is made only for its failure: the name is discarded, and a DbError empties the field.
// Otherwise the trimmed code is written back.
void PriceListParamsDialog::customerLeft() {
    QString code = customerEdit->text().trimmed();
    if (code.isEmpty()) return;
    try {
        (void)customers::GetRagioneSociale(*DataModule::instance(), code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        code.clear();
    }
    customerEdit->setText(code);
}

// Everything is gathered in a local copy, and params_ is replaced only after the last check. A
// failed check returns with the dialog still open and params_ unchanged.
void PriceListParamsDialog::confirm() {
    PriceListParams p;
    p.kind = params_.kind;
    p.byCode = byCode->isChecked();
    p.shortDescription = shortDescription->isChecked();
    // For other kinds the customer and the discounts keep their defaults, whatever the disabled
    // fields contain.
    if (p.kind == 2) {
        p.customer = customerEdit->text().trimmed();
        p.generatedListOnly = generatedOnly->isChecked();
        // Pairs each edit with its field by index, so the loop can name the faulty one: i = 1
        // reads edtSconto2, fills discount2 and warns about "Sconto 2".
        Decimal* discounts[] = {&p.discount1, &p.discount2, &p.discount3};
        for (int i = 0; i < 3; ++i) {
            const auto d = ParseDiscount(discountEdits[i]->text());
            if (!d) {
                Messages::warning(QStringLiteral("Sconto %1 errato !").arg(i + 1));
                discountEdits[i]->setFocus();
                return;
            }
            *discounts[i] = *d;
        }
    }
    p.single = singleEdit->text();
    p.from = fromEdit->text();
    p.to = toEdit->text();
    // Works on single, from and to together, so all three must be filled in before this call.
    NormalizeRange(p);
    std::vector<TypeItem> items;
    for (int i = 0; i < typesList->count(); ++i)
        items.push_back({typesList->item(i)->text(), typesList->item(i)->checkState() == Qt::Checked});
    // No value here means there is no usable selection, and the user is sent back to the list.
    const auto types = TypesCondition(items);
    if (!types) {
        Messages::warning(QStringLiteral("Nessun tipo articolo selezionato !"));
        return;
    }
    p.typesCondition = *types;
    // Preview is the fallback when neither of the other two formats is checked.
    p.format = formatA4->isChecked()     ? PriceListParams::Format::A4
               : formatText->isChecked() ? PriceListParams::Format::Text
                                         : PriceListParams::Format::A4Preview;
    // Stored for every format, not just for text.
    p.linesPerSheet = linesPerSheet->value();
    // Assigned before accept(), so the result is complete by the time RunParams() returns true.
    params_ = p;
    accept();
}

// The child widgets are destroyed later, by the base class. A signal such as editingFinished sent
// during that phase would call into a dialog whose own part is already gone, so the connections
// are cut first.
PriceListParamsDialog::~PriceListParamsDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
