#include "app/db/Database.h"

#include <firebird/Interface.h>

#include <QHash>
#include <QRegularExpression>

#include <cstring>

using namespace Firebird;

namespace quarvo::db {

namespace {

IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() { return master()->getUtilInterface(); }

// Status wrapper that throws FbException; disposed when it goes out of scope.
struct Status {
    Status() : raw(master()->getStatus()), st(raw) {}
    ~Status() { raw->dispose(); }
    IStatus* raw;
    ThrowStatusWrapper st;
    ThrowStatusWrapper* operator&() { return &st; }
};

DbError toDbError(const FbException& e) {
    char buf[4096];
    util()->formatStatus(buf, sizeof(buf), e.getStatus());
    QString text = QString::fromUtf8(buf).trimmed();
    text.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
    std::vector<long> codes;
    const intptr_t* v = e.getStatus()->getErrors();
    while (v && *v != isc_arg_end) {
        intptr_t arg = *v++;
        if (arg == isc_arg_gds) {
            codes.push_back(static_cast<long>(*v++));
        } else if (arg == isc_arg_cstring) {
            v += 2;
        } else {
            ++v;
        }
    }
    return DbError(text, std::move(codes));
}

template <typename F>
auto guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const FbException& e) {
        throw toDbError(e);
    }
}

// 17 November 1858 is day 0 of the engine's dates.
const QDate kFbEpoch(1858, 11, 17);

ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(kFbEpoch.daysTo(d)); }
QDate decodeDate(ISC_DATE d) { return kFbEpoch.addDays(d); }
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

// A message buffer shaped by metadata.
struct Message {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
    ~Message() {
        if (meta) meta->release();
    }
};

QByteArray readBlob(IAttachment* att, ITransaction* tr, ISC_QUAD id) {
    Status s;
    IBlob* blob = att->openBlob(&s, tr, &id, 0, nullptr);
    QByteArray out;
    char chunk[16384];
    for (;;) {
        unsigned got = 0;
        int rc = blob->getSegment(&s, sizeof(chunk), chunk, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            out.append(chunk, static_cast<int>(got));
        } else {
            break;
        }
    }
    blob->close(&s);
    return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tr, const QByteArray& data) {
    Status s;
    ISC_QUAD id;
    IBlob* blob = att->createBlob(&s, tr, &id, 0, nullptr);
    const int seg = 32768;
    for (int pos = 0; pos < data.size(); pos += seg) {
        int n = std::min(seg, static_cast<int>(data.size()) - pos);
        blob->putSegment(&s, static_cast<unsigned>(n), data.constData() + pos);
    }
    blob->close(&s);
    return id;
}

