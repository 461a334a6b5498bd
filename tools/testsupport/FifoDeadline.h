#pragma once

// A bound on work that might wait on a FIFO that a USB host left at a file's name.

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

// Runs the work and tells whether it ended within the bound. Work still waiting for a
// reader of the FIFO by then is set free by one opened here (and kept open until the work
// ends), so that code that waits fails its test instead of hanging it.
inline bool FinishesWithin(int milliseconds, const QString& fifo, const std::function<void()>& work)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    int reader = -1;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return done; }))
            reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    });
    QElapsedTimer clock;
    clock.start();
    work();
    const qint64 elapsed = clock.elapsed();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    if (reader >= 0)
        ::close(reader);
    return reader < 0 && elapsed < milliseconds;
}
