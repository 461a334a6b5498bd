/*
 * Answers each REST request with a newly allocated RestServerResponseObject that the caller takes
 * over. ProcessRequest picks one handler per route; each handler checks the method, takes its
 * input from the first body piece or from the path in the URI, calls the application's models, and
 * ends in ErrorReply, EmptyReply or JsonReply, whose body is one indented JSON piece marked last,
 * or in a file download's first piece. File work goes through a RestServerFileProcessor that
 * Construct creates and SetPiecePool feeds. Construct must run before the first request, because
 * the handlers use m_application and m_fileProcessor without checking them.
 */
#include "RestServerRequestProcessor.h"

#include "DataChunk.h"
#include "IAlignerModel.h"
#include "IApplicationModel.h"
#include "ICommand.h"
#include "IDownloadContext.h"
#include "IFileManagerModel.h"
#include "IJobManager.h"
#include "IJobParserModel.h"
#include "ILogManager.h"
#include "IMetadataManager.h"
#include "IPathManager.h"
#include "IPreferencesModel.h"
#include "ISyncfileModel.h"
#include "ITextSetting.h"
#include "IViewManager.h"
#include "OutsideJson.h"
#include "PartitionFiles.h"
#include "QtJson.h"
#include "RestServerFileProcessor.h"
#include "RestServerModel.h"
#include "RestServerRequestObject.h"
#include "RestServerResponseObject.h"
#include "TarvellCommand.h"
#include "TarvellScreen.h"

#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>

namespace
{
// The texts clients get in "errorMessage". MethodNotAllowed is also the text of the 400 answer to
// a body that does not parse.
const char* const MethodNotAllowed = "Method not allowed";
const char* const HandlerError = "Error in request handler";
const char* const WorkOrderNotFound = "WorkOrder not found";
const char* const JobNotFound = "Job not found";
const char* const FileNotFound = "File not found";
const char* const InvalidUri = "Invalid URI";
const char* const UploadFailed = "Upload failed";
const char* const FileReadFailure = "File read failure";

// System job templates and the technician's own ones.
const int SystemTemplatesFolder = 10;
const int UserTemplatesFolder = 11;
// A template file is a few work orders; anything near this is none.
const qint64 MaximumTemplateBytes = 16 * 1024 * 1024;

// Each value on its own line, indented by depth, the form of every JSON body this file sends.
QByteArray Indented(const QJsonObject& value)
{
    return QJsonDocument(value).toJson(QJsonDocument::Indented);
}

// The JSON document of a request's body. These routes read only the first piece, so a
// body larger than a piece is never read to its end: it counts as one that does not
// parse, never as the document its first piece may happen to hold.
QJsonDocument BodyDocument(RestServerRequestObject* request, QJsonParseError* error)
{
    // Never null: a request cannot be built without its first piece.
    DataChunk* first = request->RequestDataChunk();
    if (!first->LastChunk()) {
        error->error = QJsonParseError::GarbageAtEnd;
        // The error is placed at the end of the first piece, where reading stopped, so a body one
        // byte longer than a piece still fails here.
        error->offset = first->Data().size();
        return QJsonDocument();
    }
    // A body that fits in one piece is parsed whole.
    return OutsideJson::Parse(first->Data(), error);
}
// A work-order push is one body piece: the bound on values must take the densest.
static_assert(OutsideJson::MaximumValues >= RestServerModel::ChunkSize / 2,
              "a body piece of one-digit values must parse");

// The two routes that store a file the client sends.
bool IsUpload(RestServerRequestUri route, RestServerRequestMethod method)
{
    // Only POST: a GET on FilemgrUserFiles is the file tree, not an upload.
    return method == RestServerRequestMethod::Post &&
           (route == RestServerRequestUri::SyncfilesUserFiles || route == RestServerRequestUri::FilemgrUserFiles);
}

// Example: ApiSupport("filemgr", 2) gives {"name": "filemgr", "versions": [2]}.
QJsonObject ApiSupport(const char* name, int version)
{
    return QJsonObject{{QStringLiteral("name"), QString::fromLatin1(name)},
                       {QStringLiteral("versions"), QJsonArray{version}}};
}
}

RestServerRequestProcessor::RestServerRequestProcessor() = default;

RestServerRequestProcessor::~RestServerRequestProcessor() = default;

