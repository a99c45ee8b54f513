/*
 * Runs one prepared Firebird statement, turning Qt values into an engine input message and the
 * engine's output message back into Qt values. The constructor prepares the SQL and records its
 * parameters and columns. bind reduces the values to signatures, finds or builds a message layout
 * for them and fills its buffer; run and openCursor send the message at the front of inputs_, so a
 * statement with parameters has to be bound first. All output passes through the single buffer
 * out_, which currentRow decodes, so a row has to be read before the next fetch overwrites it.
 */
#include "app/db/PreparedStatement.h"

#include "app/db/DbError.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <utility>

namespace quarvo::db {

using namespace Firebird;

namespace {

// The kind of a bound value, and so of the message slot it travels in; with its scale and
// length it makes the value's part of the input signature.
enum Kind : std::uint64_t { Null, Integer, Exact, Real, Date, Time, Timestamp, Binary, LongText, Text };

// The kind takes the low 8 bits, the scale the next 8, the length the rest. An Exact with two
// decimals is 2 + 2 x 256 = 514. The length goes last because a text slot can be up to 32765 bytes
// long, far more than 8 bits hold.
std::uint64_t signatureOf(Kind kind, unsigned scale = 0, unsigned length = 0) {
    return static_cast<std::uint64_t>(kind) | (static_cast<std::uint64_t>(scale) << 8) |
           (static_cast<std::uint64_t>(length) << 16);
}
Kind kindOf(std::uint64_t signature) {
    return static_cast<Kind>(signature & 0xff);
}
unsigned scaleOf(std::uint64_t signature) {
    return static_cast<unsigned>((signature >> 8) & 0xff);
}
unsigned lengthOf(std::uint64_t signature) {
    return static_cast<unsigned>(signature >> 16);
}

// Input messages kept per statement.
constexpr size_t kInputMessages = 4;

// The engine's own character set numbers. Text is sent as kUtf8; a column in kOctets holds plain
// bytes and is read without decoding.
constexpr unsigned kUtf8 = 4;
constexpr unsigned kOctets = 1;
// Longer texts travel as blobs.
constexpr qsizetype kMaxVarying = 32000;

// "insert into T [(columns)] values (...)" or "... default values": one row, never a select's.
bool insertsValues(const QString& sql) {
    // The table name may be quoted, with doubled quotes inside. After the optional column list
    // only VALUES or DEFAULT VALUES is accepted, so "insert into T (A) select ..." does not match.
    // An insert that is not recognised merely has its rows counted by the engine.
    static const QRegularExpression values(
        QStringLiteral(R"(^\s*insert\s+into\s+("(?:[^"]|"")+"|[A-Za-z_][A-Za-z0-9_$]*)\s*)"
                       R"((\([^()]*\)\s*)?(values\s*\(|default\s+values\b))"),
        QRegularExpression::CaseInsensitiveOption);
    return values.match(sql).hasMatch();
}

QByteArray readBlob(IAttachment* att, ITransaction* tr, ISC_QUAD id) {
    ThrowStatusWrapper* s = fb::status();
    fb::Ref<IBlob> blob(att->openBlob(s, tr, &id, 0, nullptr));
    QByteArray out;
    char chunk[32768];
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(s, sizeof(chunk), chunk, &got);
        // RESULT_SEGMENT means that the segment is longer than the chunk and goes on with the next
        // call, so its bytes are kept just the same. Any other code, the end of the blob included,
        // stops the reading.
        if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT) break;
        out.append(chunk, static_cast<qsizetype>(got));
    }
    // Should close throw, dismiss is not reached and the Ref still lets go of the blob.
    blob->close(s);
    blob.dismiss();
    return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tr, const QByteArray& data) {
    ThrowStatusWrapper* s = fb::status();
    ISC_QUAD id;
    fb::Ref<IBlob> blob(att->createBlob(s, tr, &id, 0, nullptr));
    // A segment's length has to fit 16 bits, so longer data is cut into pieces: 70000 bytes go as
    // 32768, 32768 and 4464. Empty data skips the loop and makes a blob without segments, which is
    // not a NULL.
    const qsizetype seg = 32768;
    for (qsizetype pos = 0; pos < data.size(); pos += seg) {
        const qsizetype n = std::min(seg, data.size() - pos);
        blob->putSegment(s, static_cast<unsigned>(n), data.constData() + pos);
    }
    blob->close(s);
    blob.dismiss();
    return id;
}

