/*
 * Declares the sink that puts the program's messages, questions and input requests on the screen.
 */
#pragma once

#include "app/util/Messages.h"

namespace quarvo {

// Shows the program's messages in Qt message boxes and file dialogs.
class MessageBoxSink : public Messages::Sink {
public:
    void show(Messages::Kind kind, const QString& title, const QString& text) override;
    // With okCancel the answer is Ok or Cancel; without it Yes or No, and Cancel only if dflt is
    // Cancel.
    Messages::Answer ask(const QString& title, const QString& text, bool okCancel,
                         Messages::Answer dflt) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    bool inputText(const QString& title, const QString& label, bool password, QString& value) override;
};

} // namespace quarvo
