#pragma once

// The raw output of the article prints that go straight to a printer: the text-mode price list
// (on the program's shared text output, as every text print) and the label of the label
// printer. The printer's own language passes untouched. A target with a "/" is a file or a
// device (/dev/usb/lp0), written through PrinterDevice (a device is never made up as a file);
// any other name is a print queue that gets the bytes raw through the program's one spooler path
// (text::SendFileToQueue).

#include "app/util/PrinterDevice.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace quarvo {

// Where the text of a print goes. Each call answers the whole error text ("Errore apertura
// stampante" and, on a line of its own, why), empty on success.
class ArticleTextSink {
public:
    virtual ~ArticleTextSink() = default;
    [[nodiscard]] virtual QString open() = 0;
    [[nodiscard]] virtual QString write(const QByteArray& bytes) = 0;
    [[nodiscard]] virtual QString close() = 0;
};

// The output on a file, device or queue (see above). The bytes of a queue are kept in memory and
// handed to the spooler at close.
class RawPrinterSink : public ArticleTextSink {
public:
    explicit RawPrinterSink(QString target) : target_(std::move(target)) {}
    ~RawPrinterSink() override;
    QString open() override;
    QString write(const QByteArray& bytes) override;
    QString close() override;

private:
    QString target_;
    QByteArray queued_;
    std::unique_ptr<PrinterDevice> device_;
};

// Sends the bytes whole to a file, device or queue. Error text, empty on success.
[[nodiscard]] QString SendRawToPrinter(const QString& target, const QByteArray& bytes);

// The text price list's output: the one set by SetArticleTextSink, else the shared text output
// on the text printer of the settings.
using ArticleTextSinkFactory = std::function<std::unique_ptr<ArticleTextSink>()>;
void SetArticleTextSink(ArticleTextSinkFactory factory);
[[nodiscard]] std::unique_ptr<ArticleTextSink> MakeArticleTextSink();

// Text in the printer's code page 437/850: ASCII as is, the Italian accented letters and the box
// lines by their code, anything else "?".
[[nodiscard]] QByteArray EncodeCp437(const QString& text);

} // namespace quarvo
