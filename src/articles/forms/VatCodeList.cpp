#include "articles/forms/VatCodeList.h"

#include "app/data/DataModule.h"
#include "app/data/Lookups.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/shell/forms/PasswordDialog.h"
#include "app/util/Messages.h"
#include "articles/VatCodes.h"
#include "articles/forms/VatCodeCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

namespace {

const QString CodeColumn = QStringLiteral("CTCI_EIVA");

} // namespace

VatCodeList::VatCodeList(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFFCTCI"));
    setWindowTitle(QStringLiteral("TABELLA ALIQUOTE/ESENZIONI IVA"));
    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("S&Eleziona (INVIO)"));
    selectButton->setVisible(false);
    newButton = NewBarButton(this, QStringLiteral("newButton"), QStringLiteral("&Nuovo (INS)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Cancella"));
    exitButton = NewBarButton(this, QStringLiteral("exitButton"), QStringLiteral("Esci ( ALT-F4)"));

    codesGrid = new DataGrid(this);
    codesGrid->setObjectName(QStringLiteral("codesGrid"));
    codesGrid->setColumns(
        {{CodeColumn, QStringLiteral("Codice"), 60},
         {QStringLiteral("CTCI_TICO"), QStringLiteral("Tipo (AL/ES)"), 70},
         {QStringLiteral("CTCI_RIVA"), QStringLiteral("% Iva"), 60, ColFormat::Decimal, 2},
         {QStringLiteral("CTCI_RIND"), QStringLiteral("% Indetr."), 60, ColFormat::Decimal, 2},
         {QStringLiteral("CTCI_DERI"), QStringLiteral("Riferimento normativo"), 150},
         {QStringLiteral("CTCI_DESB"), QStringLiteral("Riferirmento normativo nei documenti"), 250},
         {QStringLiteral("CTCI_DESC"), QStringLiteral("Descrizione estesa"), 300},
         {QStringLiteral("CTCI_CLAT01"), QStringLiteral("Aliq.Web"), 50, ColFormat::Auto, -1, true, false},
         {QStringLiteral("CTCI_CLAT06"), QStringLiteral("Natura Esenzione"), 70},
         {QStringLiteral("CTCI_CLAT07"), QStringLiteral("Bolli"), 50}});
    codesGrid->setIncrementalSearch(true, true);

    auto readOnly = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    natureCodeEdit = readOnly("natureCodeEdit");
    natureDescriptionEdit = readOnly("natureDescriptionEdit");
    stampCodeEdit = readOnly("stampCodeEdit");
    stampDescriptionEdit = readOnly("stampDescriptionEdit");
    natureCodeEdit->setMaximumWidth(80);
    stampCodeEdit->setMaximumWidth(80);
    auto* exemption = new QGridLayout;
    exemption->addWidget(new QLabel(QStringLiteral("Natura esenz."), this), 0, 0);
    exemption->addWidget(natureCodeEdit, 0, 1);
    exemption->addWidget(natureDescriptionEdit, 0, 2);
    exemption->addWidget(new QLabel(QStringLiteral("Bollo"), this), 1, 0);
    exemption->addWidget(stampCodeEdit, 1, 1);
    exemption->addWidget(stampDescriptionEdit, 1, 2);

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {selectButton, newButton, modifyButton, deleteButton, exitButton})
        bar->addWidget(b);
    // F3 changes the sort; the grid's own button stays out of sight.
    GridControlButton* gridButton = AddGridButton(this, codesGrid);
    gridButton->setVisible(false);
    bar->addWidget(gridButton);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(codesGrid, 1);
    layout->addLayout(exemption);
    resize(980, 560);

    connect(newButton, &QPushButton::clicked, this, [this] { guarded([this] { newCode(); }); });
    connect(modifyButton, &QPushButton::clicked, this, [this] { guarded([this] { modifyCode(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([this] { deleteCode(); }); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(codesGrid, &DataGrid::activated, this, [this](int) { guarded([this] { modifyCode(); }); });
    connect(codesGrid, &DataGrid::currentRowChanged, this,
            [this](int) { guarded([this] { showExemption(); }); });
    connect(codesGrid, &DataGrid::headerClicked, this,
            [this](int column) { codesGrid->setFocusedColumn(column); });
}

void VatCodeList::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
}

void VatCodeList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    guarded([this] { openList(); });
    codesGrid->view()->setFocus();
}

void VatCodeList::openList(const QString& code) {
    const QString failure =
        codesGrid->open(QStringLiteral("select * from FCTCI where coalesce(ctci_tico, '') <> 'NO'"));
    if (failure.isEmpty()) {
        codesGrid->model()->fetchAll();
        codesGrid->setCaption(QStringLiteral("TABELLA ALIQUOTE/ESENZIONI IVA "));
        const int column = codesGrid->model()->columnIndex(CodeColumn);
        codesGrid->sortByColumn(column, Qt::AscendingOrder);
        bool placed = false;
        QueryTableModel* m = codesGrid->model();
        for (int r = 0; !code.isEmpty() && !placed && r < m->rowCountLoaded(); ++r)
            if (m->row(r).text(CodeColumn).trimmed() == code.trimmed()) placed = codesGrid->setCurrentRow(r);
        if (!placed) codesGrid->first();
        codesGrid->setFocusedColumn(column);
    } else {
        codesGrid->setRows({});
        Messages::error(QStringLiteral("Archivio aliquote/esenzioni iva non disponibile:") + failure);
    }
    const bool rows = codesGrid->visibleRowCount() > 0;
    modifyButton->setEnabled(rows);
    deleteButton->setEnabled(rows);
    showExemption();
}

QString VatCodeList::currentCode() const {
    const db::Row* row = codesGrid->currentRecord();
    return row ? row->text(CodeColumn).trimmed() : QString();
}

void VatCodeList::showExemption() {
    for (QLineEdit* e : {natureCodeEdit, natureDescriptionEdit, stampCodeEdit, stampDescriptionEdit})
        e->clear();
    const db::Row* row = codesGrid->currentRecord();
    if (!row) return;
    auto show = [row](const char* column, const QString& table, QLineEdit* code, QLineEdit* description) {
        const QString value = row->text(QLatin1String(column)).trimmed();
        QString text;
        if (value.isEmpty() || !GetGenericTableDescription(DM1(), table, value, text)) return;
        code->setText(value);
        description->setText(text.trimmed());
    };
    show("CTCI_CLAT06", VatNatureTable, natureCodeEdit, natureDescriptionEdit);
    show("CTCI_CLAT07", VatStampTable, stampCodeEdit, stampDescriptionEdit);
}

void VatCodeList::keyPressEvent(QKeyEvent* e) {
    if ((e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        e->accept();
        guarded([this] { newCode(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void VatCodeList::newCode() {
    const QString bookmark = currentCode();
    codesGrid->close();
    std::optional<VatCodeKey> saved;
    {
        TransactionScope scope(DM1());
        if (!scope.ok()) {
            Messages::error(scope.error());
            openList(bookmark);
            return;
        }
        VatCodeCard card(this);
        saved = card.InsertRate();
        if (saved) {
            const QString failure = scope.commit();
            if (!failure.isEmpty()) {
                Messages::error(failure);
                saved.reset();
            }
        }
    }
    openList(saved ? saved->code : bookmark);
}

void VatCodeList::modifyCode() {
    const db::Row* row = codesGrid->currentRecord();
    if (!row) return;
    const QString code = row->text(CodeColumn).trimmed();
    const QString kind = row->text(QStringLiteral("CTCI_TICO")).trimmed();
    {
        TransactionScope scope(DM1());
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        VatCodeCard card(this);
        if (card.ShowRate(code, kind)) {
            const QString failure = scope.commit();
            if (!failure.isEmpty()) Messages::error(failure);
        }
    }
    openList(code);
}

void VatCodeList::deleteCode() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    if (!PasswordDialog::CheckSupervisorPassword(QStringLiteral("Cancellazione aliquota/esenzione iva"),
                                                 this))
        return;
    if (!Messages::confirm(QStringLiteral("Conferma eliminazione riga ?"))) return;
    codesGrid->close();
    const QString failure = DeleteVatCode(DM1(), code);
    if (failure.isEmpty()) {
        openList();
        return;
    }
    Messages::error(QStringLiteral("Errore in cancellazione: ") + failure);
    openList(code);
}

void BrowseAliquote(QWidget* parent) {
    VatCodeList list(parent);
    list.exec();
}

} // namespace quarvo
