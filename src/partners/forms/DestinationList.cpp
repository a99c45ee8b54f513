#include "partners/forms/DestinationList.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/DialogParts.h"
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

DestinationList::DestinationList(PartyKind kind, const QString& partyCode, int mode, QWidget* parent)
    : QDialog(parent), kind_(kind), partyCode_(partyCode), mode_(mode) {
    setObjectName(QStringLiteral("TFFLUDE"));
    setWindowTitle(QStringLiteral("Destinazioni alternative"));
    BBselect = NewBarButton(this, QStringLiteral("BBselect"), QStringLiteral("&Seleziona (INVIO)"));
    BBModifica = NewBarButton(this, QStringLiteral("BBModifica"), QStringLiteral("&Modifica"));
    BBNuovo = NewBarButton(this, QStringLiteral("BBNuovo"), QStringLiteral("&Nuovo (INS)"));
    cxButton1 = NewBarButton(this, QStringLiteral("cxButton1"), QStringLiteral("&Elimina"));
    BBclose = NewBarButton(this, QStringLiteral("BBclose"), QStringLiteral("&Esci (ALT-F4)"));
    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setColumns(
        {{QStringLiteral("CODCLI"), QStringLiteral("Cod.Cli."), 90, ColFormat::Auto, -1, true, false},
         {QStringLiteral("CODDEST"), QStringLiteral("C.Dest."), 60},
         {QStringLiteral("RAGIONESOCIALE"), QStringLiteral("Ragione Sociale"), 220},
         {QStringLiteral("INDIRIZZO"), QStringLiteral("Indirizzo"), 180},
         {QStringLiteral("CAP"), QStringLiteral("Cap"), 50},
         {QStringLiteral("CITTA"), QStringLiteral("Citta"), 150},
         {QStringLiteral("PROVINCIA"), QStringLiteral("PR"), 30}});
    auto* top = new QHBoxLayout;
    for (QPushButton* b : {BBselect, BBModifica, BBNuovo, cxButton1, BBclose})
        top->addWidget(b);
    top->addWidget(AddGridButton(this, cxGrid1));
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cxGrid1);

    const bool picks = mode_ == 3 || mode_ == 5;
    const bool edits = mode_ == 5 || mode_ == 7;
    BBselect->setVisible(picks);
    BBselect->setEnabled(picks);
    BBNuovo->setVisible(edits);
    BBNuovo->setEnabled(edits);
    BBModifica->setVisible(edits);
    BBModifica->setEnabled(edits);

    connect(BBselect, &QPushButton::clicked, this, [this] { guarded([this] { select(); }); });
    connect(BBNuovo, &QPushButton::clicked, this, [this] { guarded([this] { newDestinations(); }); });
    connect(BBModifica, &QPushButton::clicked, this, [this] { guarded([this] { modifyDestination(); }); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { guarded([this] { deleteDestination(); }); });
    connect(BBclose, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid1, &DataGrid::activated, this, [this](int) { guarded([this] { enterOrDoubleClick(); }); });
}

void DestinationList::guarded(const std::function<void()>& step) {
    try {
        step();
    } catch (const std::exception& e) {
        Messages::internalError(QString::fromUtf8(e.what()));
    }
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
    guarded([this] {
        const QString caption = QStringLiteral("DESTINAZIONI ALTERNATIVE");
        cxGrid1->setCaption(partyCode_.isEmpty() ? caption
                                                 : caption + QStringLiteral(" PER ") + partyName().trimmed());
        openList();
    });
    if (mode_ == 5)
        BBselect->setFocus();
    else
        BBNuovo->setFocus();
}

void DestinationList::openList(const QString& destCode) {
    try {
        std::vector<db::Row> rows = ListDestinations(*DataModule::instance(), kind_, partyCode_);
        int current = rows.empty() ? -1 : 0;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!destCode.isEmpty() &&
                rows[i].text(QStringLiteral("CODDEST")).trimmed() == destCode.trimmed())
                current = static_cast<int>(i);
        cxGrid1->setRows(std::move(rows));
        if (current >= 0) cxGrid1->setCurrentRow(current);
    } catch (const std::exception& e) {
        cxGrid1->setRows({});
        Messages::error(QStringLiteral("Archivio Destinazioni non disponibile:") +
                        QString::fromUtf8(e.what()));
    }
}

QString DestinationList::currentCode() const {
    const db::Row* row = cxGrid1->currentRecord();
    return row ? row->text(QStringLiteral("CODDEST")).trimmed() : QString();
}

void DestinationList::select() {
    const db::Row* row = cxGrid1->currentRecord();
    if (!row) return;
    records::TFLUDERecord d;
    records::ReadFLUDERecord(*row, d);
    choice_ = DestinationChoice{d.CODDEST.trimmed(), DestinationPickText(d)};
    accept();
}

void DestinationList::enterOrDoubleClick() {
    if (mode_ == 3 || mode_ == 5)
        select();
    else if (BBModifica->isEnabled())
        modifyDestination();
}

void DestinationList::keyPressEvent(QKeyEvent* e) {
    if (e->modifiers() == Qt::NoModifier && e->key() == Qt::Key_Insert) {
        guarded([this] { newDestinations(); });
        return;
    }
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        guarded([this] { enterOrDoubleClick(); });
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
    } while (mode_ != 5);
    openList(mode_ == 5 && !last.isEmpty() ? last : bookmark);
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
    const db::Row* row = cxGrid1->currentRecord();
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
    DestinationList list(kind, code, 5, parent);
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
    DestinationList list(PartyKind::Customer, customerCode, 7, parent);
    list.exec();
}

void BrowseDestinazioniFornitore(const QString& supplierCode, QWidget* parent) {
    DestinationList list(PartyKind::Supplier, supplierCode, 7, parent);
    list.exec();
}

} // namespace quarvo