// Values are copied byte by byte because the message is a plain byte buffer; reading or writing it
// through a cast pointer would depend on alignment and break the aliasing rules.
template <class T> void put(unsigned char* p, const T& v) {
    std::memcpy(p, &v, sizeof(T));
}

template <class T> T get(const unsigned char* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

} // namespace

PreparedStatement::PreparedStatement(IAttachment* att, ITransaction* tr, const QString& sql)
    : att_(att), sql_(sql) {
    ThrowStatusWrapper* s = fb::status();
    const QByteArray text = sql.toUtf8();
    // A length of 0 makes the engine take the text up to its closing zero byte, and 3 is the SQL
    // dialect. The prefetch brings the metadata read below along with the prepare, sparing further
    // round trips.
    fb::Ref<IStatement> stmt(
        att->prepare(s, tr, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA));
    type_ = stmt->getType(s);
    // (With RETURNING the engine reports an insert as a procedure call.)
    insertsOneRow_ = (type_ == isc_info_sql_stmt_insert || type_ == isc_info_sql_stmt_exec_procedure) &&
                     insertsValues(sql);

    inBase_.reset(stmt->getInputMetadata(s));
    const unsigned inCount = inBase_->getCount(s);
    // Kept as the engine described them, before any rebinding: bind compares a text's size with
    // the parameter's own length.
    for (unsigned i = 0; i < inCount; ++i)
        inBaseColumns_.push_back({inBase_->getType(s, i), inBase_->getLength(s, i)});
    signature_.resize(inCount);
    texts_.resize(inCount);

    outMeta_.reset(stmt->getOutputMetadata(s));
    const unsigned outCount = outMeta_->getCount(s);
    QStringList names;
    for (unsigned i = 0; i < outCount; ++i) {
        // The engine gives a scale as a negative exponent, -2 for a NUMERIC(9,2); with the sign
        // turned it is the number of decimals a Decimal has.
        OutColumn c{outMeta_->getType(s, i),       static_cast<unsigned>(outMeta_->getSubType(s, i)),
                    outMeta_->getCharSet(s, i),    outMeta_->getOffset(s, i),
                    outMeta_->getNullOffset(s, i), outMeta_->getLength(s, i),
                    -outMeta_->getScale(s, i)};
        outColumns_.push_back(c);
        ColumnInfo info;
        const char* alias = outMeta_->getAlias(s, i);
        // A column without an alias goes by its field name.
        info.name = QString::fromUtf8(alias && *alias ? alias : outMeta_->getField(s, i));
        info.sqlType = static_cast<int>(c.type);
        info.subType = static_cast<int>(c.subType);
        info.scale = c.scale;
        info.length = static_cast<int>(c.length);
        info.nullable = outMeta_->isNullable(s, i);
        names << info.name;
        info_.push_back(std::move(info));
    }
    // Sized once for a whole row and used for every one; the column offsets recorded above point
    // into it.
    out_.assign(outMeta_->getMessageLength(s), 0);
    columns_ = std::make_shared<Columns>(names);
    // Ownership passes to stmt_ only here. An engine call that throws earlier leaves the statement
    // to the local Ref, since the destructor does not run for an object whose constructor failed.
    stmt_ = stmt.get();
    stmt.dismiss();
}

PreparedStatement::~PreparedStatement() {
    // Letting go of the last reference frees it on the server too.
    if (stmt_) stmt_->release();
}

bool PreparedStatement::isSelect() const {
    return type_ == isc_info_sql_stmt_select || type_ == isc_info_sql_stmt_select_for_upd;
}

bool PreparedStatement::isDdl() const {
    return type_ == isc_info_sql_stmt_ddl;
}

