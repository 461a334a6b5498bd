#pragma once

#include <QString>
#include <QtGlobal>

class DataChunk;
class IDownloadContext;

// The GUI thread's answer to one request, on its way to the server thread that sends
// it: the status the route chose, the body (or its first piece when a download follows),
// the text of the server's own error page for a reply without body, and the download
// that produces the remaining pieces.
class RestServerResponseObject
{
public:
    // Takes the piece and the download context; a null piece throws
    // ExceptionCodeBadArgument. The content type follows from the first piece: none
    // when empty, JSON when it parses as a JSON document, an octet stream otherwise.
    RestServerResponseObject(int responseCode, DataChunk* firstChunk, QString errorString,
                             IDownloadContext* downloadContext);
    ~RestServerResponseObject();
    RestServerResponseObject(const RestServerResponseObject&) = delete;
    RestServerResponseObject& operator=(const RestServerResponseObject&) = delete;

    int ResponseCode() const;
    // Still owned by the reply.
    DataChunk* ResponseDataChunk() const;
    QString ErrorString() const;
    // "application/json; charset=utf-8", "application/octet-stream; charset=utf-8", or
    // "" for a reply without body.
    const char* HeaderMimeType() const;

    // The length of the whole body when it comes in pieces and its length is known when
    // the reply starts (a file's size); below 0 when it is not known.
    qint64 BodyLength() const { return m_bodyLength; }
    void SetBodyLength(qint64 length) { m_bodyLength = length; }
    // A body in pieces whose header announces its whole length (BodyLength) to every
    // client, as for a body in one piece, rather than chunks to those that read them.
    bool LengthAnnounced() const { return m_lengthAnnounced; }
    void SetLengthAnnounced(bool announced) { m_lengthAnnounced = announced; }
    // The MIME type of a body in pieces that was looked at whole (the constructor sees
    // its first piece only): JSON when the whole body is a JSON document.
    void SetJsonBody(bool json);

    // A download follows the first piece.
    bool DownloadRequired() const;
    // Produces the remaining pieces, on the GUI thread.
    void Download();
    // Hands the download context to the caller, so that the GUI thread can run and
    // delete it while the reply itself has already gone to the server thread.
    IDownloadContext* TakeDownloadContext();

    // The number of the request this reply answers.
    quint64 Sequence() const;
    void SetSequence(quint64 sequence);

private:
    int m_responseCode;
    DataChunk* m_firstChunk;
    QString m_errorString;
    int m_mimeKind;
    IDownloadContext* m_downloadContext;
    quint64 m_sequence = 0;
    qint64 m_bodyLength = -1;
    bool m_lengthAnnounced = false;
};
