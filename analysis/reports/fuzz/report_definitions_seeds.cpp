// Seeds of the report definition file target: a file of two definitions, one with a record cut
// short, the header alone, a header with its magic further in, and a file of another kind.
#include <string_view>
#include <vector>

#include "analysis/reports/report_definitions.h"
#include "tools/fuzzing/seed_corpus.h"

namespace fuzzing {

void writeSeeds(SeedCorpus& corpus) {
    using namespace analysis::reports;
    ReportDefinitionTable table;
    table.rebuild(2);
    table.Definitions[0] = ReportDefinition::fresh();
    table.Definitions[0].setName("Brakes");
    table.Definitions[0].ReportKind = kEventReport;
    table.Definitions[0].ChannelEntries[0].setChannelName("BRAKE P");
    table.Definitions[1] = ReportDefinition::fresh();
    table.Definitions[1].setName("Splits");
    table.Definitions[1].ReportKind = kSplitReport;
    const auto two = encodeReportDefinitions(table, "8.1.0");
    corpus.add("two.rpt", two);
    auto cut = two;
    cut.resize(cut.size() - 300);
    corpus.add("record-cut-short.rpt", cut);
    corpus.add("header-only.rpt", std::vector<std::uint8_t>(two.begin(), two.begin() + 128));
    auto further = two;
    std::fill(further.begin(), further.begin() + 32, ' ');
    constexpr std::string_view kMagic = "Excel Report";
    std::copy(kMagic.begin(), kMagic.end(), further.begin() + 15);
    corpus.add("magic-further-in.rpt", further);
    auto other = two;
    other[0] = 'e';
    corpus.add("another-kind.rpt", other);
}

}  // namespace fuzzing
