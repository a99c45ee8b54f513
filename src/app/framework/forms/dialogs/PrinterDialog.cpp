/*
 * Offers the printer names read through DM1() in a combo and hands back the chosen one;
 * SelectPrinter() fills the list before showing the dialog, a dialog shown by other means fills it
 * at its first showing, and loaded_ keeps the two from reading twice.
 */
#include "app/framework/forms/dialogs/PrinterDialog.h"

#include "app/data/DataModule.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/util/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

PrinterDialog::PrinterDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGETPRINTER"));
    setWindowTitle(QStringLiteral("Seleziona stampante"));
    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("Stampante    :"), this));
    printerCombo = new QComboBox(this);
    printerCombo->setObjectName(QStringLiteral("printerCombo"));
    printerCombo->setMinimumWidth(260);
    row->addWidget(printerCombo, 1);
    v->addLayout(row);
    auto* bar = new QHBoxLayout;
    selectButton = new QPushButton(QStringLiteral("&Seleziona"), this);
    selectButton->setObjectName(QStringLiteral("selectButton"));
    selectButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Annulla"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    LoadGlyphAbort(cancelButton);
    bar->addStretch();
    bar->addWidget(selectButton);
    bar->addWidget(cancelButton);
    v->addLayout(bar);
    connect(selectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Clears the combo first, so a second call replaces the names instead of adding them again. After
// a read error the message is shown, whatever names came with it are still listed, and loaded_ is
// set all the same, so the next showing does not read again.
void PrinterDialog::loadPrinters() {
    printerCombo->clear();
    const PrinterNames printers = LoadPrinterNames(DM1());
    if (!printers.error.isEmpty()) Messages::error(printers.error);
    printerCombo->addItems(printers.names);
    if (printerCombo->count() > 0) printerCombo->setCurrentIndex(0);
    loaded_ = true;
}

void PrinterDialog::showEvent(QShowEvent* e) {
    if (!loaded_) loadPrinters();
    QDialog::showEvent(e);
}

QString PrinterDialog::selected() const {
    return printerCombo->count() > 0 ? printerCombo->currentText() : QString();
}

std::optional<QString> PrinterDialog::SelectPrinter() {
    PrinterDialog dlg;
    dlg.loadPrinters();
    // Accepting with an empty list counts as no choice, so the caller never gets an empty name for
    // want of printers.
    if (dlg.exec() != QDialog::Accepted || dlg.printerCombo->count() == 0) return std::nullopt;
    return dlg.selected();
}

} // namespace quarvo