// The pool is handed to the new file processor before its Construct, so the processor has it while
// it builds; m_piecePool may still be null here if SetPiecePool has not run yet.
void RestServerRequestProcessor::Construct(IApplicationModel* applicationModel)
{
    m_application = applicationModel;
    m_fileProcessor = std::make_unique<RestServerFileProcessor>();
    m_fileProcessor->SetPiecePool(m_piecePool);
    m_fileProcessor->Construct(applicationModel);
}

// Works in either order with Construct: a pool set afterwards is forwarded to the existing file
// processor.
void RestServerRequestProcessor::SetPiecePool(PieceBufferPool* pool)
{
    m_piecePool = pool;
    if (m_fileProcessor)
        m_fileProcessor->SetPiecePool(pool);
}

// Nothing to release: the file processor goes with the unique_ptr when the processor is destroyed.
void RestServerRequestProcessor::Shutdown()
{
}

DataChunk* RestServerRequestProcessor::BuildErrorResponse(const QString& message)
{
    // Example: "Job not found" becomes the indented object {"errorMessage": "Job not found"}, in
    // one piece marked last.
    return new DataChunk(Indented(QJsonObject{{QStringLiteral("errorMessage"), message}}), true);
}

DataChunk* RestServerRequestProcessor::BuildEmptyResponse()
{
    // An empty object, the body of every success that returns no data.
    return new DataChunk(Indented(QJsonObject()), true);
}

// Only the two upload routes get a reply, 400 "Upload failed"; for every other route and method
// this returns null.
RestServerResponseObject* RestServerRequestProcessor::CutOffReply(RestServerRequestUri route,
                                                                 RestServerRequestMethod method)
{
    if (!IsUpload(route, method))
        return nullptr;
    return new RestServerResponseObject(400, BuildErrorResponse(QString::fromLatin1(UploadFailed)), QString(), nullptr);
}

// Unlike CutOffReply, this always gives a 400: "Upload failed" for an upload and "Method not
// allowed" for anything else.
RestServerResponseObject* RestServerRequestProcessor::CutShortReply(RestServerRequestUri route,
                                                                   RestServerRequestMethod method)
{
    const char* message = IsUpload(route, method) ? UploadFailed : MethodNotAllowed;
    return new RestServerResponseObject(400, BuildErrorResponse(QString::fromLatin1(message)), QString(), nullptr);
}

RestServerResponseObject* RestServerRequestProcessor::ProcessRequest(RestServerRequestObject* request)
{
    // Without a request there is no route to dispatch on, so a null request gets the generic 500.
    if (!request)
        return ErrorReply(500, QString::fromLatin1(HandlerError));
    switch (request->RequestUri()) {
    case RestServerRequestUri::Info:
        return ProcessInfoRequest(request);
    case RestServerRequestUri::WorkflowWorkorders:
        return ProcessWorkflowWorkordersRequest(request);
    case RestServerRequestUri::WorkflowList:
        return ProcessWorkflowListRequest(request);
    case RestServerRequestUri::WorkflowTemplates:
        return ProcessWorkflowTemplatesRequest(request);
    case RestServerRequestUri::WorkflowActive:
        return ProcessWorkflowActiveRequest(request);
    case RestServerRequestUri::WorkflowWorkorderById:
        return ProcessWorkflowWorkorderByIdGenericRequest(request);
    case RestServerRequestUri::SyncfilesPendingFiles:
        return ProcessSyncfilesPendingFilesRequest(request);
    case RestServerRequestUri::SyncfilesPendingFilesAll:
        return ProcessSyncfilesPendingFilesAllRequest(request);
    case RestServerRequestUri::SyncfilesMetadata:
        return ProcessSyncfilesMetadataRequest(request);
    case RestServerRequestUri::SyncfilesUserFilesByPath:
        return ProcessSyncfilesUserFilesByPathRequest(request);
    case RestServerRequestUri::SyncfilesUserFiles:
        return ProcessSyncfilesUserFilesRequest(request);
    case RestServerRequestUri::FilemgrUserFiles:
        return ProcessFilemgrUserFilesRequest(request);
    case RestServerRequestUri::FilemgrUserMetadata:
        return ProcessFilemgrMetadataRequest(request);
    case RestServerRequestUri::FilemgrUserFilesByPath:
        return ProcessFilemgrUserFilesByPathRequest(request);
    case RestServerRequestUri::TechInfo:
        return ProcessTechInfoRequest(request);
    default:
        // Only registered routes reach the processor.
        LogError(QStringLiteral("No handler for route %1").arg(static_cast<int>(request->RequestUri())), __FILE__,
                 __LINE__);
        return ErrorReply(500, QString::fromLatin1(HandlerError));
    }
}

