/*
 * Builds the payment terms list on the generic record list and adds a side panel that works out
 * the instalments of the current term on a fixed sample amount. termConfig describes the table,
 * the columns and, when browsing, the hooks that open the card; the constructor adds the
 * row-change hook and the panel. That hook leads to rebuildPreview, which reads the row,
 * calculates and fills the table afresh. BrowsePagamenti and SelectPagamento run the list as a
 * modal window, and the second takes its result from choice.
 */
#include "partners/forms/PaymentTermList.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/util/Clock.h"
#include "partners/PaymentTerms.h"
#include "partners/forms/PaymentTermCard.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

const QString TermCode = QStringLiteral("C_PAGAMENTO");
const QString TermDescription = QStringLiteral("D_PAGAMENTO");

QLabel* makeBox(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setFrameShape(QFrame::Box);
    return l;
}

RecordListConfig termConfig(PaymentTermListMode mode) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TFFPAGA");
    c.caption = QStringLiteral("Modalita' di pagamento");
    c.table = QStringLiteral("FPAGA");
    c.sql = {QStringLiteral(" select * from FPAGA where 1=1 "), {}};
    c.columns = {{TermCode, QStringLiteral("Codice "), 80},
                 {TermDescription, QStringLiteral("Descrizione Pagamento"), 280},
                 {QStringLiteral("PRIMARATA_F_R"), QStringLiteral("Prima rata"), 200, ColFormat::Text, -1,
                  true, true, FirstTypeDescription},
                 {QStringLiteral("SUCCESSIVE_F_R"), QStringLiteral("Rate successive"), 200, ColFormat::Text,
                  -1, true, true, LaterTypeDescription}};
    c.keyColumns = {TermCode};
    // The list starts ordered by code when browsing; the picker uses the description instead, set
    // on the next line.
    c.defaultSortColumn = TermCode;
    c.selectSortColumn = TermDescription;
    c.mode = mode == PaymentTermListMode::Select ? BrowseMode::Select : BrowseMode::Browse;
    c.hidesUnusedButtons = true;
    c.gridButton = true;
    c.insertKeyAdds = true;
    c.texts.insert = QStringLiteral("&Nuovo (INS)");
    c.texts.select = QStringLiteral("&Seleziona (INVIO)");
    c.texts.close = QStringLiteral("Esci (ALT-F4)");
    c.texts.openFailed = QStringLiteral("TAbella PAgamenti non disponibile:");
    c.texts.relocateAfterInsertFailed = QStringLiteral("Errore di riposizionamento 001 ");
    c.texts.relocateAfterModifyFailed = QStringLiteral("Errore riposizionamento 002");
    // The picker leaves here, before the card hooks are set, so terms are neither added nor
    // modified through the card from it.
    if (mode == PaymentTermListMode::Select) return c;
    // One transaction per term: each confirmed term is committed before the next one starts.
    c.insertRepeats = true;
    // Returns the key of the saved term, one value to match the single entry of keyColumns, or
    // nullopt when the card was closed without saving.
    c.insertWithCard = [](RecordListForm& list) -> std::optional<db::Params> {
        PaymentTermCard card(&list);
        const auto code = card.NewPagamento();
        if (!code) return std::nullopt;
        return db::Params{*code};
    };
    // The result says whether the card saved a change; a term that was merely looked at gives
    // false.
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        PaymentTermCard card(&list);
        return card.ShowPagamento(row.text(TermCode).trimmed()).has_value();
    };
    return c;
}

} // namespace

