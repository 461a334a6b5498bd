#pragma once

#include <QByteArray>

struct mg_connection;

// Starts the reply on one connection, as civetweb writes it: the status line and headers
// of a reply that goes out whole or chunked, or civetweb's error page.
//
// The header of a reply whose length is known is composed here, in civetweb's form, so
// that it leaves in one write with the start of its body: civetweb writes each header
// line with a send of its own, and on a busy hotspot every one of them was a segment the
// client woke for while the request still held the server. After an interim
// "100 Continue" civetweb writes no header of its own any more, so a chunked reply's
// header and the error page are then composed here too.
class RestServerReplyWriter
{
public:
    RestServerReplyWriter(mg_connection* connection, bool interimSent)
        : m_connection(connection), m_interimSent(interimSent)
    {
    }

    mg_connection* Connection() const { return m_connection; }
    // Whether the reply's status line went out (or was handed out to go first).
    bool Started() const { return m_started; }

    // The status line and headers of a 200 reply with the MIME type and body length
    // given, for the caller to write before the body, in the same write.
    QByteArray OkHeader(const char* mimeType, long long contentLength);
    // Status 200 with the MIME type, announcing a chunked body.
    void SendChunkedOk(const char* mimeType);
    // A whole reply of status 200: header and body in one write.
    void SendWhole(const char* mimeType, const QByteArray& body);
    // civetweb's error page: the status and its text, then the message.
    void SendError(int status, const char* text);

private:
    // The header civetweb writes for the status, MIME type and length given (a length
    // below 0 announces a chunked body), with the request's HTTP version and now as its
    // date.
    QByteArray HeaderNow(int status, const char* mimeType, long long contentLength) const;
    static QByteArray Header(const char* httpVersion, int status, const char* statusText, const char* mimeType,
                             long long contentLength, long long unixTime);

    mg_connection* m_connection;
    // An interim "100 Continue" went out before the body was read.
    bool m_interimSent;
    bool m_started = false;
};
