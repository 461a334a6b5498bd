#pragma once

#include <csignal>
#include <sys/resource.h>

// Lowers the file-size limit while it lives, so that writes beyond it fail as on a full
// partition (tests may run as root, which file modes do not stop); SIGXFSZ is ignored
// meanwhile, so the failure comes back as an error instead of ending the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        m_active = getrlimit(RLIMIT_FSIZE, &m_previous) == 0;
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        m_active = m_active && setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        if (m_active)
            setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // Whether the limit is in force (a test that relies on it checks).
    bool Active() const { return m_active; }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    bool m_active = false;
    void (*m_handler)(int) = SIG_DFL;
};
