// One cipher sandbox analysis, as `auto` reruns it on every change (target: the maximum
// design, 16 rounds and 512 samples, under 150 ms on one core), its parts, and the
// OpenSSL AES-256-GCM floor beside the toy keystream; with the window program's library, one
// headless frame of the tab with a finished analysis (target: under 2 ms of CPU).
// QM_BENCH_SHORT=1 keeps every case to a couple of iterations.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "cipher/aes_compare.hpp"
#include "cipher/analysis.hpp"

#ifdef QM_BENCH_CIPHER_TAB
#include <imgui.h>

#include "tabs/cipher_sandbox.hpp"
#include "theme.hpp"
#include "ui/fonts.hpp"
#endif

namespace {

using namespace qm::cipher;

// Times the toy cipher's full analysis, then its avalanche, keystream, randomness and AES
// comparison parts separately, and optionally a drawn frame of its tab. The cases take rounds,
// samples and switches as integer arguments, which design turns into settings with a fixed layer
// order and key, so runs differ only in the arguments given. main registers the cases by hand,
// sets their unit and short-mode limit, and only then lets the library parse the command line and
// run them.
bool short_run() {
    const char* v = std::getenv("QM_BENCH_SHORT");
    return v != nullptr && std::string_view(v) == "1";
}

const std::string kPlaintext =
    "Attack at dawn. The quick brown fox jumps over the lazy dog. Cryptography is the practice of secure "
    "communication in the presence of adversaries. A block cipher should behave like a random permutation: "
    "flipping a single plaintext bit should flip about half of the ciphertext bits. Never roll your own crypto "
    "for real data; use vetted standards such as AES-256-GCM. Attack at dawn. Attack at dawn. Attack at dawn.";

// Sets the layers, rotation and both key halves explicitly, so the two parameters are all that
// varies between the designs measured here.
CipherSettings design(unsigned rounds, bool wide) {
    CipherSettings s;
    s.layers = {LayerKind::XorKey, LayerKind::Sbox, LayerKind::Permute};
    s.rounds = rounds;
    s.wide = wide;
    s.rotation = 7;
    s.key_lo = 0xe2c7046b9fa15d38;
    s.key_hi = 0x5a1e9c07b3d84f26;
    return s;
}

Bytes plaintext() { return Bytes(kPlaintext.begin(), kPlaintext.end()); }

// args: rounds, samples, wide, with AES
void BM_Analysis(benchmark::State& state) {
    // The input is built once, outside the timing. The four arguments are read by position, and
    // the last two count as true for any nonzero value.
    CipherJobInput in{design(static_cast<unsigned>(state.range(0)), state.range(2) != 0), plaintext(),
                      static_cast<std::uint64_t>(state.range(1)), state.range(3) != 0};
    for (auto _ : state) benchmark::DoNotOptimize(run_cipher_analysis(in));
}

void BM_Avalanche(benchmark::State& state) {
    // The cipher is built before the loop, so the figure covers the avalanche measurement alone.
    // This case takes just two arguments, rounds and samples, and always uses the wide block.
    const ToySpn c = build_spn(design(static_cast<unsigned>(state.range(0)), true)).value();
    for (auto _ : state) benchmark::DoNotOptimize(per_round_avalanche(c, state.range(1), 42));
}

void BM_ToyKeystream(benchmark::State& state) {
    const ToySpn c = build_spn(design(static_cast<unsigned>(state.range(0)), true)).value();
    for (auto _ : state) benchmark::DoNotOptimize(spn_keystream(c, KEYSTREAM_BYTES));
    // One iteration produces one whole keystream. At 64 KiB each, 100 iterations count as
    // 6,553,600 bytes, and the AES case below uses the same length, so their throughputs compare
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * KEYSTREAM_BYTES);
}

// The library floor: the same 64 KiB from OpenSSL's AES-256-GCM.
void BM_AesGcmStream(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(aes_gcm_stream(KEYSTREAM_BYTES));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * KEYSTREAM_BYTES);
}

void BM_RandomnessTests(benchmark::State& state) {
    // The AES output is only test data here and is produced once, so its cost stays out of the
    // measured throughput.
    const Bytes stream = aes_gcm_stream(KEYSTREAM_BYTES).value();
    for (auto _ : state) benchmark::DoNotOptimize(randomness_tests(stream));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * KEYSTREAM_BYTES);
}

