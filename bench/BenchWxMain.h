#pragma once
// main() of the benchmarks that need the toolkit: starts it (under xvfb-run), builds the fixture, runs
// the registered benchmarks and shuts everything down in order.

#include <benchmark/benchmark.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

class KelBenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

template <class Fixture> int KelRunWxBenchmarks(int argc, char** argv, Fixture*& global)
{
    benchmark::Initialize(&argc, argv);
    wxApp::SetInstance(new KelBenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (is there a display? run under xvfb-run)\n");
        return 1;
    }
    {
        Fixture fixture;
        global = &fixture;
        benchmark::RunSpecifiedBenchmarks();
        global = nullptr;
    }
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
