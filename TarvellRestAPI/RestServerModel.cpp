#include "RestServerModel.h"

#include <QDebug>

void RestServerModel::Start()
{
    if (m_running) {
        qDebug() << "Server already running";
        return;
    }
    m_running = true;
}

void RestServerModel::Stop()
{
    if (!m_running)
        return;
    qDebug() << "Stopping REST server";
    m_running = false;
}

void RestServerModel::Shutdown()
{
}
