#pragma once

// The article picker (TFARTZOOM), "Selezione articolo": a light modal list of the articles for
// picking one by code or description, shared by the forms of every subsystem. A click on the
// title of a table column sorts by it (again: the other way), the search box over the sort
// column goes to the first article that begins with what is typed, and the words box keeps the
// articles whose description has words beginning with the words typed. The list is read from
// the database a screenful at a time, in the order of an index: it opens at once on a
// catalogue of any size. The code and the order of the last pick are remembered for the run.
// "&Miglior Fornitore " shows the suppliers of the article the list stands on.

#include "app/records/ArticleRecords.h"
#include "articles/ArticleServices.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;

namespace quarvo {

class QueryTableModel;

class ArticlePicker : public QDialog {
    Q_OBJECT
public:
    // The columns of the list, in their first order.
    enum Column { CodeColumn = 0, DescriptionColumn, TypeColumn, PriceColumn };

    explicit ArticlePicker(QWidget* parent = nullptr);
    ~ArticlePicker() override;

    // Picks among all articles; the picked article, or nullopt when left.
    static std::optional<records::TFART2Record> SelectArticolo(QWidget* parent = nullptr);
    // The same among the articles that are not generic.
    static std::optional<records::TFART2Record> SelectArticoloNonGenerico(QWidget* parent = nullptr);
    // The article of that code; nullopt when there is none (a read failure is shown).
    static std::optional<records::TFART2Record> GetArticolo(const QString& code);

    // Sets up a pick (as the entries do) without showing the form.
    void preparePick(bool nonGeneric);
    const std::optional<records::TFART2Record>& picked() const { return picked_; }

    // The list's order: its column, and whether it runs backwards.
    PickerColumn sortColumn() const { return query_.order; }
    bool descending() const { return query_.descending; }
    // The colour of a column title: red sorted ascending, green descending, black otherwise.
    QColor titleColor(int column) const;
    // Applies the words box now (typing waits for a pause).
    void applyWords();

    // What the run remembers of the last pick: its code and the order then in force.
    static void ForgetPosition();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool remembersPosition() const;
    int columnOf(PickerColumn column) const;
    // Runs the list's query; on a failure says so and leaves the list empty.
    bool openList();
    void onTitleClicked(int column);
    void placeSearchBox();
    void search(const QString& text);
    void positionOn(const PickerPosition& position);
    void setCurrentRow(int row);
    int currentRow() const;
    void pick();
    // "&Miglior Fornitore ": the suppliers of the current article.
    void showSuppliers();

    ArticlePickerQuery query_;
    bool picking_ = false;
    int movedColumn_ = -1;
    int movedFrom_ = 0;
    std::optional<records::TFART2Record> picked_;

    QueryTableModel* model;
    QTableView* articlesView;
    QWidget* searchStrip;
    QLineEdit* searchEdit;
    QLineEdit* wordsEdit;
    QTimer* wordsTimer;
    QPushButton* selectButton;
    QPushButton* cancelButton;
    QPushButton* bestSupplierButton;
};

} // namespace quarvo
