/*
 * Collects the values that a batch of new articles will share, then starts the run that creates
 * them. InserimentoMultiplo builds the dialog and EditMultiIns copies the caller's record into
 * rec_, shows it in the fields and waits in the modal loop. Confirming reads the fields into a
 * trial copy, and the copy replaces rec_ once CheckMultiIns finds no fault with it; from there it
 * goes back to the caller. The texts beside the codes are looked up through DataModule, so showing
 * the record already needs the database.
 */
#include "articles/forms/MultipleInsertionDialog.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/db/DbError.h"
#include "app/framework/forms/CodeChoices.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/lookup/GenericTableLookup.h"
#include "app/framework/forms/lookup/LookupField.h"
#include "app/framework/forms/lookup/VatCodeLookup.h"
#include "app/util/Messages.h"
#include "app/util/TextHelpers.h"
#include "articles/ProductClasses.h"
#include "articles/forms/ProductClassList.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

MultipleInsertionDialog::MultipleInsertionDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FFMultiArt"));
    setWindowTitle(QStringLiteral(" "));

    prefixEdit = NewUpperCaseEdit(this, QStringLiteral("cxPrefisso"), 26, false);
    progressiveEdit = new QLineEdit(this);
    progressiveEdit->setObjectName(QStringLiteral("cxProgre"));

    classField = new LookupField(this);
    classField->setObjectNames(QStringLiteral("cxClasseProd"), QStringLiteral("btnClasseProd"),
                               QStringLiteral("lblClasseProd"));
    classField->setPicker([this]() -> std::optional<LookupChoice> {
        const auto c = SelectClasse(this);
        if (!c) return std::nullopt;
        return LookupChoice{c->Codice.trimmed(), c->Descrizione.trimmed(), {}};
    });
    classField->setDescriber([](const QString& code) {
        const auto c = GetClasse(*DataModule::instance(), code.trimmed());
        return c ? c->Descrizione.trimmed() : QString();
    });
    ForceUpperCase(classField->codeEdit());

    vatField = new LookupField(this);
    vatField->setObjectNames(QStringLiteral("cxCodIva"), QStringLiteral("btnCodIva"),
                             QStringLiteral("lblCodIva"));
    vatField->setPicker([this]() -> std::optional<LookupChoice> {
        const auto v = ZoomFctciVatCode(Decimal(), true, this);
        if (!v) return std::nullopt;
        return LookupChoice(*v);
    });
    vatField->setDescriber([](const QString& code) {
        QString description;
        Decimal rate;
        FindVatCode(*DataModule::instance(), code.trimmed(), description, rate);
        return description.trimmed();
    });
    ForceUpperCase(vatField->codeEdit());
    vatRate = new QLabel(this);
    vatRate->setObjectName(QStringLiteral("lblAliquota"));
    // Two ways in: a code picked from the list arrives through chosen, a typed one through
    // editingFinished. A setText from the program emits no editingFinished, which is why
    // showRecord calls refreshVat itself.
    connect(vatField, &LookupField::chosen, this, [this] { refreshVat(); });
    connect(vatField->codeEdit(), &QLineEdit::editingFinished, this, [this] { refreshVat(); });

    phantomCombo = new QComboBox(this);
    phantomCombo->setObjectName(QStringLiteral("cxFantasma"));
    phantomCombo->addItems({QStringLiteral("S"), QStringLiteral("N")});
    procurementCombo = new QComboBox(this);
    procurementCombo->setObjectName(QStringLiteral("DBCApprovvigionamento"));
    ShowCodeMeanings(procurementCombo, [](const QString& code) {
        QString text;
        return ApprovvigionamentoText(code, text) ? text : QString();
    });
    procurementText = new QLabel(this);
    procurementText->setObjectName(QStringLiteral("lblApprovvigionamento"));
    // This also runs while showRecord empties and refills the combo, so refreshProcurement has to
    // cope with an empty code.
    connect(procurementCombo, &QComboBox::currentTextChanged, this, [this] { refreshProcurement(); });

    typeField = new LookupField(this);
    typeField->setObjectNames(QStringLiteral("DBCProduz_Propria"), QStringLiteral("btnProduz_Propria"),
                              QStringLiteral("lblProduz_Propria"));
    typeField->setPicker([this] {
        return ZoomGenericTable(QStringLiteral("TPARTICOLI"), QStringLiteral("TIPOLOGIE ARTICOLI"), this);
    });
    typeField->setDescriber([](const QString& code) {
        QString description;
        // An empty code answers at once, without a query on the table.
        if (code.trimmed().isEmpty()) return QString();
        GetGenericTableDescription(*DataModule::instance(), QStringLiteral("TPARTICOLI"), code.trimmed(),
                                   description);
        return description.trimmed();
    });
    ForceUpperCase(typeField->codeEdit());
    // textChanged fires on each keystroke and on setText, so the description follows the code
    // while it is being typed, at the price of a lookup per change. The VAT code waits until the
    // field is left.
    connect(typeField->codeEdit(), &QLineEdit::textChanged, this, [this] { refreshType(); });

    auto* vatRow = new QHBoxLayout;
    vatRow->addWidget(vatField, 1);
    vatRow->addWidget(new QLabel(QStringLiteral("Aliquota"), this));
    vatRow->addWidget(vatRate);
    auto* procurementRow = new QHBoxLayout;
    procurementRow->addWidget(procurementCombo);
    procurementRow->addWidget(procurementText, 1);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Prefisso"), prefixEdit);
    auto* progressiveRow = new QHBoxLayout;
    progressiveRow->addWidget(progressiveEdit, 1);
    lastButton = NewBarButton(this, QStringLiteral("btnUltimoProgr"), QStringLiteral("Ultimo Progr .+1"));
    progressiveRow->addWidget(lastButton);
    form->addRow(QStringLiteral("Progressivo"), progressiveRow);
    form->addRow(QStringLiteral("Classe Prod."), classField);
    form->addRow(QStringLiteral("Codice IVA"), vatRow);
    form->addRow(QStringLiteral("Fantasma"), phantomCombo);
    form->addRow(QStringLiteral("Tipo Approvv."), procurementRow);
    form->addRow(QStringLiteral("Tipo Articolo"), typeField);
    connect(lastButton, &QPushButton::clicked, this, [this] { lastProgressive(); });

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("StatusBar1"));
    // eventFilter does not look at which widget sent the event, so this loop alone decides which
    // fields show the F2 hint. A new field with a list has to be added here.
    for (QWidget* w : {classField->codeEdit(), vatField->codeEdit(), typeField->codeEdit()})
        w->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const auto buttons = AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma (INS)"),
                                             QStringLiteral("&Annulla (ALT-F4)"),
                                             QStringLiteral("BBConferma"), QStringLiteral("BBAnnulla"));
    confirmButton = buttons.confirm;
    cancelButton = buttons.cancel;
    // The confirmation checks first.
    disconnect(confirmButton, nullptr, this, nullptr);
    // The disconnect above drops the ties between this button and the dialog, so a click reaches
    // it through confirm, which calls accept only after the checks. With a direct tie to accept
    // left in place, the dialog would close on unchecked values.
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirm(); });
    layout->addWidget(statusLabel);
    resize(560, 320);
}

