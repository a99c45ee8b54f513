/*
 * Writes the rows of a grid, in the order and under the filter the view shows, to an Excel, text
 * or HTML file. ExportGrid first has the model read its whole list, then layoutOf fixes the
 * columns and source rows, and one writer per format turns that Layout into a file. An empty
 * returned string means success, any other is the message for the operator. The Excel writer keeps
 * numbers and dates as typed cells, while the other two write the model's display text.
 */
#include "app/framework/GridExport.h"

#include "app/util/FileErrors.h"

#include "app/framework/XlsxWriterLibrary.h"

#include <QFile>
#include <QTextStream>

#include <xlsxwriter.h>

#include <cmath>
#include <map>

namespace quarvo {

namespace {

bool nullish(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// A snapshot shared by the three writers. The row numbers are those of the table model, not of the
// proxy, because raw() and text() are asked by source row.
struct Layout {
    const QueryTableModel* model = nullptr;
    std::vector<int> cols;
    std::vector<int> rows; // source rows in shown order
};

Layout layoutOf(const ExportRequest& req) {
    Layout l;
    l.model = req.rows->tableModel();
    l.cols = req.columns;
    // No columns in the request means all the visible ones. Columns named in the request are taken
    // as they are, hidden ones included.
    if (l.cols.empty())
        for (int c = 0; c < l.model->columnCount(); ++c)
            if (l.model->column(c).visible) l.cols.push_back(c);
    const int n = req.rows->rowCount();
    l.rows.reserve(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        l.rows.push_back(req.rows->mapToSource(req.rows->index(r, 0)).row());
    return l;
}

QString caption(const Layout& l, int c) {
    return l.model->headerData(c, Qt::Horizontal).toString();
}

bool isNumeric(ColFormat f) {
    return f == ColFormat::Decimal || f == ColFormat::Integer;
}

// The largest text a spreadsheet cell holds.
constexpr int kMaxCellText = 32767;

QString excelRefused(const QString& why) {
    return QStringLiteral("Esportazione annullata: ") + why +
           QStringLiteral(". Esportare in formato testo o HTML.");
}

QString writeExcel(const ExportRequest& req, const Layout& l) {
    // A list that a sheet cannot hold whole (too many rows, a text too long for a cell) is
    // refused, never cut: a cut copy would pass for the list. Rows are counted before any
    // file is made; a refused cell removes the file begun.
    const bool heading = !req.heading.trimmed().isEmpty();
    // The caption row always counts, the heading row only when there is one. A sheet has 1,048,576
    // rows, so 1,048,575 list rows fit without a heading and 1,048,574 with one. The sum is 64
    // bits wide so that it cannot overflow before the test.
    const qint64 sheetRows = static_cast<qint64>(l.rows.size()) + 1 + (heading ? 1 : 0);
    if (sheetRows > LXW_ROW_MAX)
        return excelRefused(QStringLiteral("%1 righe non stanno in un foglio Excel (al massimo %2)")
                                .arg(l.rows.size())
                                .arg(LXW_ROW_MAX - 1 - (heading ? 1 : 0)));
    if (l.cols.size() > LXW_COL_MAX)
        return excelRefused(QStringLiteral("%1 colonne non stanno in un foglio Excel (al massimo %2)")
                                .arg(l.cols.size())
                                .arg(LXW_COL_MAX));

    // Asked before the first library call below, so that a missing library ends as a message with
    // no file begun.
    if (!XlsxWriterLoaded())
        return excelRefused(QStringLiteral("la libreria libxlsxwriter non è installata"));
    lxw_workbook_options opt{};
    // In this mode the library keeps only the current row in memory and writes it out when a later
    // one begins. Cells must therefore be written row by row from the top, as the loops below do;
    // going back to an earlier row would lose the cell.
    opt.constant_memory = LXW_TRUE;
    const QByteArray path = req.path.toLocal8Bit();
    lxw_workbook* wb = workbook_new_opt(path.constData(), &opt);
    if (!wb) return QStringLiteral("Impossibile creare il file ") + req.path;
    // Any refused write ends the export: the workbook is closed and its file removed.
    auto abandon = [&](const QString& message) {
        // Closing comes first because it writes the file and frees the workbook; removing the file
        // before that would let the close create it again. After this call `wb`, the sheet and the
        // formats must not be used.
        workbook_close(wb);
        QFile::remove(req.path);
        return message;
    };
    auto writeError = [&](lxw_error err) {
        return QStringLiteral("Errore nella scrittura del file ") + req.path + QStringLiteral(": ") +
               QString::fromLatin1(lxw_strerror(err));
    };
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* dateFmt = workbook_add_format(wb);
    format_set_num_format(dateFmt, "dd/mm/yyyy");
    lxw_format* dateTimeFmt = workbook_add_format(wb);
    format_set_num_format(dateTimeFmt, "dd/mm/yyyy hh:mm:ss");
    lxw_format* intFmt = workbook_add_format(wb);
    format_set_num_format(intFmt, "0");
    std::map<int, lxw_format*> decFmt; // by decimals
    // Makes one cell format per number of decimals and reuses it, instead of adding one to the
    // workbook for each cell. 2 gives "#,##0.00", 0 gives "#,##0", and a negative count leaves the
    // number to "General".
    auto decimalFormat = [&](int dec) {
        auto it = decFmt.find(dec);
        if (it != decFmt.end()) return it->second;
        lxw_format* f = workbook_add_format(wb);
        QByteArray nf = dec > 0 ? QByteArray("#,##0.") + QByteArray(dec, '0')
                                : (dec == 0 ? QByteArray("#,##0") : QByteArray("General"));
        format_set_num_format(f, nf.constData());
        decFmt[dec] = f;
        return f;
    };
    // Longer texts than a cell holds are refused here too: the library counts characters
    // otherwise than the spreadsheet does.
    auto putText = [&](lxw_row_t row, lxw_col_t col, const QString& text, lxw_format* fmt) {
        // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji,
        // counts as two.
        if (text.size() > kMaxCellText) return LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED;
        return worksheet_write_string(ws, row, col, text.toUtf8().constData(), fmt);
    };
    // Turns a refused write into the final message and ends the export through abandon; `where`
    // names the heading, caption or cell, and is used only for a text that is too long.
    auto failure = [&](lxw_error err, const QString& where) {
        if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            return abandon(
                excelRefused(QStringLiteral("il testo di %1 supera i %2 caratteri di una cella Excel")
                                 .arg(where)
                                 .arg(kMaxCellText)));
        return abandon(writeError(err));
    };
    for (size_t i = 0; i < l.cols.size(); ++i) {
        const int w = l.model->column(l.cols[i]).width;
        // The model's width is scaled to the sheet's character units: 70 becomes 10. A column
        // without a positive width gets 12.
        worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), w > 0 ? w / 7.0 : 12,
                             nullptr);
    }
    lxw_row_t row = 0;
    if (heading) {
        // The increment moves the captions to the second row; without a heading they stay on the
        // first.
        if (const lxw_error err = putText(row++, 0, req.heading, bold); err != LXW_NO_ERROR)
            return failure(err, QStringLiteral("titolo"));
    }
    for (size_t i = 0; i < l.cols.size(); ++i) {
        const QString cap = caption(l, l.cols[i]);
        if (const lxw_error err = putText(row, static_cast<lxw_col_t>(i), cap, bold); err != LXW_NO_ERROR)
            return failure(err, QStringLiteral("intestazione \"%1\"").arg(cap));
    }
    ++row;
    // Counts list rows from 1 for error messages. It differs from the sheet's row number, which
    // also includes the heading and the captions.
    int listRow = 0;
    for (int r : l.rows) {
        ++listRow;
        for (size_t i = 0; i < l.cols.size(); ++i) {
            const int c = l.cols[i];
            const lxw_col_t col = static_cast<lxw_col_t>(i);
            const QVariant v = l.model->raw(r, c);
            // A null leaves its cell truly empty, rather than holding a zero or an empty text.
            if (nullish(v)) continue;
            const ColFormat f = l.model->formatOf(c);
            const bool numeric = f == ColFormat::Decimal || f == ColFormat::Integer;
            // Sheet numbers are doubles, so a Decimal is converted here. For columns that are not
            // numeric x is only a filler and is not written.
            const double x = !numeric                                 ? 0.0
                             : v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toDouble()
                                                                      : v.toDouble();
            lxw_error err = LXW_NO_ERROR;
            if (numeric && std::isfinite(x)) {
                err = worksheet_write_number(ws, row, col, x,
                                             f == ColFormat::Integer ? intFmt
                                                                     : decimalFormat(l.model->decimalsOf(c)));
            } else if ((f == ColFormat::Date || f == ColFormat::DateTime) &&
                       (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) &&
                       v.toDate().year() >= 1900) {
                const QDateTime dt =
                    v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                // Seconds carry the milliseconds as a fraction: 30 s and 500 ms become 30.5.
                lxw_datetime d{dt.date().year(),   dt.date().month(),
                               dt.date().day(),    dt.time().hour(),
                               dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                err =
                    worksheet_write_datetime(ws, row, col, &d, f == ColFormat::Date ? dateFmt : dateTimeFmt);
            } else {
                // Texts, and numbers a sheet cannot hold as numbers (NaN, infinities), as shown.
                err = putText(row, col, l.model->text(r, c), nullptr);
            }
            if (err != LXW_NO_ERROR)
                return failure(err,
                               QStringLiteral("riga %1, colonna \"%2\"").arg(listRow).arg(caption(l, c)));
        }
        ++row;
    }
    // The file is put together during the close, so errors such as a full disk can first appear
    // here. The workbook is freed even when this fails, which is why the branch below removes the
    // file itself and does not call abandon, which would close it twice.
    lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        QFile::remove(req.path);
        return writeError(err);
    }
    return QString();
}

QString writeText(const ExportRequest& req, const Layout& l) {
    QFile file(req.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QStringLiteral("Impossibile creare il file ") + req.path + QStringLiteral(": ") +
               FileErrorText(file);
    // Columns padded to their widest text, numbers to the right; no separators, no quotes.
    std::vector<int> width(l.cols.size(), 0);
    // Widths are known only after every cell has been seen, so all the texts are collected first
    // and written in a second pass. The whole list is in memory meanwhile.
    std::vector<std::vector<QString>> cells;
    cells.reserve(l.rows.size());
    for (size_t i = 0; i < l.cols.size(); ++i)
        width[i] = static_cast<int>(caption(l, l.cols[i]).size());
    for (int r : l.rows) {
        std::vector<QString> line;
        for (size_t i = 0; i < l.cols.size(); ++i) {
            line.push_back(l.model->text(r, l.cols[i]));
            width[i] = std::max(width[i], static_cast<int>(line.back().size()));
        }
        cells.push_back(std::move(line));
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    if (!req.heading.trimmed().isEmpty()) out << req.heading << '\n';
    auto emitLine = [&](const std::vector<QString>& line, bool header) {
        QString s;
        for (size_t i = 0; i < line.size(); ++i) {
            // Captions are left-aligned even above numbers. In a numeric column 8 wide, "1.50"
            // gets four spaces in front.
            const bool right = !header && isNumeric(l.model->formatOf(l.cols[i]));
            s += right ? line[i].rightJustified(width[i]) : line[i].leftJustified(width[i]);
            if (i + 1 < line.size()) s += QLatin1Char(' ');
        }
        // The padding of the last cells is dropped, so lines do not end in spaces; a row whose
        // cells are all blank becomes an empty line.
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        out << s << '\n';
    };
    std::vector<QString> head;
    for (int c : l.cols)
        head.push_back(caption(l, c));
    emitLine(head, true);
    for (const auto& line : cells)
        emitLine(line, false);
    // The stream buffers its output, so the file's error state tells the truth only after the
    // flush. Testing it earlier would miss a failure in the last part.
    out.flush();
    if (file.error() != QFileDevice::NoError) return FileErrorText(file);
    return QString();
}

QString writeHtml(const ExportRequest& req, const Layout& l) {
    QFile file(req.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QStringLiteral("Impossibile creare il file ") + req.path + QStringLiteral(": ") +
               FileErrorText(file);
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    // Heading, captions and cells are all escaped, so a "<" or "&" in the data shows as text and
    // cannot break the table.
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << req.heading.toHtmlEscaped()
        << "</title></head><body>\n";
    if (!req.heading.trimmed().isEmpty()) out << "<h3>" << req.heading.toHtmlEscaped() << "</h3>\n";
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>";
    for (int c : l.cols)
        out << "<th>" << caption(l, c).toHtmlEscaped() << "</th>";
    out << "</tr>\n";
    // Rows go straight to the stream, since the browser sizes the columns and no widths have to be
    // measured beforehand.
    for (int r : l.rows) {
        out << "<tr>";
        for (int c : l.cols) {
            const bool right = isNumeric(l.model->formatOf(c));
            out << (right ? "<td align=\"right\">" : "<td>") << l.model->text(r, c).toHtmlEscaped()
                << "</td>";
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body></html>\n";
    // As in writeText, the flush has to come before the error test.
    out.flush();
    if (file.error() != QFileDevice::NoError) return FileErrorText(file);
    return QString();
}

} // namespace

QString ExportExtension(ExportFormat f) {
    switch (f) {
    case ExportFormat::Excel:
        return QStringLiteral("xlsx");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Html:
        return QStringLiteral("html");
    }
    return QString();
}

QString ExportGrid(const ExportRequest& req, ExportFormat f) {
    if (!req.rows || !req.rows->tableModel())
        return QStringLiteral("ERRORE INTERNO: nessuna griglia da esportare");
    QueryTableModel* model = req.rows->tableModel();
    model->fetchAll(); // the whole list, not only the rows read so far
    // Tested after fetchAll, because it is that reading which can break off. A partial list is
    // refused before any file is opened, so an existing file of that name is left as it was.
    if (model->readBroken())
        return QStringLiteral("Esportazione annullata: la lettura dell'elenco si e' interrotta, le righe "
                              "non sono complete.\n") +
               model->lastError();
    // Taken only now, since fetching adds rows and can change their order in the proxy; a layout
    // made earlier would miss them.
    const Layout l = layoutOf(req);
    switch (f) {
    case ExportFormat::Excel:
        return writeExcel(req, l);
    case ExportFormat::Text:
        return writeText(req, l);
    case ExportFormat::Html:
        return writeHtml(req, l);
    }
    return QString();
}

} // namespace quarvo
