/*
 * Builds the dialog that totals sold articles by words over a period, and runs its search and
 * print. The boxes are the only store of the criteria: search() gathers them into a SoldSearch,
 * which Search checks and runs to fill the grid and the totals. The invoice type codes read by
 * Search are kept in types_, because Print hands them on to the report. Print needs an open grid
 * with rows, so a search has to come first; changing the kind of selection closes the grid.
 */
#include "documents/forms/SoldQuantitiesForm.h"

#include "app/data/DataModule.h"
#include "app/db/DbError.h"
#include "app/framework/DisplayFormat.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/report/ReportOutput.h"
#include "app/util/Clock.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "documents/SoldQuantitiesReport.h"
#include "documents/forms/DocumentEditorParts.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <memory>

namespace quarvo {

namespace {

// Empty boxes are skipped and the rest close up: "A", blank, "B" gives a list of two words, not
// three.
QStringList textsOf(const std::array<QLineEdit*, 3>& edits) {
    QStringList out;
    for (QLineEdit* e : edits)
        if (!e->text().trimmed().isEmpty()) out << e->text().trimmed();
    return out;
}

// The words as the print's heading lists them: each followed by a blank.
QString wordList(const QStringList& words) {
    // "A" and "B" give "A B " with the blank at the end; no words give an empty text.
    QString out;
    for (const QString& w : words)
        out += w + S(" ");
    return out;
}

} // namespace

SoldQuantitiesForm::SoldQuantitiesForm(DataModule& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(S("TFVENDUTO"));
    setWindowTitle(S("Venduto per tipo articolo"));
    resize(900, 600);
    auto* v = new QVBoxLayout(this);

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(S("Periodo"), this), 0, 0);
    from_ = new DateEdit(this);
    from_->setObjectName(S("DateTimePicker1"));
    to_ = new DateEdit(this);
    to_->setObjectName(S("DateTimePicker2"));
    top->addWidget(from_, 0, 1);
    top->addWidget(to_, 0, 2);
    auto* kind = new QGroupBox(S(" Cambia tipo di selezione "), this);
    auto* kl = new QHBoxLayout(kind);
    byCode_ = new QCheckBox(S("Selezione per CODICE ARTICOLO"), kind);
    byCode_->setObjectName(S("CBXCodice"));
    kl->addWidget(byCode_);
    top->addWidget(kind, 0, 3);
    v->addLayout(top);

    wordsBox_ = new QGroupBox(this);
    auto* wl = new QGridLayout(wordsBox_);
    firstCaption_ = new QLabel(S("Descrizione contiene:"), wordsBox_);
    firstCaption_->setObjectName(S("firstCaption"));
    wl->addWidget(firstCaption_, 0, 0);
    wl->addWidget(new QLabel(S("Oppure:"), wordsBox_), 1, 0);
    for (int i = 0; i < 3; ++i) {
        first_[size_t(i)] = new QLineEdit(wordsBox_);
        first_[size_t(i)]->setObjectName(S("EdC1V") + QString::number(i + 1));
        second_[size_t(i)] = new QLineEdit(wordsBox_);
        second_[size_t(i)]->setObjectName(S("EdC2V") + QString::number(i + 1));
        // The boxes take columns 1, 3 and 5, the captions between them 2 and 4; the third box has
        // none after it.
        wl->addWidget(first_[size_t(i)], 0, 1 + 2 * i);
        wl->addWidget(second_[size_t(i)], 1, 1 + 2 * i);
        if (i < 2) {
            wl->addWidget(new QLabel(S("E....."), wordsBox_), 0, 2 + 2 * i);
            wl->addWidget(new QLabel(S("E....."), wordsBox_), 1, 2 + 2 * i);
        }
    }
    v->addWidget(wordsBox_);

    auto* bar = new QHBoxLayout;
    auto* start = AddBarButton(this, bar, S("BitBtn1"), S("&Avvia"));
    auto* print = AddBarButton(this, bar, S("BitBtn2"), S("&Stampa"));
    bar->addStretch();
    bar->addWidget(new QLabel(S("Tot.Qta"), this));
    totalQty_ = new QLabel(this);
    totalQty_->setObjectName(S("StTotQta"));
    totalQty_->setMinimumWidth(90);
    bar->addWidget(totalQty_);
    bar->addWidget(new QLabel(S("Tot.Impon."), this));
    totalAmount_ = new QLabel(this);
    totalAmount_->setObjectName(S("StTotImpon"));
    totalAmount_->setMinimumWidth(110);
    bar->addWidget(totalAmount_);
    v->addLayout(bar);

