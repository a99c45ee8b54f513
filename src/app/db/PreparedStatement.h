#pragma once

// One statement prepared on an attachment: not for code outside src/app/db.

#include "app/db/FirebirdApi.h"
#include "app/db/Row.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace quarvo::db {

// How the statements of an attachment are let go.
enum class HandleEnd {
    Free,    // the server frees them
    Release, // the connection is lost, in this process (embedded engine): the handles are let go
    Abandon, // the connection to a server is lost or given up: the handles are kept, untouched
};

// A statement prepared once, with what each run needs worked out once: the layout of its result
// (names, types, offsets) and the input messages for the kinds of values bound, a few of them
// kept: a statement run with two kinds of rows in turn (a text or NULL, an amount of one scale or
// another) builds each message once, not at every change. Firebird::FbException escapes from its calls; the
// caller turns it into DbError.
class PreparedStatement {
public:
    PreparedStatement(Firebird::IAttachment* att, Firebird::ITransaction* tr, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const QString& sql() const { return sql_; }
    bool isSelect() const;
    bool isDdl() const;
    // Worth keeping for later runs: not DDL, not a transaction's start or end.
    bool isCacheable() const;
    bool hasResult() const { return !outColumns_.empty(); }
    const std::vector<ColumnInfo>& columnInfo() const { return info_; }
    const std::shared_ptr<const Columns>& columns() const { return columns_; }

    // Fills the input message with `params`; blobs are written in `tr`. Throws DbError on a
    // wrong number of values.
    void bind(Firebird::ITransaction* tr, const Params& params);
    // Runs the statement once. A select is read to its end (a selectable procedure run for its
    // effect). The first row of the result goes to `returning` when given. Answers the affected
    // rows (rows read for a select) when `count`, else 0.
    qint64 run(Firebird::ITransaction* tr, Row* returning, bool count);
    // Opens the cursor of a select over the bound values.
    Firebird::IResultSet* openCursor(Firebird::ITransaction* tr);
    unsigned char* outBuffer() { return out_.data(); }
    // The row in the output message; blobs are read in `tr`.
    Row currentRow(Firebird::ITransaction* tr) const;
    // Only the columns at `picks` (positions in the result), named by `cols`.
    Row currentRow(Firebird::ITransaction* tr, const std::shared_ptr<const Columns>& cols,
                   const std::vector<int>& picks) const;

    // Frees the statement on the server, or lets go of it as `how` says (a lost connection).
    // Either way later use is refused.
    void free(HandleEnd how = HandleEnd::Free);
    bool isFreed() const { return stmt_ == nullptr; }
    // Freed because the connection was lost.
    bool wasLost() const { return lost_; }
    // Left untouched with its lost connection to a server: so are the cursors opened on it.
    bool isAbandoned() const { return abandoned_; }

    // Kept by the statement cache.
    bool inUse = false;
    std::uint64_t lastUse = 0;

private:
    struct OutColumn {
        unsigned type, subType, charset, offset, nullOffset, length;
        int scale;
    };
    struct InSlot {
        unsigned type, offset, nullOffset;
    };
    struct InBase {
        unsigned type, length;
    };
    // An input message: the kind of each value (its signature), its layout and buffer.
    struct InMessage {
        std::vector<std::uint64_t> signature;
        fb::Ref<Firebird::IMessageMetadata> meta;
        std::vector<InSlot> places;
        std::vector<unsigned char> buffer;
    };
    QVariant readValue(const OutColumn& c, Firebird::ITransaction* tr) const;
    // Puts the message for signature_ first in inputs_, built when none fits.
    void selectInput();
    InMessage buildInput() const;
    Firebird::IMessageMetadata* inputMeta() const;
    unsigned char* inputBuffer();

    Firebird::IAttachment* att_;
    Firebird::IStatement* stmt_ = nullptr;
    QString sql_;
    unsigned type_ = 0;
    // An insert of one row of values: it writes that row or fails, so its count is known.
    bool insertsOneRow_ = false;
    bool lost_ = false;
    bool abandoned_ = false;

    fb::Ref<Firebird::IMessageMetadata> inBase_;
    std::vector<InBase> inBaseColumns_;
    std::vector<InMessage> inputs_;        // the last used first
    std::vector<std::uint64_t> signature_; // of the values being bound
    std::vector<QByteArray> texts_;        // their UTF-8 texts

    fb::Ref<Firebird::IMessageMetadata> outMeta_;
    std::vector<OutColumn> outColumns_;
    std::vector<unsigned char> out_;
    std::vector<ColumnInfo> info_;
    std::shared_ptr<const Columns> columns_;
};

} // namespace quarvo::db