// Builds the input message for `params`: each non-null value is sent in the type that fits
// it and the engine converts it to the parameter's own type.
void bindParams(IAttachment* att, ITransaction* tr, IStatement* stmt, const Params& params, Message& in) {
    Status s;
    IMessageMetadata* base = stmt->getInputMetadata(&s);
    unsigned count = base->getCount(&s);
    if (count != params.size()) {
        base->release();
        throw DbError(QStringLiteral("Numero di parametri errato: attesi %1, forniti %2")
                          .arg(count)
                          .arg(params.size()));
    }
    if (count == 0) {
        in.meta = base;
        return;
    }
    IMetadataBuilder* b = base->getBuilder(&s);
    base->release();
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = params[i];
        if (!v.isValid() || v.isNull()) continue;
        int id = v.metaType().id();
        if (id == qMetaTypeId<Decimal>()) {
            b->setType(&s, i, SQL_INT64);
            b->setLength(&s, i, sizeof(ISC_INT64));
            b->setScale(&s, i, -v.value<Decimal>().scale());
        } else if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
                   id == QMetaType::Long || id == QMetaType::Short || id == QMetaType::Bool) {
            b->setType(&s, i, SQL_INT64);
            b->setLength(&s, i, sizeof(ISC_INT64));
            b->setScale(&s, i, 0);
        } else if (id == QMetaType::Double || id == QMetaType::Float) {
            b->setType(&s, i, SQL_DOUBLE);
            b->setLength(&s, i, sizeof(double));
            b->setScale(&s, i, 0);
        } else if (id == QMetaType::QDate) {
            b->setType(&s, i, SQL_TYPE_DATE);
            b->setLength(&s, i, sizeof(ISC_DATE));
        } else if (id == QMetaType::QTime) {
            b->setType(&s, i, SQL_TYPE_TIME);
            b->setLength(&s, i, sizeof(ISC_TIME));
        } else if (id == QMetaType::QDateTime) {
            b->setType(&s, i, SQL_TIMESTAMP);
            b->setLength(&s, i, sizeof(ISC_TIMESTAMP));
        } else if (id == QMetaType::QByteArray) {
            b->setType(&s, i, SQL_BLOB);
            b->setLength(&s, i, sizeof(ISC_QUAD));
            b->setSubType(&s, i, 0);
        } else {
            texts[i] = v.toString().toUtf8();
            if (texts[i].size() > 32000) {
                b->setType(&s, i, SQL_BLOB);
                b->setLength(&s, i, sizeof(ISC_QUAD));
                b->setSubType(&s, i, 1);
                b->setCharSet(&s, i, 4);
            } else {
                b->setType(&s, i, SQL_VARYING);
                b->setLength(&s, i, static_cast<unsigned>(std::max<qsizetype>(1, texts[i].size())));
                b->setCharSet(&s, i, 4); // UTF8
            }
        }
    }
    in.meta = b->getMetadata(&s);
    b->release();
    in.buf.assign(in.meta->getMessageLength(&s), 0);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = params[i];
        unsigned char* p = in.buf.data() + in.meta->getOffset(&s, i);
        auto* nul = reinterpret_cast<short*>(in.buf.data() + in.meta->getNullOffset(&s, i));
        if (!v.isValid() || v.isNull()) {
            *nul = -1;
            continue;
        }
        *nul = 0;
        unsigned type = in.meta->getType(&s, i);
        switch (type) {
        case SQL_INT64: {
            ISC_INT64 x = v.metaType().id() == qMetaTypeId<Decimal>() ? v.value<Decimal>().units()
                                                                       : v.toLongLong();
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case SQL_DOUBLE: {
            double x = v.toDouble();
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x = encodeDate(v.toDate());
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x = encodeTime(v.toTime());
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case SQL_TIMESTAMP: {
            QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP x{encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(p, &x, sizeof(x));
            break;
        }
        case SQL_BLOB: {
            QByteArray data = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : texts[i];
            ISC_QUAD id = writeBlob(att, tr, data);
            std::memcpy(p, &id, sizeof(id));
            break;
        }
        case SQL_VARYING: {
            auto len = static_cast<unsigned short>(texts[i].size());
            std::memcpy(p, &len, sizeof(len));
            std::memcpy(p + sizeof(len), texts[i].constData(), len);
            break;
        }
        default:
            break;
        }
    }
}

QVariant readValue(IAttachment* att, ITransaction* tr, IMessageMetadata* meta, const unsigned char* buf,
                   unsigned i) {
    Status s;
    if (*reinterpret_cast<const short*>(buf + meta->getNullOffset(&s, i))) return QVariant();
    const unsigned char* p = buf + meta->getOffset(&s, i);
    unsigned type = meta->getType(&s, i);
    int scale = -meta->getScale(&s, i);
    unsigned charset = meta->getCharSet(&s, i);
    auto integer = [&](ISC_INT64 x) -> QVariant {
        if (scale > 0) return QVariant::fromValue(Decimal::fromUnits(x, scale));
        return QVariant::fromValue<qint64>(x);
    };
    switch (type) {
    case SQL_TEXT: {
        QByteArray b(reinterpret_cast<const char*>(p), static_cast<int>(meta->getLength(&s, i)));
        if (charset == 1) return b; // OCTETS
        // Fixed-width text comes padded; the program works with the trimmed value.
        int n = static_cast<int>(b.size());
        while (n > 0 && b[n - 1] == ' ') --n;
        return QString::fromUtf8(b.constData(), n);
    }
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof(len));
        if (charset == 1) return QByteArray(reinterpret_cast<const char*>(p + 2), len);
        return QString::fromUtf8(reinterpret_cast<const char*>(p + 2), len);
    }
    case SQL_SHORT: {
        short x;
        std::memcpy(&x, p, sizeof(x));
        return integer(x);
    }
    case SQL_LONG: {
        ISC_LONG x;
        std::memcpy(&x, p, sizeof(x));
        return integer(x);
    }
    case SQL_INT64: {
        ISC_INT64 x;
        std::memcpy(&x, p, sizeof(x));
        return integer(x);
    }
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof(x));
        return static_cast<double>(x);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double x;
        std::memcpy(&x, p, sizeof(x));
        return x;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE x;
        std::memcpy(&x, p, sizeof(x));
        return decodeDate(x);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, p, sizeof(x));
        return decodeTime(x);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, sizeof(x));
        return QDateTime(decodeDate(x.timestamp_date), decodeTime(x.timestamp_time));
    }
    case SQL_BOOLEAN:
        return *p != 0;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof(id));
        QByteArray data = readBlob(att, tr, id);
        if (meta->getSubType(&s, i) == 1 && charset != 1) return QString::fromUtf8(data);
        return data;
    }
    default:
        throw DbError(QStringLiteral("Tipo di colonna non gestito: %1").arg(type));
    }
}

