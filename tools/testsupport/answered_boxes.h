#pragma once
// Test support: a write asked about as a user answers it. The write is made; while it is refused
// for what a box would show (Error::changes), the box is answered Yes (WriteIntent::confirming)
// and the write made again. What each box showed is kept, so a test can say which box named what,
// and every refused write is checked to have left the file as it was.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/file_state.h"
#include "platform/core/result.h"

namespace test_support {

/// What the boxes of one write showed, and how the write ended.
struct AnsweredBoxes {
    /// Per box, each part it named: a record by its name, a field as "<record>, <field>", "the
    /// file", "part read", "unusable".
    std::vector<std::vector<std::string>> shown;
    /// The outcome of the last write (ok once every box was answered).
    platform::Status last;
    /// The file's bytes just before the last write.
    std::vector<std::uint8_t> beforeLast;

    /// Whether box `box` (counted from 0) named `part`; any box when `box` is negative.
    bool named(const std::string& part, int box = -1) const;
    /// The boxes as text, for a failure message: "[descriptor 12 (Brake Press);][part read;]".
    std::string said() const;
};

/// Writes with `write` and answers Yes to every box its refusals would show, writing again each
/// time; `whileFirstBoxOpen` (when given) is another program's doing while the first box is open.
/// A refusal that shows nothing, a write that fails otherwise, a box that keeps coming back, or a
/// refused write that changed the file at `path` fails the test.
AnsweredBoxes answerEveryBoxYes(const std::string& path,
                                const std::function<platform::Status(const platform::WriteIntent&)>& write,
                                const std::function<void()>& whileFirstBoxOpen = {});

}  // namespace test_support
