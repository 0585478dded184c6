// A later start of the program, run on a thread of its own as it runs in a
// process of its own: it waits for the running instance's answer, which
// comes from this thread's event loop, kept running meanwhile.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <chrono>
#include <future>

#include "single_instance.h"

inline SingleInstance::HandOver later_start(const QString& socket, const QString& profile = {},
                                            const QString& activation_token = {},
                                            std::chrono::milliseconds wait = SingleInstance::ANSWER_WAIT) {
    auto handed = std::async(std::launch::async, [=] {
        return SingleInstance(socket).hand_over(profile, activation_token, wait);
    });
    while (handed.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return handed.get();
}
