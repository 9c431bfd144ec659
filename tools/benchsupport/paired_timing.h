#pragma once
// Times a measured path and its plain references in turns within one benchmark run, so both
// see the same machine load, and reports each median (µs; or each fastest round, where the
// benchmark asks for it) and the path's ratio to each reference as counters: "<name>_us" and
// "path_per_<name>" (below 1 means the path is faster), and the load they were measured at,
// "load_1min". A work named "part_<name>" is a part of the
// path's own code timed alone, not a reference. scripts/bench_table.py makes the table of
// figures from these counters.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace benchsupport {

/// The machine's one-minute load average as the counter "load_1min": the load a figure was
/// measured at.
inline void reportLoad(benchmark::State& state) {
    double load[1] = {0.0};
    if (getloadavg(load, 1) == 1) state.counters["load_1min"] = load[0];
}

class PairedTiming {
public:
    /// Runs `work` once and keeps its time under `name`; "path" is the measured path.
    template <class Work>
    void time(const std::string& name, Work&& work) {
        const double start = nowUs();
        work();
        const double end = nowUs();
        m_samples[name].push_back((end - start) / m_units);
    }

    /// Runs each named work once, starting one further along the list every round, so no work
    /// always finds the caches as the same other work left them.
    void round(const std::vector<std::pair<std::string, std::function<void()>>>& works) {
        for (std::size_t k = 0; k < works.size(); ++k) {
            const auto& [name, work] = works[(k + m_rounds) % works.size()];
            if (m_warmEach) work();
            time(name, work);
            if (m_settle) m_settle();
        }
        ++m_rounds;
    }

    /// Runs `settle` untimed after every timed turn: for a work that leaves some of its own work
    /// to finish after it returns, so that it falls in no other work's time.
    void settleAfterEachTurn(std::function<void()> settle) { m_settle = std::move(settle); }

    /// Runs each work once untimed right before its timed turn, so that every work starts from
    /// the caches as its own run leaves them, whichever work ran before it. For works whose
    /// data the caches cannot hold all at once, where the order of the turns would otherwise
    /// decide which work finds its data in them.
    void warmEachBeforeItsTurn() { m_warmEach = true; }

    /// Has every turn do `units` of the work's unit (a sweep of cursor moves, say) and the
    /// figures say the time of one: each turn's time over `units`.
    void reportPerUnit(std::size_t units) { m_units = static_cast<double>(std::max<std::size_t>(units, 1)); }

    /// Reports each work's fastest round in place of its median, with the counter
    /// "fastest_round" saying so. For works that hand what they do between threads or processes
    /// through the kernel: the scheduler holds up a share of their rounds, more of them the
    /// busier the machine, so their median moves with the load while their fastest round is the
    /// work's own time.
    void reportFastestRound() { m_fastest = true; }

    /// Times every turn by the CPU time of the thread that runs it in place of the time on the
    /// clock, with the counter "thread_cpu_time" saying so. For works that compute alone on the
    /// calling thread (no system calls, no other thread) and run for milliseconds: on a busy
    /// machine the scheduler parks such a turn mid-way for other programs' slices, so its time on
    /// the clock grows with the load while a short path beside it is seldom parked; the time the
    /// thread held the CPU is the work's own.
    void timeThreadCpu() { m_threadCpu = true; }

    /// Times every turn by the CPU time of the thread that runs it and reports each work's least
    /// over its rounds (timeThreadCpu and reportFastestRound). For works that compute alone on the
    /// calling thread: on a busy machine other programs take turns inside them, which their CPU
    /// time leaves out, and where CPUs share a core a busy neighbour slows the thread's CPU time
    /// itself, for seconds at a time, which the least of the rounds leaves out.
    void timeLeastCpu() {
        timeThreadCpu();
        reportFastestRound();
    }

    /// The figure reported for `name` in µs: its median, or its fastest round (see
    /// reportFastestRound); 0 when it never ran.
    double figureUs(const std::string& name) const { return m_fastest ? fastestUs(name) : medianUs(name); }

    /// Shortest time of `name` in µs; 0 when it never ran.
    double fastestUs(const std::string& name) const {
        const auto it = m_samples.find(name);
        if (it == m_samples.end() || it->second.empty()) return 0.0;
        return *std::min_element(it->second.begin(), it->second.end());
    }

    /// Median time of `name` in µs; 0 when it never ran.
    double medianUs(const std::string& name) const {
        const auto it = m_samples.find(name);
        if (it == m_samples.end() || it->second.empty()) return 0.0;
        std::vector<double> v = it->second;
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    }

    /// Longest time of `name` in µs; 0 when it never ran.
    double worstUs(const std::string& name) const {
        const auto it = m_samples.find(name);
        if (it == m_samples.end() || it->second.empty()) return 0.0;
        return *std::max_element(it->second.begin(), it->second.end());
    }

