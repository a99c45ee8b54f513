#pragma once

// "Diagramma": an order's whole request tree, each node with its article, day, line, residual
// quantity and coverage.

#include <QDialog>

#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace quarvo {

struct RequestNode;

// Request tree form (TfrmFPSdiagramma).
class RequestTreeForm : public QDialog {
    Q_OBJECT
public:
    explicit RequestTreeForm(QWidget* parent = nullptr);
    // Shows the tree of the order `orderId` modally; always true.
    bool ShowTree(int orderId);
    // Builds it without showing.
    void load(int orderId);
    QTreeWidget* tree() const { return tree_; }

private:
    QTreeWidget* tree_;
};

} // namespace quarvo