std::vector<ColumnInfo> describeMeta(IMessageMetadata* meta) {
    Status s;
    std::vector<ColumnInfo> out;
    unsigned n = meta->getCount(&s);
    for (unsigned i = 0; i < n; ++i) {
        ColumnInfo c;
        const char* alias = meta->getAlias(&s, i);
        c.name = QString::fromUtf8(alias && *alias ? alias : meta->getField(&s, i));
        c.sqlType = static_cast<int>(meta->getType(&s, i));
        c.subType = meta->getSubType(&s, i);
        c.scale = -meta->getScale(&s, i);
        c.length = static_cast<int>(meta->getLength(&s, i));
        c.nullable = meta->isNullable(&s, i);
        out.push_back(c);
    }
    return out;
}

std::shared_ptr<const Columns> columnsOf(const std::vector<ColumnInfo>& info) {
    QStringList names;
    for (const auto& c : info) names << c.name;
    return std::make_shared<Columns>(names);
}

} // namespace

// ---- errors ----

DbError::DbError(const QString& message, std::vector<long> codes)
    : std::runtime_error(message.toStdString()), message_(message), codes_(std::move(codes)) {}

bool DbError::hasCode(long code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool DbError::isLockConflict() const {
    return hasCode(isc_lock_conflict) || hasCode(isc_update_conflict) || hasCode(isc_deadlock);
}

MissingColumnError::MissingColumnError(const QString& column)
    : DbError(QStringLiteral("Colonna assente: %1").arg(column)), column_(column) {}

// ---- rows ----

Columns::Columns(QStringList names) : names_(std::move(names)) {
    for (const auto& n : names_) upper_ << n.trimmed().toUpper();
}

int Columns::indexOf(const QString& name) const {
    return static_cast<int>(upper_.indexOf(name.trimmed().toUpper()));
}

const QVariant& Row::value(const QString& name) const {
    int i = cols_ ? cols_->indexOf(name) : -1;
    if (i < 0) throw MissingColumnError(name);
    return values_[static_cast<size_t>(i)];
}

void Row::set(const QString& name, const QVariant& v) {
    int i = cols_ ? cols_->indexOf(name) : -1;
    if (i < 0) throw MissingColumnError(name);
    values_[static_cast<size_t>(i)] = v;
}

QDate zeroDate() { return QDate(1899, 12, 30); }
QDateTime zeroDateTime() { return QDateTime(zeroDate(), QTime(0, 0)); }

QString Row::text(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return QString();
    if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

qint64 Row::integer(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return 0;
    if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toInt64();
    return v.toLongLong();
}

Decimal Row::decimal(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return Decimal();
    int id = v.metaType().id();
    if (id == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    if (id == QMetaType::Double || id == QMetaType::Float) return Decimal::fromDouble(v.toDouble(), 6).normalized();
    if (id == QMetaType::QString) return Decimal::parse(v.toString()).value_or(Decimal());
    return Decimal(v.toLongLong());
}

double Row::real(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return 0.0;
    if (v.metaType().id() == qMetaTypeId<Decimal>()) return v.value<Decimal>().toDouble();
    return v.toDouble();
}

QDate Row::date(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return zeroDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    return v.toDate();
}

QDateTime Row::dateTime(const QString& name) const {
    const QVariant& v = value(name);
    if (!v.isValid() || v.isNull()) return zeroDateTime();
    if (v.metaType().id() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

// ---- database ----

Database::Database() { qRegisterMetaType<Decimal>(); }

Database::~Database() {
    try {
        detach();
    } catch (...) {
    }
}

bool Database::isRemotePath(const QString& path) {
    if (path.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive)) return true;
    // "host:/path" or "host/port:path"; "C:\..." is a Windows drive, not a host.
    int colon = path.indexOf(QLatin1Char(':'));
    return colon > 1;
}

static IXpbBuilder* makeDpb(ThrowStatusWrapper* s, const ConnectionParams& p, bool creating) {
    IXpbBuilder* dpb = util()->getXpbBuilder(s, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(s, isc_dpb_user_name, p.user.toUtf8().constData());
    if (!p.password.isEmpty()) dpb->insertString(s, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(s, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(s, isc_dpb_sql_dialect, 3);
    if (p.forcedWrites) dpb->insertInt(s, isc_dpb_force_write, *p.forcedWrites ? 1 : 0);
    if (creating) {
        dpb->insertInt(s, isc_dpb_page_size, p.pageSize);
        dpb->insertString(s, isc_dpb_set_db_charset, "UTF8");
    }
    return dpb;
}

void Database::attach(const ConnectionParams& params) { connectTo(params, false); }

void Database::create(const ConnectionParams& params) { connectTo(params, true); }

void Database::connectTo(const ConnectionParams& params, bool creating) {
    detach();
    guarded([&] {
        Status s;
        IXpbBuilder* dpb = makeDpb(&s, params, creating);
        IProvider* prov = master()->getDispatcher();
        const QByteArray path = params.path.toUtf8();
        try {
            att_ = creating ? prov->createDatabase(&s, path.constData(), dpb->getBufferLength(&s), dpb->getBuffer(&s))
                            : prov->attachDatabase(&s, path.constData(), dpb->getBufferLength(&s), dpb->getBuffer(&s));
        } catch (...) {
            dpb->dispose();
            prov->release();
            throw;
        }
        dpb->dispose();
        prov->release();
    });
    params_ = params;
}

void Database::detach() {
    if (!att_) return;
    IAttachment* a = att_;
    att_ = nullptr;
    try {
        Status s;
        a->detach(&s);
    } catch (const FbException&) {
        a->release();
    }
}

void Database::dropDatabase() {
    if (!att_) throw DbError(QStringLiteral("Database non connesso"));
    guarded([&] {
        Status s;
        att_->dropDatabase(&s);
        att_ = nullptr;
    });
}

std::unique_ptr<Transaction> Database::begin(bool readOnly) {
    if (!att_) throw DbError(QStringLiteral("Database non connesso"));
    return guarded([&] {
        Status s;
        IXpbBuilder* tpb = util()->getXpbBuilder(&s, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&s, readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&s, isc_tpb_read_committed);
        tpb->insertTag(&s, isc_tpb_rec_version);
        tpb->insertTag(&s, isc_tpb_nowait);
        ITransaction* tr = nullptr;
        try {
            tr = att_->startTransaction(&s, tpb->getBufferLength(&s), tpb->getBuffer(&s));
        } catch (...) {
            tpb->dispose();
            throw;
        }
        tpb->dispose();
        return std::unique_ptr<Transaction>(new Transaction(*this, tr));
    });
}

namespace {

struct Prepared {
    IStatement* stmt = nullptr;
    ~Prepared() {
        if (stmt) {
            try {
                Status s;
                stmt->free(&s);
            } catch (...) {
                stmt->release();
            }
        }
    }
};

} // namespace

namespace {

qint64 runPrepared(IAttachment* att, ITransaction* tr, IStatement* stmt, const Params& params, Row* returning) {
    Status s;
    Message in;
    bindParams(att, tr, stmt, params, in);
    Message out;
    out.meta = stmt->getOutputMetadata(&s);
    unsigned outCount = out.meta->getCount(&s);
    unsigned type = stmt->getType(&s);
    void* inBuf = in.buf.empty() ? nullptr : in.buf.data();
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        // A select run for its effect (a selectable procedure): fetch to the end.
        out.buf.assign(out.meta->getMessageLength(&s), 0);
        IResultSet* rs = stmt->openCursor(&s, tr, in.meta, inBuf, out.meta, 0);
        qint64 rows = 0;
        auto cols = columnsOf(describeMeta(out.meta));
        try {
            while (rs->fetchNext(&s, out.buf.data()) == IStatus::RESULT_OK) {
                if (rows == 0 && returning) {
                    std::vector<QVariant> vals;
                    for (unsigned i = 0; i < outCount; ++i)
                        vals.push_back(readValue(att, tr, out.meta, out.buf.data(), i));
                    *returning = Row(cols, std::move(vals));
                }
                ++rows;
            }
            rs->close(&s);
        } catch (...) {
            rs->release();
            throw;
        }
        return rows;
    }
    if (outCount > 0) {
        out.buf.assign(out.meta->getMessageLength(&s), 0);
        stmt->execute(&s, tr, in.meta, inBuf, out.meta, out.buf.data());
        if (returning) {
            std::vector<QVariant> vals;
            for (unsigned i = 0; i < outCount; ++i) vals.push_back(readValue(att, tr, out.meta, out.buf.data(), i));
            *returning = Row(columnsOf(describeMeta(out.meta)), std::move(vals));
        }
    } else {
        stmt->execute(&s, tr, in.meta, inBuf, nullptr, nullptr);
    }
    return static_cast<qint64>(stmt->getAffectedRecords(&s));
}

} // namespace

qint64 Database::execute(Transaction& tx, const QString& sql, const Params& params, Row* returning) {
    return guarded([&]() -> qint64 {
        Status s;
        Prepared p;
        QByteArray text = sql.toUtf8();
        p.stmt = att_->prepare(&s, tx.handle(), 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        return runPrepared(att_, tx.handle(), p.stmt, params, returning);
    });
}

struct Statement::Impl {
    IAttachment* att = nullptr;
    Prepared prepared;
};

Statement::Statement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Statement::~Statement() = default;

qint64 Statement::execute(Transaction& tx, const Params& params, Row* returning) {
    return guarded([&] { return runPrepared(impl_->att, tx.handle(), impl_->prepared.stmt, params, returning); });
}

std::unique_ptr<Statement> Database::prepare(Transaction& tx, const QString& sql) {
    if (!att_) throw DbError(QStringLiteral("Database non connesso"));
    return guarded([&] {
        Status s;
        auto impl = std::make_unique<Statement::Impl>();
        impl->att = att_;
        QByteArray text = sql.toUtf8();
        impl->prepared.stmt =
            att_->prepare(&s, tx.handle(), 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        return std::unique_ptr<Statement>(new Statement(std::move(impl)));
    });
}

struct Cursor::Impl {
    IAttachment* att = nullptr;
    ITransaction* tr = nullptr;
    Prepared prepared;
    Message in;
    Message out;
    IResultSet* rs = nullptr;
    std::vector<ColumnInfo> info;
    ~Impl() {
        if (rs) {
            try {
                Status s;
                rs->close(&s);
            } catch (...) {
                rs->release();
            }
        }
    }
};

Cursor::Cursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    cols_ = columnsOf(impl_->info);
}

Cursor::~Cursor() = default;

const std::vector<ColumnInfo>& Cursor::columnInfo() const { return impl_->info; }

bool Cursor::next() {
    if (!impl_->rs) return false;
    return guarded([&] {
        Status s;
        if (impl_->rs->fetchNext(&s, impl_->out.buf.data()) != IStatus::RESULT_OK) {
            impl_->rs->close(&s);
            impl_->rs = nullptr;
            return false;
        }
        unsigned n = static_cast<unsigned>(impl_->info.size());
        std::vector<QVariant> vals;
        vals.reserve(n);
        for (unsigned i = 0; i < n; ++i)
            vals.push_back(readValue(impl_->att, impl_->tr, impl_->out.meta, impl_->out.buf.data(), i));
        row_ = Row(cols_, std::move(vals));
        return true;
    });
}

std::unique_ptr<Cursor> Database::open(Transaction& tx, const QString& sql, const Params& params) {
    return guarded([&] {
        Status s;
        auto impl = std::make_unique<Cursor::Impl>();
        impl->att = att_;
        impl->tr = tx.handle();
        QByteArray text = sql.toUtf8();
        impl->prepared.stmt =
            att_->prepare(&s, tx.handle(), 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        bindParams(att_, tx.handle(), impl->prepared.stmt, params, impl->in);
        impl->out.meta = impl->prepared.stmt->getOutputMetadata(&s);
        impl->info = describeMeta(impl->out.meta);
        impl->out.buf.assign(impl->out.meta->getMessageLength(&s), 0);
        if (impl->info.empty()) throw DbError(QStringLiteral("L'istruzione non restituisce righe"));
        impl->rs = impl->prepared.stmt->openCursor(&s, tx.handle(), impl->in.meta,
                                                   impl->in.buf.empty() ? nullptr : impl->in.buf.data(),
                                                   impl->out.meta, 0);
        return std::unique_ptr<Cursor>(new Cursor(std::move(impl)));
    });
}

std::vector<Row> Database::query(Transaction& tx, const QString& sql, const Params& params) {
    auto c = open(tx, sql, params);
    std::vector<Row> rows;
    while (c->next()) rows.push_back(c->row());
    return rows;
}

std::optional<Row> Database::queryOne(Transaction& tx, const QString& sql, const Params& params) {
    auto c = open(tx, sql, params);
    if (c->next()) return c->row();
    return std::nullopt;
}

std::vector<ColumnInfo> Database::describe(Transaction& tx, const QString& sql) {
    return guarded([&] {
        Status s;
        Prepared p;
        QByteArray text = sql.toUtf8();
        p.stmt = att_->prepare(&s, tx.handle(), 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = p.stmt->getOutputMetadata(&s);
        auto info = describeMeta(meta);
        meta->release();
        return info;
    });
}

// ---- transactions ----

Transaction::~Transaction() {
    if (tr_) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit() {
    if (!tr_) throw DbError(QStringLiteral("Nessuna transazione aperta"));
    guarded([&] {
        Status s;
        tr_->commit(&s);
        tr_ = nullptr;
    });
}

void Transaction::rollback() {
    if (!tr_) throw DbError(QStringLiteral("Nessuna transazione aperta"));
    ITransaction* t = tr_;
    tr_ = nullptr;
    guarded([&] {
        Status s;
        try {
            t->rollback(&s);
        } catch (...) {
            t->release();
            throw;
        }
    });
}

} // namespace quarvo::db
