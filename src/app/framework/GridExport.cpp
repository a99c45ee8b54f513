#include "app/framework/GridExport.h"

#include <QFile>
#include <QTextStream>

#include <xlsxwriter.h>

#include <map>

namespace quarvo {

namespace {

bool nullish(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

struct Layout {
    const QueryTableModel* model = nullptr;
    std::vector<int> cols;
    std::vector<int> rows; // source rows in shown order
};

Layout layoutOf(const ExportRequest& req) {
    Layout l;
    l.model = req.rows->tableModel();
    l.cols = req.columns;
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

QString writeExcel(const ExportRequest& req, const Layout& l) {
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    const QByteArray path = req.path.toLocal8Bit();
    lxw_workbook* wb = workbook_new_opt(path.constData(), &opt);
    if (!wb) return QStringLiteral("Impossibile creare il file ") + req.path;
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
    for (size_t i = 0; i < l.cols.size(); ++i) {
        const int w = l.model->column(l.cols[i]).width;
        worksheet_set_column(ws, static_cast<lxw_col_t>(i), static_cast<lxw_col_t>(i), w > 0 ? w / 7.0 : 12,
                             nullptr);
    }
    lxw_row_t row = 0;
    if (!req.heading.trimmed().isEmpty()) {
        worksheet_write_string(ws, row++, 0, req.heading.toUtf8().constData(), bold);
    }
    for (size_t i = 0; i < l.cols.size(); ++i)
        worksheet_write_string(ws, row, static_cast<lxw_col_t>(i), caption(l, l.cols[i]).toUtf8().constData(),
                               bold);
    ++row;
    for (int r : l.rows) {
        for (size_t i = 0; i < l.cols.size(); ++i) {
            const int c = l.cols[i];
            const lxw_col_t col = static_cast<lxw_col_t>(i);
            const QVariant v = l.model->raw(r, c);
            if (nullish(v)) continue;
            const ColFormat f = l.model->formatOf(c);
            if (f == ColFormat::Decimal) {
                double x =
                    v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
                worksheet_write_number(ws, row, col, x, decimalFormat(l.model->decimalsOf(c)));
            } else if (f == ColFormat::Integer) {
                double x =
                    v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toDouble() : v.toDouble();
                worksheet_write_number(ws, row, col, x, intFmt);
            } else if ((f == ColFormat::Date || f == ColFormat::DateTime) &&
                       (v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime) &&
                       v.toDate().year() >= 1900) {
                const QDateTime dt =
                    v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                lxw_datetime x{dt.date().year(),   dt.date().month(),
                               dt.date().day(),    dt.time().hour(),
                               dt.time().minute(), dt.time().second() + dt.time().msec() / 1000.0};
                worksheet_write_datetime(ws, row, col, &x, f == ColFormat::Date ? dateFmt : dateTimeFmt);
            } else {
                worksheet_write_string(ws, row, col, l.model->text(r, c).toUtf8().constData(), nullptr);
            }
        }
        ++row;
    }
    lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR)
        return QStringLiteral("Errore nella scrittura del file ") + req.path + QStringLiteral(": ") +
               QString::fromLatin1(lxw_strerror(err));
    return QString();
}

QString writeText(const ExportRequest& req, const Layout& l) {
    QFile file(req.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QStringLiteral("Impossibile creare il file ") + req.path + QStringLiteral(": ") +
               file.errorString();
    // Columns padded to their widest text, numbers to the right; no separators, no quotes.
    std::vector<int> width(l.cols.size(), 0);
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
            const bool right = !header && isNumeric(l.model->formatOf(l.cols[i]));
            s += right ? line[i].rightJustified(width[i]) : line[i].leftJustified(width[i]);
            if (i + 1 < line.size()) s += QLatin1Char(' ');
        }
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
    out.flush();
    if (file.error() != QFileDevice::NoError) return file.errorString();
    return QString();
}

QString writeHtml(const ExportRequest& req, const Layout& l) {
    QFile file(req.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QStringLiteral("Impossibile creare il file ") + req.path + QStringLiteral(": ") +
               file.errorString();
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << req.heading.toHtmlEscaped()
        << "</title></head><body>\n";
    if (!req.heading.trimmed().isEmpty()) out << "<h3>" << req.heading.toHtmlEscaped() << "</h3>\n";
    out << "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n<tr>";
    for (int c : l.cols)
        out << "<th>" << caption(l, c).toHtmlEscaped() << "</th>";
    out << "</tr>\n";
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
    out.flush();
    if (file.error() != QFileDevice::NoError) return file.errorString();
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
    req.rows->tableModel()->fetchAll(); // the whole list, not only the rows read so far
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
