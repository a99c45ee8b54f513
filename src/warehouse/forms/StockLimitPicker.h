#pragma once

// The picker of the warehouses that get a stock limit row (TFSELMAGA): the internal warehouses
// and the others in two ticked lists, less those the article has a row for already.

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;
class QPushButton;

namespace quarvo {

class StockLimitPicker : public QDialog {
    Q_OBJECT
public:
    // `excluded`: "code=type" of the warehouses left out.
    StockLimitPicker(QChar separator, const QStringList& excluded, QWidget* parent = nullptr);

    QListWidget* internalList() const { return internalList_; }
    QListWidget* externalList() const { return externalList_; }
    // The ticked items, internal ones first.
    QStringList chosen() const { return chosen_; }

    void accept() override;

    // The ticked warehouses, each "type" + separator + code (16) + "=" + description (30);
    // nullopt on "&Annulla".
    static std::optional<QStringList> SelectMagazzini(QChar separator, const QStringList& excluded,
                                                      QWidget* parent = nullptr);

private:
    static void tickAll(QListWidget* list, bool on);

    QListWidget* internalList_;
    QListWidget* externalList_;
    QPushButton* cancelButton_;
    QStringList chosen_;
};

} // namespace quarvo
