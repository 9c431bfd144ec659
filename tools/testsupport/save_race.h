#pragma once
// Test support: a race of saves over one file. In each round the program's own save (read the
// file, change what it changes, write it) runs while another writer lands at a random moment
// during it. A save may be refused, as long as it says so; none may be lost without a word: when
// both report a write, the file holds the changes of both.

#include <functional>
#include <string>

namespace test_support {

/// The two sides of a race and what tells their changes apart. Each side changes its own part of
/// the file to a value of the round, so a save written over the other unseen takes that away.
struct SaveRace {
    /// The program's save of round `n`: true when it wrote, false when it was refused (and said so).
    std::function<bool(int n)> ownSave;
    /// The other writer's save of round `n`, as ownSave.
    std::function<bool(int n)> otherSave;
    /// Whether the file holds the change of round `n` of the own side and of the other side.
    std::function<bool(int n)> holdsOwn;
    std::function<bool(int n)> holdsOther;
};

/// Runs `rounds` rounds; the other writer starts after a random pause of up to `maxDelayUs`
/// microseconds from the start of the own save (the same pauses every run). Gives what went wrong
/// in the first round that lost a save, or nothing; `refusals` (when given) counts the refused
/// saves, to show the race was run.
std::string runSaveRace(const SaveRace& race, int rounds, int maxDelayUs, int* refusals = nullptr);

}  // namespace test_support