RestServerResponseObject* RestServerRequestProcessor::ProcessInfoRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    // Four APIs, each with the one version this server speaks; filemgr is version 2, the others
    // version 1.
    const QJsonArray apis{ApiSupport("workflow", 1), ApiSupport("syncfiles", 1), ApiSupport("filemgr", 2),
                          ApiSupport("techinfo", 1)};
    QJsonObject info;
    info.insert(QStringLiteral("infoVersion"), 1);
    info.insert(QStringLiteral("apiSupport"), apis);
    // The asset information is the metadata manager's tech info, as it stands when the request is
    // answered.
    info.insert(QStringLiteral("assetInfo"), m_application->GetMetadataManager()->GetTechInfo());
    return JsonReply(info);
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowWorkordersRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Post)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    // Held only for the length the log shows when the body does not parse.
    const QByteArray& body = request->RequestDataChunk()->Data();
    QJsonParseError error;
    const QJsonDocument document = BodyDocument(request, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().nospace().noquote() << "Body lengtH: " << body.size();
        qDebug().nospace().noquote() << "Got parse error: " << error.errorString();
        // The office client has always been told this for a body it cannot have meant.
        return ErrorReply(400, QString::fromLatin1(MethodNotAllowed));
    }
    // The import replaces every stored work order, so only a list of work orders is taken
    // as the office's new set (an empty list clears them on purpose). Anything else in
    // "cdm", a list holding numbers, texts or nulls among them, is answered as a missing
    // list and leaves the jobs file as it was; a work order that is an object but not a
    // valid one is the job list's to show as invalid.
    const QJsonValue cdm = document.object().value(QStringLiteral("cdm"));
    // toArray of a non-array gives an empty array, so all_of would hold for {} or a number; the
    // isArray test below is what rejects them.
    const QJsonArray workOrders = cdm.toArray();
    const bool onlyObjects =
        std::all_of(workOrders.begin(), workOrders.end(), [](const QJsonValue& value) { return value.isObject(); });
    // Example: "cdm": [ {}, 3 ] fails onlyObjects, and "cdm": {} fails isArray; both are answered
    // 400 and import nothing.
    if (!cdm.isArray() || !onlyObjects) {
        qDebug() << "No cdm object found";
        return ErrorReply(400, QStringLiteral("No cdm property present"));
    }
    // Jobs are reloaded only after a successful import; a failed one is answered 500 and the
    // reload is skipped.
    if (!m_application->GetJobParserModel()->ImportJobs(workOrders)) {
        LogError(QStringLiteral("Failed to update jobs on filesystem"), __FILE__, __LINE__);
        return ErrorReply(500, QString::fromLatin1(HandlerError));
    }
    m_application->GetJobManager()->ReloadJobs();
    return EmptyReply();
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowListRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    QJsonArray ids;
    QJsonArray infos;
    // Jobs() hands out the manager's list; null entries are skipped, so the two arrays stay the
    // same length and in the same order.
    for (IJob* job : *m_application->GetJobManager()->Jobs()) {
        if (!job)
            continue;
        const QString id = job->WorkOrderId();
        ids.append(id);
        // The time as the work order states it, marked as UTC the way the office wrote it.
        const QString modified = job->ModifiedDate().toString(QStringLiteral("yyyy-MM-dd'T'hh:mm:ss'Z'"));
        infos.append(QJsonObject{{QStringLiteral("workOrderId"), id}, {QStringLiteral("modifiedTime"), modified}});
    }
    return JsonReply(QJsonObject{{QStringLiteral("workOrderIds"), ids}, {QStringLiteral("workOrderInfo"), infos}});
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowTemplatesRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    IPathManager* paths = m_application->GetPathManager();
    QJsonArray templates;
    // One extent is shared by both folders, so the bound on the reply covers the system and user
    // templates together.
    QtJson::ContainerExtent reply;
    AppendTemplatesInDirectory(paths->GetDirectory(SystemTemplatesFolder), &templates, &reply);
    // The technician's own templates live on the data partition, which may be exported.
    if (paths->IsStorageAvailable()) {
        // The lock is held just across the user folder's read and released right after.
        paths->LockStorage();
        AppendTemplatesInDirectory(paths->GetDirectory(UserTemplatesFolder), &templates, &reply);
        paths->UnlockStorage();
    }
    return JsonReply(QJsonObject{{QStringLiteral("templates"), templates}});
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowActiveRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    IJobManager* jobs = m_application->GetJobManager();

    // GET needs no body; with no job selected the id is an empty string, not null.
    if (request->RequestMethod() == RestServerRequestMethod::Get) {
        IJob* selected = jobs->SelectedJob();
        return JsonReply(
            QJsonObject{{QStringLiteral("activeWorkOrderId"), selected ? selected->WorkOrderId() : QString()}});
    }
    if (request->RequestMethod() != RestServerRequestMethod::Put)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    QJsonParseError error;
    const QJsonDocument document = BodyDocument(request, &error);
    const QJsonObject object = document.object();
    // A body that does not parse and one without the key both count as a work order not found.
    if (error.error != QJsonParseError::NoError || !object.contains(QStringLiteral("activeWorkOrderId")))
        return ErrorReply(404, QString::fromLatin1(WorkOrderNotFound));
    // The body comes back indented, which can take many times its bytes (a line for each
    // value, indented by its depth): one whose echo would be longer than the longest body
    // the route reads is none the office sends.
    if (QtJson::IndentedExtent(object).DocumentBytes() > RestServerModel::ChunkSize)
        return ErrorReply(404, QString::fromLatin1(WorkOrderNotFound));

    // A value that is not a string turns into an empty string, which is then matched like any
    // other id.
    const QString requested = object.value(QStringLiteral("activeWorkOrderId")).toString();
    IJob* found = nullptr;
    for (IJob* job : *jobs->Jobs()) {
        if (job && job->WorkOrderId() == requested) {
            found = job;
            break;
        }
    }
    if (!found)
        return ErrorReply(404, QString::fromLatin1(WorkOrderNotFound));

    IJob* previous = jobs->SelectedJob();
    const QString previousId = previous ? previous->WorkOrderId() : QString();
    // The job is selected even when it is already the selected one; the screen changes below run
    // only when the id differs.
    jobs->SelectJob(found);
    if (previousId != requested) {
        // A new work order ends the alignment in progress: the technician's own settings
        // come back and the task list of the new work order is shown.
        if (m_application->GetViewManager()->CurrentScreen() == TarvellScreen::Alignment) {
            m_application->GetPreferencesModel()->RestoreAlignmentSettings();
            m_application->GetAlignerModel()->SetJobMode(false);
        }
        if (ICommand* showTasks = m_application->GetCommand(TarvellCommand::ShowTaskManagerScreen))
            showTasks->Execute();
    }
    // The reply echoes the whole request document, indented, not only the id.
    return new RestServerResponseObject(200, new DataChunk(document.toJson(QJsonDocument::Indented), true), QString(),
                                        nullptr);
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowWorkorderByIdGenericRequest(
    RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    // Compiled once. [^/]+ takes one path segment: "/api/workflow/v1/workorder/W1" matches here
    // with id "W1", while ".../W1/attachment" fails this and matches the next.
    static const QRegularExpression workOrder(QStringLiteral("^/api/workflow/v1/workorder/([^/]+)$"));
    static const QRegularExpression attachment(QStringLiteral("^/api/workflow/v1/workorder/([^/]+)/attachment$"));

    // The full URI, including any query text, must match the whole pattern.
    const QString uri = request->FullUri();
    QRegularExpressionMatch match = workOrder.match(uri);
    if (match.hasMatch())
        return ProcessWorkflowWorkorderByIdRequest(request, match.captured(1));
    match = attachment.match(uri);
    if (match.hasMatch()) {
        qDebug().nospace().noquote() << "Job Id: " << match.captured(1);
        return ProcessWorkflowWorkorderAttachmentByIdRequest(request, match.captured(1));
    }
    // The office client knows this text as it is.
    return ErrorReply(404, QStringLiteral("Inavlid URI"));
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowWorkorderByIdRequest(
    RestServerRequestObject* request, const QString& workOrderId)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    bool found = false;
    // The flag, not an empty object, tells an unknown id from a found one.
    const QJsonObject workOrder = m_application->GetJobParserModel()->GetJobCdm(workOrderId, &found);
    if (!found)
        return ErrorReply(404, QString::fromLatin1(JobNotFound));
    // The version label is always "2.1", and the work order goes out without its image data.
    return JsonReply(QJsonObject{{QStringLiteral("cdmVersion"), QStringLiteral("2.1")},
                                 {QStringLiteral("cdm"), StripCdmImage(workOrder)}});
}

