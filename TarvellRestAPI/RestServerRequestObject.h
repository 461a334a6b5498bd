#pragma once

#include "RestServerRequestMethod.h"
#include "RestServerRequestUri.h"

#include <QString>
#include <QtGlobal>

class DataChunk;

// One HTTP request on its way from a server thread to the GUI thread: the route it
// matched, its method, the first piece of its body (further pieces follow through the
// request-piece queue) and the URI as the client wrote it.
class RestServerRequestObject
{
public:
    // Takes the piece; a null piece throws ExceptionCodeBadArgument.
    RestServerRequestObject(RestServerRequestUri uri, RestServerRequestMethod method, DataChunk* firstChunk,
                            const char* fullUri);
    ~RestServerRequestObject();
    RestServerRequestObject(const RestServerRequestObject&) = delete;
    RestServerRequestObject& operator=(const RestServerRequestObject&) = delete;

    RestServerRequestUri RequestUri() const;
    RestServerRequestMethod RequestMethod() const;
    // Still owned by the request.
    DataChunk* RequestDataChunk() const;
    QString FullUri() const;

    // The request's number: its reply and every piece of its body carry the same one.
    quint64 Sequence() const;
    void SetSequence(quint64 sequence);

private:
    RestServerRequestUri m_uri;
    RestServerRequestMethod m_method;
    DataChunk* m_firstChunk;
    QString m_fullUri;
    quint64 m_sequence = 0;
};
