/*
 * Carries finished printer bytes to their destination. A sink is used in the order open, write,
 * close, and each step answers an error text that is empty on success. RawPrinterSink writes to a
 * device at once but collects the bytes for a queue until close, while the shared sink passes them
 * to the program's common text output. MakeArticleTextSink picks the sink for the price list, and
 * SendRawToPrinter runs the three steps in one call.
 */
#include "articles/PriceListTextOutput.h"

#include "app/util/FileErrors.h"
#include "app/util/PrinterDevice.h"
#include "app/util/TextOutput.h"

#include <QTemporaryFile>

#include <utility>

namespace quarvo {

namespace {

// Holds the one factory that SetArticleTextSink stores and MakeArticleTextSink reads. It is
// created empty on first use, which means the shared output.
ArticleTextSinkFactory& sinkFactory() {
    static ArticleTextSinkFactory factory;
    return factory;
}

bool isPath(const QString& target) {
    return target.contains(QLatin1Char('/'));
}

// A queue gets the bytes through the program's one spooler path, which tells in Italian why a
// queue refused them and warns when a stopped queue keeps them.
QString sendToQueue(const QString& queue, const QByteArray& bytes) {
    QTemporaryFile tmp;
    if (!tmp.open()) return text::WithReason(QStringLiteral("Errore apertura stampante"), FileErrorText(tmp));
    // The flush matters because the spooler is given the file by name and would miss bytes still
    // in this object's buffer. A short write counts as an error too.
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return text::WithReason(QStringLiteral("Errore invio dati alla stampante"), FileErrorText(tmp));
    // The temporary file is removed when tmp goes out of scope, so it exists only until this
    // function returns.
    const QString failure = text::SendFileToQueue(queue, tmp.fileName());
    return failure.isEmpty() ? QString()
                             : text::WithReason(QStringLiteral("Errore chiusura stampante"), failure);
}

// The text price list on the program's shared text output: the text printer of the settings,
// opened, written and closed as every text print is.
class SharedTextOutputSink : public ArticleTextSink {
public:
    QString open() override {
        if (text::OpenLpt1()) return QString();
        return text::WithTextPrintReason(QStringLiteral("Errore apertura stampante"));
    }
    QString write(const QByteArray& bytes) override {
        text::MyWrite(bytes);
        // MyWrite gives no result here, so success is read from the shared print state right after
        // it.
        return text::TextPrint().TextPrintError ? text::TextPrint().TextPrintErrorText : QString();
    }
    QString close() override {
        // Closing an output that is not open counts as success.
        if (!text::IsOutputOpen()) return QString();
        return text::ClosePrinterPort() ? QString() : text::TextPrint().TextPrintErrorText;
    }
};

} // namespace

// Destroying the sink does not send anything: bytes collected for a queue are lost unless close
// was called.
RawPrinterSink::~RawPrinterSink() = default;

QString RawPrinterSink::open() {
    queued_.clear();
    if (target_.trimmed().isEmpty())
        return text::WithReason(QStringLiteral("Errore apertura stampante"),
                                QStringLiteral("nessuna stampante"));
    // For a queue nothing is opened and device_ stays null, which is how write and close recognise
    // it. A queue that refuses the job is therefore reported only by close.
    if (!isPath(target_)) return QString();
    device_ = std::make_unique<PrinterDevice>();
    const QString why = device_->open(target_);
    if (why.isEmpty()) return QString();
    device_.reset();
    return text::WithReason(QStringLiteral("Errore apertura stampante"), why);
}

QString RawPrinterSink::write(const QByteArray& bytes) {
    if (!device_) {
        queued_.append(bytes);
        return QString();
    }
    const QString why = device_->write(bytes);
    return why.isEmpty() ? QString()
                         : text::WithReason(QStringLiteral("Errore invio dati alla stampante"), why);
}

QString RawPrinterSink::close() {
    if (device_) {
        const QString why = device_->close();
        device_.reset();
        return why.isEmpty() ? QString() : text::WithReason(QStringLiteral("Errore chiusura stampante"), why);
    }
    // Takes the bytes out of the buffer before sending, so a failed send does not leave them for a
    // later job.
    const QByteArray bytes = std::exchange(queued_, QByteArray());
    return sendToQueue(target_.trimmed(), bytes);
}

QString SendRawToPrinter(const QString& target, const QByteArray& bytes) {
    RawPrinterSink sink(target);
    QString failure = sink.open();
    if (!failure.isEmpty()) return failure;
    failure = sink.write(bytes);
    // Runs even when the write failed, so that the device is released. The write's error is the
    // one reported, since it came first.
    const QString closing = sink.close();
    return failure.isEmpty() ? closing : failure;
}

void SetArticleTextSink(ArticleTextSinkFactory factory) {
    sinkFactory() = std::move(factory);
}

std::unique_ptr<ArticleTextSink> MakeArticleTextSink() {
    if (sinkFactory()) {
        // A factory that answers null falls through to the shared output, so the caller gets a
        // usable pointer either way.
        if (auto sink = sinkFactory()()) return sink;
    }
    return std::make_unique<SharedTextOutputSink>();
}

QByteArray EncodeCp437(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.append(static_cast<char>(u));
            continue;
        }
        // Stays "?" for characters the switch does not list.
        unsigned char b = '?';
        switch (u) {
        case u'à':
            b = 0x85;
            break;
        case u'è':
            b = 0x8A;
            break;
        case u'é':
            b = 0x82;
            break;
        case u'ì':
            b = 0x8D;
            break;
        case u'ò':
            b = 0x95;
            break;
        case u'ù':
            b = 0x97;
            break;
        case u'ç':
            b = 0x87;
            break;
        case u'°':
            b = 0xF8;
            break;
        case u'┌':
            b = 0xDA;
            break;
        case u'┐':
            b = 0xBF;
            break;
        case u'└':
            b = 0xC0;
            break;
        case u'┘':
            b = 0xD9;
            break;
        case u'─':
            b = 0xC4;
            break;
        case u'│':
            b = 0xB3;
            break;
        default:
            break;
        }
        out.append(static_cast<char>(b));
    }
    return out;
}

} // namespace quarvo
