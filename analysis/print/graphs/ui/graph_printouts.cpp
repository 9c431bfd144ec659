#include "analysis/print/graphs/ui/graph_printouts.h"

#include "analysis/print/graphs/time_graph_printout.h"

namespace analysis::print::graphs {

void registerGraphPrintouts(mainwindow::ui::MainWindowServices& main) {
    main.registerPrintEntry(mainwindow::WindowKind::Graph, [&main](platform::ui::DrawSurface& page, int) {
        PrintTimeGraph(main.plotContext(), page);
    });
}

}  // namespace analysis::print::graphs
