#include "app/shell/forms/DirectCommandsForm.h"

#include "app/shell/DbCommands.h"
#include "app/util/Messages.h"
#include "app/data/DataModule.h"
#include "app/framework/forms/ButtonGlyphs.h"
#include "app/framework/forms/DialogParts.h"
#include "app/framework/forms/grid/DataGrid.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace quarvo {

DirectCommandsForm::DirectCommandsForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFDBMAN"));
    setWindowTitle(QStringLiteral("Comandi diretti DB"));
    resize(800, 600);
    auto* v = new QVBoxLayout(this);
    LbAttenzione = new QLabel(QStringLiteral("Attenzione utilizzare solo sotto controllo dell'assistenza tecnica !!!!!!!!"), this);
    LbAttenzione->setObjectName(QStringLiteral("LbAttenzione"));
    LbAttenzione->hide();
    v->addWidget(LbAttenzione);
    auto* fileRow = new QHBoxLayout;
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("?"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    fileRow->addWidget(Edit1);
    fileRow->addWidget(Button1);
    v->addLayout(fileRow);
    auto* split = new QSplitter(Qt::Vertical, this);
    Memo1 = new QPlainTextEdit(split);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    DBGrid1 = new DataGrid(split);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    v->addWidget(split, 1);
    auto* bar = new QHBoxLayout;
    auto mk = [&](const QString& name, const QString& caption) { return AddBarButton(this, bar, name, caption); };
    BitBtn1 = mk(QStringLiteral("BitBtn1"), QStringLiteral("C&Lear"));
    bar->addStretch();
    BBesegui = mk(QStringLiteral("BBesegui"), QStringLiteral("&Esegui"));
    BBquery = mk(QStringLiteral("BBquery"), QStringLiteral("&Visualizza"));
    BBclose = mk(QStringLiteral("BBclose"), QStringLiteral("&Chiudi"));
    LoadGlyphConferma(BBesegui);
    LoadGlyphAbort(BBquery);
    LoadGlyphAnnulla(BBclose);
    v->addLayout(bar);
    connect(Button1, &QPushButton::clicked, this, &DirectCommandsForm::Button1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &DirectCommandsForm::BitBtn1Click);
    connect(BBesegui, &QPushButton::clicked, this, &DirectCommandsForm::BBeseguiClick);
    connect(BBquery, &QPushButton::clicked, this, &DirectCommandsForm::BBqueryClick);
    connect(BBclose, &QPushButton::clicked, this, &QDialog::reject);
}

void DirectCommandsForm::showEvent(QShowEvent* e) {
    Edit1->clear();
    Memo1->clear();
    QDialog::showEvent(e);
}

void DirectCommandsForm::done(int r) {
    DBGrid1->close();
    QDialog::done(r);
}

void DirectCommandsForm::Button1Click() {
    const QString name = Messages::openFileName(QStringLiteral("Apri"), QDir::currentPath(),
                                                QStringLiteral("text file (*.txt);;any file (*)"));
    if (name.isEmpty()) return;
    QString text;
    if (const QString err = ReadSqlFile(name, text); !err.isEmpty()) {
        Messages::error(err);
        return;
    }
    Edit1->setText(name);
    Memo1->setPlainText(text);
}

void DirectCommandsForm::BitBtn1Click() { Memo1->clear(); }

void DirectCommandsForm::BBeseguiClick() {
    const SqlBatchResult res = RunSqlBatch(DM1(), Memo1->toPlainText());
    switch (res.status) {
    case SqlBatchResult::Empty:
        return;
    case SqlBatchResult::Done:
        Messages::info(res.message);
        return;
    case SqlBatchResult::Refused:
        Messages::warning(res.message);
        return;
    case SqlBatchResult::Failed:
        Messages::error(res.message);
        return;
    }
}

void DirectCommandsForm::BBqueryClick() {
    DBGrid1->close();
    DBGrid1->setColumns({});
    const QString text = Memo1->toPlainText();
    if (const QString err = DBGrid1->open(DM1().DB1(), text); !err.isEmpty())
        Messages::error(SelectErrorMessage(text, err));
}

void DirectCommandsForm::ShowDbCommands(QWidget* parent) {
    DirectCommandsForm dlg(parent);
    dlg.exec();
}

} // namespace quarvo
