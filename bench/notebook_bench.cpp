// The notebook's demonstration lines and a loop-heavy line, and four lines beside the same
// line in python3's big integers (timed inside Python, so start-up is not counted).
// QM_BENCH_SHORT=1 keeps every case to a few iterations and Python to one timed run.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "notebook/session.hpp"

// POSIX leaves this declaration to the program. python_seconds passes it on, so python3 starts
// with the environment of this process.
extern char** environ;

namespace {

using qm::notebook::Env;
using qm::notebook::run_statements;

bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && *v != '\0' && std::strcmp(v, "0") != 0;
}

// For the notebook rows only. The Python rows are always fixed at one iteration and shorten their
// repeat count instead.
void limit(benchmark::internal::Benchmark* b) {
    if (short_run()) b->Iterations(3);
}

// [SECTION] Notebook rows
const char* const DEMO_LINES[] = {
    "modpow(5, 117, 19)",
    "gcd(240, 46); egcd(240, 46)",
    "p = nextprime(10^20); q = nextprime(p); n = p*q",
    "isprime(p) && !isprime(n)",
    "phi = (p-1)*(q-1); e = 65537; d = modinv(e, phi)",
    "m = text2int(\"pay $100\"); c = modpow(m, e, n)",
    "int2text(modpow(c, d, n))",
    "factor(2^64 + 1)",
    "sha3(\"Quillmere\")",
    "ys = table(\"modpow(5, x, 1009)\", 0, 1007); len(ys)",
    "scatter(ys, \"5^x mod 1009 — looks random, so discrete log is hard\")",
};
// Taken from the array, so a new line gets its row through DenseRange without further change. The
// order of the lines matters, because later ones use variables set by earlier ones.
constexpr int DEMO_COUNT = static_cast<int>(std::size(DEMO_LINES));

const char* const LOOP_LINE = "sum(map(\"modpow(x, 65537, 2^127-1)\", range(1, 10000)))";

