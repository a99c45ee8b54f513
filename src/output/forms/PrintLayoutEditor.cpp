/*
 * Turns the general grid editing form into an editor of the FCFST table by handing it a
 * configuration, then adds a search row of its own. The constructor builds the configuration and
 * passes it to configure() before it creates the search widgets. onShown() and validateRow()
 * extend the base form's steps and run them first. findField() moves only the grid cursor, while
 * validateRow() decides whether a row's control codes and page length are acceptable.
 */
#include "output/forms/PrintLayoutEditor.h"

#include "app/data/DataSet.h"
#include "app/framework/forms/grid/DataGrid.h"
#include "app/framework/forms/gridedit/GridEditRow.h"
#include "app/util/Messages.h"
#include "output/text/LayoutTextPrint.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace quarvo {

namespace {

GridColumns layoutColumns() {
    GridColumns c;
    const struct {
        const char* name;
        const char* caption;
    } columns[] = {{"TIPO", "Tipo"},
                   {"POS_Y", "Riga"},
                   {"POS_X", "Colonna"},
                   {"LEN", "Lunghezza"},
                   {"CAMPO_ID", "N. campo"},
                   {"DESCRIZIONE", "Descrizione"},
                   {"BOTTOM", "Righe libere in fondo"},
                   {"TOP", "Righe vuote in testa"},
                   {"MODLEN", "Righe per pagina"},
                   {"DETTAGLI", "Dettagli per pagina"},
                   {"STRSTART", "Codici prima del campo"},
                   {"STRSTOP", "Codici dopo il campo"}};
    // The width follows from the column name: DESCRIZIONE gets 220, STRSTART and STRSTOP get 180
    // through their shared "STR" prefix, and the others get 70. A new column whose name begins
    // with "STR" would also become wide.
    for (const auto& col : columns) {
        const QString n = QLatin1String(col.name);
        const int width =
            n == QLatin1String("DESCRIZIONE") ? 220 : (n.startsWith(QLatin1String("STR")) ? 180 : 70);
        c.push_back({n, QString::fromUtf8(col.caption), width});
    }
    return c;
}

} // namespace

PrintLayoutEditor::PrintLayoutEditor(QWidget* parent) : GridEditForm(parent) {
    setObjectName(QStringLiteral("TFTabPrn"));
    setWindowTitle(QStringLiteral("Settaggio stampa campi ID"));
    GridEditConfig config;
    config.baseSql.add(QStringLiteral(" select * from FCFST where 1 = 1 "));
    config.table = QStringLiteral("FCFST");
    config.selectSql = QStringLiteral(" select * from FCFST where 1 = 1 $KEYS ");
    // Type, row, column and field number form the key together, so rows may share a TIPO or a
    // CAMPO_ID as long as another part differs.
    config.keyColumns = {QStringLiteral("TIPO"), QStringLiteral("POS_Y"), QStringLiteral("POS_X"),
                         QStringLiteral("CAMPO_ID")};
    config.columns = layoutColumns();
    config.caption = QStringLiteral("Settaggio stampa campi ID");
    config.inGridEdit = true;
    config.duplicate = false;
    configure(config);

    searchEdit_ = new QLineEdit(this);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    searchEdit_->setMaximumWidth(80);
    auto* find = new QPushButton(QStringLiteral("&Trova"), this);
    find->setObjectName(QStringLiteral("findButton"));
    // The result is dropped here and for the Return key, so a search that finds nothing gives no
    // message.
    connect(find, &QPushButton::clicked, this, [this] { findField(); });
    connect(searchEdit_, &QLineEdit::returnPressed, this, [this] { findField(); });
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Campo ID"), this));
    bar->addWidget(searchEdit_);
    bar->addWidget(find);
    bar->addStretch();
    // Index 0 puts the search row above what the layout already holds. This works only while the
    // form's layout is a QBoxLayout; with another kind the cast gives null and nothing is
    // inserted.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) box->insertLayout(0, bar);
}

void PrintLayoutEditor::onShown() {
    GridEditForm::onShown();
    // "0" is a value findField() ignores, so pressing Return right after opening leaves the cursor
    // alone.
    searchEdit_->setText(QStringLiteral("0"));
    searchEdit_->setFocus();
}

bool PrintLayoutEditor::findField() {
    bool ok = false;
    const int field = searchEdit_->text().trimmed().toInt(&ok);
    if (!ok || field == 0) return false;
    return workGrid()->locateKey(QStringLiteral("CAMPO_ID"), field);
}

bool PrintLayoutEditor::validateRow(DataSet& main) {
    if (!GridEditForm::validateRow(main)) return false;
    // The control strings go to the printer as bytes: each must be whole hexadecimal pairs.
    for (const auto& [column, caption] :
         {std::pair{"STRSTART", "Codici prima del campo"}, std::pair{"STRSTOP", "Codici dopo il campo"}}) {
        const QString name = QLatin1String(column);
        if (text::ControlBytes(main.text(name))) continue;
        Messages::error(
            QStringLiteral("%1: \"%2\" non è una sequenza esadecimale valida (coppie di cifre 0-9, A-F)")
                .arg(QString::fromUtf8(caption), main.text(name).trimmed()));
        // The row editor may be absent, so the focus moves only when there is one; the row is
        // refused either way.
        if (GridEditRow* row = masterEditRow()) row->focusColumn(name);
        return false;
    }
    // The page length is read from the "DD" row of a layout.
    if (!main.text(QStringLiteral("TIPO")).trimmed().startsWith(QLatin1String("DD"))) return true;
    // Reached only when the trimmed TIPO begins with "DD": "DD1" has its MODLEN checked, while
    // "D1" has already been accepted above. An empty text means the length is acceptable.
    const QString problem = text::PageLengthProblem(static_cast<int>(main.integer(QStringLiteral("MODLEN"))));
    if (problem.isEmpty()) return true;
    Messages::error(problem);
    if (GridEditRow* row = masterEditRow()) row->focusColumn(QStringLiteral("MODLEN"));
    return false;
}

void ShowConfigurazioneStampe(QWidget* parent) {
    PrintLayoutEditor editor(parent);
    editor.browse();
}

} // namespace quarvo
