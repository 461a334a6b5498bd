/*
 * Holds one request's route, method, URI and first body piece; the piece is owned from
 * construction and deleted with the request. The sequence stays 0 until SetSequence gives it the
 * request's number.
 */
#include "RestServerRequestObject.h"

#include "DataChunk.h"
#include "ExceptionCodes.h"

RestServerRequestObject::RestServerRequestObject(RestServerRequestUri uri, RestServerRequestMethod method,
                                                 DataChunk* firstChunk, const char* fullUri)
    : m_uri(uri), m_method(method), m_firstChunk(firstChunk), m_fullUri(QString::fromUtf8(fullUri))
{
    // Thrown from the constructor, so the destructor never runs for a request without a piece.
    if (!firstChunk)
        throw ExceptionCodeBadArgument;
}

RestServerRequestObject::~RestServerRequestObject()
{
    // Deletes only the first piece; no other piece is held here.
    delete m_firstChunk;
}

RestServerRequestUri RestServerRequestObject::RequestUri() const
{
    return m_uri;
}

RestServerRequestMethod RestServerRequestObject::RequestMethod() const
{
    return m_method;
}

DataChunk* RestServerRequestObject::RequestDataChunk() const
{
    return m_firstChunk;
}

QString RestServerRequestObject::FullUri() const
{
    return m_fullUri;
}

quint64 RestServerRequestObject::Sequence() const
{
    return m_sequence;
}

void RestServerRequestObject::SetSequence(quint64 sequence)
{
    m_sequence = sequence;
}
