/*
 * Writes the status line and headers of a reply on one civetweb connection, leaving them to
 * civetweb's own mg_send_http_ok or mg_send_http_error where its header will do and composing them
 * here otherwise. The constructor reads the request's method and HTTP version once. Each Send
 * method, and OkHeader, marks the reply as started and then either calls civetweb or builds the
 * bytes through HeaderNow, which adds the request's version, the status text and the current time,
 * and Header, which formats them. Write hands the whole buffer to one mg_write, so a header and a
 * known body leave together.
 */
#include "RestServerReplyWriter.h"

#include <civetweb.h>

#include <cstdio>
#include <cstring>
#include <ctime>

RestServerReplyWriter::RestServerReplyWriter(mg_connection* connection, bool interimSent)
    : m_connection(connection), m_interimSent(interimSent)
{
    const mg_request_info* info = mg_get_request_info(connection);
    // A missing request info or method counts as not HEAD; the comparison is case-sensitive, so
    // "head" gets a body.
    m_headOnly = info && info->request_method && std::strcmp(info->request_method, "HEAD") == 0;
    // Only a version of exactly "1.0" turns chunks off; "1.1", any other text or a missing version
    // keeps them on.
    m_takesChunks = !(info && info->http_version && std::strcmp(info->http_version, "1.0") == 0);
}

QByteArray RestServerReplyWriter::OkHeader(const char* mimeType, long long contentLength)
{
    m_started = true;
    // A negative length selects UntilClose, which writes no Content-Length line; 0 selects Length
    // and writes "Content-Length: 0".
    return HeaderNow(200, mimeType, contentLength < 0 ? Framing::UntilClose : Framing::Length, contentLength);
}

void RestServerReplyWriter::SendChunkedOk(const char* mimeType)
{
    m_started = true;
    // With no interim reply sent, civetweb writes the header itself, a length of -1 announcing a
    // chunked body.
    if (!m_interimSent) {
        mg_send_http_ok(m_connection, mimeType, -1);
        return;
    }
    Write(HeaderNow(200, mimeType, Framing::Chunked, -1));
}

void RestServerReplyWriter::SendWhole(const char* mimeType, const QByteArray& body)
{
    const QByteArray header = OkHeader(mimeType, body.size());
    // For HEAD the header still carries the body's length, as a GET would, but the body itself is
    // not written.
    Write(m_headOnly ? header : header + body);
}

void RestServerReplyWriter::SendError(int status, const char* text)
{
    m_started = true;
    // civetweb's page is used only when no interim went out and the method is not HEAD; each other
    // case composes its header here.
    if (!m_interimSent && !m_headOnly) {
        mg_send_http_error(m_connection, status, "%s", text);
        return;
    }
    const char* const mimeType = "text/plain; charset=utf-8";
    // Reached for HEAD with no interim: only the header goes out.
    if (!m_interimSent) {
        // civetweb's page announces no length: the close ends it.
        Write(HeaderNow(status, mimeType, Framing::UntilClose, -1));
        return;
    }
    // After an interim the page is rebuilt here, e.g. status 404 with text "x" gives "Error 404: "
    // plus the status text, a newline and "x", so its length is known and announced.
    const QByteArray body = QByteArray("Error ") + QByteArray::number(status) + ": " +
                            mg_get_response_code_text(m_connection, status) + "\n" + text;
    const QByteArray header = HeaderNow(status, mimeType, Framing::Length, body.size());
    Write(m_headOnly ? header : header + body);
}

void RestServerReplyWriter::Write(const QByteArray& bytes)
{
    mg_write(m_connection, bytes.constData(), size_t(bytes.size()));
}

QByteArray RestServerReplyWriter::HeaderNow(int status, const char* mimeType, Framing framing,
                                            long long contentLength) const
{
    const mg_request_info* info = mg_get_request_info(m_connection);
    // A missing version is written as "1.1".
    return Header(info && info->http_version ? info->http_version : "1.1", status,
                  mg_get_response_code_text(m_connection, status), mimeType, framing, contentLength,
                  std::time(nullptr));
}

QByteArray RestServerReplyWriter::Header(const char* httpVersion, int status, const char* statusText,
                                         const char* mimeType, Framing framing, long long contentLength,
                                         long long unixTime)
{
    // The date as HTTP writes it, in English whatever the instrument's locale.
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t time = std::time_t(unixTime);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char date[40];
    // Example: unixTime 0 gives "Thu, 01 Jan 1970 00:00:00 GMT", 29 characters, well inside the
    // 40-byte buffer.
    std::snprintf(date, sizeof date, "%s, %02d %s %04d %02d:%02d:%02d GMT", Days[utc.tm_wday], utc.tm_mday,
                  Months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);

    QByteArray header;
    header.reserve(256);
    header += "HTTP/";
    header += httpVersion;
    header += ' ';
    header += QByteArray::number(status);
    header += ' ';
    header += statusText;
    header += "\r\nCache-Control: no-cache, no-store, must-revalidate, private, max-age=0\r\n"
              "Expires: 0\r\nPragma: no-cache\r\nContent-Type: ";
    header += mimeType;
    header += "\r\n";
    switch (framing) {
    case Framing::Chunked:
        header += "Transfer-Encoding: chunked\r\n";
        break;
    case Framing::Length:
        header += "Content-Length: ";
        header += QByteArray::number(contentLength);
        header += "\r\n";
        break;
    case Framing::UntilClose:
        break;
    }
    header += "Date: ";
    header += date;
    // Every reply ends with "Connection: close" and the blank line, so each connection carries one
    // request and UntilClose bodies end when it closes.
    header += "\r\nConnection: close\r\n\r\n";
    return header;
}
