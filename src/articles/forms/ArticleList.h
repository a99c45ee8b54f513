#pragma once

// The article list (TFFart2), "Anagrafica Articoli": the window on the article master. It lists
// FART2 by code or by description, limits it by what is typed in the search box of the order
// and by the list filter (types, class, subclass, description), picks an article for another
// form, and creates, duplicates, changes and deletes articles, each card in a transaction of its
// own unless the caller already holds one. The list is read from the database a screenful at a
// time in the order of an index, so it opens at once on a catalogue of any size. Its order, the
// last pick with its search text and the filter are kept for the run. A configuration of the
// record list: its own query and title clicks, a second bar of commands and a head panel with the
// search boxes.
//
// The forms of other subsystems are reached through hooks the program sets at start-up
// (setCommandHook ...), so that this folder includes none of them; a command without its hook
// (a subsystem switched off) stays disabled.

#include "app/db/Row.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "app/records/ArticleRecords.h"

#include <QVariant>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace quarvo {

// A picked article: code and description (trimmed).
struct ArticleChoice {
    QString code;
    QString description;
};

enum class ArticleListMode { Pick = 5, Browse = 7 };
enum class ArticleListOrder { Code = 0, Description = 1 };

// The commands of the list that open forms reached through hooks.
enum class ArticleListCommand {
    BillOfMaterials,   // F5, "&Esplosione": the bill of materials, editing allowed
    WhereUsed,         // "&Implosione": the bills the article is used in
    StockLimits,       // F7, "&Scorte per magazzino": stock limits per warehouse
    Stock,             // "&Giacenze": stock per warehouse
    WorkCycles,        // "&Fasi di Lavorazione"
    TechnicalSheet,    // "Sc&Heda Tecnica ": true when confirmed (the list commits)
    BestSuppliers,     // "&Miglior Fornitore/i"
    CustomerPurchases, // "Acquisti &Cliente/i"
    Label              // "Stampa etichetta  (TEST)"
};

class ArticleList : public RecordListForm {
    Q_OBJECT
public:
    ArticleList(ArticleListMode mode, const QString& customer = QString(), QWidget* parent = nullptr);
    ~ArticleList() override;

    // (code, description, parent) -> true when the form closed with OK.
    using CommandHook = std::function<bool(const QString&, const QString&, QWidget*)>;
    static void setCommandHook(ArticleListCommand command, CommandHook hook);
    // The hook of a command; empty when none is set.
    static CommandHook commandHook(ArticleListCommand command);
    // The customer's price row of the article: (customer, code, description, currency, parent).
    using CustomerPriceHook =
        std::function<void(const QString&, const QString&, const QString&, const QString&, QWidget*)>;
    static void setCustomerPriceHook(CustomerPriceHook hook);
    // The configurator codes a new article (with SwManutenzioneMotore): its code, empty when not
    // coded. Runs inside the list's transaction.
    using EngineInsertHook = std::function<QString(QWidget*)>;
    static void setEngineInsertHook(EngineInsertHook hook);

    // What the run keeps of the list: order and last pick. Forgotten by tests.
    static void ForgetPosition();

    ArticleListMode mode() const { return mode_; }
    ArticleListOrder order() const { return order_; }
    const std::optional<ArticleChoice>& choice() const { return choice_; }
    QString currentCode() const;
    QString currentDescription() const;

    // The commands, as their buttons and keys run them.
    void select();
    void newArticles();
    void duplicateArticle();
    void modifyArticle();
    void deleteArticle();
    void setOrder(ArticleListOrder order);
    void reload();
    void applyDescriptionFilter();
    void editFilter();
    void toggleBarcodeBox();
    void lookUpBarcode();
    // The search box of the current order got a text: the list keeps the rows beginning so.
    void search(const QString& text);
    // Reads the list again and makes the article current (by a code search when asked).
    void reopenOn(const QString& code, bool throughCodeBox);
    // Whether the list was read from a row far down (its first rows are not shown), and back
    // to its first row (Esc, Ctrl+Home).
    bool readFromRow() const { return start_.isValid(); }
    void showFromStart();

    void done(int result) override;
    // The cycle of the list base, run by the article's own commands.
    void insertRow() override { newArticles(); }
    void modifyRow() override { modifyArticle(); }
    void deleteRow() override { deleteArticle(); }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    static RecordListConfig listConfig(ArticleListMode mode);
    void buildSearchRow();
    void buildPopup();
    void setButtonsByMode();
    void updateCaption();
    // The boxes and the caption of the order, without reading the list.
    void showOrder();
    QLineEdit* searchBox() const;
    db::SqlFragment articlesQuery() const;
    QPushButton* button(const char* name) const;
    // The cards of an insert or a duplication: again while browsing, until one is left; the
    // code of the last article saved, empty when none.
    QString cardsUntilLeft(const std::function<QString()>& card);
    // Reads the list; false after showing why it cannot be (the grid is then empty).
    bool openList();
    bool locateCode(const QString& code);
    bool locateDescription(const QString& description);
    bool locateLoaded(const QString& code, const QString& description);
    bool readFrom(const QVariant& key, const QString& code);
    bool empty() const;
    void runHook(ArticleListCommand command);
    void technicalSheet();
    void customerPrice(const QString& currency);
    void insertFromEngine();

    ArticleListMode mode_;
    QString customer_;
    ArticleListOrder order_ = ArticleListOrder::Code;
    std::optional<ArticleChoice> choice_;
    bool descriptionCaptionShown_ = false;
    bool barcodeOpen_ = false;
    QVariant start_; // the list begins at this value of the order column

    QLineEdit* codeSearchEdit;
    QLineEdit* descriptionSearchEdit;
    QLineEdit* descriptionFilterEdit;
    QLineEdit* barcodeEdit;
    QLabel* barcodeLabel;
    QPushButton* orderButton;
    QPushButton* barcodeButton;
    QPushButton* specificButton;
    QPushButton* bomButton;
    QPushButton* customerPriceButton;
    QPushButton* filterButton;
    QPushButton* applyButton;
    QMenu* articlesMenu;
    QAction* specificAction;
};

// The entries: pick an article (for a customer when one is given), pick it as a whole record,
// and the main menu's browse.
std::optional<ArticleChoice> SelectArticolo(const QString& customer = QString(), QWidget* parent = nullptr);
std::optional<records::TFART2Record> SelectArticoloRecord(const QString& customer = QString(),
                                                          QWidget* parent = nullptr);
void BrowseArticoli(QWidget* parent = nullptr);

} // namespace quarvo