// Tells which kinds of statement may be kept and run again; DDL falls under the default and is
// not.
bool PreparedStatement::isCacheable() const {
    switch (type_) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
    // A savepoint's set, undo and release: a batch's every document runs under one.
    case isc_info_sql_stmt_savepoint:
        return true;
    default:
        return false;
    }
}

void PreparedStatement::free(HandleEnd how) {
    if (!stmt_) return;
    // Emptied before the engine is called, so that a second free, or the destructor, finds nothing
    // left to release.
    IStatement* st = std::exchange(stmt_, nullptr);
    lost_ = how != HandleEnd::Free;
    switch (how) {
    // No call is made on the statement here, not even a release: the reference passes to
    // fb::abandon, which holds it until the process ends.
    case HandleEnd::Abandon:
        abandoned_ = true;
        fb::abandon(st);
        return;
    case HandleEnd::Free:
        try {
            // On success the engine has released the reference itself, so the return has to skip
            // the release at the end. Only a failure goes on to it.
            st->free(fb::status());
            return;
        } catch (const FbException&) {
            // A statement the server will not free is released below, all the same.
        }
        break;
    case HandleEnd::Release:
        break;
    }
    st->release();
}

// Works in two passes: the first settles each value's signature, the second writes the values.
// They cannot be merged, because the offsets are known only once the signatures have selected a
// message. Blob values are written in `tr` on the way, so the statement has to run in that same
// transaction.
void PreparedStatement::bind(ITransaction* tr, const Params& params) {
    const size_t count = inBaseColumns_.size();
    // Checked even when the statement takes no parameters, so surplus values are refused rather
    // than ignored.
    if (params.size() != count)
        throw DbError(QStringLiteral("Numero di parametri errato: attesi %1, forniti %2")
                          .arg(count)
                          .arg(params.size()));
    if (count == 0) return;
    // Decimal is not a built-in Qt type and gets its id at run time, so it cannot be a case label
    // and is tested ahead of the switch.
    static const int decimalId = qMetaTypeId<Decimal>();
    for (size_t i = 0; i < count; ++i) {
        const QVariant& v = params[i];
        std::uint64_t sig;
        if (!v.isValid() || v.isNull()) {
            sig = signatureOf(Null);
        } else {
            const int id = v.metaType().id();
            if (id == decimalId) {
                // A slot has one scale, so 1.5 and 1.25 need different messages.
                sig = signatureOf(Exact, static_cast<unsigned>(v.value<Decimal>().scale()));
            } else {
                switch (id) {
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Long:
                case QMetaType::ULong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Bool:
                    sig = signatureOf(Integer);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    sig = signatureOf(Real);
                    break;
                case QMetaType::QDate:
                    sig = signatureOf(Date);
                    break;
                case QMetaType::QTime:
                    sig = signatureOf(Time);
                    break;
                case QMetaType::QDateTime:
                    sig = signatureOf(Timestamp);
                    break;
                case QMetaType::QByteArray:
                    sig = signatureOf(Binary);
                    break;
                default: {
                    // Any other type travels as its string form. The UTF-8 bytes are kept because
                    // the second pass needs them; it reads texts_ only for Text and LongText,
                    // which this pass has just refilled.
                    texts_[i] = v.toString().toUtf8();
                    const qsizetype bytes = texts_[i].size();
                    if (bytes > kMaxVarying) {
                        sig = signatureOf(LongText);
                        break;
                    }
                    // The column's own length while the text fits it, so that texts of other
                    // lengths reuse the same input message.
                    const InBase& base = inBaseColumns_[i];
                    unsigned length;
                    // Both sides are in bytes, not characters: an accented letter counts for two
                    // in UTF-8.
                    if ((base.type == SQL_TEXT || base.type == SQL_VARYING) && bytes <= base.length) {
                        length = std::max(base.length, 1u);
                    } else {
                        // A text longer than its column is not cut here; it gets a slot of its own
                        // size, doubled from 64 so that few different lengths arise. 100 bytes
                        // take 128; 20000 reach 32768 and are brought down to 32765, the longest
                        // VARCHAR, which still holds any text up to kMaxVarying.
                        length = 64;
                        while (length < bytes)
                            length *= 2;
                        length = std::min(length, 32765u);
                    }
                    sig = signatureOf(Text, 0, length);
                }
                }
            }
        }
        signature_[i] = sig;
    }
    // Brings the matching message to the front, where the code below and the later run expect it.
    selectInput();

    const InMessage& message = inputs_.front();
    unsigned char* buf = inputs_.front().buffer.data();
    for (size_t i = 0; i < count; ++i) {
        const InSlot& slot = message.places[i];
        const Kind kind = kindOf(signature_[i]);
        // -1 marks a NULL and 0 a value. The slot of a NULL keeps whatever bytes an earlier bind
        // left, which the flag makes meaningless.
        put<short>(buf + slot.nullOffset, kind == Null ? -1 : 0);
        unsigned char* p = buf + slot.offset;
        const QVariant& v = params[i];
        switch (kind) {
        case Null:
            break;
        case Integer:
            put<ISC_INT64>(p, v.toLongLong());
            break;
        case Exact:
            // Only the units go into the buffer, the decimals being in the slot's scale: 12.34 is
            // sent as 1234 with scale -2.
            put<ISC_INT64>(p, v.value<Decimal>().units());
            break;
        case Real:
            put<double>(p, v.toDouble());
            break;
        case Date:
            put<ISC_DATE>(p, fb::encodeDate(v.toDate()));
            break;
        case Time:
            put<ISC_TIME>(p, fb::encodeTime(v.toTime()));
            break;
        case Timestamp: {
            // The wall clock as the value shows it, whatever its zone.
            const QDateTime dt = v.toDateTime();
            put<ISC_TIMESTAMP>(p, ISC_TIMESTAMP{fb::encodeDate(dt.date()), fb::encodeTime(dt.time())});
            break;
        }
        case Binary:
            // The message holds just the blob's id, so the content has to be written before the
            // statement runs.
            put<ISC_QUAD>(p, writeBlob(att_, tr, v.toByteArray()));
            break;
        case LongText:
            put<ISC_QUAD>(p, writeBlob(att_, tr, texts_[i]));
            break;
        case Text: {
            // A varying slot is a two-byte length followed by the bytes. The length fits because
            // longer texts went to a blob, and it hides what an earlier, longer text left behind
            // it.
            const auto len = static_cast<unsigned short>(texts_[i].size());
            put<unsigned short>(p, len);
            std::memcpy(p + sizeof(len), texts_[i].constData(), len);
            break;
        }
        }
    }
}

