#pragma once
// What the child processes of program_bench share: timing a user action with the repaint it causes,
// and reporting the figures and the moment the main window is closed.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QtGlobal>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace ProgramChild {

inline QtMessageHandler previousHandler = nullptr;
inline void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("This plugin does not support")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

inline void Prepare() {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    previousHandler = qInstallMessageHandler(QuietOffscreenNotes);
}

inline double Timed(const std::function<void()>& action) {
    QElapsedTimer clock;
    clock.start();
    action();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

inline long long Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Prints "name milliseconds" lines, then the moment the main window is closed; the process ends after
// it as the program's main ends, and the parent takes the time when it has ended.
inline void Report(const std::map<std::string, double>& figures) {
    for (const auto& [name, ms] : figures)
        std::printf("%s %.3f\n", name.c_str(), ms);
    std::printf("closed %lld\n", Now());
    std::fflush(stdout);
}

} // namespace ProgramChild