RestServerResponseObject* RestServerRequestProcessor::ProcessWorkflowWorkorderAttachmentByIdRequest(
    RestServerRequestObject* request, const QString& workOrderId)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Post)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    // Attachments are not kept on the instrument.
    for (IJob* job : *m_application->GetJobManager()->Jobs()) {
        // A known work order is answered 405 "Not allowed"; an unknown one falls through to 404.
        if (job && job->WorkOrderId() == workOrderId)
            return ErrorReply(405, QStringLiteral("Not allowed"));
    }
    qDebug().nospace().noquote() << "Didn't find a job, job id: " << workOrderId;
    return ErrorReply(404, QString::fromLatin1(JobNotFound));
}

RestServerResponseObject* RestServerRequestProcessor::ProcessSyncfilesPendingFilesRequest(
    RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));
    // The sync model builds the JSON; this route adds only the method check.
    return JsonReply(m_application->GetSyncfileModel()->PendingFiles());
}

RestServerResponseObject* RestServerRequestProcessor::ProcessSyncfilesPendingFilesAllRequest(
    RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));
    return JsonReply(m_application->GetSyncfileModel()->AllFiles());
}

RestServerResponseObject* RestServerRequestProcessor::ProcessSyncfilesMetadataRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    // The 404 text is the route's own: "File not found" here and "Invalid URI" for the file
    // manager.
    return MetadataReply(request, FileNotFound);
}

