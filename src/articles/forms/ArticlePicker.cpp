#include "articles/forms/ArticlePicker.h"

#include "app/data/BackgroundReader.h"
#include "app/data/DataModule.h"
#include "app/framework/QueryTableModel.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/FormErrors.h"
#include "app/framework/forms/FormTeardown.h"
#include "app/framework/forms/HeldKeys.h"
#include "app/util/Messages.h"
#include "app/util/Settings.h"
#include "app/util/TextHelpers.h"
#include "articles/ArticleServices.h"
#include "articles/forms/ArticleSupplierList.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace quarvo {

namespace {

// What the run remembers of the last pick.
struct PickerMemory {
    QString code;
    std::optional<PickerColumn> order;
};

PickerMemory& memory() {
    static PickerMemory m;
    return m;
}

// Rows read at a time: a screenful, so that a list checked row by row shows its first screen
// as soon as the database has found that many.
constexpr int ScreenRows = 60;

// The pickers' reader, one for the data module: its connection stays between one pick and the
// next, so that a picker opened does not wait for a connection. Pickers are modal, one at a
// time: the read of the one that read last is the reader's.
BackgroundReader& pickerReader(DataModule& dm) {
    const QString name = QStringLiteral("articlePickerReader");
    auto* reader = dm.findChild<BackgroundReader*>(name, Qt::FindDirectChildrenOnly);
    if (!reader) {
        reader = new BackgroundReader(dm, &dm);
        reader->setObjectName(name);
    }
    return *reader;
}

const ArticlePicker* readerOwner = nullptr;

// A read of the list of `query`.
ArticlePickerRead readOf(const ArticlePickerQuery& query) {
    ArticlePickerRead read;
    read.query = query;
    return read;
}

// Column titles coloured by the order and underlined where the search box can go.
class PickerHeader : public QHeaderView {
public:
    PickerHeader(const ArticlePicker* picker, QWidget* parent)
        : QHeaderView(Qt::Horizontal, parent), picker_(picker) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        option->palette.setColor(QPalette::ButtonText, picker_->titleColor(logicalIndex));
    }
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        painter->save();
        QFont f = font();
        f.setUnderline(logicalIndex == ArticlePicker::CodeColumn ||
                       logicalIndex == ArticlePicker::DescriptionColumn);
        painter->setFont(f);
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
    }

private:
    const ArticlePicker* picker_;
};

} // namespace

