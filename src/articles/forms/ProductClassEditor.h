#pragma once

// "Classi/Sottoclassi prodotto": the product classes (CLASSIPROD) over their subclasses
// (SOTTOCLASSI), both typed in the grids. Opened from the main menu to maintain them, and by the
// article card, the article filter and the agents' rules to pick a class and, optionally, one
// of its subclasses.

#include "app/framework/forms/gridedit/MasterDetailEditForm.h"

#include <optional>

namespace quarvo {

// Product classes and subclasses editor (TfrmClassi).
class ProductClassEditor : public MasterDetailEditForm {
    Q_OBJECT
public:
    explicit ProductClassEditor(QWidget* parent = nullptr);

protected:
    void afterMainOpened() override;
    void initNewRow(DataSet& q) override;
    bool validateRow(DataSet& q) override;
    bool mayDeleteRow() override;
    void afterDetailOpened() override;
    void initNewDetailRow(DataSet& q) override;
    bool validateDetailRow(DataSet& q) override;
};

// The main menu command: the editor in browse mode.
void BrowseClassiProdotto(QWidget* parent = nullptr);

struct ProductClassChoice {
    QString classCode;
    QString classDescription;
    // The current subclass of the chosen class, when it has any.
    std::optional<QString> subclassCode;
    QString subclassDescription;
};

// The picker of a class (and of its current subclass), opened on `currentClass`; empty when the
// operator leaves without choosing.
std::optional<ProductClassChoice> SelectClasseSottoclasse(const QString& currentClass,
                                                          QWidget* parent = nullptr);

} // namespace quarvo
