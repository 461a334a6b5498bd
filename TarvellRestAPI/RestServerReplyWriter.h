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
// header and the error page are then composed here too. So is the error page's header
// for HEAD, whose reply is the header alone (civetweb writes the page's body whatever the
// method), and the header of a body in pieces for an HTTP/1.0 client (civetweb would
// announce chunks, which such a client stores as part of the file).
class RestServerReplyWriter
{
public:
    // Reads the request's method and HTTP version from the connection.
    RestServerReplyWriter(mg_connection* connection, bool interimSent);

    mg_connection* Connection() const { return m_connection; }
    // Whether the reply's status line went out (or was handed out to go first).
    bool Started() const { return m_started; }
    // The request was HEAD: its reply is the status line and headers the other methods'
    // reply would have, without the body.
    bool HeadOnly() const { return m_headOnly; }
    // The client reads a chunked body (HTTP/1.1). An HTTP/1.0 client cannot: a body in
    // pieces goes to it as it is, after its whole length or ended by the close.
    bool TakesChunks() const { return m_takesChunks; }

    // The status line and headers of a 200 reply with the MIME type and body length
    // given, for the caller to write before the body, in the same write; a length below
    // 0 announces none, the close ending the body (for an HTTP/1.0 client only).
    QByteArray OkHeader(const char* mimeType, long long contentLength);
    // Status 200 with the MIME type, announcing a chunked body.
    void SendChunkedOk(const char* mimeType);
    // A whole reply of status 200: header and body in one write.
    void SendWhole(const char* mimeType, const QByteArray& body);
    // civetweb's error page: the status and its text, then the message.
    void SendError(int status, const char* text);

private:
    // How the header says where the body ends.
    enum class Framing
    {
        Length,
        Chunked,
        // Neither: the close ends the body.
        UntilClose
    };
    // The header civetweb writes for the status, MIME type and framing given, with the
    // request's HTTP version and now as its date.
    QByteArray HeaderNow(int status, const char* mimeType, Framing framing, long long contentLength) const;
    static QByteArray Header(const char* httpVersion, int status, const char* statusText, const char* mimeType,
                             Framing framing, long long contentLength, long long unixTime);
    void Write(const QByteArray& bytes);

    mg_connection* m_connection;
    // An interim "100 Continue" went out before the body was read.
    bool m_interimSent;
    bool m_headOnly = false;
    bool m_takesChunks = true;
    bool m_started = false;
};