ArticlePicker::ArticlePicker(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFARTZOOM"));
    setWindowTitle(QStringLiteral("Selezione articolo"));
    resize(900, 600);

    selectButton = NewBarButton(this, QStringLiteral("selectButton"), QStringLiteral("&Seleziona"));
    cancelButton = NewBarButton(this, QStringLiteral("cancelButton"), QStringLiteral("&Annulla"));
    bestSupplierButton =
        NewBarButton(this, QStringLiteral("bestSupplierButton"), QStringLiteral("&Miglior Fornitore "));
    wordsEdit = new QLineEdit(this);
    wordsEdit->setObjectName(QStringLiteral("wordsEdit"));
    wordsEdit->setMaxLength(80);
    wordsEdit->setToolTip(
        QStringLiteral("Gli articoli la cui descrizione ha parole che iniziano con quelle scritte"));
    auto* wordsLabel = new QLabel(QStringLiteral("Parole della descrizione:"), this);
    wordsLabel->setBuddy(wordsEdit);
    wordsTimer = new QTimer(this);
    wordsTimer->setSingleShot(true);
    wordsTimer->setInterval(400);

    model = new QueryTableModel(this);
    model->setChunkSize(ScreenRows);
    const bool listPrice = Settings().TipoPrezzoLista == 1;
    model->setColumns(
        {{QStringLiteral("CODART"), QStringLiteral("Cod.Art."), 170},
         {QStringLiteral("DESCART"), QStringLiteral("Descrizione"), 430},
         {QStringLiteral("PRODUZ_PROPRIA"), QStringLiteral("Tipo art."), 60},
         {QStringLiteral("PZ_CASSA"), listPrice ? QStringLiteral("Pz.Cassa") : QStringLiteral("Pz.Impon."),
          90, ColFormat::Decimal, 2}});
    articlesView = new QTableView(this);
    articlesView->setObjectName(QStringLiteral("articlesView"));
    articlesView->setHorizontalHeader(new PickerHeader(this, articlesView));
    articlesView->setModel(model);
    articlesView->setSelectionBehavior(QAbstractItemView::SelectRows);
    articlesView->setSelectionMode(QAbstractItemView::SingleSelection);
    articlesView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    articlesView->setAlternatingRowColors(true);
    articlesView->setWordWrap(false);
    articlesView->verticalHeader()->setVisible(false);
    articlesView->verticalHeader()->setDefaultSectionSize(articlesView->fontMetrics().height() + 6);
    QHeaderView* header = articlesView->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    for (int c = 0; c < model->columnCount(); ++c)
        articlesView->setColumnWidth(c, model->column(c).width);

    searchStrip = new QWidget(this);
    searchStrip->setObjectName(QStringLiteral("searchStrip"));
    searchEdit = new QLineEdit(searchStrip);
    searchEdit->setObjectName(QStringLiteral("searchEdit"));
    searchStrip->setFixedHeight(searchEdit->sizeHint().height());

    auto* bar = new QHBoxLayout;
    for (QPushButton* b : {selectButton, cancelButton, bestSupplierButton})
        bar->addWidget(b);
    bar->addStretch();
    bar->addWidget(wordsLabel);
    bar->addWidget(wordsEdit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(searchStrip);
    layout->addWidget(articlesView, 1);

    connect(selectButton, &QPushButton::clicked, this, [this] { RunGuarded([this] { pick(); }); });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(bestSupplierButton, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { showSuppliers(); }); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { RunGuarded([this, column] { onTitleClicked(column); }); });
    connect(header, &QHeaderView::sectionResized, this, [this] { placeSearchBox(); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { placeSearchBox(); });
    connect(header, &QHeaderView::geometriesChanged, this, [this] { placeSearchBox(); });
    connect(articlesView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { placeSearchBox(); });
    connect(searchEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A code is sought as stored: its letters in capitals one by one (ß stays); a
        // description as the card writes it.
        QString typed = text;
        QString capitals = typed;
        if (query_.order != PickerColumn::Description)
            capitals = CodeBoxCapitals(typed);
        else if (Settings().SwRicercaMaiuscolo)
            capitals = typed.toUpper();
        if (typed != capitals) {
            const int pos = searchEdit->cursorPosition();
            typed = capitals;
            searchEdit->setText(typed);
            searchEdit->setCursorPosition(pos);
        }
        RunGuarded([this, typed] { search(typed); });
    });
    connect(wordsEdit, &QLineEdit::textEdited, this, [this] {
        // A new key stops the search under way; the list stays until the pause's search.
        if (pending_) stopRead();
        wordsTimer->start();
    });
    connect(wordsTimer, &QTimer::timeout, this, [this] { RunGuarded([this] { applyWords(); }); });
    searchStrip->installEventFilter(this);
    articlesView->installEventFilter(this);
    listViewport = articlesView->viewport();
    listViewport->installEventFilter(this);
    heldKeys_ = new HeldKeys(this);
}

ArticlePicker::~ArticlePicker() {
    DisconnectFromChildren(this);
    stopRead();
    model->close();
}

void ArticlePicker::done(int result) {
    // The keys typed after a pick go to the window behind; after "&Annulla", nowhere.
    if (result == QDialog::Accepted)
        heldKeys_->release();
    else
        heldKeys_->drop();
    // Closing stops the read: the database stops its work too.
    stopRead();
    QDialog::done(result);
}

bool ArticlePicker::remembersPosition() const {
    return Settings().SwArtZoomRicorda;
}

void ArticlePicker::ForgetPosition() {
    memory() = PickerMemory{};
}

void ArticlePicker::preparePick(bool nonGeneric) {
    picking_ = true;
    picked_.reset();
    query_ = ArticlePickerQuery{};
    query_.nonGeneric = nonGeneric;
    query_.listPrice = Settings().TipoPrezzoLista == 1;
    // Without a remembered order the list is in code order, the column the search box is over.
    query_.order =
        remembersPosition() ? memory().order.value_or(PickerColumn::Code) : PickerColumn::Description;
    query_.descending = false;
    movedColumn_ = -1;
    movedFrom_ = 0;
    bestSupplierButton->setVisible(!nonGeneric);
}

int ArticlePicker::columnOf(PickerColumn column) const {
    switch (column) {
    case PickerColumn::Code:
        return CodeColumn;
    case PickerColumn::Type:
        return TypeColumn;
    case PickerColumn::Description:
        break;
    }
    return DescriptionColumn;
}

