#pragma once
// The page the printout tests record on: 16,000 by 11,000 twips with the default print margins,
// so that the plotting area runs from x 750 to 13,900 and from y 500 to 8,000.

namespace analysis::print::graphs::test {

struct DefaultPage {
    static constexpr double Width = 16000;
    static constexpr double Height = 11000;
    static constexpr double Left = 750;
    static constexpr double Right = 13900;
    static constexpr double Top = 500;
    static constexpr double Bottom = 8000;
};

}  // namespace analysis::print::graphs::test