// Shows the F2 hint while a code field has the focus. Qt sends FocusOut to the old field before
// FocusIn to the new one, so moving from the class to the VAT code clears the hint and then sets
// it again. The event is passed on to the base class, so the fields still handle their own focus.
bool MultipleInsertionDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        statusLabel->setText(QStringLiteral(">>>>>F2=LISTA"));
    else if (event->type() == QEvent::FocusOut)
        statusLabel->clear();
    return QDialog::eventFilter(watched, event);
}

// Keeps the rate and the description in step with the VAT code. A code that is not found blanks
// the rate, so the rate of the previous code cannot stay beside the new one.
void MultipleInsertionDialog::refreshVat() {
    QString description;
    Decimal rate;
    if (FindVatCode(*DataModule::instance(), vatField->codeEdit()->text().trimmed(), description, rate))
        vatRate->setText(rate.normalized().toString());
    else
        vatRate->clear();
    vatField->refreshDescription();
}

void MultipleInsertionDialog::refreshType() {
    typeField->refreshDescription();
}

// The answer of the lookup is not tested: text is local and starts empty, so nothing of the
// previously chosen code is carried over.
void MultipleInsertionDialog::refreshProcurement() {
    QString text;
    ApprovvigionamentoText(procurementCombo->currentText(), text);
    procurementText->setText(text);
}

