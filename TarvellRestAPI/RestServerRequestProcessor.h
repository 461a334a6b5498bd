#pragma once

#include "IConstructable.h"
#include "RestServerRequestMethod.h"
#include "RestServerRequestUri.h"
#include "QtJson.h"

#include <memory>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class DataChunk;
class IApplicationModel;
class PieceBufferPool;
class RestServerFileProcessor;
class RestServerRequestObject;
class RestServerResponseObject;

// Turns a request into its reply on the GUI thread: one operation per route, and the
// error and empty bodies that every route shares. Each operation returns a new reply
// that the caller owns, and reaches the application's models only through the
// application model.
class RestServerRequestProcessor : public IConstructable
{
public:
    RestServerRequestProcessor();
    RestServerRequestProcessor(const RestServerRequestProcessor&) = delete;
    RestServerRequestProcessor& operator=(const RestServerRequestProcessor&) = delete;
    virtual ~RestServerRequestProcessor();

    void Construct(IApplicationModel* applicationModel) override;
    void Shutdown() override;

    // The server's buffers for the pieces of uploads and downloads (set before Construct).
    void SetPiecePool(PieceBufferPool* pool);

    // A last piece holding {"errorMessage": message}.
    static DataChunk* BuildErrorResponse(const QString& message);
    // A last piece holding an empty object.
    static DataChunk* BuildEmptyResponse();

    // The reply for a request whose client lost the request slot before its body or
    // reply had crossed, as the route answers a body that did not arrive whole: "Upload
    // failed" for an upload; null when the route has no answer of its own. Calls no
    // model, so that a server thread may build it.
    static RestServerResponseObject* CutOffReply(RestServerRequestUri route, RestServerRequestMethod method);
    // The reply for a request whose body stopped short of the length its client announced,
    // which no route operation sees: "Upload failed" for an upload, and for every other
    // route what a work-order push hears of a body it cannot read. Calls no model.
    static RestServerResponseObject* CutShortReply(RestServerRequestUri route, RestServerRequestMethod method);

    // The reply of the request's route; an error reply when there is no request.
    virtual RestServerResponseObject* ProcessRequest(RestServerRequestObject* request);

    // Route 0: what the API offers and what the instrument is.
    RestServerResponseObject* ProcessInfoRequest(RestServerRequestObject* request);
    // Route 1: work orders pushed by the office.
    RestServerResponseObject* ProcessWorkflowWorkordersRequest(RestServerRequestObject* request);
    // Route 2: the work orders on the instrument with their modification times.
    RestServerResponseObject* ProcessWorkflowListRequest(RestServerRequestObject* request);
    // Route 3: the work-order templates, the system's before the user's.
    RestServerResponseObject* ProcessWorkflowTemplatesRequest(RestServerRequestObject* request);
    // Route 4: the active work order, read or changed.
    RestServerResponseObject* ProcessWorkflowActiveRequest(RestServerRequestObject* request);
    // Route 5: one work order, or an attachment to it.
    RestServerResponseObject* ProcessWorkflowWorkorderByIdGenericRequest(RestServerRequestObject* request);
    RestServerResponseObject* ProcessWorkflowWorkorderByIdRequest(RestServerRequestObject* request,
                                                                  const QString& workOrderId);
    RestServerResponseObject* ProcessWorkflowWorkorderAttachmentByIdRequest(RestServerRequestObject* request,
                                                                            const QString& workOrderId);

    // Route 6: the report files not yet synchronised, with their metadata.
    RestServerResponseObject* ProcessSyncfilesPendingFilesRequest(RestServerRequestObject* request);
    // Route 7: every report file, synchronised or not.
    RestServerResponseObject* ProcessSyncfilesPendingFilesAllRequest(RestServerRequestObject* request);
    // Route 8: the metadata of a report file.
    RestServerResponseObject* ProcessSyncfilesMetadataRequest(RestServerRequestObject* request);
    // Route 9: a report file fetched, or marked synchronised.
    RestServerResponseObject* ProcessSyncfilesUserFilesByPathRequest(RestServerRequestObject* request);
    // Route 10: an upload into the user files.
    RestServerResponseObject* ProcessSyncfilesUserFilesRequest(RestServerRequestObject* request);
    // Route 11: the tree of user files, or an upload into them.
    RestServerResponseObject* ProcessFilemgrUserFilesRequest(RestServerRequestObject* request);
    // Route 12: the metadata of a user file.
    RestServerResponseObject* ProcessFilemgrMetadataRequest(RestServerRequestObject* request);
    // Route 13: a user file downloaded or deleted.
    RestServerResponseObject* ProcessFilemgrUserFilesByPathRequest(RestServerRequestObject* request);
    // Route 15: the technician's identifier.
    RestServerResponseObject* ProcessTechInfoRequest(RestServerRequestObject* request);

    // The file path that a request of a file route names: the URI after the route's
    // prefix up to the first "?", with its leading "/"; empty for other routes or when
    // nothing follows the prefix.
    static QString RequestedPath(RestServerRequestUri route, const QString& fullUri);

    // A copy of the work order without the pictures of its test results.
    static QJsonObject StripCdmImage(QJsonObject workOrder);
    // What the templates' reply holds at most, the bytes of its indented form: twice the
    // largest template file. Each file is within its size, but nothing else bounds their
    // sum, nor the indented form of their work orders, which takes a line for each value.
    static constexpr qint64 MaximumTemplatesReplyBytes = 32 * 1024 * 1024;
    // Appends the work orders of every template file in the folder, in name order, while
    // the reply's "templates" array (*reply, its extent so far) stays within
    // MaximumTemplatesReplyBytes: the first file whose work orders would pass it, and every
    // file after it, are left out, with one line in the log.
    void AppendTemplatesInDirectory(const QDir& directory, QJsonArray* templates, QtJson::ContainerExtent* reply);
    // A template file's bytes: on the data partition only from a regular file of a
    // template's size.
    static bool ReadTemplateFile(const QString& path, bool onPartition, QByteArray* bytes);

private:
    RestServerResponseObject* ErrorReply(int code, const QString& message);
    RestServerResponseObject* EmptyReply();
    RestServerResponseObject* MetadataReply(RestServerRequestObject* request, const char* notFound);
    RestServerResponseObject* JsonReply(const QJsonObject& value);
    RestServerResponseObject* JsonReply(const QJsonArray& value);
    RestServerResponseObject* NullRequestReply(const char* sourceFile, int line);
    RestServerResponseObject* UploadReply(RestServerRequestObject* request);
    // The path of a file route's request, written to the debug output.
    QString TakePath(RestServerRequestObject* request);
    void LogError(const QString& message, const char* sourceFile, int line);

    IApplicationModel* m_application = nullptr;
    PieceBufferPool* m_piecePool = nullptr;
    std::unique_ptr<RestServerFileProcessor> m_fileProcessor;
};
