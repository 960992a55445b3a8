// The cost of one slider change in the main window, on the headless backend: the change handler
// mixes the colour, writes the five code texts and the three slider positions. A second figure
// adds the repaint of what the change marked dirty, into the headless RGB canvas.

#include "bench/support/RecordingReporter.h"
#include "bench/support/Report.h"
#include "main/TForm1.h"
#include "services/DesktopServices.h"
#include "toolkit/TApplication.h"
#include "toolkit/headless/HeadlessBackend.h"

#include <string>
#include <utility>

namespace {

HeadlessBackend* backend = nullptr;

void SliderChange(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) {
        // Each iteration moves to another position, so the handler runs every time.
        Form1->redscroll->SetPosition(++i & 255);
    }
    benchmark::DoNotOptimize(Form1->html->Text());
}

void SliderChangeAndRepaint(benchmark::State& state) {
    HeadlessWindow& window = backend->WindowOf(*Form1);
    int i = 0;
    for (auto _ : state) {
        Form1->redscroll->SetPosition(++i & 255);
        benchmark::DoNotOptimize(window.Paint());
    }
}

std::string Us(const Summary& ns) {
    return Fixed(ns.median / 1000, 2) + " us";
}

} // namespace

int main(int argc, char** argv) {
    if (!InitialiseBenchmarks(argc, argv,
                              {"--benchmark_repetitions=5", "--benchmark_min_time=0.2"})) {
        return 2;
    }
    HeadlessBackend headless;
    backend = &headless;
    DesktopServices desktop;
    desktop.ReadPixelUnderPointer = [] { return TColor{0x00336699}; };
    InstallDesktopServices(std::move(desktop));
    TApplication application(headless);
    application.Title = "Tincturo";
    application.CreateForm(Form1);
    application.Run(TWindowState::wsNormal);
    headless.WindowOf(*Form1).Paint();

    benchmark::RegisterBenchmark("SliderChange", SliderChange)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SliderChangeAndRepaint", SliderChangeAndRepaint)
        ->Unit(benchmark::kMicrosecond);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The figures count only if the change handler really ran: the code texts follow the slider.
    const int red = Form1->redscroll->Position();
    const bool ran = red != 0 && Form1->r->Text() == std::to_string(red);
    const std::string verdict = ran ? "" : "INVALID: the texts did not follow the slider";
    const Summary change = reporter.CpuNs("SliderChange");
    const Summary repaint = reporter.CpuNs("SliderChangeAndRepaint");
    if (change.count > 0) {
        PrintRow("slider change, headless (mix, 5 texts, 3 slider writes)",
                 Us(change) + " CPU per change (wall " + Us(reporter.RealNs("SliderChange")) +
                     "; medians of " + std::to_string(change.count) + " repetitions)",
                 "", verdict);
    }
    if (repaint.count > 0) {
        PrintRow("slider change + headless repaint",
                 Us(repaint) + " CPU per change (wall " +
                     Us(reporter.RealNs("SliderChangeAndRepaint")) + ")",
                 "", verdict);
    }
    return 0;
}