RestServerResponseObject* RestServerRequestProcessor::ProcessSyncfilesUserFilesByPathRequest(
    RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    const RestServerRequestMethod method = request->RequestMethod();
    if (method != RestServerRequestMethod::Get && method != RestServerRequestMethod::Put)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    // Only report files are synchronised: a path outside the report folders is no file
    // of this route, and gets no sync marker.
    QString path;
    // On success path holds the checked path, which both the marker and the download use.
    if (!m_fileProcessor->CheckPathInFolder(RestServerFileProcessor::ReportsFolder, TakePath(request), &path))
        return ErrorReply(404, QString::fromLatin1(FileNotFound));
    if (method == RestServerRequestMethod::Put) {
        // PUT only marks the file synced; a file the sync model cannot mark is answered 404.
        if (!m_application->GetSyncfileModel()->MarkFileSynced(path))
            return ErrorReply(404, QString::fromLatin1(FileNotFound));
        return EmptyReply();
    }
    // The file is read piece by piece as a user file's download is, never whole: a long
    // site's PDF is tens of megabytes. It goes out as report files always have, though:
    // one body of the file's length, never chunks, typed by the whole file (a file longer
    // than any result file is typed as bytes by its size, its first piece alone read).
    DataChunk* first = nullptr;
    IDownloadContext* download = nullptr;
    qint64 size = -1;
    // A failed call may still have made a first piece, so it is freed before the 404.
    if (!m_fileProcessor->ProcessFileDownloadRequest(path, &first, &download, request->Sequence(), &size,
                                                     RestServerFileProcessor::ReportsFolder)) {
        delete first;
        return ErrorReply(404, QString::fromLatin1(FileNotFound));
    }
    // The reply takes over the first piece and the download context that yields the file's further
    // pieces.
    auto* reply = new RestServerResponseObject(200, first, QString(), download);
    // The file's size becomes the announced body length, so the report goes out unchunked.
    reply->SetBodyLength(size);
    reply->SetLengthAnnounced(true);
    // Only a file of more than one piece needs IsJsonFile to type it from its size and first
    // piece.
    if (!first->LastChunk())
        reply->SetJsonBody(
            m_fileProcessor->IsJsonFile(RestServerFileProcessor::ReportsFolder, path, size, first->Data()));
    return reply;
}

RestServerResponseObject* RestServerRequestProcessor::ProcessSyncfilesUserFilesRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Post)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));
    return UploadReply(request);
}