// Keeps the messages in order of use, the latest at the front, so repeated binds with the same
// shape build no new metadata.
void PreparedStatement::selectInput() {
    // A NULL travels as its flag alone: any message carries it, whatever the slot's type.
    const auto fits = [this](const InMessage& m) {
        // The rule works one way: a message built while a parameter was NULL has Null in that
        // place, and a later value there does not fit it.
        for (size_t i = 0; i < signature_.size(); ++i)
            if (signature_[i] != m.signature[i] && kindOf(signature_[i]) != Null) return false;
        return true;
    };
    const auto it = std::find_if(inputs_.begin(), inputs_.end(), fits);
    if (it != inputs_.end()) {
        // Moves the message found to the front and keeps the order of the others: A B C with C
        // chosen becomes C A B.
        std::rotate(inputs_.begin(), it, it + 1);
        return;
    }
    // The last message is the one unused for longest. It goes first, so no more than
    // kInputMessages are held.
    if (inputs_.size() == kInputMessages) inputs_.pop_back();
    inputs_.insert(inputs_.begin(), buildInput());
}

PreparedStatement::InMessage PreparedStatement::buildInput() const {
    ThrowStatusWrapper* s = fb::status();
    // Starts from the engine's own description of the parameters and changes just what the bound
    // values need.
    fb::Ref<IMetadataBuilder> b(inBase_->getBuilder(s));
    for (unsigned i = 0; i < signature_.size(); ++i) {
        const std::uint64_t sig = signature_[i];
        switch (kindOf(sig)) {
        case Null:
            break; // the parameter's own type; only its NULL flag is sent
        case Integer:
        case Exact:
            b->setType(s, i, SQL_INT64);
            b->setLength(s, i, sizeof(ISC_INT64));
            // The engine wants the decimals as a negative exponent. An Integer has scale 0 in its
            // signature, so it shares this branch with Exact.
            b->setScale(s, i, -static_cast<int>(scaleOf(sig)));
            break;
        case Real:
            b->setType(s, i, SQL_DOUBLE);
            b->setLength(s, i, sizeof(double));
            b->setScale(s, i, 0);
            break;
        case Date:
            b->setType(s, i, SQL_TYPE_DATE);
            b->setLength(s, i, sizeof(ISC_DATE));
            break;
        case Time:
            b->setType(s, i, SQL_TYPE_TIME);
            b->setLength(s, i, sizeof(ISC_TIME));
            break;
        case Timestamp:
            b->setType(s, i, SQL_TIMESTAMP);
            b->setLength(s, i, sizeof(ISC_TIMESTAMP));
            break;
        case Binary:
            b->setType(s, i, SQL_BLOB);
            b->setLength(s, i, sizeof(ISC_QUAD));
            b->setSubType(s, i, 0);
            break;
        case LongText:
            b->setType(s, i, SQL_BLOB);
            b->setLength(s, i, sizeof(ISC_QUAD));
            // Subtype 1 is text and 0 above is binary; with the character set given, the engine
            // knows how to read the bytes.
            b->setSubType(s, i, 1);
            b->setCharSet(s, i, kUtf8);
            break;
        case Text:
            b->setType(s, i, SQL_VARYING);
            b->setLength(s, i, lengthOf(sig));
            b->setCharSet(s, i, kUtf8);
            break;
        }
    }
    InMessage m;
    m.signature = signature_;
    m.meta.reset(b->getMetadata(s));
    // Offsets are taken from the finished metadata, since changing the length of one slot can move
    // all those after it.
    for (unsigned i = 0; i < signature_.size(); ++i)
        m.places.push_back({m.meta->getType(s, i), m.meta->getOffset(s, i), m.meta->getNullOffset(s, i)});
    m.buffer.assign(m.meta->getMessageLength(s), 0);
    return m;
}

