#pragma once

// What a document save told the operator: the boxes shown while it ran, then the messages it
// handed back for its editor to show.

#include "app/util/Messages.h"
#include "documents/DocumentOutputHooks.h"

#include <QStringList>

namespace quarvo::test {

inline QStringList Told(const DocumentSaveResult& saved) {
    QStringList out = Messages::shownTexts();
    for (const SaveNotice& n : saved.notices)
        out << n.text;
    return out;
}

} // namespace quarvo::test