RestServerResponseObject* RestServerRequestProcessor::ProcessFilemgrUserFilesRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    switch (request->RequestMethod()) {
    case RestServerRequestMethod::Get:
        // GET lists the tree and POST uploads; every other method is answered 500, not 405.
        return JsonReply(m_application->GetFileManagerModel()->GetFileTree());
    case RestServerRequestMethod::Post:
        return UploadReply(request);
    default:
        return ErrorReply(500, QString::fromLatin1(HandlerError));
    }
}

RestServerResponseObject* RestServerRequestProcessor::ProcessFilemgrMetadataRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    // Any method but GET gets 500 here, as for the file tree route.
    if (request->RequestMethod() != RestServerRequestMethod::Get)
        return ErrorReply(500, QString::fromLatin1(HandlerError));

    // The file manager's clients have always been told "Invalid URI" for a file without
    // metadata.
    return MetadataReply(request, InvalidUri);
}

// The metadata of the file the request's path names, once the path is checked; a path that
// is refused or a file without metadata is answered 404 with the route's own text.
RestServerResponseObject* RestServerRequestProcessor::MetadataReply(RestServerRequestObject* request,
                                                                    const char* notFound)
{
    QString path;
    bool found = false;
    QJsonObject metadata;
    // A refused path leaves found false, so it is answered like a file without metadata.
    if (m_fileProcessor->CheckFilePath(TakePath(request), &path))
        metadata = m_application->GetMetadataManager()->GetMetadata(path, &found);
    if (!found)
        return ErrorReply(404, QString::fromLatin1(notFound));
    return JsonReply(metadata);
}

RestServerResponseObject* RestServerRequestProcessor::ProcessFilemgrUserFilesByPathRequest(
    RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    switch (request->RequestMethod()) {
    case RestServerRequestMethod::Get: {
        DataChunk* first = nullptr;
        IDownloadContext* download = nullptr;
        qint64 size = -1;
        // No folder is named, unlike the reports route: the file processor checks the path itself.
        if (!m_fileProcessor->ProcessFileDownloadRequest(TakePath(request), &first, &download,
                                                         request->Sequence(), &size)) {
            delete first;
            return ErrorReply(404, QString::fromLatin1(FileReadFailure));
        }
        auto* reply = new RestServerResponseObject(200, first, QString(), download);
        // A client that cannot read chunks is told the file's length instead.
        reply->SetBodyLength(size);
        return reply;
    }
    case RestServerRequestMethod::Delete: {
        QString path;
        // The file is deleted only once its path has passed the check; either failure is a 404.
        if (!m_fileProcessor->CheckFilePath(TakePath(request), &path) ||
            !m_application->GetFileManagerModel()->DeleteUserFile(path))
            return ErrorReply(404, QString::fromLatin1(InvalidUri));
        return EmptyReply();
    }
    default:
        return ErrorReply(500, QString::fromLatin1(HandlerError));
    }
}

RestServerResponseObject* RestServerRequestProcessor::ProcessTechInfoRequest(RestServerRequestObject* request)
{
    if (!request)
        return NullRequestReply(__FILE__, __LINE__);
    if (request->RequestMethod() != RestServerRequestMethod::Post)
        return ErrorReply(405, QString::fromLatin1(MethodNotAllowed));

    const QByteArray& body = request->RequestDataChunk()->Data();
    QJsonParseError error;
    const QJsonDocument document = BodyDocument(request, &error);
    if (error.error != QJsonParseError::NoError) {
        qDebug().nospace().noquote() << "Body length: " << body.size();
        qDebug().nospace().noquote() << "Got parse error: " << error.errorString();
        return ErrorReply(400, QString::fromLatin1(MethodNotAllowed));
    }
    const QJsonObject object = document.object();
    // The key must be present; whether its value is usable is checked below.
    if (!object.contains(QStringLiteral("techId")))
        return ErrorReply(400, QStringLiteral("Missing techId"));

    // One to twenty ASCII letters, digits or underscores: the identifier goes into
    // reports and file names.
    static const QRegularExpression techIdPattern(QStringLiteral("\\A[A-Za-z0-9_]{1,20}\\z"));
    // A value that is not a string becomes empty text and fails the pattern. Example: "tech_01"
    // passes; "tech-01" and a 21-character id fail.
    const QString techId = object.value(QStringLiteral("techId")).toString();
    if (!techIdPattern.match(techId).hasMatch())
        return ErrorReply(400, QStringLiteral("Invalid techId"));
    // Stored only after the pattern matched.
    m_application->GetPreferencesModel()->GetTechIdSetting()->SetValue(techId);
    return EmptyReply();
}

