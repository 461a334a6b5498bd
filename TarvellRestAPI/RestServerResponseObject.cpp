/*
 * Carries one reply back to the client: its status code, its first body piece, its error text and,
 * for a download, the context that sends the remaining pieces. The reply owns the piece and the
 * context and deletes both when it is destroyed. The header's MIME type is chosen once, in the
 * constructor, from whether the first piece is a whole JSON document; SetJsonBody may later
 * override it.
 */
#include "RestServerResponseObject.h"

#include "DataChunk.h"
#include "ExceptionCodes.h"
#include "IDownloadContext.h"
#include "JsonDocumentCheck.h"

namespace
{
enum MimeKind
{
    NoBody = 0,
    Json = 1,
    OctetStream = 2
};
}

RestServerResponseObject::RestServerResponseObject(int responseCode, DataChunk* firstChunk, QString errorString,
                                                   IDownloadContext* downloadContext)
    : m_responseCode(responseCode)
    , m_firstChunk(firstChunk)
    , m_errorString(std::move(errorString))
    , m_mimeKind(NoBody)
    , m_downloadContext(downloadContext)
{
    if (!firstChunk)
        throw ExceptionCodeBadArgument;
    // An empty first piece keeps NoBody, so HeaderMimeType gives "".
    if (!firstChunk->Data().isEmpty()) {
        // The toolkit's verdict on the piece, without building the document: a piece of
        // a file is up to 5,000,000 bytes, and its values would cost many times that.
        JsonDocumentCheck check;
        // A piece that is not valid JSON, or only part of a document, is labelled octet-stream.
        m_mimeKind = check.Feed(firstChunk->Data()) && check.Complete() ? Json : OctetStream;
    }
}

RestServerResponseObject::~RestServerResponseObject()
{
    delete m_firstChunk;
    delete m_downloadContext;
}

int RestServerResponseObject::ResponseCode() const
{
    return m_responseCode;
}

DataChunk* RestServerResponseObject::ResponseDataChunk() const
{
    return m_firstChunk;
}

QString RestServerResponseObject::ErrorString() const
{
    return m_errorString;
}

const char* RestServerResponseObject::HeaderMimeType() const
{
    switch (m_mimeKind) {
    case Json:
        return "application/json; charset=utf-8";
    case OctetStream:
        return "application/octet-stream; charset=utf-8";
    default:
        return "";
    }
}

void RestServerResponseObject::SetJsonBody(bool json)
{
    // A reply without a body keeps its empty type whatever is asked.
    if (m_mimeKind != NoBody)
        m_mimeKind = json ? Json : OctetStream;
}

bool RestServerResponseObject::DownloadRequired() const
{
    // A download whose first piece is already the last needs no further sending.
    return m_downloadContext && !m_firstChunk->LastChunk();
}

void RestServerResponseObject::Download()
{
    if (m_downloadContext)
        m_downloadContext->SendExtraDownloadContent();
}

IDownloadContext* RestServerResponseObject::TakeDownloadContext()
{
    IDownloadContext* context = m_downloadContext;
    // Once taken, the caller owns the context: the destructor no longer deletes it and Download
    // does nothing.
    m_downloadContext = nullptr;
    return context;
}

quint64 RestServerResponseObject::Sequence() const
{
    return m_sequence;
}

void RestServerResponseObject::SetSequence(quint64 sequence)
{
    m_sequence = sequence;
}
