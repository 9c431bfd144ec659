#include "analysis/print/graphs/time_graph_printout.h"

#include <gtest/gtest.h>
