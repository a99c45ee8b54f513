#pragma once

// Where a component is used (TFimplodis), "Implosione Distinta Base": the bill lines valid today
// that have it as component, with each parent; climbing to a parent's own parents and back (35
// levels), the grid's export and the print of the direct parents. Changes no data.

#include "articles/BillOfMaterials.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;

namespace quarvo {

class DataGrid;

class BomWhereUsedList : public QDialog {
    Q_OBJECT
public:
    explicit BomWhereUsedList(QWidget* parent = nullptr);

    // Sets the form on the component as ShowImplosione does, without showing it.
    void prepare(const QString& code, const QString& description);
    void LoadImplosione();

    QString currentCode() const { return code_; }
    int depth() const { return stack_.depth(); }
    DataGrid* lines() const { return grid; }
    QString bandCaption() const;

    // "&Implodi": up to the current row's parent; "&Esplodi": back down one level.
    void climb();
    void back();
    void print();

protected:
    void done(int r) override;

private:
    void setComponent(const QString& code, const QString& description);

    QString code_;
    QString description_;
    BomClimbStack stack_;

    QLabel* captionLabel;
    DataGrid* grid;
    QPushButton* climbButton;
    QPushButton* backButton;
    QPushButton* printButton;
    QPushButton* exitButton;
};

// Shows where the component is used, modally.
void ShowImplosione(const QString& code, const QString& description, QWidget* parent = nullptr);
// The same for the article of that code: the article list opens it this way.
void OpenImplosione(const QString& code, QWidget* parent = nullptr);
// "Implosione" of the main menu: an article picked, where it is used shown, until the pick is
// left.
void ImplosioneDistinta(QWidget* parent = nullptr);

} // namespace quarvo
