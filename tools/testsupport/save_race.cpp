/*
 * Runs competing saves in pairs, one on the calling thread and one on a thread that first sleeps
 * for a drawn delay, and stops at the first round where a save that reported success is missing
 * from the file.
 */
#include "tools/testsupport/save_race.h"

#include <chrono>
#include <random>
#include <thread>

namespace test_support {

std::string runSaveRace(const SaveRace& race, int rounds, int maxDelayUs, int* refusals) {
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> delay(0, maxDelayUs);
    int refused = 0;
    std::string lost;
    for (int n = 1; n <= rounds && lost.empty(); ++n) {
        const auto pause = std::chrono::microseconds(delay(random));
        bool otherWrote = false;
        std::thread other([&] {
            std::this_thread::sleep_for(pause);
            otherWrote = race.otherSave(n);
        });
        const bool ownWrote = race.ownSave(n);
        // Only after the join may otherWrote be read and the file be checked, since both saves
        // have then ended.
        other.join();
        refused += (ownWrote ? 0 : 1) + (otherWrote ? 0 : 1);
        // A refused save counts as kept without a look at the file.
        const bool ownKept = !ownWrote || race.holdsOwn(n);
        const bool otherKept = !otherWrote || race.holdsOther(n);
        if (!ownKept || !otherKept)
            lost = "round " + std::to_string(n) + ": " + (ownKept ? "the other writer's" : "the program's") +
                   " save was written over unseen (other writer started after " +
                   std::to_string(pause.count()) + " us)";
    }
    if (refusals) *refusals = refused;
    return lost;
}

}  // namespace test_support
