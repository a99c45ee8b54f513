#pragma once

// The code-table browses not yet written as a RecordListConfig: their query as a text and their
// cycle in the three overridden handlers. New lists configure RecordListForm directly.

#include "app/framework/forms/list/RecordListForm.h"

namespace quarvo {

struct CodeTableBrowseConfig : RecordListConfig {
    QString listSql; // "select * from TABLE where 1=1 ": the filter and the order follow it
};

class CodeTableBrowse : public RecordListForm {
public:
    CodeTableBrowse(CodeTableBrowseConfig config, BrowseState* kept = nullptr, QWidget* parent = nullptr)
        : RecordListForm(withQuery(std::move(config)), kept, parent) {}

private:
    static RecordListConfig withQuery(CodeTableBrowseConfig config) {
        config.sql = {config.listSql, {}};
        return config;
    }
};

} // namespace quarvo