    /// The longest round of `name` over its median, as the counter "<name>_worst_per_median":
    /// how far the slowest round strays from the usual one.
    void reportWorst(benchmark::State& state, const std::string& name) const {
        const double median = medianUs(name);
        if (median > 0.0) state.counters[name + "_worst_per_median"] = worstUs(name) / median;
    }

    void report(benchmark::State& state) const {
        reportLoad(state);
        if (m_fastest) state.counters["fastest_round"] = 1;
        if (m_threadCpu) state.counters["thread_cpu_time"] = 1;
        const double path = figureUs("path");
        for (const auto& [name, samples] : m_samples) {
            const double us = figureUs(name);
            state.counters[name + "_us"] = us;
            if (name != "path" && us > 0.0) state.counters["path_per_" + name] = path / us;
        }
    }

private:
    /// Now in µs: on the steady clock, or the calling thread's CPU clock (timeThreadCpu).
    double nowUs() const {
        if (m_threadCpu) {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
        }
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    std::map<std::string, std::vector<double>> m_samples;
    std::size_t m_rounds = 0;
    bool m_warmEach = false;
    bool m_fastest = false;
    bool m_threadCpu = false;
    double m_units = 1.0;
    std::function<void()> m_settle;
};

/// Has `timing` wait, untimed after every turn, until the process holds no more open files than
/// now (at most 2 s): for saves that close their journal on a thread of their own once they are
/// done, so that the close falls in no other work's time.
inline void settleOpenFilesAfterEachTurn(PairedTiming& timing) {
    const auto openFiles = [] {
        std::error_code ec;
        const std::filesystem::directory_iterator fds("/proc/self/fd", ec);
        return ec ? 0 : std::distance(begin(fds), end(fds));
    };
    timing.settleAfterEachTurn([openFiles, settled = openFiles()] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (openFiles() > settled && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
    });
}

/// Reports a time the path is measured against that is not run (an aim, a link's limit), in
/// µs, as the references are: "<name>_us" and "path_per_<name>", with "fixed_<name>" saying it
/// is a fixed time (the table marks its ratio a best case: the path's time against the least a
/// link can take or the time it is aimed at).
inline void reportBeside(benchmark::State& state, const PairedTiming& timing, const std::string& name,
                         double us) {
    state.counters[name + "_us"] = us;
    state.counters["path_per_" + name] = timing.figureUs("path") / us;
    state.counters["fixed_" + name] = 1;
}

/// The highest ratio of the path to reference `name` that the path is held to, as the counter
/// "goal_<name>": the table shows it beside the ratio and says when the ratio is above it. Where
/// `name` is another of the benchmark's counters (not a reference), its goal is the highest value
/// that counter is held to, shown beside it among the other figures.
inline void reportGoal(benchmark::State& state, const std::string& name, double ratio) {
    state.counters["goal_" + name] = ratio;
}

/// Reports an aim of the path, a time it is held to that no plain loop does the work of, as a
/// fixed time beside it (reportBeside) with a goal of 1: the table says when the path took longer.
inline void reportAim(benchmark::State& state, const PairedTiming& timing, const std::string& name,
                      double us) {
    reportBeside(state, timing, name, us);
    reportGoal(state, name, 1.0);
}

/// Marks a benchmark whose figures hang on what a system call costs on the machine (its path or
/// a reference makes one every few microseconds, or its time is mostly theirs): the counter
/// "system_call_bound", which the table shows beside what the benchmark measures. Such a figure
/// moves from one machine or kernel to another while the code does not.
inline void markSystemCallBound(benchmark::State& state) { state.counters["system_call_bound"] = 1; }

/// The aim of a cursor move, which no plain loop does the work of, in µs.
inline constexpr double kCursorMoveAimUs = 1000.0;

/// The aim of a window's redraw of samples already fetched, in µs: what a redraw of a graph,
/// plot, histogram or map is held to whatever it draws.
inline constexpr double kRedrawAimUs = 30000.0;

/// The cursor positions of a sweep of `moves` moves along a graph from `first`, `step` apart: the
/// same moves in every round of a cursor's benchmark.
inline std::vector<double> cursorSweep(double first, double step, std::size_t moves) {
    std::vector<double> sweep(moves);
    for (std::size_t k = 0; k < moves; ++k) sweep[k] = first + step * static_cast<double>(k + 1);
    return sweep;
}

/// The cursor move's aim (reportAim), as the reference "aim".
inline void reportCursorMoveAim(benchmark::State& state, const PairedTiming& timing) {
    reportAim(state, timing, "aim", kCursorMoveAimUs);
}

/// A redraw's aim (reportAim), as the reference "redraw_aim".
inline void reportRedrawAim(benchmark::State& state, const PairedTiming& timing) {
    reportAim(state, timing, "redraw_aim", kRedrawAimUs);
}

}  // namespace benchsupport