// Puts rec_ into the fields. The codes are set first and the texts beside them refreshed
// afterwards, since the refreshes read the fields and not rec_.
void MultipleInsertionDialog::showRecord() {
    prefixEdit->setText(rec_.Prefisso.toUpper());
    progressiveEdit->setText(rec_.Progressivo);
    classField->codeEdit()->setText(rec_.ClasseProd.toUpper());
    vatField->codeEdit()->setText(rec_.CodIva.toUpper());
    const int phantom = phantomCombo->findText(rec_.Clavoro.trimmed());
    // findText matches the whole text and its case: "S" gives 0, while an empty flag or "s" gives
    // -1 and falls back to index 1, "N".
    phantomCombo->setCurrentIndex(phantom < 0 ? 1 : phantom);
    // Emptied first because the codes are added on each showing; a second call on the same dialog
    // would otherwise list them twice.
    procurementCombo->clear();
    procurementCombo->addItems({QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("G")});
    procurementCombo->setCurrentText(QStringLiteral("A"));
    typeField->codeEdit()->setText(rec_.ProduzPropria.toUpper());
    classField->refreshDescription();
    refreshVat();
    refreshType();
    refreshProcurement();
    prefixEdit->setFocus();
}

// Works on a copy: when the dialog is left without confirming, the caller's record stays as it
// was.
bool MultipleInsertionDialog::EditMultiIns(MultiInsRec& rec) {
    rec_ = rec;
    showRecord();
    if (exec() != QDialog::Accepted) return false;
    rec = rec_;
    return true;
}

void MultipleInsertionDialog::lastProgressive() {
    if (prefixEdit->text().trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Valorizzare il prefisso di cui trovare l'ultimo progressivo"));
        prefixEdit->setFocus();
        return;
    }
    // Both kinds of failure end in the same report: either NextProgressive answers nothing and
    // error is the text it was given to fill, or a DbError is thrown and its message is taken. In
    // both cases next stays empty and the progressive field keeps its content.
    QString error;
    std::optional<QString> next;
    try {
        next = NextProgressive(*DataModule::instance(), prefixEdit->text(), error);
    } catch (const db::DbError& e) {
        error = e.message();
    }
    if (!next) {
        Messages::error(error);
        return;
    }
    progressiveEdit->setText(*next);
}

// Starts from rec_, so members without a field in this dialog pass through unchanged. Until the
// check succeeds the values live in r alone; a refusal or a database error leaves rec_ untouched
// and the dialog open with what was typed.
void MultipleInsertionDialog::confirm() {
    MultiInsRec r = rec_;
    r.Prefisso = prefixEdit->text();
    r.Progressivo = progressiveEdit->text();
    r.CodIva = vatField->codeEdit()->text();
    r.ClasseProd = classField->codeEdit()->text();
    r.ProduzPropria = typeField->codeEdit()->text();
    r.Movimenta = procurementCombo->currentText();
    r.Clavoro = phantomCombo->currentText();
    MultiInsCheck check;
    try {
        check = CheckMultiIns(*DataModule::instance(), r);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return;
    }
    if (!check.ok()) {
        Messages::warning(check.message);
        switch (check.field) {
        case MultiInsField::Phantom:
            phantomCombo->setFocus();
            break;
        case MultiInsField::Vat:
            vatField->codeEdit()->setFocus();
            break;
        case MultiInsField::Prefix:
            prefixEdit->setFocus();
            break;
        // A failure on any field not named above also lands here, on the progressive.
        default:
            progressiveEdit->setFocus();
            break;
        }
        return;
    }
    // Must come before accept: EditMultiIns copies rec_ to the caller as soon as exec returns.
    rec_ = r;
    accept();
}

QString InserimentoMultiplo(const MultiInsCard& card, QWidget* parent) {
    MultiInsRec rec;
    {
        // The inner block destroys the dialog before the run starts, so it is gone when the
        // article cards open. rec is declared outside because it has to outlive the dialog.
        std::unique_ptr<MultipleInsertionDialog> dialog;
        if (!MakeGuarded(QStringLiteral("FFMultiArt REPORT"),
                         [&] { dialog = std::make_unique<MultipleInsertionDialog>(parent); })) {
            return QString();
        }
        if (!dialog->EditMultiIns(rec)) return QString();
    }
    return RunMultipleInsertion(*DataModule::instance(), rec, card);
}

// The child widgets are destroyed by the base class, after the members of this class are gone. A
// signal sent by a child at that stage, such as a field losing the focus, would run a lambda on a
// half-destroyed dialog, so the connections are cut here first.
MultipleInsertionDialog::~MultipleInsertionDialog() {
    DisconnectFromChildren(this);
}

} // namespace quarvo
