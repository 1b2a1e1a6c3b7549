// The whole click path: a real mouse click on "Preis errechnen" in an
// offscreen window, through reading the count, pricing and showing it.
#include "Application.h"
#include "Unit1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

void clickCalculate(benchmark::State& state)
{
    TForm1 window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window did not show");
        return;
    }
    auto* button = window.findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* price = window.findChild<QLineEdit*>(QStringLiteral("Edit2"));
    for (auto _ : state) {
        QTest::mouseClick(button, Qt::LeftButton);
        benchmark::DoNotOptimize(price->text());
    }
    state.SetLabel("target <= 1 ms");
}
BENCHMARK(clickCalculate)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char* argv[])
{
    benchmark::Initialize(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