// Line i runs in the variables the lines before it left, as at start-up.
void BM_DemoLine(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    Env before;
    for (int k = 0; k < i; ++k) (void)run_statements(before, DEMO_LINES[k]);
    for (auto _ : state) {
        // A fresh copy lets each iteration start from the same variables, without what the line
        // itself assigned the time before. The copy is part of the measured time.
        Env env = before;
        auto r = run_statements(env, DEMO_LINES[i]);
        if (!r.ok()) state.SkipWithError(r.message().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(DEMO_LINES[i]);
}
BENCHMARK(BM_DemoLine)->DenseRange(0, DEMO_COUNT - 1)->Unit(benchmark::kMicrosecond)->Apply(limit);

void BM_NotebookLine(benchmark::State& state, const char* line) {
    // Unlike in the demonstration rows, one Env serves all iterations, so no copy is timed and
    // assignments simply repeat. The Python driver likewise runs its source again and again in one
    // dictionary.
    Env env;
    for (auto _ : state) {
        auto r = run_statements(env, line);
        if (!r.ok()) state.SkipWithError(r.message().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(line);
}
// The capture names are also the keys of the Python cases, so each of these rows has a BM_Python
// row with the same ending.
BENCHMARK_CAPTURE(BM_NotebookLine, modpow_loop, LOOP_LINE)->Unit(benchmark::kMillisecond)->Apply(limit);
// The Python twin writes range(0, 1008): 1008 powers, for x from 0 to 1007.
BENCHMARK_CAPTURE(BM_NotebookLine, table_line, "table(\"modpow(5, x, 1009)\", 0, 1007)")
    ->Unit(benchmark::kMicrosecond)->Apply(limit);
// The line assigns its own n and m and so needs no earlier line. The text has eight bytes, which
// keeps m below 2^64 and far under the 41-digit n.
BENCHMARK_CAPTURE(BM_NotebookLine, rsa_line,
                  "n = 10000000000000000016800000000000000005031; m = text2int(\"pay $100\"); modpow(m, 65537, n)")
    ->Unit(benchmark::kMicrosecond)->Apply(limit);
BENCHMARK_CAPTURE(BM_NotebookLine, sha3_line, "sha3(\"Quillmere\")")->Unit(benchmark::kMicrosecond)->Apply(limit);

// [SECTION] python3 rows
// Each case is the same line as Python source; like the notebook, Python parses and compiles
// it on every run. Python prints its mean seconds per run.
const char* const PYTHON_DRIVER = R"py(
import hashlib, sys, time
cases = {
    "modpow_loop": "sum(pow(x, 65537, 2**127 - 1) for x in range(1, 10000))",
    "table_line": "[pow(5, x, 1009) for x in range(0, 1008)]",
    "rsa_line": "n = 10000000000000000016800000000000000005031; m = int.from_bytes('pay $100'.encode(), 'big'); pow(m, 65537, n)",
    "sha3_line": "hashlib.sha3_256('Quillmere'.encode()).hexdigest()",
}
src, reps = cases[sys.argv[1]], int(sys.argv[2])
env = {"hashlib": hashlib}
exec(src, env)
t = time.perf_counter()
for _ in range(reps):
    exec(src, env)
print((time.perf_counter() - t) / reps)
)py";

// Seconds per run as python3 measured them, or nothing when python3 cannot run.
std::optional<double> python_seconds(const std::string& name, int reps) {
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child runs these actions in the order added: its standard output becomes the write end
    // of the pipe, then it drops the read end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // A named string, because argv points into it and it has to live until the spawn call returns.
    std::string reps_text = std::to_string(reps);
    // With -c, Python sets sys.argv[0] to "-c", so the case name arrives as sys.argv[1] and the
    // repeat count as sys.argv[2]. The closing nullptr marks the end of the list.
    std::vector<char*> argv{const_cast<char*>("python3"), const_cast<char*>("-c"), const_cast<char*>(PYTHON_DRIVER),
                            const_cast<char*>(name.c_str()), reps_text.data(), nullptr};
    pid_t pid = 0;
    // Looks python3 up on PATH and returns an error number directly, with 0 for success.
    int rc = posix_spawnp(&pid, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Must come before the read loop: read reports the end only once all write ends are closed, so
    // with this one open the loop would wait forever.
    close(fds[1]);
    std::string out;
    // The output is drained before waitpid, so the child cannot block on a full pipe while the
    // parent waits for it to exit.
    if (rc == 0) {
        char buf[256];
        ssize_t n;
        while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Without a child there is nothing to wait for, so this return comes before waitpid.
    if (rc != 0) return std::nullopt;
    int status = 0;
    waitpid(pid, &status, 0);
    // A signal, a nonzero exit code or empty output all count as no measurement. A missing python3
    // can also show up here, as exit code 127, where the spawn call itself reported success.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty()) return std::nullopt;
    return std::strtod(out.c_str(), nullptr);
}

void BM_Python(benchmark::State& state, const char* name, int reps) {
    // The whole measurement happens here, before the benchmark loop; the loop only hands the
    // number over.
    auto seconds = python_seconds(name, short_run() ? 1 : reps);
    if (!seconds) {
        state.SkipWithError("python3 did not run");
        for (auto _ : state) {
        }
        return;
    }
    // Needs UseManualTime on the registration. The row then shows the mean that Python measured,
    // without process start-up or the pipe.
    for (auto _ : state) state.SetIterationTime(*seconds);
    state.SetLabel("python3: the same line, parsed and run");
}
// Iterations(1) stops the library from calling again to reach its minimum time, which would start
// Python each time. The last argument is the number of runs Python averages over, larger for the
// quicker lines: 20 here, 10000 for the RSA and SHA-3 lines.
BENCHMARK_CAPTURE(BM_Python, modpow_loop, "modpow_loop", 20)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Python, table_line, "table_line", 200)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Python, rsa_line, "rsa_line", 10000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Python, sha3_line, "sha3_line", 10000)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
