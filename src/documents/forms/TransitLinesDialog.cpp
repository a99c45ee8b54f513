/*
 * Lets the operator pick which of a client's load lines go on the delivery note and change their
 * quantities, and hands the result back only once it passes the checks. SelectLoadLines runs the
 * whole round: setRequest copies the lines into lines_ and builds one table row per line, accept
 * reads the cells into a second copy, and the caller's vector is overwritten only after
 * acceptance. Row i of the table and element i of lines_ must stay the same line throughout, so
 * the table cannot be sorted or lose rows while the dialog is open.
 */
#include "documents/forms/TransitLinesDialog.h"

#include "app/framework/forms/DialogParts.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "app/util/NumberInput.h"
#include "documents/forms/DocumentEditorParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Column positions in the table. The order has to match the header labels set in the constructor,
// and the table is created with exactly these four columns.
enum Column { Article, Description, Quantity, Chosen };

const QString QtyCaption = QStringLiteral("Qta in DDT");

} // namespace

TransitLinesDialog::TransitLinesDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(S("ffseldett"));
    setWindowTitle(S("Selezione articoli da carico"));
    resize(760, 480);
    auto* column = new QVBoxLayout(this);
    auto* info = new QGroupBox(S("Informazioni carico"), this);
    auto* g = new QGridLayout(info);
    supplier_ = NewDisplayEdit(info, S("EFornitore"));
    supplierName_ = NewDisplayEdit(info, S("EDescFornitore"));
    loadDate_ = NewDisplayEdit(info, S("EDataDoc"));
    loadNumber_ = NewDisplayEdit(info, S("ENumeroDoc"));
    client_ = NewDisplayEdit(info, S("ECliente"));
    clientName_ = NewDisplayEdit(info, S("EDescCliente"));
    g->addWidget(new QLabel(S("Fornitore"), info), 0, 0);
    g->addWidget(supplier_, 0, 1);
    g->addWidget(supplierName_, 0, 2, 1, 3);
    g->addWidget(new QLabel(S("Data Doc"), info), 1, 0);
    g->addWidget(loadDate_, 1, 1);
    g->addWidget(new QLabel(S("Numero doc."), info), 1, 2);
    g->addWidget(loadNumber_, 1, 3);
    g->addWidget(new QLabel(S("Cliente DDT Spedizione : "), info), 2, 0);
    g->addWidget(client_, 2, 1);
    g->addWidget(clientName_, 2, 2, 1, 3);
    column->addWidget(info);

    grid_ = new QTableWidget(0, 4, this);
    grid_->setObjectName(S("cxGrid1"));
    grid_->setHorizontalHeaderLabels({S("Articolo"), S("Descrizione"), QtyCaption, S("In DDT")});
    grid_->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // These triggers include the change of current cell, so making a quantity cell current also
    // opens it for typing. The other columns stay closed because setRequest clears their editable
    // flag.
    grid_->setEditTriggers(QAbstractItemView::AllEditTriggers);
    column->addWidget(grid_, 1);

    auto* bar = new QHBoxLayout;
    auto* all = AddBarButton(this, bar, S("BSelTutti"), S("Seleziona Tutti"));
    auto* none = AddBarButton(this, bar, S("BDeselTutti"), S("DeSeleziona Tutti"));
    bar->addStretch(1);
    auto* confirm = AddBarButton(this, bar, S("BConferma"), S("Conferma"));
    cancel_ = AddBarButton(this, bar, S("BAnnulla"), S("Annulla"));
    column->addLayout(bar);
    connect(all, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // accept is virtual, so the click runs the checking override below, not the plain QDialog
    // version.
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TransitLinesDialog::setRequest(const ClientLinesRequest& r, const std::vector<ClientLoadLine>& lines) {
    supplier_->setText(r.load.cliFor.trimmed());
    supplierName_->setText(r.supplierName.trimmed());
    loadDate_->setText(r.load.date.toString(S("dd/MM/yyyy")));
    loadNumber_->setText(r.load.number.trimmed());
    client_->setText(r.client.trimmed());
    clientName_->setText(r.clientName.trimmed());
    // The copy also keeps the line fields the table does not show; accept starts from it and
    // replaces only the quantity and the choice.
    lines_ = lines;
    grid_->setRowCount(static_cast<int>(lines.size()));
    for (int i = 0; i < grid_->rowCount(); ++i) {
        const ClientLoadLine& l = lines_[static_cast<size_t>(i)];
        auto* code = new QTableWidgetItem(l.codArt);
        code->setFlags(code->flags() & ~Qt::ItemIsEditable);
        auto* desc = new QTableWidgetItem(l.descArt);
        desc->setFlags(desc->flags() & ~Qt::ItemIsEditable);
        auto* qty = new QTableWidgetItem(l.qty.normalized().toString());
        qty->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* chosen = new QTableWidgetItem;
        // The box can be ticked, but no text can be typed beside it.
        chosen->setFlags((chosen->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        chosen->setCheckState(l.selected ? Qt::Checked : Qt::Unchecked);
        grid_->setItem(i, Article, code);
        grid_->setItem(i, Description, desc);
        grid_->setItem(i, Quantity, qty);
        grid_->setItem(i, Chosen, chosen);
    }
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, Quantity);
}

void TransitLinesDialog::SelectAll(bool on) {
    for (int i = 0; i < grid_->rowCount(); ++i)
        grid_->item(i, Chosen)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    if (grid_->rowCount() > 0) grid_->setCurrentCell(0, Quantity);
}

void TransitLinesDialog::accept() {
    // Reading into a copy means that a refusal at the third row leaves lines_ without the values
    // already read from the first two.
    std::vector<ClientLoadLine> read = lines_;
    for (int i = 0; i < grid_->rowCount(); ++i) {
        ClientLoadLine& l = read[static_cast<size_t>(i)];
        l.selected = grid_->item(i, Chosen)->checkState() == Qt::Checked;
        // Each row is parsed, ticked or not, so an unreadable quantity on a line left out of the
        // note also stops the confirmation. A negative quantity is refused here too.
        const TypedNumber n = ReadTypedNumber(QtyCaption, grid_->item(i, Quantity)->text(),
                                              NumberFormat::numeric(18, 4).nonNegative());
        if (!n.ok()) {
            Messages::error(n.error);
            grid_->setCurrentCell(i, Quantity);
            grid_->setFocus();
            return;
        }
        l.qty = n.value;
    }
    // Runs only when all the rows could be read, so it judges the complete choice. A row below 0
    // means the refusal belongs to no single line, and the focus then goes to the cancel button.
    const LineChoiceCheck check = CheckClientLoadLines(read);
    if (!check.message.isEmpty()) {
        Messages::error(check.message);
        if (check.row < 0) {
            cancel_->setFocus();
        } else {
            grid_->setCurrentCell(check.row, Quantity);
            grid_->setFocus();
        }
        return;
    }
    // Must come before the base call, because that ends exec and SelectLoadLines then reads
    // lines_.
    lines_ = std::move(read);
    QDialog::accept();
}

bool TransitLinesDialog::SelectLoadLines(const ClientLinesRequest& request,
                                         std::vector<ClientLoadLine>& lines, QWidget* parent) {
    TransitLinesDialog d(parent);
    d.setRequest(request, lines);
    // On cancel the caller's vector is left exactly as it was passed in.
    if (d.exec() != QDialog::Accepted) return false;
    lines = d.lines();
    return true;
}

} // namespace quarvo
