#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary directory that stands in for the instrument's "/" while the
// object lives: TARVELL_ROOT names it, and the previous value comes back afterwards.
class TestRoot
{
public:
    TestRoot();
    ~TestRoot();
    TestRoot(const TestRoot&) = delete;
    TestRoot& operator=(const TestRoot&) = delete;

    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const { return m_dir.path(); }

    // The host path of an instrument path such as "/etc/Tarvell/buzzer.cfg".
    QString HostPath(const QString& instrumentPath) const;

    // Writes a file at an instrument path, creating its folders. Returns success.
    bool WriteFile(const QString& instrumentPath, const QByteArray& contents) const;
    // The contents of a file at an instrument path (empty when it cannot be read).
    QByteArray ReadFile(const QString& instrumentPath) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};