// Without parameters bind builds no message, and the statement's own empty description is sent
// with a null buffer.
IMessageMetadata* PreparedStatement::inputMeta() const {
    return inputs_.empty() ? inBase_.get() : inputs_.front().meta.get();
}

unsigned char* PreparedStatement::inputBuffer() {
    return inputs_.empty() || inputs_.front().buffer.empty() ? nullptr : inputs_.front().buffer.data();
}

// Runs the statement to its end. A select returns the number of rows read, whatever `count` says;
// for other statements, 0 with `count` false means that nobody asked, not that no row was touched.
qint64 PreparedStatement::run(ITransaction* tr, Row* returning, bool count) {
    ThrowStatusWrapper* s = fb::status();
    IMessageMetadata* in = inputMeta();
    void* inBuf = inputBuffer();
    if (isSelect()) {
        fb::Ref<IResultSet> rs(stmt_->openCursor(s, tr, in, inBuf, outMeta_.get(), 0));
        qint64 rows = 0;
        while (rs->fetchNext(s, out_.data()) == IStatus::RESULT_OK) {
            // Only the first row is handed over, though the cursor is read to the end for the
            // count. With no rows, `returning` stays as the caller left it.
            if (rows == 0 && returning) *returning = currentRow(tr);
            ++rows;
        }
        rs->close(s);
        rs.dismiss();
        return rows;
    }
    if (hasResult()) {
        // A single row of output, such as that of RETURNING, arrives in out_ with the execute
        // itself, without a cursor.
        stmt_->execute(s, tr, in, inBuf, outMeta_.get(), out_.data());
        if (returning) *returning = currentRow(tr);
    } else {
        stmt_->execute(s, tr, in, inBuf, nullptr, nullptr);
    }
    // On a server the count costs a round trip of its own: asked only when not known.
    if (!count) return 0;
    return insertsOneRow_ ? 1 : static_cast<qint64>(stmt_->getAffectedRecords(s));
}

