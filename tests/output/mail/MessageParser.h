/*
 * Hands the bytes to a python3 process through a temporary file and turns the JSON it prints into
 * a QJsonObject. Everything happens inside ParseMessage, which blocks until the process ends.
 */
#pragma once

// Reads a message the way a mail program would: Python's email module parses the bytes and
// answers with the headers, the text and the attachments (base64 of their bytes) as JSON.

#include "support/Patience.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

namespace quarvo::test {

// Any failure, from the temporary file to a script that raises an error, gives an empty object, so
// callers should test isEmpty before trusting single values.
inline QJsonObject ParseMessage(const QByteArray& bytes) {
    QTemporaryFile file;
    if (!file.open()) return {};
    file.write(bytes);
    // The file stays open here while Python reads it by name; without the flush the last bytes
    // could still be in Qt's buffer.
    file.flush();
    // Missing address headers become empty values. The walk starts with the message itself, so its
    // own defects count twice: only zero or not zero has a meaning.
    static const char* script = R"PY(
import base64, json, sys
from email import policy
from email.parser import BytesParser
with open(sys.argv[1], 'rb') as f:
    msg = BytesParser(policy=policy.default).parse(f)
body = msg.get_body(preferencelist=('plain',))
out = {
    'from_name': msg['From'].addresses[0].display_name if msg['From'] else '',
    'from': msg['From'].addresses[0].addr_spec if msg['From'] else '',
    'to': [a.addr_spec for a in msg['To'].addresses] if msg['To'] else [],
    'to_names': [a.display_name for a in msg['To'].addresses] if msg['To'] else [],
    'cc': [a.addr_spec for a in msg['Cc'].addresses] if msg['Cc'] else [],
    'subject': str(msg['Subject']),
    'unsent': str(msg.get('X-Unsent', '')),
    'body': body.get_content() if body is not None else '',
    'defects': len(msg.defects) + sum(len(p.defects) for p in msg.walk()),
    'attachments': [{'filename': p.get_filename(), 'type': p.get_content_type(),
                     'data': base64.b64encode(p.get_payload(decode=True)).decode()}
                    for p in msg.iter_attachments()],
}
print(json.dumps(out))
)PY";
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), file.fileName()});
    if (!python.waitForFinished(test::kPatienceMs) || python.exitCode() != 0) return {};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace quarvo::test
