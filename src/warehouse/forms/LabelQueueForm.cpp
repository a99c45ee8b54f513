/*
 * Runs the print queue of article labels: rows are added by dialog or from a terminal, edited,
 * deleted, and sent in batches to a serial label printer. The mode decides whether the form works
 * on the whole queue or on one article, with the queue-wide commands locked. Both print commands
 * count what was sent without error, ask the operator whether the print came out, and only then
 * settle those counts in the table. printing_ stays set while labels go out, because the window
 * handles events during the pauses and a second print must not start.
 */
#include "warehouse/forms/LabelQueueForm.h"

#include "app/data/DataModule.h"
#include "app/data/TransactionScope.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/grid/GridControlButton.h"
#include "app/util/Clock.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "warehouse/forms/LabelPort.h"
#include "warehouse/forms/LabelRowDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <map>

#include <initializer_list>

#include <memory>

namespace quarvo {

namespace {

// One reader serves the whole program. As a local static it is created on first use, so it can be
// set at any point of the start-up; until then it is empty and tests as false.
LabelQueueForm::TerminalReader& terminalReader() {
    static LabelQueueForm::TerminalReader reader;
    return reader;
}

// This one test decides the query's filter, the locked controls and the guards in the commands. A
// new mode bound to one article has to be added here, or it would be allowed to empty the whole
// queue.
bool limited(LabelQueueForm::Mode mode) {
    return mode == LabelQueueForm::Mode::Article || mode == LabelQueueForm::Mode::ArticleRow;
}

LabelQueueKey keyOf(const db::Row& row) {
    return {row.real(QStringLiteral("PROG1")), static_cast<int>(row.integer(QStringLiteral("PROG2")))};
}

// Gives the key in the order of keyColumns, PROG1 then PROG2, which is the form the list uses to
// find a row.
db::Params paramsOf(const LabelQueueKey& key) {
    return {key.day, key.order};
}

// Marks the one port command of the workstation as running while it lives.
class PortBusy {
public:
    // The constructor sets the flag without testing it, so callers check printing_ first. Clearing
    // it in the destructor covers early returns and exceptions. Copying is deleted because the end
    // of a copy would clear the flag while the original is still printing.
    explicit PortBusy(bool& flag) : flag_(flag) { flag_ = true; }
    ~PortBusy() { flag_ = false; }
    PortBusy(const PortBusy&) = delete;
    PortBusy& operator=(const PortBusy&) = delete;

private:
    // Held by reference: the flag must outlive this object.
    bool& flag_;
};

LabelQueueForm& queueOf(RecordListForm& list) {
    // Every command of this configuration runs on the queue form.
    return static_cast<LabelQueueForm&>(list);
}

RecordListConfig queueConfig(LabelQueueForm::Mode mode, const QString& article, const QString& description) {
    RecordListConfig c;
    c.objectName = QStringLiteral("TMAINFORM");
    c.caption = QStringLiteral("Etichette");
    c.table = QStringLiteral("FLAB1");
    c.sql = {QStringLiteral("select * from FLAB1 where 1=1 "), {}};
    // The article is a bound parameter. In the other modes the query keeps only "where 1=1" and
    // shows every row.
    if (limited(mode)) c.sql.add(QStringLiteral(" and CODART = ? "), {article});
    c.columns = {{QStringLiteral("PROG2"), QStringLiteral("Ord.Car."), 60},
                 {QStringLiteral("CODART"), QStringLiteral("Articolo"), 140},
                 {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 300},
                 {QStringLiteral("PEZZI"), QStringLiteral("N.Etich."), 70},
                 {QStringLiteral("PZ_LISTINO"), QStringLiteral("Prezzo"), 90, ColFormat::Decimal, 2},
                 {QStringLiteral("UNMISURA"), QStringLiteral("U.M."), 40},
                 {QStringLiteral("CST_NETTO"), QStringLiteral("Prezzo Std."), 90, ColFormat::Decimal, 2},
                 {QStringLiteral("VALUTA"), QStringLiteral("Valuta"), 50}};
    c.keyColumns = {QStringLiteral("PROG1"), QStringLiteral("PROG2")};
    // PROG1 is not among the grid's columns, so the starting order has no title of its own; a
    // click on "Ord.Car." brings it back.
    c.defaultSortColumn = QStringLiteral("PROG1");
    c.movesKeptSortedColumn = false;
    c.gridCaption =
        QStringLiteral(" GESTIONE ETICHETTE ") + Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    c.texts.insert = QStringLiteral("&Nuovo");
    c.texts.modify = QStringLiteral("&Modifica Selezionato");
    c.texts.remove = QStringLiteral("&Elimina selezionato   ");
    c.texts.deleteQuestion = QStringLiteral("Conferma cancellazione riga?");

    // Captured by value, because the callback is kept in the configuration and runs long after
    // this function has returned. It answers with the key of the new row, or with nothing when the
    // dialog was cancelled or the insertion failed.
    c.insertWithCard = [mode, article, description](RecordListForm& list) -> std::optional<db::Params> {
        QString code = article;
        int count = 0;
        // In an article mode the article is fixed and the dialog asks only for the count;
        // otherwise it asks for both.
        if (limited(mode)) {
            const auto entered = LabelRowDialog::AddRowForArticle(article, description, &list);
            if (!entered) return std::nullopt;
            count = *entered;
        } else {
            const auto entered = LabelRowDialog::AddRow(&list);
            if (!entered) return std::nullopt;
            code = entered->first;
            count = entered->second;
        }
        const LabelQueueAddition added = AddToQueue(*DataModule::instance(), code, count);
        if (!added.error.isEmpty()) {
            Messages::error(QStringLiteral("Errore inserimento Nuova Riga etichetta:") + added.error);
            Messages::error(QStringLiteral("Errore inserimento in coda di stampa !"));
            return std::nullopt;
        }
        return paramsOf(added.key);
    };
    // Only the number of labels can change; article and description are passed to the dialog for
    // display. False tells the list that the row is as it was.
    c.modifyWithCard = [](RecordListForm& list, const db::Row& row) {
        const auto count =
            LabelRowDialog::EditCount(row.text(QStringLiteral("CODART")), row.text(QStringLiteral("DESCART")),
                                      static_cast<int>(row.integer(QStringLiteral("PEZZI"))), &list);
        if (!count) return false;
        const QString error = SetLabelCount(*DataModule::instance(), keyOf(row), *count);
        if (!error.isEmpty()) {
            Messages::error(QStringLiteral("Errore in aggiornamento Numero etichette:") + error);
            return false;
        }
        return true;
    };
    // DeleteLabelRows takes a list of keys and gets just this one. An empty RowDeletion reports
    // that the row is still there.
    c.deleteRow = [](RecordListForm&, const db::Row& row) {
        if (!DeleteLabelRows(*DataModule::instance(), {keyOf(row)}).isEmpty()) {
            Messages::error(QStringLiteral("Errore in cancellazione"));
            return RowDeletion{};
        }
        return RowDeletion::fromCard(true);
    };
    c.actions.push_back(
        {QStringLiteral("emptyButton"), QStringLiteral("&Vuota la coda"), {}, [](RecordListForm& list) {
             queueOf(list).emptyQueue();
         }});
    c.actions.push_back({QStringLiteral("printSelectedButton"),
                         QStringLiteral("&Stampa Selezionato"),
                         {},
                         [](RecordListForm& list) { queueOf(list).printSelected(); }});
    c.actions.push_back(
        {QStringLiteral("printAllButton"), QStringLiteral("Stampa &Tutti"), {}, [](RecordListForm& list) {
             queueOf(list).PrintQueue();
         }});
    c.actions.push_back(
        {QStringLiteral("terminalButton"), QStringLiteral("Da terminale"), {}, [](RecordListForm& list) {
             queueOf(list).readFromTerminal();
         }});
    return c;
}

} // namespace

// The reader belongs to the program, not to one form. showEvent looks at it to enable the terminal
// button, so a form already on screen notices a new reader only at its next show event.
void LabelQueueForm::setTerminalReader(TerminalReader reader) {
    terminalReader() = std::move(reader);
}

LabelQueueForm::LabelQueueForm(Mode mode, const QString& article, const QString& description, int count,
                               QWidget* parent)
    : RecordListForm(queueConfig(mode, article.trimmed(), description.trimmed()), nullptr, parent),
      mode_(mode), article_(article.trimmed()), description_(description.trimmed()), count_(count) {
    selectButton()->setVisible(false);
    buttonBar()->addWidget(AddGridButton(this, grid()));
    // "Ord.Car." rereads the queue (rows queued meanwhile by other workstations) in its own order.
    connect(grid(), &DataGrid::headerClicked, this, [this](int column) {
        // Column 0 is PROG2, the first entry of the configuration's columns. If that order
        // changes, this number has to change with it.
        if (column != 0) return;
        RunGuarded([this] {
            // Column -1 names no column: the operator's sort is dropped before the reload.
            grid()->sortByColumn(-1, Qt::AscendingOrder);
            loadList();
        });
    });

    portCombo = new QComboBox(footPanel());
    portCombo->setObjectName(QStringLiteral("portCombo"));
    // LabelPortDevice compares these texts: "COM2" selects its own device setting and any other
    // text the one for COM1.
    portCombo->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    auto* typeBox = new QGroupBox(QStringLiteral("Tipo etichetta"), footPanel());
    typeBox->setObjectName(QStringLiteral("typeBox"));
    type45x25 = new QRadioButton(QStringLiteral("45x25        ( Marca Articolo ) "), typeBox);
    type45x25->setObjectName(QStringLiteral("type45x25"));
    typeMn4 = new QRadioButton(QStringLiteral("Meto Mn4  ( Segna Prezzo ) "), typeBox);
    typeMn4->setObjectName(QStringLiteral("typeMn4"));
    auto* typeLayout = new QVBoxLayout(typeBox);
    typeLayout->addWidget(type45x25);
    typeLayout->addWidget(typeMn4);
    priceBox = new QGroupBox(QStringLiteral("Prezzo"), footPanel());
    priceBox->setObjectName(QStringLiteral("priceBox"));
    withPrice = new QRadioButton(QStringLiteral("Con Prezzo"), priceBox);
    withPrice->setObjectName(QStringLiteral("withPrice"));
    withoutPrice = new QRadioButton(QStringLiteral("Senza Prezzo"), priceBox);
    withoutPrice->setObjectName(QStringLiteral("withoutPrice"));
    auto* priceLayout = new QVBoxLayout(priceBox);
    priceLayout->addWidget(withPrice);
    priceLayout->addWidget(withoutPrice);
    // Milliseconds to wait between commands, two seconds at first. The text is free and is checked
    // only when delayMs reads it.
    delayEdit = new QLineEdit(QStringLiteral("2000"), footPanel());
    delayEdit->setObjectName(QStringLiteral("delayEdit"));
    speedSlider = new QSlider(Qt::Horizontal, footPanel());
    speedSlider->setObjectName(QStringLiteral("speedSlider"));
    // The slider's value goes unchanged into the label commands, so its range is the range of
    // speeds the builders can receive.
    speedSlider->setRange(0, 7);
    speedSlider->setValue(2);
    speedSlider->setTickPosition(QSlider::TicksBelow);

    auto* settings = new QGridLayout;
    settings->addWidget(new QLabel(QStringLiteral("Porta seriale"), footPanel()), 0, 0);
    settings->addWidget(portCombo, 0, 1);
    settings->addWidget(new QLabel(QStringLiteral("Ritardo (ms.)"), footPanel()), 1, 0);
    settings->addWidget(delayEdit, 1, 1);
    settings->addWidget(new QLabel(QStringLiteral("Velocita'"), footPanel()), 2, 0);
    settings->addWidget(speedSlider, 2, 1);
    auto* below = new QHBoxLayout(footPanel());
    below->setContentsMargins(0, 0, 0, 0);
    below->addLayout(settings);
    below->addWidget(typeBox);
    below->addWidget(priceBox);
    below->addStretch(1);
    footPanel()->setVisible(true);

    // The mode's label type and price choice.
    (mode_ == Mode::MarcaArticolo ? type45x25 : typeMn4)->setChecked(true);
    // The two buttons exclude each other, so checking withoutPrice next undoes this one. The
    // choice is hidden outside MarcaArticolo but still read: a form opened for SegnaPrezzo and
    // switched to 45x25 prints with the price.
    withPrice->setChecked(true);
    if (mode_ == Mode::MarcaArticolo) withoutPrice->setChecked(true);
    priceBox->setVisible(mode_ == Mode::MarcaArticolo);
    if (limited(mode_)) {
        // In the article modes these controls keep their starting values, so labels go to COM1 as
        // Mn4 with a delay of 2000 ms. The speed can still be changed.
        for (QWidget* w : std::initializer_list<QWidget*>{portCombo, typeBox, delayEdit})
            w->setEnabled(false);
    }
    resize(900, 560);
}

// The buttons are found by the object names given in queueConfig, so both places must use the same
// strings. The terminal button also needs an installed reader.
void LabelQueueForm::showEvent(QShowEvent* e) {
    RecordListForm::showEvent(e);
    const bool whole = !limited(mode_);
    findChild<QPushButton*>(QStringLiteral("emptyButton"))->setEnabled(whole);
    findChild<QPushButton*>(QStringLiteral("printSelectedButton"))->setEnabled(whole);
    findChild<QPushButton*>(QStringLiteral("terminalButton"))->setEnabled(whole && terminalReader());
    // A show event from the window system, such as a restore, must not move the operator away from
    // the row he is on.
    if (e->spontaneous() || mode_ != Mode::ArticleRow) return;
    // The row of the article with that description and count.
    RunGuarded([this] {
        // The first match wins when several rows have the same description and count. If none
        // matches, the current row stays as it is.
        for (const QueuedLabel& q : ReadLabelQueue(*DataModule::instance(), article_))
            if (q.row.description == description_ && q.row.pieces == count_) {
                locate(paramsOf(q.key));
                return;
            }
    });
}

// The checked button decides, not mode_: in the whole-queue modes the operator may switch the type
// after opening, and the next command follows it.
LabelLayout LabelQueueForm::layout() const {
    return typeMn4->isChecked() ? LabelLayout::SegnaPrezzo : LabelLayout::MarcaArticolo;
}

// The two layouts report failures differently: a 45x25 error is shown here, while an Mn4 error is
// only returned and is shown by sendLabels. Each failure therefore gives one message, and a change
// on one side needs the matching change on the other.
QString LabelQueueForm::PrintLabel(const LabelData& data) {
    const QString device = LabelPortDevice(portCombo->currentText());
    if (layout() == LabelLayout::SegnaPrezzo)
        return SendLabelCommand(device,
                                BuildLabelMn4(data, speedSlider->value(), Settings().LabelShopNameMn4));
    const QString error =
        SendLabelCommand(device, BuildLabel45x25(data, speedSlider->value(), !withoutPrice->isChecked()));
    if (!error.isEmpty()) Messages::error(error);
    return error;
}

// A nested event loop keeps the window responsive during the pause, which a plain sleep would
// freeze. Clicks are handled meanwhile, so callers must have printing_ set.
void LabelQueueForm::wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Sends count labels in batches and stops at the first failure. A batch is counted only after its
// command succeeded: with batches of 10, 10 and 5 and an error on the third, sent is 20. data is a
// private copy, so writing each batch size into it does not reach the caller.
LabelQueueForm::LabelDelivery LabelQueueForm::sendLabels(LabelData data, int count, int perCommand,
                                                         int delayMs, bool waitFirst) {
    LabelDelivery d;
    bool first = true;
    for (const int batch : LabelBatches(count, perCommand)) {
        // waitFirst puts a pause before the first batch too, which separates the articles of a
        // queue run; without it only later batches wait.
        if (delayMs > 0 && (waitFirst || !first)) wait(delayMs);
        first = false;
        data.count = batch;
        d.error = PrintLabel(data);
        if (!d.error.isEmpty()) {
            if (layout() == LabelLayout::SegnaPrezzo) Messages::error(d.error);
            break;
        }
        d.sent += batch;
    }
    return d;
}

void LabelQueueForm::tellInterrupted(const QString& article, int sent, int count) {
    Messages::warning(QStringLiteral("Stampa interrotta per l'articolo %1: inviate %2 etichette su %3, "
                                     "in coda ne restano %4.")
                          .arg(article)
                          .arg(sent)
                          .arg(count)
                          .arg(count - sent));
}

// Text that is not a whole number gives a warning and 1, and 0 becomes 1 silently, so sendLabels
// still makes its short pause. A negative number is returned as typed and fails the test there,
// which means no pause.
int LabelQueueForm::delayMs() {
    bool number = false;
    int delay = delayEdit->text().trimmed().toInt(&number);
    if (!number) {
        Messages::warning(QStringLiteral("Ritardo errato, assunto 1"));
        delay = 1;
    }
    return delay == 0 ? 1 : delay;
}

void LabelQueueForm::printSelected() {
    if (printing_ || !hasRows() || !currentRecord()) return;
    // Copied, not referenced: events are handled while labels go out, and a reload in that time
    // could take away the record behind the pointer. The copy still supplies the key when the
    // print is settled.
    const db::Row row = *currentRecord();
    const QString article = row.text(QStringLiteral("CODART")).trimmed();
    if (article.isEmpty()) {
        Messages::error(QStringLiteral("Codice Articolo Vuoto !"));
        return;
    }
    std::optional<LabelData> data = ReadLabelData(*DataModule::instance(), article, Clock::today());
    if (!data) {
        Messages::error(QStringLiteral("Errore lettura articolo in anagrafica !"));
        return;
    }
    const int count = static_cast<int>(row.integer(QStringLiteral("PEZZI")));
    // A count of zero or less leaves nothing to send; the row stays in the queue.
    if (count <= 0) return;
    LabelDelivery d;
    {
        // The block ends the busy state as soon as sending is over, before any question appears.
        // delayMs, with its possible warning, is called only when the count needs more than one
        // command.
        const PortBusy busy(printing_);
        // The whole count, in one command as far as a command's four digits reach.
        d = sendLabels(*data, count, MaxLabelsPerCommand, count > MaxLabelsPerCommand ? delayMs() : 0, false);
    }
    // Nothing went out: the row stays without asking.
    if (d.sent == 0) return;
    if (d.sent < count) tellInterrupted(article, d.sent, count);
    // Answering no leaves the row with its full count, ready to be printed again.
    if (!Messages::confirm(QStringLiteral("Stampa effettuata correttamente ?"))) return;
    // Only what was really sent is settled: for a row of 25 stopped after 20, the figure passed is
    // 20 and not 25.
    if (!SettlePrintedLabels(*DataModule::instance(), {{keyOf(row), d.sent}}).isEmpty())
        Messages::error(QStringLiteral("Errore in cancellazione"));
    loadList();
}

void LabelQueueForm::PrintQueue() {
    if (printing_) return;
    // Read once for the whole run, so a wrong delay warns one time and not for every row.
    const int delay = delayMs();
    // Held by pointer so that it can be released before the final question, while an exception
    // during the run still clears the flag.
    auto busy = std::make_unique<PortBusy>(printing_);
    // The labels this run printed: only they go after a confirmed print, not rows queued
    // meanwhile nor rows of other articles; a row stopped part-way keeps the rest.
    std::vector<PrintedLabels> printed;
    // In the order the grid shows, the operator's sort included; rows queued since the grid was
    // read are not in it and wait for the next run.
    grid()->model()->fetchAll();
    // Maps each key to its position on screen. It needs the fetchAll above: rows not yet loaded
    // would be missing here and so would not be printed. The key holds a double compared exactly,
    // so both reads must yield the same value for PROG1.
    std::map<std::pair<double, int>, int> shownAt;
    for (int i = 0; i < grid()->visibleRowCount(); ++i)
        if (const int source = grid()->sourceRowAt(i); source >= 0) {
            const LabelQueueKey key = keyOf(grid()->model()->row(source));
            shownAt.emplace(std::pair{key.day, key.order}, i);
        }
    // The table is read again for article and count, and the grid supplies only the order. A count
    // changed elsewhere since the grid was loaded is printed as it is now, and a row deleted
    // meanwhile drops out.
    std::vector<std::pair<int, QueuedLabel>> inOrder;
    for (const QueuedLabel& q :
         ReadLabelQueue(*DataModule::instance(), limited(mode_) ? article_ : QString()))
        if (const auto at = shownAt.find({q.key.day, q.key.order}); at != shownAt.end())
            inOrder.emplace_back(at->second, q);
    std::sort(inOrder.begin(), inOrder.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [shown, q] : inOrder) {
        // Rows without an article or a positive count are passed over without a message and stay
        // in the queue, as do rows whose article data cannot be read.
        if (q.row.article.isEmpty() || q.row.pieces <= 0) continue;
        std::optional<LabelData> data = ReadLabelData(*DataModule::instance(), q.row.article, Clock::today());
        if (!data) continue;
        // At most 10 labels go in one command, with the pause before every command. A failure ends
        // only this row; the run continues with the next one.
        const LabelDelivery d = sendLabels(*data, q.row.pieces, 10, delay, true);
        // A row of which nothing went out gets no interruption notice, since its error has already
        // been shown, and is not recorded, so settling leaves it alone.
        if (d.sent > 0 && d.sent < q.row.pieces) tellInterrupted(q.row.article, d.sent, q.row.pieces);
        if (d.sent > 0) printed.push_back({q.key, d.sent});
    }
    // Sending is over: the flag is released before the operator is asked.
    busy.reset();
    if (printed.empty()) return;
    if (!Messages::confirm(QStringLiteral("Stampa effettuata correttamente ?"))) return;
    const QString error = SettlePrintedLabels(*DataModule::instance(), printed);
    if (!error.isEmpty()) Messages::error(QStringLiteral("Errore in cancellazione etichette :") + error);
    loadList();
}

// Refused in the article modes because EmptyLabelQueue takes no filter and would also delete the
// rows of other articles. The list is reloaded after a failure as well, to show what is left.
void LabelQueueForm::emptyQueue() {
    if (limited(mode_)) return;
    if (!Messages::confirm(QStringLiteral("Conferma svuotamento coda ?"))) return;
    const QString error = EmptyLabelQueue(*DataModule::instance());
    if (!error.isEmpty()) Messages::error(QStringLiteral("Errore in cancellazione etichette :") + error);
    loadList();
}

// Queues everything the terminal delivered or nothing. All insertions share one transaction: if
// the second of three reads is refused, the first is undone and the third is not tried.
void LabelQueueForm::readFromTerminal() {
    if (limited(mode_) || !terminalReader()) return;
    std::optional<std::vector<TerminalLabelRead>> read;
    try {
        read = terminalReader()(this);
    } catch (const std::exception& e) {
        Messages::error(QStringLiteral("Errore creazione modulo lettura da terminale:") +
                        QString::fromUtf8(e.what()));
        return;
    }
    // Nothing was delivered, so the queue and the list stay as they are.
    if (!read) return;
    DataModule& dm = *DataModule::instance();
    {
        TransactionScope scope(dm);
        // If the transaction could not begin, this text stops the loop before its first insertion
        // and leads to the failure branch below.
        QString error = scope.error();
        for (const TerminalLabelRead& r : *read) {
            if (!error.isEmpty()) break;
            // Whole labels only: 2.9 read gives 2, .5 gives none and is refused.
            const qint64 labels = r.quantity.toInt64();
            // The count is checked as a 64-bit number before it is narrowed to int, so a huge
            // reading is judged by its real value.
            error = LabelCountError(labels);
            if (error.isEmpty()) error = AddToQueue(dm, r.article, static_cast<int>(labels)).error;
            if (!error.isEmpty())
                Messages::error(QStringLiteral("Errore inserimento Nuova Riga etichetta:") + error);
        }
        // Commits only when every row went in. A failed commit takes the same path as a refused
        // row: rollback, the general message and a reload.
        if (error.isEmpty()) error = scope.commit();
        if (!error.isEmpty()) {
            scope.rollback();
            Messages::error(QStringLiteral("Errore inserimento in coda di stampa !"));
            loadList();
            return;
        }
    }
    // Runs after the scope has closed, so the reread sees the committed rows.
    goToLastRow();
}

// The last row is the last in the order of ReadLabelQueue, which may differ from the order on
// screen. With an empty queue the list is just reloaded.
void LabelQueueForm::goToLastRow() {
    loadList();
    const auto rows = ReadLabelQueue(*DataModule::instance(), limited(mode_) ? article_ : QString());
    if (!rows.empty()) locate(paramsOf(rows.back().key));
}

namespace {

// When the form cannot be built, MakeGuarded returns false and nothing opens. The form lives until
// exec returns and is then destroyed here, parent or not.
void showQueue(LabelQueueForm::Mode mode, const QString& article, const QString& description, int count,
               QWidget* parent) {
    std::unique_ptr<LabelQueueForm> form;
    if (!MakeGuarded(QStringLiteral("MAINFORM"), [&] {
            form = std::make_unique<LabelQueueForm>(mode, article, description, count, parent);
        }))
        return;
    form->exec();
}

} // namespace

void ShowMarcaArticolo(QWidget* parent) {
    showQueue(LabelQueueForm::Mode::MarcaArticolo, {}, {}, 0, parent);
}

void ShowSegnaPrezzo(QWidget* parent) {
    showQueue(LabelQueueForm::Mode::SegnaPrezzo, {}, {}, 0, parent);
}

// The DataModule argument is unnamed and unused: the form works on DataModule::instance().
void ShowArticleQueue(QWidget* parent, DataModule&, const QString& article, const QString& description,
                      int count) {
    showQueue(LabelQueueForm::Mode::Article, article, description, count, parent);
}

// Description and count serve to find the row when the form is shown, so they must equal the
// values stored in the queue.
void ShowArticleQueueRow(QWidget* parent, DataModule&, const QString& article, const QString& description,
                         int count) {
    showQueue(LabelQueueForm::Mode::ArticleRow, article, description, count, parent);
}

} // namespace quarvo
