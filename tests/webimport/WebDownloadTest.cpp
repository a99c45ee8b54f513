// The web import's protocol and staging download against a web data service served by a local
// HTTP server that records the requests, into a database made as the program makes one.

#include "app/data/DataModule.h"
#include "app/util/SettingsCatalog.h"
#include "support/TestDatabase.h"
#include "support/TestHttpServer.h"
#include "support/TestTls.h"
#include "support/TestValues.h"
#include "webimport/StagingDownload.h"
#include "webimport/WebDataClient.h"
#include "webimport/WebImportRun.h"

#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace quarvo;
using namespace quarvo::test;
using namespace quarvo::webimport;

namespace {
namespace QUARVO_TEST_FILE {

TEST(WebCountReply, OnlyOkEqualsAWholeNumberIsACount) {
    const struct {
        const char* reply;
        std::optional<qint64> count;
    } cases[] = {
        {"OK=41", 41},
        {"ok=  12 ", 12},
        {"Ok=0", 0},
        {"OK=", std::nullopt},
        {"OK=1=2", std::nullopt},
        {"KO=1", std::nullopt},
        {"ok =12", std::nullopt},
        {"OK 12", std::nullopt},
        {"OK=-3", std::nullopt},
        {"OK=1.5", std::nullopt},
        {"OK=2147483647", 2147483647},
        {"OK=99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseRowCount(L(c.reply)), c.count) << c.reply;
}

TEST(WebRowSplitting, RowsAndFieldsSplitAsTheServiceWritesThem) {
    EXPECT_EQ(SplitRows(L("1|a##2|b##")), (QStringList{L("1|a"), L("2|b")}));
    EXPECT_EQ(SplitRows(L("1|a## 2|b ")), (QStringList{L("1|a"), L("2|b")}));
    EXPECT_EQ(SplitFields(L("1|")), QStringList{L("1")});
    EXPECT_EQ(SplitFields(L("1||x")), (QStringList{L("1"), QString(), L("x")}));
    EXPECT_EQ(SplitRows(QString()), QStringList());
    EXPECT_EQ(WebDateToDateTime(L("20110304")), QDate(2011, 3, 4));
    EXPECT_EQ(WebDateToDateTime(L("20110231")), std::nullopt);
    EXPECT_EQ(WebDateToDateTime(L("2011034")), std::nullopt);
    EXPECT_EQ(WebFloatToFloat(L("1,5")), 1.5);
    EXPECT_EQ(WebFloatToFloat(L("1.5")), 1.5);
    EXPECT_EQ(WebFloatToFloat(L("1.234,5")), std::nullopt);
    EXPECT_EQ(MaskCardNumber(L("4111 1111 1111 1234")), L("************1234"));
}

// What a reply's bytes say: its declared charset, else UTF-8 when they are, else Windows-1252.
TEST(WebReplyText, DecodedByTheDeclaredCharsetElseWindows1252) {
    const QString italian = QString::fromUtf8("L\u2019Aquila \u20ac5 \u2013 pi\u00f9");
    const QByteArray cp1252("L\x92"
                            "Aquila \x80"
                            "5 \x96 pi\xf9");
    const struct {
        QByteArray bytes;
        const char* contentType;
        QString text;
    } cases[] = {
        {cp1252, "text/html", italian},
        {cp1252, "text/html; charset=windows-1252", italian},
        {cp1252, "text/plain; charset=ISO-8859-1", italian},
        {italian.toUtf8(), "text/html", italian},
        {italian.toUtf8(), "text/html; charset=\"utf-8\"", italian},
        {QByteArray("pi\xc3\xb9"), "text/html; charset=iso-8859-1", QString::fromUtf8("pi\u00c3\u00b9")},
        {QByteArray("1|a##"), "", L("1|a##")},
        // Its last byte could begin a character of UTF-8: it is no less Windows-1252's.
        {QByteArray("1|PERCH\xc8"), "text/html", QString::fromUtf8("1|PERCH\u00c8")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeReply(c.bytes, L(c.contentType)), c.text)
            << c.contentType << " " << c.bytes.toHex().constData();
}

// A body compressed by zlib: gzip (31), zlib-wrapped deflate (15) or bare deflate (-15).
QByteArray compressed(const QByteArray& plain, int windowBits) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(plain.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.truncate(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return out;
}

// A body a server compressed unasked is taken only whole: its stream ends and its check sum is
// right, every gzip member of it read, and nothing follows; one cut short (its check sum
// included), damaged, or in an encoding not read is not.
TEST(WebReplyBody, ACompressedBodyIsTakenOnlyWhole) {
    const QByteArray page = "1|1|SEDIE|20260101|20260101##2|1|TAVOLI|20260101|20260101";
    const QByteArray gzip = compressed(page, 31);
    QByteArray damaged = gzip;
    damaged[damaged.size() - 6] = static_cast<char>(damaged[damaged.size() - 6] ^ 0x55); // in its CRC
    const QByteArray members =
        compressed(page.left(20), 31) + compressed(page.mid(20, 9), 31) + compressed(page.mid(29), 31);
    const QByteArray lastMemberCut = members.left(members.size() - 3);
    const struct {
        const char* what;
        QByteArray body;
        const char* encoding;
        bool whole, cut, unknown;
        qsizetype trailing;
    } cases[] = {
        {"plain", page, "", true, false, false, 0},
        {"identity", page, "identity", true, false, false, 0},
        {"gzip", gzip, "gzip", true, false, false, 0},
        {"x-gzip", gzip, "X-Gzip", true, false, false, 0},
        {"deflate in zlib", compressed(page, 15), "deflate", true, false, false, 0},
        {"bare deflate", compressed(page, -15), "deflate", true, false, false, 0},
        {"gzip in three members", members, "gzip", true, false, false, 0},
        {"gzip members, the last one empty", gzip + compressed({}, 31), "gzip", true, false, false, 0},
        {"gzip members, the last one cut", lastMemberCut, "gzip", false, true, false, 0},
        {"gzip members, the next one's first byte alone", gzip + "\x1f", "gzip", false, true, false, 0},
        {"gzip, then a line end", gzip + "\r\n", "gzip", false, false, false, 2},
        {"gzip, then zeros", gzip + QByteArray(4, '\0'), "gzip", false, false, false, 4},
        {"gzip, then the text again", gzip + page, "gzip", false, false, false, page.size()},
        {"deflate in zlib, then a byte", compressed(page, 15) + "x", "deflate", false, false, false, 1},
        {"deflate in zlib, twice", compressed(page, 15) + compressed(page, 15), "deflate", false, false,
         false, compressed(page, 15).size()},
        {"gzip without its length and CRC", gzip.left(gzip.size() - 8), "gzip", false, true, false, 0},
        {"gzip cut in its data", gzip.left(gzip.size() / 2), "gzip", false, true, false, 0},
        {"gzip with a wrong CRC", damaged, "gzip", false, true, false, 0},
        {"empty gzip", QByteArray(), "gzip", false, true, false, 0},
        {"brotli", page, "br", false, false, true, 0},
    };
    for (const auto& c : cases) {
        const UnpackedBody u = UnpackBody(c.body, c.encoding);
        EXPECT_EQ(u.whole, c.whole) << c.what;
        EXPECT_EQ(u.cut, c.cut) << c.what;
        EXPECT_EQ(u.unknown, c.unknown) << c.what;
        EXPECT_EQ(u.trailing, c.trailing) << c.what;
        if (c.whole) {
            EXPECT_EQ(u.bytes, page) << c.what;
        }
    }
    // Unpacked beyond any page: not unpacked further.
    EXPECT_TRUE(UnpackBody(compressed(QByteArray(MaxReplyBytes + 1, 'x'), 31), "gzip").tooLarge);
}

// Records what the download tells the form.
struct Recorder : ImportObserver {
    QStringList status, memo;
    std::vector<std::tuple<QString, int, int>> counters;
    void statusLine(const QString& t) override {
        status << t;
        memo << t;
    }
    void memoLine(const QString& t) override { memo << t; }
    void clearMemo() override { memo.clear(); }
    void tableCounters(const StagingTable& t, int i, int u) override {
        counters.emplace_back(t.tableName, i, u);
    }
};

class WebDownload : public DataModuleTest {
protected:
    void SetUp() override {
        DataModuleTest::SetUp();
        client = std::make_unique<WebDataClient>(
            WebServiceAddress{L("127.0.0.1"), service.port(), {}, {}, 5, false, {}});
        download = std::make_unique<StagingDownload>(*dm, *client, &seen);
    }
    void TearDown() override {
        download.reset();
        client.reset();
        DataModuleTest::TearDown();
    }
    int count(const char* sql) { return int(tdb->query(L(sql)).size()); }
    // Users 1..n as the service holds them, each with its surname.
    static QStringList users(int n, int from = 1) {
        QStringList out;
        for (int id = from; id < from + n; ++id)
            out << WebRow(id, 70,
                          {L("u%1@esempio.it").arg(id), L("segreta"), L("login%1").arg(id), L("S"),
                           L("MARIO"), L("ROSSI %1").arg(id)});
        return out;
    }

    TestWebService service;
    Recorder seen;
    std::unique_ptr<WebDataClient> client;
    std::unique_ptr<StagingDownload> download;
};

TEST_F(WebDownload, RequestsPostTheFieldsWithTheFixedHeadersAndSendBackTheCookie) {
    service.setRows(L("um_utenti"), users(1));
    const CountReply c = client->RequestRowCount(L("um_utenti"), 3);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.context, L("um_utenti (OK=1)"));
    ASSERT_TRUE(client->RequestPage(L("um_articoli"), 3, L("57")).ok);
    ASSERT_EQ(service.http.requests().size(), 2u);
    const HttpRequest& first = service.http.requests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/__sysAct.aspx");
    // A request a server answers with a framed reply (a length or chunks), not compressed.
    EXPECT_EQ(first.version, "HTTP/1.1");
    EXPECT_EQ(first.headers.value("accept-encoding"), "identity");
    EXPECT_EQ(first.body, "act=count&tabname=um_utenti&mode=3");
    EXPECT_EQ(first.headers.value("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(first.headers.value("accept"), "text/html, */*");
    EXPECT_EQ(first.headers.value("user-agent"), "Mozilla/5.0 (Windows; U; Windows NT 6.0; it;rv:1.8.1.12)");
    EXPECT_EQ(first.headers.value("connection").toLower(), "close");
    EXPECT_FALSE(first.headers.contains("authorization"));
    const HttpRequest& second = service.http.requests()[1];
    EXPECT_EQ(second.body, "act=SELECT&tabname=um_articoli&mode=3&idFrom=57");
    EXPECT_EQ(second.headers.value("cookie"), "ASP.NET_SessionId=prova123");
}

TEST_F(WebDownload, FailedRequestsNameTheTableTheReplyAndTheCause) {
    service.replyOnce(L("um_cat1"), L("count"), {200, "OK=1=2", {}, true});
    CountReply c = client->RequestRowCount(L("um_cat1"), 9);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.context, L("um_cat1 (OK=1=2)"));
    service.replyOnce(L("um_cat1"), L("count"), {500, "guasto", {}, true});
    c = client->RequestRowCount(L("um_cat1"), 9);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.context, L("um_cat1 ()"));
    EXPECT_TRUE(c.failure.contains(L("errore HTTP 500"))) << c.failure.toStdString();

    // A host that takes no connection, and one that never answers.
    WebDataClient refused(WebServiceAddress{L("127.0.0.1"), 1, {}, {}, 5, false, {}});
    c = refused.RequestRowCount(L("um_utenti"), 3);
    EXPECT_FALSE(c.ok);
    EXPECT_EQ(c.context, L("um_utenti ()"));
    EXPECT_TRUE(c.failure.contains(L("rifiutato la connessione"))) << c.failure.toStdString();

    service.replyOnce(L("um_utenti"), L("count"), {200, {}, {}, false});
    WebDataClient patient(WebServiceAddress{L("127.0.0.1"), service.port(), {}, {}, 1, false, {}});
    c = patient.RequestRowCount(L("um_utenti"), 3);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.failure.contains(L("non ha risposto entro 1 secondi"))) << c.failure.toStdString();

    WebDataClient unset(WebServiceAddress{});
    EXPECT_TRUE(unset.RequestRowCount(L("um_utenti"), 3).failure.contains(L("Server dei dati web")));

    // A count no table can have is refused, and the download asks for no page of it.
    service.replyOnce(L("um_cat1"), L("count"), {200, "OK=2147483647", {}, true});
    EXPECT_EQ(download->DownloadTable(L("um_cat1"), 9),
              L("Errore 01 comunicazione con il server:um_cat1 (OK=2147483647) - il server annuncia "
                "2147483647 righe, oltre le 10000000 che una tabella può avere"));
    EXPECT_EQ(service.calls().filter(L("SELECT")).size(), 0);
    // A reply beyond any page is not read to its end.
    service.replyOnce(L("um_cat1"), L("count"), {200, "OK=1", {}, true});
    service.replyOnce(L("um_cat1"), L("select"), {200, QByteArray(5 * 1024 * 1024, 'x'), {}, true});
    EXPECT_EQ(download->DownloadTable(L("um_cat1"), 9),
              L("Errore 02 comunicazione con il server:la risposta del server 127.0.0.1:%1 supera i 4 MB: "
                "scaricamento interrotto")
                  .arg(service.port()));
}

// A page that comes back whole with fewer rows than the count promised is asked again after its
// last row; a table that stays short is refused.
TEST_F(WebDownload, APageShortOfTheCountIsAskedAgainAndAShortTableIsRefused) {
    QStringList lines;
    for (int id = 1; id <= 8; ++id)
        lines << WebRow(id, 22, {QString::number((id + 1) / 2), L("1")});
    service.setRows(L("um_dord"), lines);
    service.replyOnce(L("um_dord"), L("select"), {200, (lines.first() + L("##\r\n")).toUtf8(), {}, true});
    ASSERT_EQ(download->DownloadTable(L("um_dord"), 3), QString());
    EXPECT_EQ(service.calls(),
              (QStringList{L("count um_dord 3"), L("SELECT um_dord 3 0"), L("SELECT um_dord 3 1")}));
    EXPECT_EQ(count("select 1 from UM_DORD"), 8);

    // The service holds fewer rows than it counts: the rows it has are asked until a page
    // comes back empty, then the table is refused.
    tdb->exec(L("delete from UM_DORD"));
    service.http.clearRequests();
    service.setRows(L("um_dord"), lines.mid(0, 5));
    service.replyOnce(L("um_dord"), L("count"), {200, "OK=8", {}, true});
    EXPECT_EQ(download->DownloadTable(L("um_dord"), 3),
              L("Errore 03 comunicazione con il server:tabella um_dord incompleta: il server ha annunciato 8 "
                "righe e ne ha mandate 5"));
    EXPECT_EQ(service.calls(),
              (QStringList{L("count um_dord 3"), L("SELECT um_dord 3 0"), L("SELECT um_dord 3 5")}));
    EXPECT_EQ(seen.status.last(), L(">> ** Elaborazione di um_dord: (8)/(I:5)/(U:0) terminata con errori !"));
}

// A service that takes idFrom as "from" starts each page with the last row of the one before:
// that row counts once, the pages go on until the rows are all there, and a row the service
// never sends still leaves the table short of its count.
TEST_F(WebDownload, ARepeatedRowCountsOnceAndCannotHideAMissingOne) {
    QStringList lines;
    for (int id = 1; id <= 40; ++id)
        lines << WebRow(id, 22, {QString::number(40 + (id + 1) / 2), L("1")});
    const struct {
        const char* what;
        QStringList rows;
        const char* count; // the count announced, when it differs from the rows held
        QStringList calls;
        int stored;
        const char* error;
        const char* closing;
    } cases[] = {
        {"every row sent",
         lines,
         nullptr,
         {L("count um_dord 3"), L("SELECT um_dord 3 0"), L("SELECT um_dord 3 20"), L("SELECT um_dord 3 39")},
         40,
         "",
         ">> Elaborazione di um_dord: (40)/(I:40)/(U:0) terminata correttamente !"},
        {"one row never sent",
         lines.mid(0, 24) + lines.mid(25),
         "OK=40",
         {L("count um_dord 3"), L("SELECT um_dord 3 0"), L("SELECT um_dord 3 20"), L("SELECT um_dord 3 40")},
         39,
         "Errore 03 comunicazione con il server:tabella um_dord incompleta: il server ha annunciato 40 righe "
         "e "
         "ne ha mandate 39",
         ">> ** Elaborazione di um_dord: (40)/(I:39)/(U:0) terminata con errori !"},
    };
    service.repeatIdFrom(true);
    for (const auto& c : cases) {
        tdb->exec(L("delete from UM_DORD"));
        service.http.clearRequests();
        service.setRows(L("um_dord"), c.rows);
        if (c.count) service.replyOnce(L("um_dord"), L("count"), {200, c.count, {}, true});
        seen = Recorder();
        EXPECT_EQ(download->DownloadTable(L("um_dord"), 3), L(c.error)) << c.what;
        EXPECT_EQ(service.calls(), c.calls) << c.what;
        EXPECT_EQ(count("select 1 from UM_DORD"), c.stored) << c.what;
        EXPECT_EQ(seen.counters.back(), std::make_tuple(L("UM_DORD"), c.stored, 0)) << c.what;
        EXPECT_EQ(seen.status.last(), L(c.closing)) << c.what;
        EXPECT_TRUE(seen.memo.contains(L("Righe mandate di nuovo dal server, contate una volta sola:2")))
            << c.what;
        // Both lines of the order whose first line opened the last page.
        EXPECT_EQ(count("select 1 from UM_DORD where ID_TORD = 60"), 2) << c.what;
    }
}

// Rows are separated by "##" and a row may end with an empty field, the last of a page too: a
// page is taken as the service writes it, in whatever framing; a reply without a length is asked
// twice. A text that ends short (alike each time) fails by the value or the field count it leaves.
TEST_F(WebDownload, APageIsTakenAsTheServiceWritesIt) {
    const QByteArray first = "5|2|20260101|20260131##";
    const struct {
        const char* what;
        QByteArray page;
        Framing framing;
        bool gzip;
        int asks; // page requests the service answers (all alike)
        const char* error;
        const char* stored; // ID:PM_MAX_MESE of the rows stored, "-" for NULL
    } cases[] = {
        {"empty last field ends the page", "6|1,5|20260101|", Framing::Length, false, 1, "",
         "5:2026-01-31 6:-"},
        {"empty last field, then CR LF", "6|1,5|20260101|\r\n", Framing::Close, false, 2, "",
         "5:2026-01-31 6:-"},
        {"empty last field, then ##", "6|1,5|20260101|##\r\n", Framing::Chunked, false, 1, "",
         "5:2026-01-31 6:-"},
        {"last field whole", "6|1,5|20260101|20260201", Framing::Length, true, 1, "",
         "5:2026-01-31 6:2026-02-01"},
        {"text ending inside the last field", "6|1,5|20260101|2026", Framing::Close, false, 2,
         "Campo PM_MAX_MESE della riga ID 6 di UM_PMATU_VIEW: \"2026\" non è una data valida (aaaammgg)", ""},
        {"text ending after an inner bar", "6|1,5|", Framing::Chunked, true, 1,
         "Errore cnt mismatch:2 ! (UM_PMATU_VIEW, riga ID 6: attesi 4 campi)", ""},
    };
    for (const auto& c : cases) {
        tdb->exec(L("delete from UM_PMATU_VIEW"));
        service.http.clearRequests();
        service.setRows(L("um_pmatu_view"), {L("5|x"), L("6|y")});
        for (int i = 0; i < c.asks; ++i)
            service.replyOnce(L("um_pmatu_view"), L("select"),
                              {200, first + c.page, {}, true, c.framing, c.gzip});
        EXPECT_EQ(download->DownloadTable(L("um_pmatu_view"), 9), L(c.error)) << c.what;
        EXPECT_EQ(service.calls().filter(L("SELECT")).size(), c.asks) << c.what;
        QStringList stored;
        for (const db::Row& r : tdb->query(L("select ID, PM_MAX_MESE from UM_PMATU_VIEW order by ID")))
            stored << L("%1:%2")
                          .arg(r.integer(L("ID")))
                          .arg(r.isNull(L("PM_MAX_MESE")) ? L("-")
                                                          : r.date(L("PM_MAX_MESE")).toString(Qt::ISODate));
        EXPECT_EQ(stored.join(QLatin1Char(' ')), L(c.stored)) << c.what;
    }

    // Order lines the shop never synchronised: every row, the last of each page and of the
    // table included, ends with its empty WB_LAST_SINC.
    QStringList lines;
    for (int id = 1; id <= 41; ++id)
        lines << WebRow(id, 22, {QString::number((id + 1) / 2), L("1")});
    ASSERT_TRUE(lines.last().endsWith(QLatin1Char('|')));
    service.setRows(L("um_dord"), lines);
    ASSERT_EQ(download->DownloadTable(L("um_dord"), 3), QString());
    EXPECT_EQ(count("select 1 from UM_DORD where WB_LAST_SINC is null"), 41);
}

// A page cut in transit in each framing servers use, at the places that matter: inside a field,
// right after a row's last "|" (a text that reads whole) and right after a "##". Where the
// framing tells the cut (a length, chunks, a compressed stream short of its end) the page is
// refused and nothing of it stored; a reply with neither a length nor chunks, compressed or not,
// is asked again and taken when two agree.
TEST_F(WebDownload, ACutPageIsRefusedWhenItsFramingTellsItAndAskedAgainWhenNot) {
    const QStringList rows{L("1|1|SEDIE|20260101|20260101"), L("2|1|TAVOLI|20260101|20260101")};
    const QByteArray whole = rows.join(L("##")).toUtf8();
    service.setRows(L("um_cat1"), rows);
    const struct {
        const char* what;
        qsizetype cutAt;
    } cuts[] = {
        {"whole", -1},
        {"inside the last date", whole.size() - 4},
        {"right after the last row's last bar", whole.lastIndexOf('|') + 1},
        {"right after the first row's ##", whole.indexOf("##") + 2},
    };
    const struct {
        const char* what;
        Framing framing;
        bool gzip;
        const char* told; // how the cut is told; null: it cannot be
    } framings[] = {
        {"length", Framing::Length, false, "si è interrotta dopo"},
        {"chunks", Framing::Chunked, false, "si è interrotta durante la risposta"},
        {"gzip with its length, as mod_deflate", Framing::Length, true, "si è interrotta dopo"},
        {"gzip in chunks", Framing::Chunked, true, "si è interrotta durante la risposta"},
        {"gzip to the close", Framing::Close, true, "la risposta compressa (gzip) del server"},
        {"to the close", Framing::Close, false, nullptr},
    };
    for (const auto& f : framings) {
        for (const auto& c : cuts) {
            const std::string what = std::string(f.what) + ", " + c.what;
            tdb->exec(L("delete from UM_CAT1"));
            service.http.clearRequests();
            service.setFraming(f.framing, f.gzip);
            service.replyOnce(L("um_cat1"), L("select"), {200, whole, {}, true, f.framing, f.gzip, c.cutAt});
            const QString error = download->DownloadTable(L("um_cat1"), 9);
            const QStringList asked = service.calls().filter(L("SELECT"));
            if (c.cutAt >= 0 && f.told) {
                EXPECT_TRUE(
                    error.startsWith(L("Errore 04 comunicazione con il server:pagina di UM_CAT1 troncata: ")))
                    << what << ": " << error.toStdString();
                EXPECT_TRUE(error.contains(L(f.told))) << what << ": " << error.toStdString();
                EXPECT_EQ(count("select 1 from UM_CAT1"), 0) << what;
                EXPECT_EQ(asked.size(), 1) << what;
                continue;
            }
            EXPECT_EQ(error.toStdString(), "") << what;
            EXPECT_EQ(count("select 1 from UM_CAT1 where CT1_DATA_INS = '2026-01-01' and CT1_DATA_VAR = "
                            "'2026-01-01'"),
                      2)
                << what;
            // Without a length a reply is asked twice, a third time when the first two differ.
            EXPECT_EQ(asked.size(), f.framing != Framing::Close ? 1 : c.cutAt < 0 ? 2 : 3) << what;
        }
    }

    // Three replies without a length, each cut elsewhere: none is taken.
    tdb->exec(L("delete from UM_CAT1"));
    service.setFraming(Framing::Close);
    for (const qsizetype cutAt : {whole.size() - 1, whole.size() - 2, whole.size() - 3})
        service.replyOnce(L("um_cat1"), L("select"), {200, whole, {}, true, Framing::Close, false, cutAt});
    EXPECT_EQ(
        download->DownloadTable(L("um_cat1"), 9),
        L("Errore 04 comunicazione con il server:pagina di UM_CAT1 troncata: il server 127.0.0.1:%1 "
          "risponde senza indicare la lunghezza e tre richieste uguali hanno avuto tre risposte diverse: "
          "nessuna si può prendere per intera")
            .arg(service.port()));
    EXPECT_EQ(count("select 1 from UM_CAT1"), 0);
}

// A count reply cut from "OK=50" to "OK=5": refused where its framing tells it, before any page
// is asked; asked again where it cannot be told. A count that announces fewer rows than the
// pages bring (a shop that takes orders while the import runs, a count cut alike each time) is
// read on until a page comes back short: no row is left behind a success.
TEST_F(WebDownload, ACutCountIsRefusedAndAShortCountLeavesNoRowBehind) {
    QStringList lines;
    for (int id = 1; id <= 50; ++id)
        lines << WebRow(id, 22, {QString::number((id + 1) / 2), L("1")});
    service.setRows(L("um_dord"), lines);
    const struct {
        const char* what;
        Framing framing;
        bool gzip;
        QByteArray count;
        qsizetype cutAt;
        const char* error; // its start; empty: the table is taken whole
        int selects;
    } cases[] = {
        {"length", Framing::Length, false, "OK=50", 4,
         "Errore 01 comunicazione con il server:um_dord () - la risposta del server 127.0.0.1:%1 si è "
         "interrotta dopo 4 byte dei 5 annunciati",
         0},
        {"chunks", Framing::Chunked, false, "OK=50", 4,
         "Errore 01 comunicazione con il server:um_dord () - la connessione con il server 127.0.0.1:%1 si è "
         "interrotta durante la risposta",
         0},
        {"gzip with its length", Framing::Length, true, "OK=50", 4,
         "Errore 01 comunicazione con il server:um_dord () - la risposta del server 127.0.0.1:%1 si è "
         "interrotta dopo ",
         0},
        {"to the close, asked again", Framing::Close, false, "OK=50", 4, "", 6},
        {"whole, fewer than the rows", Framing::Length, false, "OK=5", -1, "", 3},
        {"whole, a multiple of twenty below the rows", Framing::Chunked, false, "OK=40", -1, "", 3},
    };
    for (const auto& c : cases) {
        tdb->exec(L("delete from UM_DORD"));
        service.http.clearRequests();
        service.setFraming(c.framing, c.gzip);
        service.replyOnce(L("um_dord"), L("count"), {200, c.count, {}, true, c.framing, c.gzip, c.cutAt});
        seen = Recorder();
        const QString error = download->DownloadTable(L("um_dord"), 3);
        const QString expected = *c.error ? L(c.error).arg(service.port()) : QString();
        EXPECT_TRUE(error.startsWith(expected)) << c.what << ": " << error.toStdString();
        EXPECT_EQ(error.isEmpty(), expected.isEmpty()) << c.what;
        EXPECT_EQ(service.calls().filter(L("SELECT")).size(), c.selects) << c.what;
        EXPECT_EQ(count("select 1 from UM_DORD"), *c.error ? 0 : 50) << c.what;
    }
    EXPECT_TRUE(seen.memo.contains(L("Righe oltre le 40 annunciate dal server:10")));
    EXPECT_EQ(seen.status.last(),
              L(">> Elaborazione di um_dord: (40)/(I:50)/(U:0) terminata correttamente !"));
}

// A body compressed in several gzip members (a server that compresses each piece it sends) is
// read member by member wherever one ends, in each framing; bytes after the compressed stream
// refuse the reply. Through the download of a table: a member that ends right after a row's
// last "|" never leaves a date empty behind a success.
TEST_F(WebDownload, AGzipBodyIsReadMemberByMemberAndNothingMayFollowIt) {
    const QStringList rows{L("1|1|SEDIE|20260101|20260102"), L("2|1|TAVOLI|20260103|20260104")};
    const QByteArray whole = rows.join(L("##")).toUtf8();
    const auto members = [&](Framing framing, QList<qsizetype> at) {
        HttpResponse r{200, whole, {}, true, framing, true};
        r.gzipMembersAt = std::move(at);
        return r;
    };
    for (const Framing framing : {Framing::Length, Framing::Chunked, Framing::Close}) {
        for (qsizetype at = 1; at < whole.size(); ++at) {
            service.http.clearRequests();
            // Without a length the reply is asked twice: the end of a member may be a cut.
            for (int i = 0; i < (framing == Framing::Close ? 2 : 1); ++i)
                service.replyOnce(L("um_cat1"), L("select"), members(framing, {at}));
            const PageReply p = client->RequestPage(L("um_cat1"), 9, L("0"));
            ASSERT_TRUE(p.ok) << int(framing) << " " << at << ": " << p.failure.toStdString();
            ASSERT_EQ(p.text, QString::fromUtf8(whole)) << int(framing) << " " << at;
            ASSERT_EQ(service.http.requests().size(), framing == Framing::Close ? 2u : 1u);
        }
    }
    const QString followed =
        L("la risposta compressa (gzip) del server 127.0.0.1:%1 ha 2 byte dopo la fine del contenuto "
          "compresso: risposta rifiutata")
            .arg(service.port());
    for (const Framing framing : {Framing::Length, Framing::Chunked, Framing::Close}) {
        HttpResponse r{200, whole, {}, true, framing, true};
        r.afterBody = "\r\n";
        service.replyOnce(L("um_cat1"), L("select"), r);
        const PageReply p = client->RequestPage(L("um_cat1"), 9, L("0"));
        EXPECT_FALSE(p.ok) << int(framing);
        EXPECT_EQ(p.failure, followed) << int(framing);
    }

    // The download as the run makes it: the rows whole wherever a member ends, or nothing.
    service.setRows(L("um_cat1"), rows);
    const struct {
        const char* what;
        QList<qsizetype> at;
        QByteArray after;
        const char* error;
    } cases[] = {
        {"a member ends after the last row's last bar", {whole.lastIndexOf('|') + 1}, {}, ""},
        {"a member ends after ##", {whole.indexOf("##") + 2}, {}, ""},
        {"three members, one inside a date", {5, whole.indexOf("##") + 1, whole.size() - 3}, {}, ""},
        {"bytes after the stream", {}, "\r\n", "Errore 02 comunicazione con il server:%1"},
    };
    for (const auto& c : cases) {
        tdb->exec(L("delete from UM_CAT1"));
        HttpResponse r = members(Framing::Length, c.at);
        r.afterBody = c.after;
        service.replyOnce(L("um_cat1"), L("select"), r);
        EXPECT_EQ(download->DownloadTable(L("um_cat1"), 9), *c.error ? L(c.error).arg(followed) : QString())
            << c.what;
        EXPECT_EQ(count("select 1 from UM_CAT1 where CT1_DATA_VAR is not null"), *c.error ? 0 : 2) << c.what;
        EXPECT_EQ(count("select 1 from UM_CAT1 where ID = 2 and CT1_DATA_VAR = '2026-01-04'"),
                  *c.error ? 0 : 1)
            << c.what;
    }
}

// A server that compresses each write as a gzip member of its own and dies between two writes
// leaves, to the closing of the connection, a body whose every member is whole: it is asked
// again, taken when two replies agree and refused when none do. With a length or chunks the
// same cut is refused at once and a whole reply taken at once. Through the download: no date is
// left empty behind a success.
TEST_F(WebDownload, AGzipReplyToTheCloseCutBetweenMembersIsAskedAgain) {
    const QStringList rows{L("1|1|SEDIE|20260101|20260102"), L("2|1|TAVOLI|20260103|20260104")};
    const QByteArray whole = rows.join(L("##")).toUtf8();
    const qsizetype lastBar = whole.lastIndexOf('|') + 1;
    const qsizetype afterRow = whole.indexOf("##") + 2;
    // Two writes, the first ending right after the last row's last bar; a write per field.
    const QList<qsizetype> two{lastBar};
    QList<qsizetype> perField;
    for (qsizetype at = 0; at < whole.size(); ++at)
        if (whole[at] == '|' || (whole[at] == '#' && whole[at - 1] == '#')) perField << at + 1;
    const QString where = L("127.0.0.1:%1").arg(service.port());
    const QString disagree =
        L("il server %1 risponde senza indicare la lunghezza e tre richieste uguali hanno "
          "avuto tre risposte diverse: nessuna si può prendere per intera")
            .arg(where);
    struct Case {
        std::string what;
        Framing framing;
        QList<qsizetype> writes;
        QList<qsizetype> cuts; // the replies in turn, each cut there (-1: whole)
        QString failure;       // its start; empty: taken whole after as many requests as cuts
    };
    std::vector<Case> cases{
        {"to the close, cut after its first member", Framing::Close, two, {lastBar, -1, -1}, {}},
        {"to the close, whole, then cut", Framing::Close, two, {-1, lastBar, -1}, {}},
        {"to the close, whole", Framing::Close, two, {-1, -1}, {}},
        {"to the close, three cuts",
         Framing::Close,
         perField,
         {lastBar, afterRow, perField.first()},
         disagree},
        {"a length, whole", Framing::Length, two, {-1}, {}},
        {"a length, cut after its first member",
         Framing::Length,
         two,
         {lastBar},
         L("la risposta del server %1 si è interrotta dopo ").arg(where)},
        {"chunks, whole", Framing::Chunked, perField, {-1}, {}},
        {"chunks, cut after a row",
         Framing::Chunked,
         perField,
         {afterRow},
         L("la connessione con il server %1 si è interrotta durante la risposta").arg(where)},
    };
    // A write per field, cut after each one in turn.
    for (const qsizetype at : perField)
        cases.push_back({"to the close, cut after byte " + std::to_string(at),
                         Framing::Close,
                         perField,
                         {at, -1, -1},
                         {}});
    for (const auto& c : cases) {
        service.http.clearRequests();
        service.dropReplies();
        for (const qsizetype cutAt : c.cuts) {
            HttpResponse r{200, whole, {}, true, c.framing, true, cutAt};
            r.gzipMembersAt = c.writes;
            r.memberPerWrite = true;
            service.replyOnce(L("um_cat1"), L("select"), r);
        }
        const PageReply p = client->RequestPage(L("um_cat1"), 9, L("0"));
        EXPECT_EQ(service.http.requests().size(), size_t(c.cuts.size())) << c.what;
        EXPECT_EQ(p.ok, c.failure.isEmpty()) << c.what << ": " << p.failure.toStdString();
        EXPECT_EQ(p.cut, !c.failure.isEmpty()) << c.what;
        EXPECT_TRUE(p.failure.startsWith(c.failure) && p.failure.isEmpty() == c.failure.isEmpty())
            << c.what << ": " << p.failure.toStdString();
        EXPECT_EQ(p.text, c.failure.isEmpty() ? QString::fromUtf8(whole) : QString()) << c.what;
    }

    // The page a dead server left, ending with the last row's last bar, is not stored with its
    // last date empty.
    tdb->exec(L("delete from UM_CAT1"));
    service.setRows(L("um_cat1"), rows);
    service.http.clearRequests();
    service.dropReplies();
    service.setFraming(Framing::Close, true);
    HttpResponse cut{200, whole, {}, true, Framing::Close, true, lastBar};
    cut.gzipMembersAt = two;
    cut.memberPerWrite = true;
    service.replyOnce(L("um_cat1"), L("select"), cut);
    EXPECT_EQ(download->DownloadTable(L("um_cat1"), 9), QString());
    EXPECT_EQ(service.calls().filter(L("SELECT")).size(), 3);
    EXPECT_EQ(count("select 1 from UM_CAT1 where ID = 2 and CT1_DATA_VAR = '2026-01-04'"), 1);
    EXPECT_EQ(count("select 1 from UM_CAT1 where CT1_DATA_VAR is null"), 0);
}

// Whatever the server sends is quoted with its control characters shown as escapes wherever a
// message (and so the run's log) shows it: a carriage return of the server's never breaks a
// line, an escape sequence never moves the cursor, nor an override turns the rest around.
TEST_F(WebDownload, TheServersTextsAreQuotedWithTheirControlCharactersEscaped) {
    // The characters that set the direction of the text after them.
    const QString bidiControls =
        L("\u061c\u200e\u200f\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069");
    service.setRows(L("um_cat1"), {L("1|1|SEDIE|20260101|20260102")});
    const QString where = L("127.0.0.1:%1").arg(service.port());
    const QString counted = L("Errore 01 comunicazione con il server:um_cat1 (%1)");
    const QString page = L("Errore 02 comunicazione con il server:");
    const auto raw = [](Framing framing, const QByteArray& headers) {
        HttpResponse r{200, "OK=1", {}, true, framing};
        r.rawHeaders = headers;
        return r;
    };
    const auto header = [](const char* name, const QByteArray& value, int status = 200) {
        return HttpResponse{status, "OK=1", {{name, value}}, true};
    };
    const struct {
        const char* what;
        const char* act;
        HttpResponse reply;
        QString error;
    } cases[] = {
        {"a count reply of several lines",
         "count",
         {200, "KO\r\nerrore\tinterno\x01", {}, true},
         counted.arg(L(R"(KO\r\nerrore\tinterno\x01)"))},
        {"a long one, shown by its start",
         "count",
         {200, "KO\r" + QByteArray(60, 'x'), {}, true},
         counted.arg(L(R"(KO\r)") + QString(37, QLatin1Char('x')) + L("... (63 caratteri)"))},
        {"a long one cut at a character beyond 0xFFFF, kept whole",
         "count",
         {200, "KO" + QByteArray(37, 'x') + "\xf0\x9f\x98\x80yy", {}, true},
         counted.arg(L("KO") + QString(37, QLatin1Char('x')) + L("\xf0\x9f\x98\x80... (43 caratteri)"))},
        {"C1 controls and a line separator in UTF-8",
         "count",
         {200,
          "KO\xc2\x85"
          "fine\xe2\x80\xa8riga\xc2\x9b",
          {},
          true},
         counted.arg(L(R"(KO\x85fine\u2028riga\x9b)"))},
        {"a DEL in Windows-1252",
         "count",
         {200, "KO \x7f\xe8", {}, true},
         counted.arg(L(R"(KO \x7f)") + QChar(0xe8))},
        {"every mark, embedding, override and isolate of bidirectional text",
         "count",
         {200,
          "KO \xe2\x80\xae"
          "ENIF\xe2\x80\xac \xe2\x80\x8e\xe2\x80\x8f\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xad"
          "\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9\xd8\x9c",
          {},
          true},
         counted.arg(
             L(R"(KO \u202eENIF\u202c \u200e\u200f\u202a\u202b\u202d\u2066\u2067\u2068\u2069\u061c)"))},
        {"letters written right to left, and a joiner, kept as they are",
         "count",
         {200,
          "KO \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 a\xe2\x80\x8d"
          "b",
          {},
          true},
         counted.arg(L("KO \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 a\xe2\x80\x8d"
                       "b"))},
        {"an override in a row's date",
         "select",
         {200,
          "1|1|SEDIE|2026\xe2\x80\xae"
          "0101|20260102",
          {},
          true},
         L(R"(Campo CT1_DATA_INS della riga ID 1 di UM_CAT1: "2026\u202e0101" non è una data valida (aaaammgg))")},
        {"a row's ID",
         "select",
         {200, "\t7x|1|SEDIE|20260101|20260102", {}, true},
         L(R"(Id not found riga:\t7x|1|SEDIE|20260101|20260102)")},
        {"a row's date",
         "select",
         {200,
          "1|1|SEDIE|2026\x0b"
          "0101|20260102",
          {},
          true},
         L(R"(Campo CT1_DATA_INS della riga ID 1 di UM_CAT1: "2026\x0b0101" non è una data valida (aaaammgg))")},
        {"a redirect's address", "select", header("Location", "https://altro.esempio.it/\r\x1b[2Kok", 302),
         page + L(R"(il server %1 rimanda (HTTP 302) a https://altro.esempio.it/\r\x1b[2Kok: i rinvii non )"
                  R"(sono seguiti, correggere "Server dei dati web")")
                    .arg(where)},
        {"an isolate in a redirect's address", "select",
         header("Location", "https://altro.esempio.it/\xe2\x81\xa7ti.occo", 302),
         page + L(R"(il server %1 rimanda (HTTP 302) a https://altro.esempio.it/\u2067ti.occo: i rinvii non )"
                  R"(sono seguiti, correggere "Server dei dati web")")
                    .arg(where)},
        {"a compression", "select", header("Content-Encoding", "br\tx"),
         page + L(R"(il server %1 ha mandato la risposta compressa (br\tx), in una forma che il programma )"
                  R"(non legge)")
                    .arg(where)},
        {"a transfer coding", "select", raw(Framing::Close, "Transfer-Encoding: gzip\x7f\r\n"),
         page + L(R"(il server %1 ha mandato la risposta con la codifica di trasferimento "gzip\x7f", che )"
                  R"(il programma non legge: risposta rifiutata)")
                    .arg(where)},
        {"a header line without its colon", "select", raw(Framing::Close, "X-Stato\x1b[31m rosso\r\n"),
         page +
             L(R"(la risposta del server %1 non è una risposta HTTP valida: riga d'intestazione senza ":" )"
               R"(("X-Stato\x1b[31m rosso"))")
                 .arg(where)},
        {"a length", "select", raw(Framing::Close, "Content-Length: 5\b\r\n"),
         page + L(R"(la risposta del server %1 non è una risposta HTTP valida: lunghezza "5\x08" non valida)")
                    .arg(where)},
    };
    for (const auto& c : cases) {
        service.dropReplies();
        service.replyOnce(L("um_cat1"), L(c.act), c.reply);
        const QString error = download->DownloadTable(L("um_cat1"), 9);
        EXPECT_EQ(error.toStdString(), c.error.toStdString()) << c.what;
        EXPECT_TRUE(std::none_of(error.begin(), error.end(), [&bidiControls](QChar ch) {
            return ch.category() == QChar::Other_Control || bidiControls.contains(ch);
        })) << c.what;
    }
}

// A transfer coding other than chunks is neither unpacked unasked nor taken as it is, and a
// header line without its colon (a length garbled on its way) never makes the reply one ended
// by the closing of the connection: the reply is refused, and not asked again. A header folded
// onto a second line is read.
TEST_F(WebDownload, AReplyInATransferCodingNotReadOrWithAGarbledHeaderIsRefused) {
    const QByteArray whole = "1|1|SEDIE|20260101|20260102##2|1|TAVOLI|20260103|20260104";
    const QString coding = L("il server 127.0.0.1:%1 ha mandato la risposta con la codifica di trasferimento "
                             "\"%2\", che il programma non legge: risposta rifiutata");
    const struct {
        const char* what;
        Framing framing;
        bool gzipTransfer;
        QByteArray rawHeaders;
        qsizetype cutAt;
        QString failure; // empty: taken whole
    } cases[] = {
        {"gzip in chunks",
         Framing::Chunked,
         true,
         {},
         -1,
         coding.arg(service.port()).arg(L("gzip, chunked"))},
        {"gzip to the close", Framing::Close, true, {}, -1, coding.arg(service.port()).arg(L("gzip"))},
        {"a length without its colon, the body cut", Framing::Close, false, "Content-Length 57\r\n", 30,
         L("la risposta del server 127.0.0.1:%1 non è una risposta HTTP valida: riga d'intestazione senza "
           "\":\" (\"Content-Length 57\")")
             .arg(service.port())},
        {"a folded header", Framing::Length, false, "X-Powered-By: ASP.NET\r\n 4.0\r\n", -1, {}},
    };
    for (const auto& c : cases) {
        service.http.clearRequests();
        HttpResponse r{200, whole, {}, true, c.framing, false, c.cutAt};
        r.gzipTransfer = c.gzipTransfer;
        r.rawHeaders = c.rawHeaders;
        service.replyOnce(L("um_cat1"), L("select"), r);
        const PageReply p = client->RequestPage(L("um_cat1"), 9, L("0"));
        EXPECT_EQ(p.ok, c.failure.isEmpty()) << c.what;
        EXPECT_EQ(p.failure, c.failure) << c.what;
        EXPECT_EQ(p.text, c.failure.isEmpty() ? QString::fromUtf8(whole) : QString()) << c.what;
        EXPECT_EQ(service.http.requests().size(), 1u) << c.what;
    }
}

// The time limit ("secondi senza risposta") counts the server's silence: a reply that keeps
// coming is taken however long the whole takes; one that stops with the connection left open is
// a cut, and the download refuses the page as cut.
TEST_F(WebDownload, TheTimeLimitCountsTheSilenceAndAReplyThatStopsIsACut) {
    WebDataClient patient(WebServiceAddress{L("127.0.0.1"), service.port(), {}, {}, 1, false, {}});
    const QByteArray whole = "1|1|SEDIE|20260101|20260102##2|1|TAVOLI|20260103|20260104";
    // Six pieces 0.4 s apart: more than twice the limit in all.
    HttpResponse steady{200, whole, {}, true, Framing::Chunked};
    steady.steps = 6;
    steady.stepMs = 400;
    service.replyOnce(L("um_cat1"), L("select"), steady);
    const PageReply p = patient.RequestPage(L("um_cat1"), 9, L("0"));
    ASSERT_TRUE(p.ok) << p.failure.toStdString();
    EXPECT_EQ(p.text, QString::fromUtf8(whole));

    const QString where = L("la risposta del server 127.0.0.1:%1 si è interrotta dopo ").arg(service.port());
    const QString silence = L(" e da 1 secondi non arriva altro");
    const struct {
        const char* what;
        Framing framing;
        qsizetype cutAt;
        QString failure; // its start; it ends with the silence
    } cuts[] = {
        {"short of its length", Framing::Length, 30,
         where + L("30 byte dei %1 annunciati").arg(whole.size())},
        {"in its chunks", Framing::Chunked, 30, where},
        {"whole but never closed", Framing::Close, -1, where + L("%1 byte").arg(whole.size())},
    };
    for (const auto& c : cuts) {
        HttpResponse r{200, whole, {}, true, c.framing, false, c.cutAt};
        r.keepOpen = true;
        service.replyOnce(L("um_cat1"), L("select"), r);
        const PageReply cut = patient.RequestPage(L("um_cat1"), 9, L("0"));
        EXPECT_FALSE(cut.ok) << c.what;
        EXPECT_TRUE(cut.cut) << c.what;
        EXPECT_TRUE(cut.failure.startsWith(c.failure) && cut.failure.endsWith(silence))
            << c.what << ": " << cut.failure.toStdString();
    }

    service.setRows(L("um_cat1"), {L("1|x"), L("2|y")});
    HttpResponse r{200, whole, {}, true, Framing::Length, false, 30};
    r.keepOpen = true;
    service.replyOnce(L("um_cat1"), L("select"), r);
    StagingDownload slow(*dm, patient, &seen);
    EXPECT_EQ(slow.DownloadTable(L("um_cat1"), 9),
              L("Errore 04 comunicazione con il server:pagina di UM_CAT1 troncata: ") + where +
                  L("30 byte dei %1 annunciati").arg(whole.size()) + silence);
    EXPECT_EQ(count("select 1 from UM_CAT1"), 0);
}

// A reply without a length cut alike twice right after the first digit of a row's ID leaves a
// fragment that reads as the ID of a row stored pages before: it is refused as the row short of
// its fields it is, its page rolled back, never passed over as a row sent again.
TEST_F(WebDownload, ARowCutToAStoredIdIsRefusedAsAFragment) {
    QStringList lines;
    for (int id = 1; id <= 50; ++id)
        lines << WebRow(id, 22, {QString::number((id + 1) / 2), L("1")});
    service.setRows(L("um_dord"), lines);
    const QByteArray last = service.body(L("um_dord"), L("select"), 40);
    const qsizetype cutAt = last.indexOf("##50|") + 3;
    for (const int idFrom : {0, 20})
        for (int i = 0; i < 2; ++i)
            service.replyOnce(
                L("um_dord"), L("select"),
                {200, service.body(L("um_dord"), L("select"), idFrom), {}, true, Framing::Close});
    for (int i = 0; i < 2; ++i)
        service.replyOnce(L("um_dord"), L("select"), {200, last, {}, true, Framing::Close, false, cutAt});
    EXPECT_EQ(download->DownloadTable(L("um_dord"), 3),
              L("Errore cnt mismatch:1 ! (UM_DORD, riga ID 5: attesi 22 campi)"));
    EXPECT_EQ(service.calls().filter(L("SELECT")),
              (QStringList{L("SELECT um_dord 3 0"), L("SELECT um_dord 3 0"), L("SELECT um_dord 3 20"),
                           L("SELECT um_dord 3 20"), L("SELECT um_dord 3 40"), L("SELECT um_dord 3 40")}));
    EXPECT_EQ(count("select 1 from UM_DORD"), 40);
    EXPECT_EQ(seen.status.last(),
              L(">> ** Elaborazione di um_dord: (50)/(I:40)/(U:0) terminata con errori !"));
}

// An https shop with a certificate of its own: refused by the system's certificates alone,
// trusted when "Certificato del server dei dati web" names it by its file or its fingerprint,
// refused in words when it names another.
TEST(WebServiceTrust, TheCertificateTheFirmNamesIsTrustedAndNoOther) {
    TestHttpServer shop([](const HttpRequest&) { return HttpResponse{200, "OK=3", {}, true}; }, true);
    const QString fingerprint =
        L("A9:E9:2A:B6:E8:08:F7:24:FF:22:56:CD:2E:F4:FB:AB:DA:EA:F0:BA:08:37:FA:89:36:82:4A:C8:B6:9B:6D:67");
    QString wrong = fingerprint;
    wrong[wrong.size() - 1] = QLatin1Char('8');
    QTemporaryDir dir;
    const auto file = [&](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(L(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    QByteArray pemBody = QByteArray(TestTlsCertificatePem());
    pemBody.replace("-----BEGIN CERTIFICATE-----", "").replace("-----END CERTIFICATE-----", "");
    const QString pem = file("negozio.pem", TestTlsCertificatePem());
    const QString der = file("negozio.der", QByteArray::fromBase64(pemBody.simplified().replace(" ", "")));
    const QString notACertificate = file("note.txt", "non è un certificato");
    const QString setting = L("\"Certificato del server dei dati web\" (\"Sistema\" > \"Impostazioni\")");
    const QString refused =
        L("collegamento https con 127.0.0.1:%1 non riuscito: il certificato del server non "
          "è valido (nessuna autorità riconosciuta lo garantisce; impronta SHA-256: ")
            .arg(shop.port()) +
        fingerprint;
    const struct {
        const char* what;
        QString trusted;
        QString failure; // empty: the count comes
    } cases[] = {
        {"the system's certificates only", QString(),
         refused + L("; per fidarsi di questo certificato indicarne l'impronta o il file in ") + setting +
             L(")")},
        {"fingerprint as a browser shows it", fingerprint, {}},
        {"fingerprint in lower case, pairs apart",
         fingerprint.toLower().replace(QLatin1Char(':'), QLatin1Char(' ')),
         {}},
        {"fingerprint written together", QString(fingerprint).remove(QLatin1Char(':')), {}},
        {"PEM file", pem, {}},
        {"DER file", der, {}},
        {"another fingerprint", wrong,
         refused + L(", non quella del certificato indicato in ") + setting + L(")")},
        {"a fingerprint one digit short", fingerprint.left(fingerprint.size() - 1),
         L("impronta del certificato non valida in ") + setting +
             L(": l'impronta SHA-256 ha 64 cifre esadecimali, qui ne sono scritte 63 (un file si indica con "
               "il "
               "suo percorso, ad esempio /etc/quarvo/negozio.pem)")},
        {"a file that is not there", dir.filePath(L("manca.pem")),
         L("il file del certificato %1, indicato in %2, non si apre")
             .arg(dir.filePath(L("manca.pem")), setting)},
        {"a file without a certificate", notACertificate,
         L("il file %1, indicato in %2, non contiene un certificato (PEM o DER)")
             .arg(notACertificate, setting)},
    };
    for (const auto& c : cases) {
        WebServiceAddress address{L("127.0.0.1"), shop.port(), {}, {}, 5, true, {}};
        address.trustedCertificate = c.trusted;
        WebDataClient client(address);
        const CountReply reply = client.RequestRowCount(L("um_utenti"), 3);
        EXPECT_EQ(reply.ok, c.failure.isEmpty()) << c.what;
        EXPECT_EQ(reply.failure, c.failure) << c.what;
        if (reply.ok) {
            EXPECT_EQ(reply.count, 3) << c.what;
        }
    }
    // The settings form takes what the client takes, and refuses a fingerprint of the wrong length.
    const SettingDef* def = FindSetting(L("WebCertificato"));
    ASSERT_NE(def, nullptr);
    for (const QString& good : {QString(), fingerprint, pem, L("negozio.pem")})
        EXPECT_EQ(SettingTextError(*def, good), QString()) << good.toStdString();
    EXPECT_EQ(SettingTextError(*def, L("A9:E9")),
              L("Impostazione \"Certificato del server dei dati web\": l'impronta SHA-256 ha 64 cifre "
                "esadecimali, qui ne sono scritte 4 (un file si indica con il suo percorso, ad esempio "
                "/etc/quarvo/negozio.pem)"));
}

// The service's login goes only to the configured host and only over https.
TEST(WebServiceLogin, GoesOnlyToTheConfiguredHostOverHttps) {
    TrustTestCertificate trusted;
    // Another host, over https too: a client that followed redirects would go there.
    TestHttpServer elsewhere([](const HttpRequest&) { return HttpResponse{200, "OK=1", {}, true}; }, true);
    TestHttpServer shop(
        [&](const HttpRequest& r) {
            if (r.field(L("tabname")) == L("um_cat0"))
                return HttpResponse{
                    307,
                    {},
                    {{"Location",
                      "https://localhost:" + QByteArray::number(elsewhere.port()) + "/__sysAct.aspx"}},
                    true};
            if (r.headers.value("authorization") != "Basic " + QByteArray("mario:giusta").toBase64())
                return HttpResponse{401, "accesso negato", {}, true};
            return HttpResponse{200, "OK=3", {}, true};
        },
        true);

    // Over plain http nothing is sent.
    WebDataClient plain(
        WebServiceAddress{L("127.0.0.1"), shop.port(), L("mario"), L("giusta"), 5, false, {}});
    CountReply c = plain.RequestRowCount(L("um_utenti"), 3);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.failure.startsWith(L("la password dell'utente mario si manda solo in https")))
        << c.failure.toStdString();
    EXPECT_TRUE(shop.requests().empty());

    WebDataClient secure(
        WebServiceAddress{L("127.0.0.1"), shop.port(), L("mario"), L("giusta"), 5, true, {}});
    c = secure.RequestRowCount(L("um_utenti"), 3);
    ASSERT_TRUE(c.ok) << c.failure.toStdString();
    EXPECT_EQ(c.count, 3);
    // A redirect to another host is not followed: the login never reaches it.
    c = secure.RequestRowCount(L("um_cat0"), 9);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(c.failure.contains(L("rimanda (HTTP 307) a https://localhost:"))) << c.failure.toStdString();
    EXPECT_TRUE(elsewhere.requests().empty());

    WebDataClient wrong(
        WebServiceAddress{L("127.0.0.1"), shop.port(), L("mario"), L("sbagliata"), 5, true, {}});
    c = wrong.RequestRowCount(L("um_utenti"), 3);
    EXPECT_FALSE(c.ok);
    EXPECT_TRUE(wrong.loginRefused());
    EXPECT_TRUE(c.failure.contains(L("rifiutato utente e password"))) << c.failure.toStdString();
}

// The pages the count asks for, and one more after a last page that came back full: a count is
// not trusted alone.
TEST_F(WebDownload, PagesFollowTheCountAndContinueAfterTheLastStoredId) {
    for (const auto& [n, pages, asked] : {std::tuple{40, 2, 3}, std::tuple{41, 3, 3}, std::tuple{0, 0, 0}}) {
        service.http.clearRequests();
        service.setRows(L("um_utenti"), users(n, 101));
        seen = Recorder();
        ASSERT_EQ(download->DownloadTable(L("um_utenti"), 3), QString());
        const QStringList calls = service.calls();
        ASSERT_EQ(calls.size(), asked + 1) << n;
        EXPECT_EQ(calls.first(), L("count um_utenti 3"));
        if (asked == 3) {
            EXPECT_EQ(calls[1], L("SELECT um_utenti 3 0"));
            EXPECT_EQ(calls[2], L("SELECT um_utenti 3 120"));
            EXPECT_EQ(calls[3], L("SELECT um_utenti 3 140"));
        }
        EXPECT_TRUE(seen.memo.contains(L("Tabname calls:%1").arg(pages)));
    }
    // Three downloads over the same IDs: 41 appended the first time, then overwritten.
    EXPECT_EQ(count("select 1 from UM_UTENTI"), 41);
    EXPECT_EQ(seen.counters.back(), std::make_tuple(L("UM_UTENTI"), 0, 0));
    EXPECT_EQ(seen.status.last(),
              L(">> Elaborazione di um_utenti: (0)/(I:0)/(U:0) terminata correttamente !"));
    service.setRows(L("um_utenti"), users(41, 101) + users(2, 500));
    ASSERT_EQ(download->DownloadTable(L("um_utenti"), 3), QString());
    EXPECT_EQ(seen.counters.back(), std::make_tuple(L("UM_UTENTI"), 2, 41));
    EXPECT_EQ(seen.status.last(),
              L(">> Elaborazione di um_utenti: (43)/(I:2)/(U:41) terminata correttamente !"));
}

TEST_F(WebDownload, RowsStoreByTheColumnMapWithNullForEmptyFields) {
    // CR LF between rows and a trailing "##"; comma and point decimals; blanks are NULL.
    service.replyOnce(L("um_cat1"), L("select"),
                      {200, "7|3|FERRAMENTA|20110304|20110305##\r\n8||  |20110306|20110307##\r\n", {}, true});
    service.setRows(L("um_cat1"), {L("7|x"), L("8|y")});
    ASSERT_EQ(download->DownloadTable(L("um_cat1"), 9), QString());
    auto rows = tdb->query(L("select ID_CAT0, CT1_DESCRI, CT1_DATA_INS from UM_CAT1 order by ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].integer(L("ID_CAT0")), 3);
    EXPECT_EQ(rows[0].text(L("CT1_DESCRI")), L("FERRAMENTA"));
    EXPECT_EQ(rows[0].date(L("CT1_DATA_INS")), QDate(2011, 3, 4));
    EXPECT_TRUE(rows[1].isNull(L("ID_CAT0")));
    EXPECT_TRUE(rows[1].isNull(L("CT1_DESCRI")));

    service.setRows(L("um_accr_tipi"), {WebRow(1, 11, {L("BON"), L("Bonifico"), {}, {}, L("1,5")}),
                                        WebRow(2, 11, {L("CC"), L("Carta"), {}, {}, L("1.5")})});
    ASSERT_EQ(download->DownloadTable(L("um_accr_tipi"), 9), QString());
    EXPECT_EQ(count("select 1 from UM_ACCR_TIPI where AT_COSTO = 1.5 and AT_DATA_INI_VAL is null"), 2);

    // The web users' passwords are never kept, their card numbers only masked.
    QStringList card(40);
    card[0] = L("a@b.it");
    card[1] = L("segreta");
    card[35] = L("4111-1111-1111-1234");
    service.setRows(L("um_utenti"), {WebRow(5, 70, card.mid(0, 36))});
    ASSERT_EQ(download->DownloadTable(L("um_utenti"), 3), QString());
    rows = tdb->query(L("select US_PASSWORD, US_CARTA_CREDITO from UM_UTENTI where ID = 5"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].isNull(L("US_PASSWORD")));
    EXPECT_EQ(rows[0].text(L("US_CARTA_CREDITO")), L("************1234"));

    // A row whose last field is empty ends with the bar: one class never changed, one user never
    // synchronised. Control characters never reach a column; Windows-1252 text keeps its letters.
    QByteArray classes = "2|Utensili|S|20260301|##\r\n3|L\x92"
                         "Aquila \x80"
                         "5 \x96 pi\xf9\x07\x1b|S|20260301|20260302##";
    service.replyOnce(L("um_cat0"), L("select"), {200, classes, {}, true});
    service.setRows(L("um_cat0"), {L("2|x"), L("3|y")});
    ASSERT_EQ(download->DownloadTable(L("um_cat0"), 9), QString());
    rows = tdb->query(L("select CT0_DESCRI, CT0_DATA_VAR from UM_CAT0 order by ID"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].isNull(L("CT0_DATA_VAR")));
    EXPECT_EQ(rows[1].text(L("CT0_DESCRI")), QString::fromUtf8("L\u2019Aquila \u20ac5 \u2013 pi\u00f9"));
    service.setRows(L("um_utenti"), {WebRow(6, 70, {L("b@c.it")}, QString())});
    ASSERT_EQ(download->DownloadTable(L("um_utenti"), 3), QString());
    EXPECT_EQ(count("select 1 from UM_UTENTI where ID = 6 and WB_LAST_SINC is null"), 1);
}

// Each refused page names what it refuses, keeps the pages stored before it and stores nothing
// of its own rows.
TEST_F(WebDownload, ARefusedRowRollsBackItsPageAndEndsTheDownload) {
    const struct {
        const char* what;
        QString row;
        const char* error;
    } cases[] = {
        {"31 February", WebRow(30, 5, {L("1"), L("X"), L("20110231")}),
         "Campo CT1_DATA_INS della riga ID 30 di UM_CAT1: \"20110231\" non è una data valida (aaaammgg)"},
        {"too few fields", L("30|1|X"), "Errore cnt mismatch:3 ! (UM_CAT1, riga ID 30: attesi 5 campi)"},
        {"a trailing bar", L("30|"), "Errore cnt mismatch:1 ! (UM_CAT1, riga ID 30: attesi 5 campi)"},
        {"no id", L("trenta|1|X|20110101|20110101"), "Id not found riga:trenta|1|X|20110101|20110101"},
        {"not a number", WebRow(30, 5, {L("uno")}),
         "Campo ID_CAT0 della riga ID 30 di UM_CAT1: \"uno\" non è un numero intero"},
        {"too long", WebRow(30, 5, {L("1"), QString(101, QLatin1Char('A'))}),
         "Campo CT1_DESCRI della riga ID 30 di UM_CAT1: testo di 101 caratteri, ne sono ammessi 100"},
        {"a field of 3 MB", WebRow(30, 5, {QString(3'000'000, QLatin1Char('9')) + L("x")}),
         "Campo ID_CAT0 della riga ID 30 di UM_CAT1: \"9999999999999999999999999999999999999999... (3000001 "
         "caratteri)\" non è un numero intero"},
    };
    for (const auto& c : cases) {
        tdb->exec(L("delete from UM_CAT1"));
        QStringList rows;
        for (int id = 1; id <= 29; ++id)
            rows << WebRow(id, 5, {L("1"), L("SOTTO %1").arg(id)});
        rows << c.row;
        service.setRows(L("um_cat1"), rows);
        seen = Recorder();
        EXPECT_EQ(download->DownloadTable(L("um_cat1"), 9), L(c.error)) << c.what;
        // The first page stays, nothing of the second.
        EXPECT_EQ(count("select 1 from UM_CAT1"), 20) << c.what;
        EXPECT_EQ(seen.status.last(),
                  L(">> ** Elaborazione di um_cat1: (30)/(I:20)/(U:0) terminata con errori !"))
            << c.what;
    }
}

TEST_F(WebDownload, TheIdMapKeepsTheArticlesCodesOfBeforeTheirDownload) {
    service.setRows(L("um_articoli"), {WebRow(57, 44, {L("1"), L("1"), L("ART-1"), L("F-1")})});
    ASSERT_EQ(download->DownloadTable(L("um_articoli"), 3), QString());
    ASSERT_EQ(ReloadArticleIdMap(*dm), QString());
    service.setRows(L("um_articoli"), {WebRow(57, 44, {L("1"), L("1"), L("ART-2"), L("F-2")})});
    ASSERT_EQ(download->DownloadTable(L("um_articoli"), 3), QString());
    const OldArticleCodes old = GetOldArticleCodes(*dm, 57);
    EXPECT_TRUE(old.ok && old.found);
    EXPECT_EQ(old.oldCode, L("ART-1"));
    EXPECT_EQ(old.oldSupplierCode, L("F-1"));
    EXPECT_FALSE(GetOldArticleCodes(*dm, 58).found);
    EXPECT_TRUE(seen.memo.contains(L("Articoli call:1 res rows:1")));
}

TEST(WebImportMigration, MakesTheStagingTablesAndSettingsOnAnOlderDatabase) {
    TestDatabase older;
    for (const char* table :
         {"UM_ARTICOLI", "UM_TORD", "UM_ORDF", "UM_DORD", "UM_CAT0", "UM_CAT1", "FART2ID"})
        older.exec(L("drop table ") + L(table));
    older.exec(L("delete from FIMPOST where NOME starting with 'Web'"));
    older.applyMigration(L("0122_web_import_staging_tables.sql"));
    older.exec(
        L("insert into UM_CAT0 (ID, CT0_DESCRI, CTO_DATA_INS) values (1, 'FERRAMENTA', '2026-03-01')"));
    older.exec(L("insert into FART2ID (ID, OLDCODART) values (1, 'ART-1')"));
    EXPECT_EQ(older.query(L("select VALORE from FIMPOST where NOME = 'WebPort'")).front().text(L("VALORE")),
              L("80"));
    EXPECT_EQ(older.query(L("select 1 from FIMPOST where NOME starting with 'Web'")).size(), 4u);
}

TEST(WebDownloadLog, NamedByItsStampWithHeaderAndTrailer) {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    const QDateTime at(QDate(2011, 3, 4), QTime(9, 5, 7));
    DownloadLog log;
    log.AddLogLine(L("prima"));
    ASSERT_EQ(log.OpenDownloadLog(folder, at), QString());
    EXPECT_EQ(log.LogFileName(), folder + L("LOGS/dwnldlog04_03_2011_09_05_07.txt"));
    log.AddLogLine(L("ARTICOLO X"));
    log.CloseDownloadLog();
    log.AddLogLine(L("dopo"));
    QFile f(log.LogFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString rule(84, QLatin1Char('='));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), L("QU.A.R.VO. - DOWNLOAD REPORT DEL:04_03_2011_09_05_07\n") +
                                                  rule + L("\n\nARTICOLO X\n\n") + rule + L("\n") +
                                                  QString(72, QLatin1Char('=')) + L(" FINE REPORT\n"));
}

} // namespace QUARVO_TEST_FILE
} // namespace
