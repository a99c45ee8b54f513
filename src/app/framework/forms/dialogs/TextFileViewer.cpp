#include "app/framework/forms/dialogs/TextFileViewer.h"

#include "app/util/Messages.h"
#include "app/framework/forms/ButtonGlyphs.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarvo {

namespace {

// The right-aligned "&Chiudi" bar at the foot of a text window; closing accepts.
QPushButton* addCloseBar(QDialog* dialog, QVBoxLayout* v) {
    auto* bar = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("&Chiudi"), dialog);
    close->setObjectName(QStringLiteral("BitBtn1"));
    LoadGlyphAbort(close);
    bar->addStretch();
    bar->addWidget(close);
    v->addLayout(bar);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::accept);
    return close;
}

} // namespace

TextFileViewer::TextFileViewer(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFSHOWMEMO"));
    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    v->addWidget(Memo1);
    BitBtn1 = addCloseBar(this, v);
    resize(700, 500);
}

bool TextFileViewer::loadFile(const QString& path) {
    setWindowTitle(QStringLiteral(" TESTO FILE "));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Messages::error(f.errorString() + QStringLiteral(": ") + path);
        return false;
    }
    Memo1->setPlainText(QString::fromUtf8(f.readAll()));
    return true;
}

void TextFileViewer::done(int r) {
    Memo1->clear();
    QDialog::done(r);
}

void TextFileViewer::ShowTextFile(const QString& path) {
    TextFileViewer dlg;
    if (!dlg.loadFile(path)) return;
    dlg.exec();
}

MemoWindow::MemoWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFMEMO"));
    auto* v = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    v->addWidget(Memo1);
    BitBtn1 = addCloseBar(this, v);
    resize(600, 400);
}

void MemoWindow::done(int r) {
    Memo1->clear();
    QDialog::done(r);
}

void MemoWindow::ShowLines(const QString& caption, const QStringList& lines) {
    MemoWindow dlg;
    dlg.setWindowTitle(caption);
    dlg.memo()->setPlainText(lines.join(QLatin1Char('\n')));
    dlg.exec();
}

} // namespace quarvo
