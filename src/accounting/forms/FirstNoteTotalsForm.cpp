/*
 * Two modal dialogs of the first notes are built here: a read-only grid of totals over a range of
 * dates, and a prompt for a movement date and a value date. The totals form lays out its widgets
 * once, in the constructor; ShowTotals then sets the headings, has fill read the rows and opens
 * the window, while fill can also run alone. The dates dialog is built inside AskDates instead,
 * from the values passed to it, so each object serves a single question.
 */
#include "accounting/forms/FirstNoteTotalsForm.h"

#include "accounting/FirstNoteBrowsing.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/DateEdit.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Literal.h"

#include <QApplication>
#include <QDateEdit>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

FirstNoteTotalsForm::FirstNoteTotalsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFTOTPN"));
    setWindowTitle(S("Totali"));
    auto* layout = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(S("StaticText1"));
    layout->addWidget(title_);
    auto* range = new QHBoxLayout;
    from_ = new QLineEdit(this);
    from_->setObjectName(S("edit1"));
    from_->setReadOnly(true);
    to_ = new QLineEdit(this);
    to_->setObjectName(S("edit2"));
    to_->setReadOnly(true);
    range->addWidget(new QLabel(S("Dal "), this));
    range->addWidget(from_);
    range->addWidget(new QLabel(S("al"), this));
    range->addWidget(to_);
    range->addStretch();
    layout->addLayout(range);
    grid_ = new QTableWidget(0, 7, this);
    grid_->setObjectName(S("StringGrid1"));
    grid_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    grid_->setHorizontalHeaderLabels({S("ANNO"), S("CONTO"), S("SOTTOCONTO"), S("VAL"), S("TOTALE ATTIVO"),
                                      S("TOTALE PASSIVO"), S("SALDO")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The widths follow the order of the header labels and of the cells in fill. A new column has
    // to be added in all three, and in the column count and both loop limits.
    const int widths[] = {59, 94, 143, 36, 138, 147, 128};
    for (int c = 0; c < 7; ++c)
        grid_->setColumnWidth(c, widths[c]);
    grid_->verticalHeader()->setVisible(false);
    layout->addWidget(grid_, 1);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton* close = AddBarButton(this, bar, S("BBEsci"), S("&Esci (ALT-F4)"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addLayout(bar);
    resize(800, 420);
}

// The grid is emptied before the read, so a failed read leaves no rows from an earlier range under
// the new dates.
bool FirstNoteTotalsForm::fill(const db::SqlFragment& totals, const QDate& from, const QDate& to) {
    grid_->setRowCount(0);
    return RunGuarded([&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<TotalsRow> rows;
        try {
            rows = ReadTotals(DM1(), totals, from, to);
        } catch (...) {
            // Override cursors stack in Qt, so each set needs one restore on either path.
            // Restoring before the rethrow also means the wait cursor is gone when RunGuarded
            // handles the error.
            QApplication::restoreOverrideCursor();
            throw;
        }
        QApplication::restoreOverrideCursor();
        // The rows must exist before the cells are set, because QTableWidget does not grow to take
        // an item outside its range. The table then owns the items.
        grid_->setRowCount(int(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i) {
            const TotalsRow& r = rows[size_t(i)];
            const QString cells[] = {QString::number(r.anno),
                                     r.conto,
                                     r.sottoconto,
                                     r.valuta,
                                     TotalsCell(r.attivo),
                                     TotalsCell(r.passivo),
                                     TotalsCell(r.saldo)};
            for (int c = 0; c < 7; ++c)
                grid_->setItem(i, c, new QTableWidgetItem(cells[c]));
        }
    });
}

void FirstNoteTotalsForm::ShowTotals(const db::SqlFragment& totals, const QString& title, const QDate& from,
                                     const QDate& to) {
    title_->setText(title);
    setWindowTitle(title);
    from_->setText(from.toString(S("dd/MM/yyyy")));
    to_->setText(to.toString(S("dd/MM/yyyy")));
    // The result is not looked at: after a failed read the window still opens, with its title and
    // range over an empty grid.
    fill(totals, from, to);
    exec();
}

MovementDatesDialog::MovementDatesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TFNewDate"));
}

// The two dates are both input and output: they seed the editors and are written back on
// acceptance.
bool MovementDatesDialog::AskDates(const QString& caption, const Shown& shown, QDate& movimento,
                                   QDate& valuta) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto readOnly = [this](const QString& text, const char* name) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(S(name));
        e->setReadOnly(true);
        return e;
    };
    form->addRow(readOnly(shown.description, "descriptionEdit"));
    // Number and date share one field: document "12" of 3 May 2024 reads "12 del 03/05/2024".
    form->addRow(
        S("Documento "),
        readOnly(shown.document + S(" del ") + shown.documentDate.toString(S("dd/MM/yyyy")), "documentEdit"));
    form->addRow(S("TOT Docum."), readOnly(shown.total, "totalEdit"));
    form->addRow(S("Scadenza"), readOnly(shown.dueDate.toString(S("dd/MM/yyyy")), "dueEdit"));
    auto* mov = new DateEdit(movimento, this);
    mov->setObjectName(S("movementDateEdit"));
    auto* val = new DateEdit(valuta, this);
    val->setObjectName(S("valueDateEdit"));
    form->addRow(S("Data Movimento"), mov);
    form->addRow(S("Data Valuta "), val);
    layout->addLayout(form);
    AddConfirmCancelBar(this, layout, S("&Conferma"), S("&Annulla"));
    mov->setFocus();
    // Leaving before the assignments below is what keeps the caller's dates untouched on a cancel.
    if (exec() != QDialog::Accepted) return false;
    movimento = mov->date();
    valuta = val->date();
    return true;
}

} // namespace quarvo
