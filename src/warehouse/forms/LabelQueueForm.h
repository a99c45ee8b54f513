#pragma once

// The label queue (TMAINFORM), " GESTIONE ETICHETTE ": the queued rows listed, added, changed,
// deleted and printed on the serial label printer, one row or the whole queue; rows read by the
// barcode terminal are queued too. A configuration of the list base; the printer's settings and
// the print commands are its own.

#include "app/db/Decimal.h"
#include "app/framework/forms/list/RecordListForm.h"
#include "warehouse/LabelCommands.h"
#include "warehouse/LabelQueue.h"

#include <functional>
#include <optional>
#include <vector>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace quarvo {

class DataModule;

// An article and its quantity as the barcode terminal read them.
struct TerminalLabelRead {
    QString article;
    Decimal quantity;
};

class LabelQueueForm : public RecordListForm {
    Q_OBJECT
public:
    enum class Mode {
        MarcaArticolo, // the whole queue, 45x25 labels, with the price choice
        SegnaPrezzo,   // the whole queue, Mn4 labels
        Article,       // the rows of one article
        ArticleRow,    // the same, standing on the row of the article's count
    };

    // The terminal reading: the rows read, or nullopt when the reading was left or failed (the
    // reading form says why).
    using TerminalReader = std::function<std::optional<std::vector<TerminalLabelRead>>(QWidget* parent)>;
    // Set where the program is put together; without it "Da terminale" is disabled.
    static void setTerminalReader(TerminalReader reader);

    // `article`, `description`, `count`: the article of the Article modes.
    LabelQueueForm(Mode mode, const QString& article = {}, const QString& description = {}, int count = 0,
                   QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    LabelLayout layout() const;

    // "&Stampa Selezionato", "Stampa &Tutti" (PrintQueue), "&Vuota la coda", "Da terminale".
    void printSelected();
    void PrintQueue();
    void emptyQueue();
    void readFromTerminal();

protected:
    void showEvent(QShowEvent* e) override;

private:
    // One label command in the chosen layout to the chosen port; the error text (a 45x25 error
    // is shown here, an Mn4 one left to the caller).
    QString PrintLabel(const LabelData& data);
    // The labels of one row that reached the printer, and the error of the command that failed.
    struct LabelDelivery {
        int sent = 0;
        QString error;
    };
    // Sends `count` labels of `data` in commands of at most `perCommand`, waiting `delayMs` before
    // each (before the first too when `waitFirst`); stops at the first command that fails, whose
    // error an Mn4 layout shows here.
    LabelDelivery sendLabels(LabelData data, int count, int perCommand, int delayMs, bool waitFirst);
    // After a row stopped part-way: how many labels went out and how many stay queued.
    static void tellInterrupted(const QString& article, int sent, int count);
    // The "Ritardo (ms.)" in force: a text that is not a number is said and taken as 1, as is 0.
    int delayMs();
    // The program waits `ms` with events let through.
    void wait(int ms);
    void goToLastRow();

    Mode mode_;
    QString article_;
    QString description_;
    int count_;
    bool printing_ = false;

    QComboBox* portCombo;
    QRadioButton* type45x25;
    QRadioButton* typeMn4;
    QGroupBox* priceBox;
    QRadioButton* withPrice;
    QRadioButton* withoutPrice;
    QLineEdit* delayEdit;
    QSlider* speedSlider;
};

// The entries: the queue shown modally in its modes.
void ShowMarcaArticolo(QWidget* parent = nullptr);
void ShowSegnaPrezzo(QWidget* parent = nullptr);
// The queue of one article (the receipt-line editor opens it); ShowArticleQueueRow stands on the
// row of that article with that description and count.
void ShowArticleQueue(QWidget* parent, DataModule& dm, const QString& article, const QString& description,
                      int count);
void ShowArticleQueueRow(QWidget* parent, DataModule& dm, const QString& article, const QString& description,
                         int count);

} // namespace quarvo