void BM_AesComparison(benchmark::State& state) {
    const Bytes pt = plaintext();
    for (auto _ : state) benchmark::DoNotOptimize(aes_comparison(pt, AES_COMPARISON_SAMPLES));
}

#ifdef QM_BENCH_CIPHER_TAB
// The whole tab drawn from a finished default analysis, no renderer: ImGui's CPU side only.
void BM_TabFrame(benchmark::State& state) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // A null name stops ImGui from reading or writing its settings file, so saved window layouts
    // can't influence the run.
    io.IniFilename = nullptr;
    // No platform backend fills in the display size or the time step, so both are set by hand
    // before the first NewFrame.
    io.DisplaySize = ImVec2(1400, 900);
    io.DeltaTime = 1.0f / 60.0f;
    qm::ui::load_fonts(1.0f);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // The call is made for its side effect of building the font atlas, which must exist before
    // NewFrame when no renderer provides it. The pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    qm::app::apply_theme(ctx, state.range(0) != 0);

    qm::tabs::CipherSandbox tab = qm::tabs::cipher_sandbox_initial_state();
    // Clears the rerun flag and stores finished results in the state, so the frames have an
    // analysis to draw from the start. It is computed from the tab's own initial inputs and sample
    // count.
    tab.rerun = false;
    tab.analysis = build_cipher(qm::tabs::parse_design_inputs(tab).value(), plaintext(), tab.samples).value();
    tab.aes = aes_comparison(plaintext(), AES_COMPARISON_SAMPLES).value();

    // Draws one complete frame. The position and size apply to the next Begin, so they must come
    // before it, and the draw data read at the end is valid only after Render.
    auto frame = [&] {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("bench_frame", nullptr, ImGuiWindowFlags_NoDecoration);
        qm::tabs::cipher_sandbox_tab_ui(tab);
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    };
    frame();  // the first frame lays out windows and tables
    for (auto _ : state) frame();
    state.counters["vertices"] = static_cast<double>(ImGui::GetDrawData()->TotalVtxCount);
    // Each run creates and destroys its own context, so the dark and light cases share no ImGui
    // state. The vertex counter has to be read before this, while the last frame's draw data still
    // exists.
    ImGui::DestroyContext(ctx);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const bool quick = short_run();
    // Takes the pointer returned by registration, so unit and iteration count are set before
    // anything runs. Normal runs leave the count to the library.
    auto limit = [quick](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond);
        if (quick) b->Iterations(2);
    };
    // Defaults: 64-bit block, 8 rounds, 128 samples; maximum: 16 rounds, 512 samples.
    limit(benchmark::RegisterBenchmark("BM_Analysis/default", BM_Analysis)->Args({8, 128, 1, 0}));
    // Same design as the default case with the last argument set to 1, so the difference between
    // the two is the cost of including AES.
    limit(benchmark::RegisterBenchmark("BM_Analysis/default+aes", BM_Analysis)->Args({8, 128, 1, 1}));
    limit(benchmark::RegisterBenchmark("BM_Analysis/max", BM_Analysis)->Args({16, 512, 1, 0}));
    limit(benchmark::RegisterBenchmark("BM_Analysis/max+aes", BM_Analysis)->Args({16, 512, 1, 1}));
    // A 0 in the third place selects the narrow block; rounds and samples match the default case.
    limit(benchmark::RegisterBenchmark("BM_Analysis/16bit", BM_Analysis)->Args({8, 128, 0, 0}));
    limit(benchmark::RegisterBenchmark("BM_Avalanche", BM_Avalanche)->Args({16, 512}));
    limit(benchmark::RegisterBenchmark("BM_ToyKeystream/16rounds", BM_ToyKeystream)->Arg(16));
    limit(benchmark::RegisterBenchmark("BM_AesGcmStream", BM_AesGcmStream));
    limit(benchmark::RegisterBenchmark("BM_RandomnessTests", BM_RandomnessTests));
    limit(benchmark::RegisterBenchmark("BM_AesComparison", BM_AesComparison));
#ifdef QM_BENCH_CIPHER_TAB
    auto micro = [quick](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMicrosecond);
        if (quick) b->Iterations(5);
    };
    micro(benchmark::RegisterBenchmark("BM_TabFrame/dark", BM_TabFrame)->Arg(1));
    micro(benchmark::RegisterBenchmark("BM_TabFrame/light", BM_TabFrame)->Arg(0));
#endif
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so anything left over is a mistyped
    // option, and the program stops with status 1 before measuring.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
