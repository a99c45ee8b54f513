#include "partners/forms/DestinationList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Messages.h"
#include "partners/PartnerLookups.h"
#include "partners/forms/DestinationCard.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace quarvo {

DestinationList::DestinationList(PartyKind kind, const QString& partyCode, DestinationListMode mode,
                                 QWidget* parent)
    : QDialog(parent), kind_(kind), partyCode_(partyCode), mode_(mode) {
    setObjectName(QStringLiteral("TFFLUDE"));
    setWindowTitle(QStringLiteral("Destinazioni alternative"));
    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona (INVIO)"));
    modifyButton = NewBarButton(this, QStringLiteral("modifyButton"), QStringLiteral("&Modifica"));
    newButton = NewBarButton(this, QStringLiteral("newButton"), QStringLiteral("&Nuovo (INS)"));
    deleteButton = NewBarButton(this, QStringLiteral("deleteButton"), QStringLiteral("&Elimina"));
    closeButton = NewBarButton(this, QStringLiteral("closeButton"), QStringLiteral("&Esci (ALT-F4)"));
    destinationsGrid = new DataGrid(this);
    destinationsGrid->setObjectName(QStringLiteral("destinationsGrid"));
    destinationsGrid->setColumns(
        {{QStringLiteral("CODCLI"), QStringLiteral("Cod.Cli."), 90, ColFormat::Auto, -1, true, false},
         {QStringLiteral("CODDEST"), QStringLiteral("C.Dest."), 60},
         {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 220},
         {QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"), 180},
         {QStringLiteral("CAP"), QStringLiteral("Cap"), 50},
         {QStringLiteral("CITTA"), QStringLiteral("Citta"), 150},
         {QStringLiteral("PROVINCIA"), QStringLiteral("PR"), 30}});
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {selectButton, modifyButton, newButton, deleteButton, closeButton})
        top->addWidget(b);
    top->addWidget(AddGridButton(this, destinationsGrid));
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(destinationsGrid);

    const bool picks = mode_ == DestinationListMode::Pick || mode_ == DestinationListMode::PickAndEdit;
    const bool edits = mode_ == DestinationListMode::PickAndEdit || mode_ == DestinationListMode::Browse;
    selectButton->setVisible(picks);
    selectButton->setEnabled(picks);
    newButton->setVisible(edits);
    newButton->setEnabled(edits);
    modifyButton->setVisible(edits);
    modifyButton->setEnabled(edits);

    connect(selectButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { select(); }); });
    connect(newButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { newDestinations(); }); });
    connect(modifyButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { modifyDestination(); }); });
    connect(deleteButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { deleteDestination(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(destinationsGrid, &DataGrid::activated, this,
            [this](int) { RunGuarded([this] { enterOrDoubleClick(); }); });
}

QString DestinationList::partyName() const {
    QString code = partyCode_;
    DataModule& dm = *DataModule::instance();
    const auto name = kind_ == PartyKind::Customer ? customers::GetRagioneSociale(dm, code)
                                                   : suppliers::GetRagioneSociale(dm, code);
    return name.value_or(QString());
}

void DestinationList::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    RunGuarded([this] {
        const QString caption = QStringLiteral("DESTINAZIONI ALTERNATIVE");
        destinationsGrid->setCaption(
            partyCode_.isEmpty() ? caption : caption + QStringLiteral(" PER ") + partyName().trimmed());
        openList();
    });
    if (mode_ == DestinationListMode::PickAndEdit)
        selectButton->setFocus();
    else
        newButton->setFocus();
}

void DestinationList::openList(const QString& destCode) {
    try {
        std::vector<db::Row> rows = ListDestinations(*DataModule::instance(), kind_, partyCode_);
        int current = rows.empty() ? -1 : 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!destCode.isEmpty() &&
                rows[i].text(QStringLiteral("CODDEST")).trimmed() == destCode.trimmed())
                current = static_cast<int>(i);
        destinationsGrid->setRows(std::move(rows));
        if (current >= 0) destinationsGrid->setCurrentRow(current);
    } catch (const std::exception& e) {
        destinationsGrid->setRows({});
        Messages::error(QStringLiteral("Archivio Destinazioni non disponibile:") +
                        QString::fromUtf8(e.what()));
    }
}

