#pragma once
// The plotting area of the page the printout tests record on (print_fixture.h): 16,000 by
// 11,000 twips with the default print margins.

namespace analysis::print::graphs::test {

struct DefaultPage {
    static constexpr double Left = 750;
    static constexpr double Right = 13900;
    static constexpr double Top = 500;
    static constexpr double Bottom = 8000;
};

}  // namespace analysis::print::graphs::test