    grid_ = new DataGrid(this);
    grid_->setObjectName(S("DBGrid1"));
    grid_->setColumns({{S("CODART"), S("Codice"), 120},
                       {S("QTA"), S("Qta"), 80, ColFormat::Quantity},
                       {S("DESCART"), S("Descrizione"), 420},
                       {S("IMPORTO"), S("Importo"), 110, ColFormat::Decimal, 2}});
    v->addWidget(grid_, 1);

    // The words mean something else after the switch, so words, totals and rows go together; old
    // rows would otherwise stand under the new caption.
    connect(byCode_, &QCheckBox::toggled, this, [this](bool on) {
        firstCaption_->setText(on ? S("Codice contiene:") : S("Descrizione contiene:"));
        clearWords();
        grid_->close();
    });
    connect(start, &QPushButton::clicked, this, [this] { RunGuarded([this] { Search(); }); });
    connect(print, &QPushButton::clicked, this, [this] { RunGuarded([this] { Print(); }); });
}

void SoldQuantitiesForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimised window is restored; it
    // must not wipe what the operator typed.
    if (event->spontaneous()) return;
    clearWords();
    // The period starts as the current year to date: on 15 March it runs from 1 January to 15
    // March.
    const QDate today = Clock::today();
    from_->setDate(QDate(today.year(), 1, 1));
    to_->setDate(today);
}

// Empties the totals too, as they belong to the words searched; the grid is left to the caller.
void SoldQuantitiesForm::clearWords() {
    for (QLineEdit* e : first_)
        e->clear();
    for (QLineEdit* e : second_)
        e->clear();
    totalQty_->clear();
    totalAmount_->clear();
}

SoldSearch SoldQuantitiesForm::search() const {
    SoldSearch s;
    s.byCode = byCode_->isChecked();
    s.firstWords = textsOf(first_);
    s.secondWords = textsOf(second_);
    s.from = from_->date();
    s.to = to_->date();
    return s;
}

QString SoldQuantitiesForm::totalQtyText() const {
    return totalQty_->text();
}

QString SoldQuantitiesForm::totalAmountText() const {
    return totalAmount_->text();
}

// Each way out with false has shown its message; the first two come before the sales are read and
// leave the rows on screen as they were.
bool SoldQuantitiesForm::Search() {
    const SoldSearch s = search();
    if (const auto refusal = SoldSearchRefusal(s)) {
        Messages::warning(*refusal);
        return false;
    }
    types_ = InvoiceTypeCodes(dm_);
    if (types_.isEmpty()) {
        Messages::error(S("ERROR 001-Nessun documento di tipo fattura !!"));
        return false;
    }
    SoldLines found;
    SetWaitCursor(true);
    try {
        found = SearchSoldLines(dm_, s, types_);
    } catch (const db::DbError& e) {
        SetWaitCursor(false);
        // Closing the grid keeps rows of an earlier search from passing for the result, and stops
        // Print too.
        grid_->close();
        Messages::error(S("Errore lettura vendite:") + e.message());
        return false;
    }
    SetWaitCursor(false);
    // The rows are moved out of `found`; only its totals may be read after this.
    grid_->setRows(std::move(found.rows));
    totalQty_->setText(ShownQuantity(found.totalQty));
    totalAmount_->setText(DecimalText(found.totalAmount, 2));
    return true;
}

void SoldQuantitiesForm::Print() {
    if (!grid_->isOpen() || grid_->model()->rowCount() == 0) return;
    const SoldSearch s = search();
    SoldQuantitiesReport::Heading h;
    h.firstWords = wordList(s.firstWords);
    h.secondWords = wordList(s.secondWords);
    h.from = s.from;
    h.to = s.to;
    h.versionText = Settings().VersionText;
    h.printedAt = Clock::now();
    // The lines come from SoldReportLines with the codes of the last search, not from the grid,
    // whose four columns hold no customer or invoice type to group by.
    SoldQuantitiesReport layout(SoldReportLines(dm_, s, types_), h);
    report::PreviewReport(layout.build());
}

void ShowVenduto(QWidget* parent) {
    // A form that could not be built is not run. exec() blocks until the dialog closes, then the
    // pointer destroys it.
    std::unique_ptr<SoldQuantitiesForm> form;
    if (!MakeGuarded(S("FVENDUTO"), [&] { form = std::make_unique<SoldQuantitiesForm>(DM1(), parent); }))
        return;
    form->exec();
}

} // namespace quarvo
