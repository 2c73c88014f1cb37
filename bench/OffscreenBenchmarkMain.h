#pragma once
// The main of the benchmarks that need a Qt application: offscreen unless a platform is named, in the
// Fusion style, so that every machine paints alike.

#include <QApplication>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

// Before the application is made.
inline void ChooseOffscreenPlatform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Once the application is made.
inline void UseFusionStyle() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

inline int RunOffscreenBenchmarks(int argc, char** argv) {
    ChooseOffscreenPlatform();
    QApplication application(argc, argv);
    UseFusionStyle();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