// The path is the URI text after the route's prefix, up to any '?'. Example:
// "/api/filemgr/v2/userfiles/reports/a.pdf?x=1" gives "/reports/a.pdf". Any other route gives an
// empty string.
QString RestServerRequestProcessor::RequestedPath(RestServerRequestUri route, const QString& fullUri)
{
    static const QRegularExpression syncMetadata(QStringLiteral("/api/syncfiles/v1/metadata([^\\?]+)\\??.*"));
    static const QRegularExpression syncFile(QStringLiteral("/api/syncfiles/v1/userfiles([^\\?]+)\\??.*"));
    static const QRegularExpression userMetadata(QStringLiteral("/api/filemgr/v2/metadata([^\\?]+)\\??.*"));
    static const QRegularExpression userFile(QStringLiteral("/api/filemgr/v2/userfiles([^\\?]+)\\??.*"));
    const QRegularExpression* expression = nullptr;
    switch (route) {
    case RestServerRequestUri::SyncfilesMetadata: expression = &syncMetadata; break;
    case RestServerRequestUri::SyncfilesUserFilesByPath: expression = &syncFile; break;
    case RestServerRequestUri::FilemgrUserMetadata: expression = &userMetadata; break;
    case RestServerRequestUri::FilemgrUserFilesByPath: expression = &userFile; break;
    default: return QString();
    }
    // When the pattern does not match, captured(1) is an empty string, which the path checks then
    // refuse.
    return expression->match(fullUri).captured(1);
}

// Works on its own copy of the work order; the stored one keeps its image data.
QJsonObject RestServerRequestProcessor::StripCdmImage(QJsonObject workOrder)
{
    const QString results = QStringLiteral("results");
    const QString data = QStringLiteral("data");
    QJsonArray tests = workOrder.value(QStringLiteral("tests")).toArray();
    // Only tests holding results.data are rewritten; a test that is no object or has neither key
    // is left as it was, but a "data" value that is no object is written back as an empty object.
    for (int i = 0; i < tests.size(); ++i) {
        QJsonObject test = tests.at(i).toObject();
        if (!test.contains(results))
            continue;
        QJsonObject result = test.value(results).toObject();
        if (!result.contains(data))
            continue;
        QJsonObject resultData = result.value(data).toObject();
        resultData.remove(QStringLiteral("imageData"));
        result.insert(data, resultData);
        test.insert(results, result);
        tests.replace(i, test);
    }
    // Written back even when the work order had no "tests", which then gets an empty array.
    workOrder.insert(QStringLiteral("tests"), tests);
    return workOrder;
}

