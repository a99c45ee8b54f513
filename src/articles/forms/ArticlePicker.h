#pragma once

// The article picker (TFARTZOOM), "Selezione articolo": a light modal list of the articles for
// picking one by code or description, shared by the forms of every subsystem. A click on the
// title of a table column sorts by it (again: the other way), the search box over the sort
// column goes to the first article that begins with what is typed, and the words box keeps the
// articles whose description has words beginning with the words typed. The list is read from
// the database a screenful at a time, in the order of an index: it opens at once on a
// catalogue of any size. It is read on a connection of its own, off the window's thread: its
// rows show as they come, a new key (or a new order) stops the search under way and starts the
// next, closing the picker stops it. A pick (Enter, "&Seleziona", a double click) made while the
// list asked for is on its way acts on that list: it waits for it and takes the row the search
// locates, or nothing (a beep) when no article begins with what was typed; the keys typed
// meanwhile wait too, and go where they would have gone had the pick been made at once (the
// window behind, once the picker has closed); Esc meanwhile leaves the picker at once, as
// "&Annulla" does (nothing picked, the keys typed forgotten), and goes no further. After a
// search that found nothing a pick picks nothing, until the operator moves to a row. The code
// and the order of the last pick are remembered for the run.
// "&Miglior Fornitore " shows the suppliers of the article the list stands on.

#include "app/records/ArticleRecords.h"
#include "articles/ArticlePickerList.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>
#include <set>

class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;

namespace quarvo {

class BackgroundReader;
class HeldKeys;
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
    // A list asked for (on opening, by a search, an order, the words) is on its way: its first
    // screen (or the whole list, when shorter) is not shown yet.
    bool searching() const { return pending_; }
    // A pick made while a search was on its way waits for that search's answer.
    bool pickWaiting() const { return pickWaiting_; }

    // What the run remembers of the last pick: its code and the order then in force.
    static void ForgetPosition();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool remembersPosition() const;
    int columnOf(PickerColumn column) const;
    // Reads the list asked for on the reader's connection; its rows replace those shown as
    // they come (a resumed read adds to them).
    void startRead(const ArticlePickerRead& read, bool resume = false);
    // A part of the list read; a read that failed (said, the list left empty when it was new).
    void onPart(ArticlePickerPart part, const ArticlePickerQuery& query);
    void onReadFailed(const QString& error);
    // The view wants more rows: from the read on its way, else from a read that goes on from
    // the rows shown.
    void moreRows();
    // Stops the read of this picker, if any.
    void stopRead();
    void setBusy(bool busy);
    void onTitleClicked(int column);
    void placeSearchBox();
    void search(const QString& text);
    // Goes on looking for the article the list was opened on, among the rows of its value.
    void placeOnPosition();
    void setCurrentRow(int row);
    int currentRow() const;
    // "&Seleziona", Enter, a double click: the current row, once the list asked for is shown;
    // while it is on its way, the pick waits for it (the row the search locates).
    void pick();
    void pickCurrent();
    // Whether the list asked for answered: a pick acts on the rows shown.
    bool answered() const;
    // Carries out a waiting pick once the list asked for has answered.
    void pickWhenSettled();
    // The pick waiting for the list is not carried out: the keys typed since it go to the picker.
    void dropWaitingPick();
    // "&Miglior Fornitore ": the suppliers of the current article.
    void showSuppliers();

    ArticlePickerQuery query_;          // the list asked for
    ArticlePickerQuery shown_;          // the list whose rows are shown, from where they begin
    QPointer<BackgroundReader> reader_; // the data module's, from the first read
    bool pending_ = false;              // a new list asked for, its first screen not shown
    bool resuming_ = false;             // the read on its way adds to the rows shown
    bool live_ = false;                 // the read of the rows shown may give more
    int readRows_ = 0;                  // rows the read on its way gave
    // The codes of the rows shown (IndexOrderValue): a read of the list from the last of them
    // leaves out an article listed already that moved since.
    std::set<QString> listedCodes_;
    std::optional<PickerPosition> position_;
    int positionFrom_ = 0;
    bool picking_ = false;
    bool pickWaiting_ = false; // a pick made while the list asked for was on its way
    bool missed_ = false;      // the last search found no row: a pick picks nothing
    HeldKeys* heldKeys_;       // the keys typed while a pick waits
    bool firstShown_ = false;  // the list asked for shows its first rows
    int movedColumn_ = -1;
    int movedFrom_ = 0;
    std::optional<records::TFART2Record> picked_;

    QueryTableModel* model;
    QTableView* articlesView;
    QWidget* listViewport;
    QWidget* searchStrip;
    QLineEdit* searchEdit;
    QLineEdit* wordsEdit;
    QTimer* wordsTimer;
    QPushButton* selectButton;
    QPushButton* cancelButton;
    QPushButton* bestSupplierButton;
};

} // namespace quarvo
