#pragma once
// Report definitions and tables as the report tests make them.

#include <string_view>
#include <vector>

#include "analysis/reports/report_definitions.h"

namespace analysis::reports::test {

/// A definition as the editor saves it: the named channels with "Max", every other entry free.
inline ReportDefinition definitionOf(std::string_view name, std::int16_t kind,
                                     const std::vector<const char*>& channels = {}, bool open = false) {
    ReportDefinition d = ReportDefinition::fresh();
    d.setName(name);
    d.ReportKind = kind;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        d.ChannelEntries[i].setChannelName(channels[i]);
        d.ChannelEntries[i].StatisticKind = kStatMax;
    }
    d.OpenFlag = open;
    return d;
}

/// A table as a read of the file leaves it: the definitions, then one blank element.
inline ReportDefinitionTable tableOf(const std::vector<ReportDefinition>& definitions) {
    ReportDefinitionTable t;
    t.rebuild(static_cast<std::int16_t>(definitions.size()));
    for (std::size_t i = 0; i < definitions.size(); ++i) t.Definitions[i] = definitions[i];
    return t;
}

}  // namespace analysis::reports::test