void RestServerRequestProcessor::AppendTemplatesInDirectory(const QDir& directory, QJsonArray* templates,
                                                             QtJson::ContainerExtent* reply)
{
    // With nowhere to put the templates or their size, the folder is skipped and nothing is added.
    if (!templates || !reply) {
        LogError(QStringLiteral("Null templates array provided"), __FILE__, __LINE__);
        return;
    }
    if (!directory.exists())
        return;
    // In name order, so that the office sees the same list every time.
    // The user's templates lie on the data partition: there only regular files of a
    // template's size are read, a link is not followed and a FIFO not waited on. The
    // system's own templates are read as the system installed them.
    const QString partition = PartitionFiles::Root(m_application ? m_application->GetPathManager() : nullptr);
    const bool onPartition = PartitionFiles::IsConfinedFolder(partition, directory.absolutePath());
    // Sorted by name so that the order is stable; on the partition, links are left out.
    const QFileInfoList files = directory.entryInfoList(
        {QStringLiteral("*.json")}, onPartition ? QDir::Files | QDir::NoSymLinks : QDir::Files, QDir::Name);
    for (int index = 0; index < files.size(); ++index) {
        const QString path = files.at(index).absoluteFilePath();
        QByteArray bytes;
        if (!ReadTemplateFile(path, onPartition, &bytes)) {
            qDebug().nospace().noquote() << "Template file: " << path;
            LogError(QStringLiteral("Failed to open template file"), __FILE__, __LINE__);
            continue;
        }
        // A file that does not parse is skipped without a log entry.
        const QJsonDocument document = OutsideJson::Parse(bytes);
        if (document.isNull())
            continue;
        // A file with no "cdm" list adds no work orders.
        const QJsonArray workOrders = document.object().value(QStringLiteral("cdm")).toArray();
        // The reply as it would stand with this file's work orders.
        QtJson::ContainerExtent grown = *reply;
        for (const QJsonValue workOrder : workOrders)
            grown.AddElement(QtJson::IndentedExtent(workOrder.toObject()));
        QtJson::ContainerExtent whole;
        whole.AddMember(QStringLiteral("templates"), grown.Result());
        // The extent is wrapped in the {"templates": [...]} object so that the whole reply
        // document is measured.
        if (whole.Result().DocumentBytes() > MaximumTemplatesReplyBytes) {
            // The count includes the current file: with 5 files and the bound passed at index 3, 2
            // files are left out.
            LogError(QStringLiteral("%1 template files left out of the reply from %2 on: it would pass %3 bytes")
                         .arg(files.size() - index)
                         .arg(path)
                         .arg(MaximumTemplatesReplyBytes),
                     __FILE__, __LINE__);
            // Nothing more of any folder: the reply is as full as it gets.
            reply->AddElement(QtJson::Extent{MaximumTemplatesReplyBytes, 0, 0});
            return;
        }
        *reply = grown;
        // The file's work orders are appended only after the check passed, so a file goes in whole
        // or not at all.
        for (const QJsonValue workOrder : workOrders)
            templates->append(workOrder.toObject());
    }
}

bool RestServerRequestProcessor::ReadTemplateFile(const QString& path, bool onPartition, QByteArray* bytes)
{
    // On the partition the read is bounded by MaximumTemplateBytes, and every result other than
    // Read counts as a failure.
    if (onPartition)
        return PartitionFiles::Read(path, MaximumTemplateBytes, bytes) == PartitionFiles::ReadResult::Read;
    // A system template is read whole, with no bound on its size.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

// The caller owns the returned reply and its body piece.
RestServerResponseObject* RestServerRequestProcessor::ErrorReply(int code, const QString& message)
{
    return new RestServerResponseObject(code, BuildErrorResponse(message), QString(), nullptr);
}

RestServerResponseObject* RestServerRequestProcessor::EmptyReply()
{
    return new RestServerResponseObject(200, BuildEmptyResponse(), QString(), nullptr);
}

RestServerResponseObject* RestServerRequestProcessor::JsonReply(const QJsonObject& value)
{
    return new RestServerResponseObject(200, new DataChunk(Indented(value), true), QString(), nullptr);
}

RestServerResponseObject* RestServerRequestProcessor::JsonReply(const QJsonArray& value)
{
    // The array form of JsonReply, also indented, for models that answer with a list.
    return new RestServerResponseObject(200, new DataChunk(QJsonDocument(value).toJson(QJsonDocument::Indented), true),
                                        QString(), nullptr);
}

RestServerResponseObject* RestServerRequestProcessor::UploadReply(RestServerRequestObject* request)
{
    // The file processor gets the body's first piece and decides whether the upload succeeded; a
    // failure is a 400.
    if (!m_fileProcessor->ProcessFileUploadRequest(request->RequestDataChunk()))
        return ErrorReply(400, QString::fromLatin1(UploadFailed));
    return EmptyReply();
}

QString RestServerRequestProcessor::TakePath(RestServerRequestObject* request)
{
    // The path is logged before any check, so refused paths show up too.
    const QString path = RequestedPath(request->RequestUri(), request->FullUri());
    qDebug().nospace().noquote() << "Filename " << path << " requested";
    return path;
}

RestServerResponseObject* RestServerRequestProcessor::NullRequestReply(const char* sourceFile, int line)
{
    LogError(QStringLiteral("Null request provided, returning HTTP error"), sourceFile, line);
    return ErrorReply(500, QString::fromLatin1(HandlerError));
}

void RestServerRequestProcessor::LogError(const QString& message, const char* sourceFile, int line)
{
    // Before Construct, or without a log manager, the message goes to the debug output instead.
    if (m_application && m_application->GetLogManager())
        m_application->GetLogManager()->LogError(message, sourceFile, line);
    else
        qDebug() << sourceFile << line << message;
}
