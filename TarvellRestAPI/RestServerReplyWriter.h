#pragma once

struct mg_connection;

// Starts the reply on one connection, as civetweb writes it: the status line and headers
// of a reply that goes out whole or chunked, or civetweb's error page. After an interim
// "100 Continue" civetweb writes no header of its own any more, so the header is then
// written here in civetweb's form.
class RestServerReplyWriter
{
public:
    RestServerReplyWriter(mg_connection* connection, bool interimSent)
        : m_connection(connection), m_interimSent(interimSent)
    {
    }

    mg_connection* Connection() const { return m_connection; }
    // Whether the reply's status line went out.
    bool Started() const { return m_started; }

    // Status 200 with the MIME type and the length given; a length below 0 announces a
    // chunked body.
    void SendOk(const char* mimeType, long long contentLength);
    // civetweb's error page: the status and its text, then the message.
    void SendError(int status, const char* text);

private:
    void WriteHeader(int status, const char* mimeType, long long contentLength);

    mg_connection* m_connection;
    // An interim "100 Continue" went out before the body was read.
    bool m_interimSent;
    bool m_started = false;
};
