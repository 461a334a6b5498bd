#include "RestServerReplyWriter.h"

#include <civetweb.h>

#include <QByteArray>

void RestServerReplyWriter::SendOk(const char* mimeType, long long contentLength)
{
    m_started = true;
    if (!m_interimSent) {
        mg_send_http_ok(m_connection, mimeType, contentLength);
        return;
    }
    WriteHeader(200, mimeType, contentLength);
}

void RestServerReplyWriter::SendError(int status, const char* text)
{
    m_started = true;
    if (!m_interimSent) {
        mg_send_http_error(m_connection, status, "%s", text);
        return;
    }
    const QByteArray body = QByteArray("Error ") + QByteArray::number(status) + ": " +
                            mg_get_response_code_text(m_connection, status) + "\n" + text;
    WriteHeader(status, "text/plain; charset=utf-8", body.size());
    mg_write(m_connection, body.constData(), size_t(body.size()));
}

void RestServerReplyWriter::WriteHeader(int status, const char* mimeType, long long contentLength)
{
    QByteArray header = "HTTP/1.1 " + QByteArray::number(status) + ' ' +
                        mg_get_response_code_text(m_connection, status) +
                        "\r\nCache-Control: no-cache, no-store, must-revalidate, private, max-age=0\r\n"
                        "Expires: 0\r\nPragma: no-cache\r\nContent-Type: " +
                        mimeType + "\r\n";
    if (contentLength < 0)
        header += "Transfer-Encoding: chunked\r\n";
    else
        header += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    header += "Connection: close\r\n\r\n";
    mg_write(m_connection, header.constData(), size_t(header.size()));
}
