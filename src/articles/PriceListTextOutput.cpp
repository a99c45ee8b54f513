#include "articles/PriceListTextOutput.h"

#include "app/util/FileErrors.h"

#include "app/util/Settings.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <utility>

namespace quarvo {

namespace {

ArticleTextSinkFactory& sinkFactory() {
    static ArticleTextSinkFactory factory;
    return factory;
}

bool isPath(const QString& target) {
    return target.contains(QLatin1Char('/'));
}

QString sendToQueue(const QString& queue, const QByteArray& bytes) {
    QTemporaryFile tmp;
    if (!tmp.open()) return QStringLiteral("Errore apertura stampante: ") + FileErrorText(tmp);
    if (tmp.write(bytes) != bytes.size() || !tmp.flush())
        return QStringLiteral("Errore invio dati alla stampante: ") + FileErrorText(tmp);
    QString command = Settings().RawQueueCommand.trimmed();
    if (command.isEmpty()) command = QStringLiteral("lp");
    QProcess lp;
    lp.setProcessChannelMode(QProcess::MergedChannels);
    lp.start(command,
             {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw"), tmp.fileName()});
    if (!lp.waitForStarted(10000))
        return QStringLiteral("Errore invio dati alla stampante: ") + lp.errorString();
    lp.waitForFinished(60000);
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        return QStringLiteral("Errore invio dati alla stampante: ") +
               QString::fromLocal8Bit(lp.readAll()).trimmed();
    return QString();
}

} // namespace

RawPrinterSink::~RawPrinterSink() = default;

QString RawPrinterSink::open() {
    queued_.clear();
    if (target_.trimmed().isEmpty()) return QStringLiteral("Errore apertura stampante: nessuna stampante");
    if (!isPath(target_)) return QString();
    file_ = std::make_unique<QFile>(target_);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const QString failure = QStringLiteral("Errore apertura stampante: ") + FileErrorText(*file_);
        file_.reset();
        return failure;
    }
    return QString();
}

QString RawPrinterSink::write(const QByteArray& bytes) {
    if (!file_) {
        queued_.append(bytes);
        return QString();
    }
    if (file_->write(bytes) != bytes.size() || !file_->flush())
        return QStringLiteral("Errore invio dati alla stampante: ") + FileErrorText(*file_);
    return QString();
}

QString RawPrinterSink::close() {
    if (file_) {
        file_->close();
        const bool failed = file_->error() != QFileDevice::NoError;
        const QString failure = QStringLiteral("Errore chiusura stampante: ") + FileErrorText(*file_);
        file_.reset();
        return failed ? failure : QString();
    }
    const QByteArray bytes = std::exchange(queued_, QByteArray());
    return sendToQueue(target_.trimmed(), bytes);
}

QString SendRawToPrinter(const QString& target, const QByteArray& bytes) {
    RawPrinterSink sink(target);
    QString failure = sink.open();
    if (!failure.isEmpty()) return failure;
    failure = sink.write(bytes);
    const QString closing = sink.close();
    return failure.isEmpty() ? closing : failure;
}

void SetArticleTextSink(ArticleTextSinkFactory factory) {
    sinkFactory() = std::move(factory);
}

std::unique_ptr<ArticleTextSink> MakeArticleTextSink() {
    if (sinkFactory()) {
        if (auto sink = sinkFactory()()) return sink;
    }
    return std::make_unique<RawPrinterSink>(Settings().TextPrinter);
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
