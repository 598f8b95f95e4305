#pragma once

#include <QApplication>

// Benchmarks draw offscreen unless a platform is set, as under xvfb-run.
inline void useOffscreenPlatformUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The benchmark's application, offscreen unless a platform is set. Never destroyed: at exit
// the platform's input devices may already be gone.
inline QApplication &offscreenApplication() {
    static int argc = 1;
    static char name[] = "benchmark";
    static char *argv[] = {name, nullptr};
    static QApplication *const instance = [] {
        useOffscreenPlatformUnlessSet();
        return new QApplication(argc, argv);
    }();
    return *instance;
}