// The cursor is handed over as a bare reference, which the caller has to close or release. Its
// rows have to be fetched into out_ for currentRow to see them.
IResultSet* PreparedStatement::openCursor(ITransaction* tr) {
    return stmt_->openCursor(fb::status(), tr, inputMeta(), inputBuffer(), outMeta_.get(), 0);
}

Row PreparedStatement::currentRow(ITransaction* tr) const {
    std::vector<QVariant> values;
    values.reserve(outColumns_.size());
    for (const OutColumn& c : outColumns_)
        values.push_back(readValue(c, tr));
    return Row(columns_, std::move(values));
}

// `picks` holds positions among the statement's output columns, in the order of `cols`, and they
// are not checked against the range. A blob column left out is never opened.
Row PreparedStatement::currentRow(ITransaction* tr, const std::shared_ptr<const Columns>& cols,
                                  const std::vector<int>& picks) const {
    std::vector<QVariant> values;
    values.reserve(picks.size());
    for (const int i : picks)
        values.push_back(readValue(outColumns_[static_cast<size_t>(i)], tr));
    return Row(cols, std::move(values));
}

QVariant PreparedStatement::readValue(const OutColumn& c, ITransaction* tr) const {
    const unsigned char* buf = out_.data();
    if (get<short>(buf + c.nullOffset)) return QVariant();
    const unsigned char* p = buf + c.offset;
    // The scale decides the type: 1234 with scale 2 becomes the Decimal 12.34, with scale 0 the
    // plain integer 1234.
    auto integer = [&](ISC_INT64 x) -> QVariant {
        if (c.scale > 0) return QVariant::fromValue(Decimal::fromUnits(x, c.scale));
        return QVariant::fromValue<qint64>(x);
    };
    switch (c.type) {
    case SQL_TEXT: {
        const char* t = reinterpret_cast<const char*>(p);
        // In raw bytes a trailing 0x20 may be data, so these keep their full length.
        if (c.charset == kOctets) return QByteArray(t, static_cast<qsizetype>(c.length));
        // Fixed-width text comes padded; the program works with the trimmed value.
        qsizetype n = static_cast<qsizetype>(c.length);
        while (n > 0 && t[n - 1] == ' ')
            --n;
        return QString::fromUtf8(t, n);
    }
    case SQL_VARYING: {
        // Bytes past the length may be left from an earlier row and are not looked at.
        const auto len = get<unsigned short>(p);
        const char* t = reinterpret_cast<const char*>(p + sizeof(len));
        if (c.charset == kOctets) return QByteArray(t, len);
        return QString::fromUtf8(t, len);
    }
    case SQL_SHORT:
        return integer(get<short>(p));
    case SQL_LONG:
        return integer(get<ISC_LONG>(p));
    case SQL_INT64:
        return integer(get<ISC_INT64>(p));
    case SQL_FLOAT:
        return static_cast<double>(get<float>(p));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return get<double>(p);
    case SQL_TYPE_DATE:
        return fb::decodeDate(get<ISC_DATE>(p));
    case SQL_TYPE_TIME:
        return fb::decodeTime(get<ISC_TIME>(p));
    case SQL_TIMESTAMP: {
        const auto ts = get<ISC_TIMESTAMP>(p);
        return wallClockDateTime(fb::decodeDate(ts.timestamp_date), fb::decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_NULL:
        return QVariant();
    case SQL_BLOB: {
        // The row holds only the blob's id; the content is read here in full, with calls of its
        // own for each blob of each row, and so needs a transaction still open.
        const QByteArray data = readBlob(att_, tr, get<ISC_QUAD>(p));
        // Only text blobs with a real character set are decoded; any other stays a byte array.
        if (c.subType == 1 && c.charset != kOctets) return QString::fromUtf8(data);
        return data;
    }
    default:
        // An unknown type stops the reading with its code, rather than passing for an empty value.
        throw DbError(QStringLiteral("Tipo di colonna non gestito: %1").arg(c.type));
    }
}

} // namespace quarvo::db