QString DestinationList::currentCode() const {
    const db::Row* row = destinationsGrid->currentRecord();
    return row ? row->text(QStringLiteral("CODDEST")).trimmed() : QString();
}

void DestinationList::select() {
    const db::Row* row = destinationsGrid->currentRecord();
    if (!row) return;
    records::TFLUDERecord d;
    records::ReadFLUDERecord(*row, d);
    choice_ = DestinationChoice{d.CODDEST.trimmed(), DestinationPickText(d)};
    accept();
}

void DestinationList::enterOrDoubleClick() {
    if (mode_ == DestinationListMode::Pick || mode_ == DestinationListMode::PickAndEdit)
        select();
    else if (modifyButton->isEnabled())
        modifyDestination();
}

void DestinationList::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        RunGuarded([this] { newDestinations(); });
        return;
    }
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        RunGuarded([this] { enterOrDoubleClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

void DestinationList::newDestinations() {
    const QString bookmark = currentCode();
    DataModule& dm = *DataModule::instance();
    const QString name = partyName();
    DestinationCard card(this);
    QString last;
    // While picking, one destination; otherwise one after the other until Annulla.
    do {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            break;
        }
        const QString code = card.InsertDestinazione(kind_, partyCode_, name);
        if (code.isEmpty()) break; // the scope rolls back what it began
        const QString failure = scope.commit();
        if (!failure.isEmpty()) {
            Messages::error(failure);
            break;
        }
        last = code;
    } while (mode_ != DestinationListMode::PickAndEdit);
    openList(mode_ == DestinationListMode::PickAndEdit && !last.isEmpty() ? last : bookmark);
}

void DestinationList::modifyDestination() {
    const QString code = currentCode();
    if (code.isEmpty()) return;
    DataModule& dm = *DataModule::instance();
    {
        TransactionScope scope(dm);
        if (!scope.ok()) {
            Messages::error(scope.error());
            return;
        }
        DestinationCard card(this);
        if (card.ShowDestinazione(kind_, partyCode_, code, partyName())) {
            const QString failure = scope.commit();
            if (!failure.isEmpty()) Messages::error(failure);
        }
    }
    openList(code);
}

void DestinationList::deleteDestination() {
    const db::Row* row = destinationsGrid->currentRecord();
    if (!row) return;
    if (!Messages::confirm(QStringLiteral(" Confermare cancellazione destinazione alternativa per Cliente?")))
        return;
    const QString failure =
        DeleteDestination(*DataModule::instance(), kind_, row->text(QStringLiteral("CODCLI")),
                          row->text(QStringLiteral("CODDEST")));
    if (!failure.isEmpty()) Messages::error(failure);
    openList();
}

namespace {

std::optional<DestinationChoice> pick(PartyKind kind, const QString& code, QWidget* parent) {
    DestinationList list(kind, code, DestinationListMode::PickAndEdit, parent);
    if (list.exec() != QDialog::Accepted) return std::nullopt;
    return list.choice();
}

} // namespace

std::optional<DestinationChoice> SelectDestinazioneCliente(const QString& customerCode, QWidget* parent) {
    return pick(PartyKind::Customer, customerCode, parent);
}

std::optional<DestinationChoice> SelectDestinazioneFornitore(const QString& supplierCode, QWidget* parent) {
    return pick(PartyKind::Supplier, supplierCode, parent);
}

void BrowseDestinazioniCliente(const QString& customerCode, QWidget* parent) {
    DestinationList list(PartyKind::Customer, customerCode, DestinationListMode::Browse, parent);
    list.exec();
}

void BrowseDestinazioniFornitore(const QString& supplierCode, QWidget* parent) {
    DestinationList list(PartyKind::Supplier, supplierCode, DestinationListMode::Browse, parent);
    list.exec();
}

} // namespace quarvo
