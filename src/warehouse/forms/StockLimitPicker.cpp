/*
 * Asks the operator which warehouses to add, in two lists of check boxes, and hands back the texts
 * of the ticked items. The static entry point runs the dialog and copies the result out before the
 * dialog is destroyed. The constructor fills the lists from the data module, and confirming
 * gathers the ticks from both. The item text is both what the operator sees and what the caller
 * gets, so a change to its layout reaches the caller too.
 */
#include "warehouse/forms/StockLimitPicker.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Messages.h"
#include "warehouse/StockLimits.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The fixed-pitch font keeps the fixed-width code and description aligned from row to row; the
// style hint lets Qt pick another such font where the family is missing.
QListWidget* newList(QWidget* parent, const QString& name) {
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setFamily(QStringLiteral("Monospace"));
    f.setStyleHint(QFont::TypeWriter);
    l->setFont(f);
    return l;
}

// The button that ticks every item, with its drop-down of "all" and "none".
QPushButton* tickButton(QWidget* parent, const QString& name, const QString& caption, const QString& allText,
                        const QString& noneText, QListWidget* list, void (*tick)(QListWidget*, bool)) {
    auto* b = NewBarButton(parent, name, caption);
    auto* menu = new QMenu(b);
    // The tick function comes in as a pointer because tickAll is private: the constructor may name
    // it, this free function may not.
    menu->addAction(allText, b, [list, tick] { tick(list, true); });
    menu->addAction(noneText, b, [list, tick] { tick(list, false); });
    QObject::connect(b, &QPushButton::clicked, b, [list, tick] { tick(list, true); });
    // With this policy a right click emits the signal that opens the menu, while a plain click
    // ticks the whole list.
    b->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(b, &QPushButton::customContextMenuRequested, b,
                     [b, menu](const QPoint& p) { menu->exec(b->mapToGlobal(p)); });
    return b;
}

} // namespace

StockLimitPicker::StockLimitPicker(QChar separator, const QStringList& excluded, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TFSELMAGA"));
    setWindowTitle(QStringLiteral("Selezione Magazzini"));
    internalList_ = newList(this, QStringLiteral("internalList"));
    externalList_ = newList(this, QStringLiteral("externalList"));
    for (const WarehouseChoice& w : WarehousesForLimits(*DataModule::instance(), excluded)) {
        auto* item = new QListWidgetItem(w.item(separator));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws a check box only for an item that has a check state, so Unchecked must be set
        // too.
        item->setCheckState(Qt::Unchecked);
        (w.type == QLatin1String("I") ? internalList_ : externalList_)->addItem(item);
    }
    auto* internalBox = new QGroupBox(QStringLiteral("Magazzini  Interni "), this);
    auto* ib = new QVBoxLayout(internalBox);
    ib->addWidget(internalList_);
    ib->addWidget(tickButton(internalBox, QStringLiteral("internalTickButton"),
                             QStringLiteral("&Seleziona/Deseleziona"), QStringLiteral("Seleziona &Tutti "),
                             QStringLiteral("&Deseleziona Tutti"), internalList_,
                             &StockLimitPicker::tickAll));
    auto* externalBox = new QGroupBox(QStringLiteral("Magazzini  Esterni"), this);
    auto* eb = new QVBoxLayout(externalBox);
    eb->addWidget(externalList_);
    eb->addWidget(tickButton(externalBox, QStringLiteral("externalTickButton"),
                             QStringLiteral("Seleziona/&Deseleziona"), QStringLiteral("Seleziona Tutti"),
                             QStringLiteral("Deseleziona Tutti"), externalList_, &StockLimitPicker::tickAll));
    auto* lists = new QHBoxLayout;
    lists->addWidget(internalBox);
    lists->addWidget(externalBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    const ConfirmCancelButtons bar =
        AddConfirmCancelBar(this, layout, QStringLiteral("&Conferma"), QStringLiteral("&Annulla"));
    cancelButton_ = bar.cancel;
    resize(820, 420);
}

void StockLimitPicker::tickAll(QListWidget* list, bool on) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Internal list first, then external, which fixes the order of the result. With nothing ticked the
// dialog stays open and chosen_ keeps its value.
void StockLimitPicker::accept() {
    QStringList chosen;
    for (QListWidget* list : {internalList_, externalList_})
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked) chosen << list->item(i)->text();
    if (chosen.isEmpty()) {
        Messages::warning(QStringLiteral("Nessun Magazzino selezionato"));
        cancelButton_->setFocus();
        return;
    }
    chosen_ = chosen;
    QDialog::accept();
}

std::optional<QStringList> StockLimitPicker::SelectMagazzini(QChar separator, const QStringList& excluded,
                                                             QWidget* parent) {
    // Filled on acceptance alone, so cancelling leaves nullopt; since accept() refuses an empty
    // choice, a list that comes back has at least one entry.
    std::optional<QStringList> out;
    RunGuarded([&] {
        StockLimitPicker picker(separator, excluded, parent);
        if (picker.exec() == QDialog::Accepted) out = picker.chosen();
    });
    return out;
}

} // namespace quarvo
