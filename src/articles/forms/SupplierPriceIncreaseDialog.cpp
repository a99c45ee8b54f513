/*
 * Lets the operator raise the list prices of one supplier by a percentage from a given date. The
 * supplier comes fixed from the caller, is typed and looked up, or is chosen through a picker
 * shared by all instances of the dialog. apply checks the fields, asks for confirmation and hands
 * the work to AumentaListinoFornitore; refreshArticles is a separate path that uses only the
 * supplier and calls AggiornaAnagraficaDaLegami. Both show the outcome the work returns and then
 * close the dialog, even if that outcome is a failure.
 */
#include "articles/forms/SupplierPriceIncreaseDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "articles/SupplierPriceIncrease.h"
#include "partners/PartnerLookups.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// One picker for the whole process, created at first use and empty until setSupplierPicker fills
// it. The reference lets the setter replace the very object that pickSupplier calls.
SupplierPriceIncreaseDialog::Picker& supplierPicker() {
    static SupplierPriceIncreaseDialog::Picker pick;
    return pick;
}

} // namespace

void SupplierPriceIncreaseDialog::setSupplierPicker(Picker pick) {
    supplierPicker() = std::move(pick);
}

SupplierPriceIncreaseDialog::SupplierPriceIncreaseDialog(const QString& supplier, const QString& name,
                                                         QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("FFSCFORN"));
    setWindowTitle(QStringLiteral("Sconto per Fornitore"));
    supplierEdit = NewUpperCaseEdit(this, QStringLiteral("edFornitore"), 15, false);
    supplierButton = new QToolButton(this);
    supplierButton->setObjectName(QStringLiteral("edFornitoreButton"));
    supplierButton->setText(QStringLiteral("..."));
    supplierName = new QLineEdit(this);
    supplierName->setObjectName(QStringLiteral("edescForn"));
    supplierName->setReadOnly(true);
    percentEdit = new QLineEdit(QStringLiteral("0.0"), this);
    percentEdit->setObjectName(QStringLiteral("percentEdit"));
    dateEdit = new QLineEdit(this);
    dateEdit->setObjectName(QStringLiteral("dateEdit"));
    // The mask admits only digits around the slashes but does not make a date: 31/02/2024 fits it,
    // and an emptied field reads as "//". That is why apply checks the date again.
    dateEdit->setInputMask(QStringLiteral("99/99/9999"));
    dateEdit->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));

    auto* supplierRow = new QHBoxLayout;
    supplierRow->addWidget(supplierEdit);
    supplierRow->addWidget(supplierButton);
    supplierRow->addWidget(supplierName, 1);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fornitore"), supplierRow);
    fields->addRow(QStringLiteral("Aumento  Listino  in %"), percentEdit);
    fields->addRow(QStringLiteral("Da Data  "), dateEdit);

    auto* bar = new QHBoxLayout;
    refreshButton = AddBarButton(this, bar, QStringLiteral("cxCorreggi"), QStringLiteral("Aggiorna"));
    bar->addStretch();
    applyButton = AddBarButton(this, bar, QStringLiteral("applyButton"), QStringLiteral("Applica"));
    cancelButton = AddBarButton(this, bar, QStringLiteral("cancelButton"), QStringLiteral("Annulla"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(bar);
    resize(560, 170);

    // A supplier given by the caller is final: field and button are both disabled, so the operator
    // cannot turn the increase on another supplier. A blank one leaves both open.
    if (!supplier.trimmed().isEmpty()) {
        supplierEdit->setText(supplier.trimmed());
        supplierName->setText(name.trimmed());
        supplierEdit->setEnabled(false);
        supplierButton->setEnabled(false);
    }
    refreshButton->setVisible(Settings().InstallVariant == 3);

    connect(supplierButton, &QToolButton::clicked, this, [this] { RunGuarded([this] { pickSupplier(); }); });
    connect(supplierEdit, &QLineEdit::editingFinished, this, [this] {
        RunGuarded([this] {
            // editingFinished also comes when the focus merely leaves the field, so only a newly
            // typed code is looked up. setText clears the modified flag, hence a code set by
            // pickSupplier keeps the name that came with it.
            if (!supplierEdit->isModified()) return;
            supplierEdit->setModified(false);
            QString code = supplierEdit->text().trimmed();
            const auto found = suppliers::GetRagioneSociale(*DataModule::instance(), code);
            // An unknown code is not refused here; it only empties the name, which the question in
            // apply then shows blank.
            supplierName->setText(found ? found->trimmed() : QString());
        });
    });
    connect(applyButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { apply(); }); });
    connect(refreshButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { refreshArticles(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void SupplierPriceIncreaseDialog::pickSupplier() {
    if (!supplierPicker()) return;
    // A choice that returns nothing leaves the present code and name as they are.
    if (const auto choice = supplierPicker()(this)) {
        supplierEdit->setText(choice->code.trimmed());
        supplierName->setText(choice->description.trimmed());
        percentEdit->setFocus();
    }
}

void SupplierPriceIncreaseDialog::apply() {
    const QString supplier = supplierEdit->text().trimmed();
    const QDate date = QDate::fromString(dateEdit->text(), QStringLiteral("dd/MM/yyyy"));
    // The checks come before any question is asked. The first that fails moves the focus to its
    // field and leaves the dialog open for correction.
    if (!date.isValid()) {
        Messages::error(QStringLiteral("'") + dateEdit->text() + QStringLiteral("' non è una data valida"));
        dateEdit->setFocus();
        return;
    }
    if (supplier.isEmpty()) {
        Messages::error(QStringLiteral("Codice Fornitore mancante"));
        supplierEdit->setFocus();
        return;
    }
    QString typed = percentEdit->text().trimmed();
    // Comma and point both serve as decimal sign: "2,5" is parsed as "2.5". The error message
    // quotes the text as it was typed, not the converted one.
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    const auto percent = Decimal::parse(typed);
    if (!percent) {
        Messages::error(QStringLiteral("Errore in Conversione Sconto 1:") + QStringLiteral("'") +
                        percentEdit->text().trimmed() + QStringLiteral("' non è un numero valido"));
        percentEdit->setFocus();
        return;
    }
    // The two questions weigh differently. No to this one abandons the increase and keeps the
    // dialog open; No to the next only passes false for articles, and the increase still runs.
    if (!Messages::confirm(
            QStringLiteral(" Confermare l'aggiornamento Costo di TUTTI GLI ARTICOLI \r\n del fornitore :") +
            supplierName->text() + QStringLiteral(":")))
        return;
    const bool articles = Messages::confirm(QStringLiteral(" Aggiornare anche l'anagrafica articoli ?"));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const PriceIncreaseOutcome out =
        AumentaListinoFornitore(*DataModule::instance(), supplier, *percent, date, articles);
    // The normal cursor returns before the messages, so the operator does not answer them under a
    // wait cursor.
    QGuiApplication::restoreOverrideCursor();
    // failure and summary are shown independently: a run can bring up the error first and then the
    // summary, as information or as error according to ok.
    if (!out.failure.isEmpty()) Messages::error(out.failure);
    if (out.ok)
        Messages::info(out.summary);
    else
        Messages::error(out.summary);
    accept();
}

void SupplierPriceIncreaseDialog::refreshArticles() {
    DataModule& dm = *DataModule::instance();
    const QString supplier = supplierEdit->text().trimmed();
    // Without links for this supplier there is nothing to carry into the articles, and the method
    // ends without a message.
    if (CountLegamiFornitore(dm, supplier) == 0) return;
    if (!Messages::confirm(QStringLiteral("Confermare aggiornamento anagrafica ?"))) return;
    // A transaction already open on the data module stops the refresh before
    // AggiornaAnagraficaDaLegami is called. The dialog stays open in that case.
    if (dm.InTransaction()) {
        Messages::warning(OpenTransactionRefusal());
        return;
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const ArticleRefreshOutcome out = AggiornaAnagraficaDaLegami(dm, supplier);
    QGuiApplication::restoreOverrideCursor();
    if (!out.failure.isEmpty()) Messages::error(out.failure);
    if (out.ok)
        Messages::info(out.summary);
    else
        Messages::error(out.summary);
    accept();
}

void ShowAumentoListino(const QString& supplier, const QString& name, QWidget* parent) {
    std::unique_ptr<SupplierPriceIncreaseDialog> dialog;
    if (!MakeGuarded(QStringLiteral("FFSCFORN REPORT"), [&] {
            dialog = std::make_unique<SupplierPriceIncreaseDialog>(supplier, name, parent);
        })) {
        return;
    }
    // The result is dropped: accept also follows a failed run, so it would say nothing about
    // success.
    dialog->exec();
}

SupplierPriceIncreaseDialog::~SupplierPriceIncreaseDialog() {
    // The child widgets are deleted by the QWidget destructor, after this body, while their
    // connections to the dialog last until the QObject destructor. Cutting them here keeps a late
    // signal, such as editingFinished on loss of focus, from running a lambda on a dialog already
    // half destroyed.
    DisconnectFromChildren(this);
}

} // namespace quarvo
