#pragma once

// Columns of a list that the program computes from the other values of each row it reads, where
// SQL cannot compute them for every row (a product of amounts beyond the engine's exact numbers).
// Each is declared once, by its name, the SQL type it has in the result and the value it takes
// from what the program computes for the row; the query takes its placeholders from here (a
// typed NULL each), the list's model fills them in every row and knows them as computed, so that
// it never asks the database to order or search by one.
//
//   struct Prices { QVariant net; QVariant withVat; };
//   const ComputedColumns prices = ComputedColumns::Of<Prices>(pricesOf, {
//       {"PZ_NETCLI", "numeric(18,5)", &Prices::net},
//       {"PZ_LISTCLI", "numeric(18,2)", &Prices::withVat}});
//   sql = "select ..., " + prices.selectList() + " from ...";
//   model->setComputedColumns(prices);

#include "app/db/Row.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

namespace quarvo {

class ComputedColumns {
public:
    // One column: its name in the result, its SQL type there, and which of the computed values
    // it shows. Names and types come from the code's own declarations, never from input.
    template <class Values> struct Column {
        const char* name;
        const char* type;
        QVariant Values::*value;
    };

    ComputedColumns() = default;
    // `compute` gives a row's values (an invalid QVariant shows nothing). What it throws comes out
    // of complete(): a list's model takes it as a read that broke there.
    template <class Values>
    static ComputedColumns Of(std::function<Values(const db::Row&)> compute,
                              std::vector<Column<Values>> columns) {
        ComputedColumns out;
        for (const Column<Values>& c : columns) {
            out.names_ << QString::fromLatin1(c.name);
            out.types_ << QString::fromLatin1(c.type);
        }
        const QStringList names = out.names_;
        out.complete_ = [compute = std::move(compute), columns = std::move(columns), names](db::Row& row) {
            const Values values = compute(row);
            for (size_t i = 0; i < columns.size(); ++i)
                if (row.has(names.at(static_cast<qsizetype>(i))))
                    row.set(names.at(static_cast<qsizetype>(i)), values.*(columns[i].value));
        };
        return out;
    }

    bool isEmpty() const { return names_.isEmpty(); }
    const QStringList& names() const { return names_; }
    // Whether a result column (any case) is one of them.
    bool contains(const QString& name) const { return names_.contains(name, Qt::CaseInsensitive); }
    // The select list's placeholders: "cast(null as numeric(18,5)) as PZ_NETCLI, ...".
    QString selectList() const;
    // Fills in the columns the row has.
    void complete(db::Row& row) const {
        if (complete_) complete_(row);
    }

private:
    QStringList names_;
    QStringList types_;
    std::function<void(db::Row&)> complete_;
};

} // namespace quarvo
