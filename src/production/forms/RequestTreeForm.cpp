/*
 * Shows a dialog with one order's requests as a tree that can be expanded, collapsed and asked for
 * an article's description. load() takes a flat list of nodes from RequestTree() and turns it into
 * tree items, linking each to its parent by id; ShowTree() loads first and then runs the dialog.
 * Text, picture number and description are stored on the items, so the buttons work from the tree
 * alone and read nothing again.
 */
#include "production/forms/RequestTreeForm.h"

#include "app/data/DataModule.h"
#include "app/framework/forms/FormErrors.h"
#include "app/util/Literal.h"
#include "app/util/Messages.h"
#include "production/LineSchedule.h"

#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// Qt::UserRole itself holds the node id, so the extra roles start one above it; the picture number
// is kept because it cannot be read back from the icon.
constexpr int PictureRole = Qt::UserRole + 1;
constexpr int DescriptionRole = Qt::UserRole + 2;

// The five pictures of the tree: the order, covered, not covered, no need, to be produced.
QIcon picture(int index) {
    static const QColor colours[] = {QColor(60, 60, 160), QColor(40, 160, 40), QColor(220, 40, 40),
                                     QColor(160, 160, 160), QColor(230, 150, 20)};
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The index is clamped to the table, so a picture of 7 draws the last colour and -1 the first
    // instead of reading outside the array.
    p.setBrush(colours[qBound(0, index, 4)]);
    p.setPen(Qt::black);
    p.drawEllipse(1, 1, 12, 12);
    return QIcon(pm);
}

} // namespace

RequestTreeForm::RequestTreeForm(QWidget* parent) : QDialog(parent) {
    setObjectName(S("TfrmFPSdiagramma"));
    setWindowTitle(S("Diagramma"));
    setWindowState(Qt::WindowMaximized);
    resize(1000, 600);
    auto* v = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* expand = new QPushButton(S("Espandi tutto"), this);
    expand->setObjectName(S("expandButton"));
    auto* collapse = new QPushButton(S("Comprimi tutto"), this);
    collapse->setObjectName(S("collapseButton"));
    auto* describe = new QPushButton(S("Descr.Art."), this);
    describe->setObjectName(S("descriptionButton"));
    auto* close = new QPushButton(S("Chiudi"), this);
    close->setObjectName(S("closeButton"));
    for (auto* b : {expand, collapse, describe})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(close);
    v->addLayout(bar);
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(S("requestTree"));
    tree_->setHeaderHidden(true);
    tree_->setFont(QFont(S("DejaVu Sans Mono")));
    v->addWidget(tree_, 1);
    connect(expand, &QPushButton::clicked, tree_, &QTreeWidget::expandAll);
    connect(collapse, &QPushButton::clicked, tree_, &QTreeWidget::collapseAll);
    connect(describe, &QPushButton::clicked, this, [this] {
        if (QTreeWidgetItem* it = tree_->currentItem())
            Messages::info(it->data(0, DescriptionRole).toString());
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void RequestTreeForm::load(int orderId) {
    tree_->clear();
    std::vector<RequestNode> nodes;
    RunGuarded([&] { nodes = RequestTree(DM1(), orderId); });
    QHash<int, QTreeWidgetItem*> items;
    for (const RequestNode& n : nodes) {
        // A parent is found only if it came earlier in the list: with parent 3, the node hangs
        // under item 3 when that is already in the map, else it becomes a top-level item, as one
        // with a negative parent does.
        QTreeWidgetItem* parent = n.parent >= 0 ? items.value(n.parent) : nullptr;
        auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
        it->setText(0, n.nodeText());
        it->setIcon(0, picture(n.coverage.picture));
        it->setData(0, Qt::UserRole, n.id);
        it->setData(0, PictureRole, n.coverage.picture);
        it->setData(0, DescriptionRole, n.description);
        it->setToolTip(0, n.description);
        items.insert(n.id, it);
    }
    tree_->expandAll();
}

bool RequestTreeForm::ShowTree(int orderId) {
    load(orderId);
    exec();
    return true;
}

} // namespace quarvo
