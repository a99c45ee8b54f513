#pragma once

// The bill of materials of an article (TFesplodis), "Distinta Base": its lines at a date or
// whole, drilling down into a component's own bill and back (35 levels), the lines added,
// changed and deleted through the line card, another article's bill copied, the cycle check,
// "Costo In", the cost roll-up, the list-price update and the printout.

#include "articles/BillOfMaterials.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace quarvo {

class DataGrid;

class BomEditor : public QDialog {
    Q_OBJECT
public:
    explicit BomEditor(QWidget* parent = nullptr);
    ~BomEditor() override;

    // Sets the form on the article as ShowDistinta does, without showing it.
    void prepare(const QString& code, const QString& description, bool editing);
    // Reads the article and its lines again.
    void LoadDistinta();

    QString currentCode() const { return code_; }
    int depth() const { return stack_.depth(); }
    // The view's choice: the date box's day, or every line with "Completa".
    BomView view() const;
    bool hasCurrentLine() const;
    BomLine currentLine() const;
    DataGrid* lines() const { return grid; }

    // The commands of the buttons.
    void explode();
    void implode();
    void checkDistinta(bool reportSuccess);
    void insertLine();
    void editLine();
    void deleteLine();
    // Copies the bill of `source` ("Copia Dist.da Art." once the article is picked).
    void copyFrom(const QString& source);
    void recalcCosts();
    void updateListino();
    void calcCostoIn();
    void print();
    void showSpecifics();
    // Popup "&Fasi di Lavorazione ": the work cycles of the current line's component.
    void showWorkCycles();

    // How the line card and the article picker are run; tests drive them.
    std::function<bool(const QString& parent, QWidget* owner)> insertCard;
    std::function<bool(const BomLineKey& key, QWidget* owner)> editCard;
    std::function<QString(QWidget* owner)> pickArticle;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    void showHeader(const QString& code, const QString& description);
    void currentChanged();

    QString code_;
    QString description_;
    bool editing_ = false;
    BomClimbStack stack_;

    QLineEdit* codeEdit;
    QLineEdit* descriptionEdit;
    QLineEdit* costCpEdit;
    QLineEdit* costLaEdit;
    QLineEdit* costStdEdit;
    QLineEdit* costInEdit;
    QLineEdit* listinoEdit;
    QLineEdit* costoInResultEdit;
    QDateEdit* dateEdit;
    QRadioButton* atDateRadio;
    QRadioButton* completeRadio;
    DataGrid* grid;
    QLineEdit* lineDescription;
    QPushButton* explodeButton;
    QPushButton* implodeButton;
    QPushButton* checkButton;
    QPushButton* specificsButton;
    QPushButton* exitButton;
    QPushButton* insertButton;
    QPushButton* deleteButton;
    QPushButton* editButton;
    QPushButton* copyButton;
    QPushButton* recalcButton;
    QPushButton* listinoButton;
    QPushButton* costoInButton;
    QPushButton* printButton;
    QCheckBox* valuedCheck;
    QCheckBox* firstLevelCheck;
    QMenu* popup;
};

// Shows the article's bill modally ("Distinta Base"); editing only when allowed.
void ShowDistinta(const QString& code, const QString& description, bool editing, QWidget* parent = nullptr);
// The bill of the article of that code, with editing: the article list opens it this way.
void OpenDistinta(const QString& code, QWidget* parent = nullptr);
// "Esplosione" of the main menu: an article picked, its bill shown, until the pick is left.
void EsplosioneDistinta(QWidget* parent = nullptr);

} // namespace quarvo
