#pragma once

// Reading a file of fixed-width records, as the bank's files are checked against their layout.

#include <QByteArray>

#include <gtest/gtest.h>

#include <vector>

namespace quarvo::test {

// The records of a file: each must end in CR LF.
inline std::vector<QByteArray> FixedRecords(const QByteArray& file) {
    std::vector<QByteArray> out;
    for (QByteArray r : file.split('\n')) {
        if (r.isEmpty()) continue;
        EXPECT_TRUE(r.endsWith('\r'));
        r.chop(1);
        out.push_back(r);
    }
    return out;
}

// The field at positions `from`..`to` of a record, counted from 1 as the layout counts them.
inline QByteArray RecordField(const QByteArray& record, int from, int to) {
    return record.mid(from - 1, to - from + 1);
}

} // namespace quarvo::test
