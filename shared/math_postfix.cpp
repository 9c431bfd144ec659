#include "shared/math_postfix.h"

namespace shared {

std::int16_t GetOperatorPrecedence(std::string_view symbol) {
    struct Rank {
        std::string_view symbol;
        std::int16_t rank;
    };
    static constexpr Rank kRanks[] = {
        {"^", 0},  {"*", 1}, {"/", 1}, {"%", 1},  {"+", 2}, {"-", 2}, {">=", 3}, {">", 3},
        {"<=", 3}, {"<", 3}, {"=", 3}, {"!=", 3}, {"&", 4}, {"|", 4}, {"#", 4},
    };
    for (const auto& r : kRanks) {
        if (r.symbol == symbol) return r.rank;
    }
    return -1;
}

PostfixOrder::Step PostfixOrder::word(std::string_view w, std::vector<std::string>& out) {
    const std::int16_t rank = GetOperatorPrecedence(w);
    if (rank >= 0) {
        // A waiting function applies to the operand before this operator; a waiting operator
        // of the same or a tighter rank has both its operands (left association).
        while (m_waiting.size() > m_bases.back()) {
            const std::int16_t top = GetOperatorPrecedence(m_waiting.back());
            if (top >= 0 && top > rank) break;
            out.push_back(std::move(m_waiting.back()));
            m_waiting.pop_back();
        }
    }
    if (m_waiting.size() >= kMaxWaiting) return Step::Overflow;
    m_waiting.emplace_back(w);
    return Step::Ok;
}

PostfixOrder::Step PostfixOrder::open() {
    if (m_bases.size() > kMaxNesting) return Step::Failed;
    m_bases.push_back(m_waiting.size());
    return Step::Ok;
}

PostfixOrder::Step PostfixOrder::close(std::vector<std::string>& out) {
    std::size_t base = 0;
    if (m_bases.size() > 1) {
        m_bases.pop_back();
        base = m_bases.back();
        // The group's words; a function before the bracket keeps waiting for the next operator.
        while (m_waiting.size() > base) {
            out.push_back(std::move(m_waiting.back()));
            m_waiting.pop_back();
        }
        return Step::Ok;
    }
    if (m_closedBeyond) return Step::Failed;
    m_closedBeyond = true;
    finish(out);
    return Step::Ok;
}

void PostfixOrder::finish(std::vector<std::string>& out) {
    while (!m_waiting.empty()) {
        out.push_back(std::move(m_waiting.back()));
        m_waiting.pop_back();
    }
}

}  // namespace shared
