#include "app/framework/forms/dialogs/PrinterDialog.h"

#include "app/util/Messages.h"
#include "app/framework/CommonDialogs.h"
#include "app/framework/forms/ButtonGlyphs.h"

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
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(260);
    row->addWidget(ComboBox1, 1);
    v->addLayout(row);
    auto* bar = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("&Seleziona"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    BitBtn1 = new QPushButton(QStringLiteral("&Annulla"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    LoadGlyphAbort(BitBtn1);
    bar->addStretch();
    bar->addWidget(Button1);
    bar->addWidget(BitBtn1);
    v->addLayout(bar);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void PrinterDialog::loadPrinters() {
    ComboBox1->clear();
    QStringList names;
    const QString err = LoadPrinterNames(names);
    if (!err.isEmpty()) Messages::error(err);
    ComboBox1->addItems(names);
    if (ComboBox1->count() > 0) ComboBox1->setCurrentIndex(0);
    loaded_ = true;
}

void PrinterDialog::showEvent(QShowEvent* e) {
    if (!loaded_) loadPrinters();
    QDialog::showEvent(e);
}

QString PrinterDialog::selected() const { return ComboBox1->count() > 0 ? ComboBox1->currentText() : QString(); }

bool PrinterDialog::SelectPrinter(QString& name) {
    PrinterDialog dlg;
    dlg.loadPrinters();
    const bool ok = dlg.exec() == QDialog::Accepted && dlg.list()->count() > 0;
    name = ok ? dlg.selected() : QString();
    return ok;
}

} // namespace quarvo