QColor ArticlePicker::titleColor(int column) const {
    if (column != columnOf(query_.order)) return QColor(Qt::black);
    return query_.descending ? QColor(Qt::darkGreen) : QColor(Qt::red);
}

void ArticlePicker::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    searchEdit->hide();
    if (!remembersPosition()) searchEdit->clear();
    selectButton->setEnabled(picking_);
    selectButton->setDefault(picking_);
    ArticlePickerRead read = readOf(query_);
    read.query.start = QVariant();
    if (remembersPosition()) read.positionCode = memory().code;
    RunGuarded([this, &read] { startRead(read); });
    articlesView->horizontalHeader()->viewport()->update();
    placeSearchBox();
    searchEdit->show();
    if (remembersPosition())
        articlesView->setFocus();
    else
        searchEdit->setFocus();
}

void ArticlePicker::startRead(const ArticlePickerRead& read, bool resume) {
    // A pick that waited for the list before this one has no answer to act on.
    if (!resume) {
        dropWaitingPick();
        firstShown_ = false;
        missed_ = false;
    }
    readerOwner = this;
    pending_ = !resume;
    resuming_ = resume;
    live_ = true;
    readRows_ = 0;
    setBusy(true);
    if (!reader_) reader_ = &pickerReader(*DataModule::instance());
    reader_->stream(
        [this, read](db::Database& d, db::Transaction& tx, BackgroundReader::Stream& stream) {
            // Runs on the reader's thread: the picker is reached only by what is handed over,
            // which runs on the window's thread while this read is still the reader's.
            ReadArticlePickerList(
                d, tx, stream, read, ScreenRows, [this, &stream, &read](ArticlePickerPart part) {
                    auto handed = std::make_shared<ArticlePickerPart>(std::move(part));
                    stream.hand([this, handed, query = read.query] {
                        RunGuarded([this, &handed, &query] { onPart(std::move(*handed), query); });
                    });
                });
        },
        [this](const QString& error) { RunGuarded([this, error] { onReadFailed(error); }); });
}

void ArticlePicker::onPart(ArticlePickerPart part, const ArticlePickerQuery& query) {
    const bool opening = part.first && !resuming_;
    if (opening) {
        if (!part.found) {
            // No row begins with the text: the list and its row stay; its rows are read again
            // from where they are when more are wanted.
            pending_ = false;
            live_ = false;
            setBusy(false);
            if (!model->allFetched()) model->appendRows({}, {}, false);
            missed_ = true;
            if (pickWaiting_) {
                // A pick of what was typed picks nothing.
                dropWaitingPick();
                QApplication::beep();
            }
            return;
        }
        query_.start = part.start;
        firstShown_ = true;
        shown_ = query;
        shown_.start = part.start;
        model->beginFeed([this] { moreRows(); });
        listedCodes_.clear();
        position_ = part.position;
        positionFrom_ = 0;
        articlesView->horizontalHeader()->viewport()->update();
    }
    readRows_ += static_cast<int>(part.rows.size());
    for (const db::Row& row : part.rows)
        listedCodes_.insert(IndexOrderValue(row.text(QStringLiteral("CODART"))));
    const bool wereNone = model->rowCount() == 0;
    model->appendRows(std::move(part.rows), part.columns, part.end);
    if (part.end) live_ = false;
    if (pending_ && (readRows_ >= ScreenRows || part.end)) pending_ = false;
    if (!pending_) setBusy(false);
    if (opening || wereNone) setCurrentRow(0);
    if (position_) placeOnPosition();
    pickWhenSettled();
}

void ArticlePicker::onReadFailed(const QString& error) {
    const bool opening = pending_;
    pending_ = false;
    dropWaitingPick();
    live_ = false;
    position_.reset();
    setBusy(false);
    if (opening)
        model->close();
    else
        model->endFeed(error);
    Messages::error(QStringLiteral("Archivio articoli non disponibile: ") + error);
}