PaymentTermList::PaymentTermList(PaymentTermListMode mode, QWidget* parent)
    : RecordListForm(
          [mode] {
              RecordListConfig c = termConfig(mode);
              // The cast holds because this hook is added only here, in the constructor of
              // PaymentTermList, so the list that calls it is of that class.
              c.currentRowChanged = [](RecordListForm& list) {
                  static_cast<PaymentTermList&>(list).rebuildPreview();
              };
              return c;
          }(),
          nullptr, parent) {
    QWidget* panel = sidePanel();
    auto* side = new QVBoxLayout(panel);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(new QLabel(QStringLiteral("VERIFICA SVILUPPO SCADENZE"), panel));
    side->addWidget(new QLabel(QStringLiteral("IPOTESI"), panel));
    side->addWidget(new QLabel(QStringLiteral("Imponibile "), panel));
    side->addWidget(taxableBox = makeBox(panel, QStringLiteral("taxableBox"), QStringLiteral("1000")));
    side->addWidget(new QLabel(QStringLiteral("Imposta"), panel));
    side->addWidget(vatBox = makeBox(panel, QStringLiteral("vatBox"), QStringLiteral("220")));
    side->addWidget(new QLabel(QStringLiteral("al "), panel));
    side->addWidget(dateBox = makeBox(panel, QStringLiteral("dateBox"), QString()));
    auto* preview = new QTableWidget(0, 4, panel);
    preview->setObjectName(QStringLiteral("previewGrid"));
    preview->setHorizontalHeaderLabels({QStringLiteral("Rata"), QStringLiteral("Tipo"),
                                        QStringLiteral("Scadenza"), QStringLiteral("Importo")});
    // Pixels per column: 45 + 76 + 104 + 81 = 306, the sum that the minimum width below starts
    // from.
    const int widths[] = {45, 76, 104, 81};
    int allColumns = 0;
    for (int col = 0; col < 4; ++col) {
        preview->setColumnWidth(col, widths[col]);
        allColumns += widths[col];
    }
    // Every column in sight, the amount too, with room for a scroll bar.
    preview->setMinimumWidth(allColumns + 2 * preview->frameWidth() +
                             preview->verticalScrollBar()->sizeHint().width());
    preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview->verticalHeader()->hide();
    side->addWidget(preview);
    // Set once the table is complete; rebuildPreview does nothing while this pointer is null.
    previewGrid = preview;
    panel->setVisible(true);
}

std::optional<PaymentChoice> PaymentTermList::choice() const {
    // An accepted window without a picked row counts as no choice: a row with no columns has no
    // code to give.
    if (result() != QDialog::Accepted || picked().columnCount() == 0) return std::nullopt;
    return PaymentChoice{picked().text(TermCode).trimmed(), picked().text(TermDescription).trimmed()};
}

void PaymentTermList::rebuildPreview() {
    if (!previewGrid) return;
    // The old instalments go first, so a list without a current record shows an empty preview and
    // not that of the term left behind.
    previewGrid->setRowCount(0);
    dateBox->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
    const db::Row* row = currentRecord();
    if (!row) return;
    records::TFPAGARecord term;
    records::ReadFPAGARecord(*row, term);
    // The total is the sample's taxable amount plus its tax, 1000 + 220 = 1220. The panel shows
    // 1000 and 220 as fixed texts, so a change here has to be made in the constructor too.
    const ScadenzeResult r = CalcScadenzeCorrente(*DataModule::instance(), term, Clock::today(),
                                                  Decimal(1220), Decimal(220), Decimal(1000));
    for (int i = 0; i < r.rate.NRate(); ++i) {
        const Rata& rata = r.rate.Rate[static_cast<size_t>(i)];
        previewGrid->insertRow(i);
        QString amount = rata.Importo.toString();
        // Zeros are cut only after a decimal point: "406.50" becomes "406.5" and "610.00" becomes
        // "610", while "1220" keeps its last zero.
        if (amount.contains(u'.')) {
            while (amount.endsWith(u'0'))
                amount.chop(1);
            if (amount.endsWith(u'.')) amount.chop(1);
        }
        // The type comes from the term, not from the instalment, so it is the same on all the
        // rows.
        const QStringList cells{QString::number(i + 1), term.T_PAGAMENTO.trimmed(),
                                rata.DataScadenza.toString(QStringLiteral("dd/MM/yyyy")), amount};
        for (int col = 0; col < 4; ++col)
            previewGrid->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
}

void BrowsePagamenti(QWidget* parent) {
    PaymentTermList list(PaymentTermListMode::Browse, parent);
    list.exec();
}

std::optional<PaymentChoice> SelectPagamento(QWidget* parent) {
    PaymentTermList list(PaymentTermListMode::Select, parent);
    // Leaving the window any other way gives nullopt before the picked row is looked at.
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.choice();
}

} // namespace quarvo
