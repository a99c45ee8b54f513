#pragma once

// The article list's filter of types, class and subclass (TFTIPIART), "Filtri per Anagrafica
// Articoli: Tipo,Classe, SottoClasse ": the operator ticks the article types to admit and
// chooses a class, and optionally one of its subclasses, through the class picker.

#include "articles/ArticleServices.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace quarvo {

class ArticleFilterDialog : public QDialog {
    Q_OBJECT
public:
    explicit ArticleFilterDialog(QWidget* parent = nullptr);
    ~ArticleFilterDialog() override;

    // Edits the types, class and subclass of the filter (the rest passes through): true and
    // the filter changed when the dialog closes with OK, else false and the filter untouched.
    bool EditFiltro(ArticleFilter& filter);

    // The filter as the dialog holds it (after a confirmation: the edited one).
    const ArticleFilter& filter() const { return filter_; }
    // Fills the dialog from the filter, as showing does.
    void load(const ArticleFilter& filter);
    // The confirmation (F12): false and a message when the choice cannot be kept.
    bool confirmSelection();
    void setAllTicked(bool on);
    void setTicked(const QString& type, bool on);
    QStringList tickedTypes() const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillTypes();
    void lookUpClass();
    void setSubclassShown(bool on);
    void pickClass();

    ArticleFilter filter_;
    QTableWidget* typesGrid;
    QLineEdit* classEdit;
    QLabel* classDescription;
    QLineEdit* subclassEdit;
    QLabel* subclassDescription;
    QLabel* subclassLabel;
    QPushButton* clearClassButton;
    QPushButton* clearSubclassButton;
    QRadioButton* classOnlyRadio;
    QRadioButton* classAndSubclassRadio;
    QPushButton* confirmButton;
    QPushButton* cancelButton;
    QPushButton* selectionButton;
    QLabel* statusLabel;
};

} // namespace quarvo
