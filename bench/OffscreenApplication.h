#pragma once

#include <QApplication>

// The benchmark's application, offscreen unless a platform is set. Never destroyed: at exit
// the platform's input devices may already be gone.
inline QApplication &offscreenApplication() {
    static int argc = 1;
    static char name[] = "benchmark";
    static char *argv[] = {name, nullptr};
    static QApplication *const instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *instance;
}