void ArticlePicker::moreRows() {
    // A new list is on its way: the rows shown are not read further.
    if (pending_) return;
    if (live_) {
        if (reader_) reader_->more();
        return;
    }
    // The list goes on past the last row shown, by its value and its code: what was written or
    // removed since it was read moves no row.
    ArticlePickerRead read = readOf(shown_);
    if (const int last = model->rowCount() - 1; last >= 0)
        read.query.after = PickerPosition{model->raw(last, QStringLiteral("CODART")).toString(),
                                          model->raw(last, PickerColumnName(shown_.order))};
    read.query.listed = std::make_shared<const std::set<QString>>(listedCodes_);
    startRead(read, true);
}

void ArticlePicker::stopRead() {
    if (readerOwner == this) {
        if (reader_) reader_->cancel();
        readerOwner = nullptr;
    }
    pending_ = false;
    dropWaitingPick();
    live_ = false;
    setBusy(false);
}

void ArticlePicker::setBusy(bool busy) {
    if (busy)
        articlesView->viewport()->setCursor(Qt::BusyCursor);
    else
        articlesView->viewport()->unsetCursor();
}

int ArticlePicker::currentRow() const {
    const QModelIndex current = articlesView->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void ArticlePicker::setCurrentRow(int row) {
    if (row < 0 || row >= model->rowCount()) return;
    const QModelIndex current = articlesView->currentIndex();
    const int column =
        current.isValid() ? current.column() : articlesView->horizontalHeader()->logicalIndex(0);
    articlesView->setCurrentIndex(model->index(row, column));
    articlesView->scrollTo(articlesView->currentIndex());
}

void ArticlePicker::placeOnPosition() {
    const QString column = PickerColumnName(query_.order);
    const QString key = rtrim(position_->key.toString());
    for (int& r = positionFrom_; r < model->rowCount(); ++r) {
        if (rtrim(model->raw(r, QStringLiteral("CODART")).toString()) == rtrim(position_->code)) {
            setCurrentRow(r);
            position_.reset();
            return;
        }
        // Past the articles that share its value: not in the list.
        if (rtrim(model->raw(r, column).toString()) != key) {
            position_.reset();
            return;
        }
    }
    // Its value goes on past the rows read: the next ones are asked for.
    if (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    else
        position_.reset();
}

void ArticlePicker::onTitleClicked(int column) {
    if (model->rowCount() == 0) return;
    PickerColumn order;
    if (column == CodeColumn)
        order = PickerColumn::Code;
    else if (column == DescriptionColumn)
        order = PickerColumn::Description;
    else if (column == TypeColumn)
        order = PickerColumn::Type;
    else
        return; // the price is worked out, not a column of the table
    memory().code.clear();
    if (order == query_.order) {
        query_.descending = !query_.descending;
    } else {
        query_.order = order;
        query_.descending = false;
    }
    QHeaderView* header = articlesView->horizontalHeader();
    if (movedColumn_ >= 0) header->moveSection(header->visualIndex(movedColumn_), movedFrom_);
    movedColumn_ = column;
    movedFrom_ = header->visualIndex(column);
    header->moveSection(movedFrom_, 0);
    searchEdit->clear();
    query_.start = QVariant();
    startRead(readOf(query_));
    placeSearchBox();
}

void ArticlePicker::placeSearchBox() {
    const int column = columnOf(query_.order);
    QHeaderView* header = articlesView->horizontalHeader();
    const int x = articlesView->frameWidth() + header->sectionViewportPosition(column);
    const int width = std::min(header->sectionSize(column), searchStrip->width() - x);
    searchEdit->setGeometry(std::max(0, x), 0, std::max(0, width), searchStrip->height());
    searchEdit->setMaxLength(query_.order == PickerColumn::Code   ? 26
                             : query_.order == PickerColumn::Type ? 1
                                                                  : 80);
}

void ArticlePicker::search(const QString& text) {
    if (text.isEmpty()) {
        missed_ = false;
        if (query_.start.isValid()) {
            query_.start = QVariant();
            startRead(readOf(query_));
        }
        return;
    }
    const QString column = PickerColumnName(query_.order);
    if (!query_.start.isValid() && !pending_ && model->allFetched()) {
        // The whole list is here: the first row, as shown, that begins with the text.
        for (int r = 0; r < model->rowCount(); ++r)
            if (BeginsAsStored(model->raw(r, column).toString(), text)) {
                setCurrentRow(r);
                missed_ = false;
                return;
            }
        // None: the row stays, and a pick now picks nothing, as after a search read again.
        missed_ = true;
        return;
    }
    // Read again from the first such row: the rows before it are never read. When no row
    // begins so, the row stays.
    ArticlePickerRead read = readOf(query_);
    read.prefix = text;
    startRead(read);
}

void ArticlePicker::applyWords() {
    wordsTimer->stop();
    const QStringList words = SearchWords(wordsEdit->text());
    // The same words on their way or shown (a search stopped by a key is asked again).
    if (words == query_.words && (pending_ || words == shown_.words)) return;
    query_.words = words;
    query_.start = QVariant();
    searchEdit->clear();
    startRead(readOf(query_));
}

void ArticlePicker::pick() {
    if (!selectButton->isEnabled()) return;
    // Words typed and not searched yet: the pick is of their list.
    if (wordsTimer->isActive()) applyWords();
    if (!answered()) {
        pickWaiting_ = true;
        // The keys typed from now on are typed after the pick; Esc gives the pick up at once, as
        // "&Annulla" does, on a search that may never end.
        heldKeys_->hold([this] { RunGuarded([this] { reject(); }); });
        return;
    }
    if (missed_) {
        QApplication::beep();
        return;
    }
    pickCurrent();
}

bool ArticlePicker::answered() const {
    // The list asked for has shown its first rows (the first is the row a search locates), and
    // the article it was opened on is found.
    return (!pending_ || firstShown_) && !position_;
}

void ArticlePicker::pickWhenSettled() {
    if (!pickWaiting_ || !answered()) return;
    pickWaiting_ = false;
    if (model->rowCount() == 0) {
        heldKeys_->release();
        QApplication::beep();
        return;
    }
    pickCurrent();
    // Not picked (the article is gone): the keys go to the picker.
    heldKeys_->release();
}

void ArticlePicker::dropWaitingPick() {
    pickWaiting_ = false;
    heldKeys_->release();
}

void ArticlePicker::pickCurrent() {
    if (model->rowCount() == 0) return;
    const int row = currentRow() < 0 ? 0 : currentRow();
    const QString code = model->raw(row, QStringLiteral("CODART")).toString();
    const std::optional<records::TFART2Record> article = GetArticolo(code);
    if (!article) {
        Messages::error(QStringLiteral("Errore di riposizionamento 01"));
        return;
    }
    picked_ = article;
    memory().code = rtrim(code);
    memory().order = query_.order;
    accept();
}

void ArticlePicker::showSuppliers() {
    if (model->rowCount() == 0) return;
    const int row = currentRow() < 0 ? 0 : currentRow();
    BrowseFornitoriArticolo(rtrim(model->raw(row, QStringLiteral("CODART")).toString()),
                            rtrim(model->raw(row, QStringLiteral("DESCART")).toString()), this);
}

std::optional<records::TFART2Record> ArticlePicker::GetArticolo(const QString& code) {
    try {
        return quarvo::GetArticolo(*DataModule::instance(), code);
    } catch (const db::DbError& e) {
        Messages::error(e.message());
        return std::nullopt;
    }
}

void ArticlePicker::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (wordsEdit->hasFocus()) {
            RunGuarded([this] { applyWords(); });
            articlesView->setFocus();
        } else {
            RunGuarded([this] { pick(); });
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

bool ArticlePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == searchStrip && event->type() == QEvent::Resize) placeSearchBox();
    if (watched == listViewport) {
        // A double click acts as Enter does, wherever it lands: on a list that is being replaced
        // by the one a search asked for, it picks what that search locates.
        if (event->type() == QEvent::MouseButtonDblClick &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            RunGuarded([this] { pick(); });
            return true;
        }
        // A row chosen by the operator may be picked again.
        if (event->type() == QEvent::MouseButtonPress) missed_ = false;
    }
    if (watched == articlesView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            missed_ = false;
            break;
        default:
            break;
        }
        // Typing on the list types into the search box.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (mods == Qt::NoModifier && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            searchEdit->setFocus();
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(searchEdit, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

namespace {

std::optional<records::TFART2Record> runPick(bool nonGeneric, QWidget* parent) {
    ArticlePicker picker(parent);
    picker.preparePick(nonGeneric);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    return picker.picked();
}

} // namespace

std::optional<records::TFART2Record> ArticlePicker::SelectArticolo(QWidget* parent) {
    return runPick(false, parent);
}

std::optional<records::TFART2Record> ArticlePicker::SelectArticoloNonGenerico(QWidget* parent) {
    return runPick(true, parent);
}

} // namespace quarvo
